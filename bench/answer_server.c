/* A loopback HTTP server that answers every request with one file's bytes,
 * as fast as a server can: the reference beside which the program's reads
 * are timed, so that the figures measure the client and not the server.
 * Usage: answer_server FILE  (prints its port, then serves; it stops by
 * itself after 100000 requests or ten minutes, whichever comes first) */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static int write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, p, n);
        if (done <= 0) return -1;
        p += done;
        n -= (size_t)done;
    }
    return 0;
}

/* Reads one request whole: its head up to the blank line, then as many
 * bytes as its Content-Length says. */
static int read_request(int fd) {
    static char buf[1 << 16];
    size_t have = 0;
    char* end = NULL;
    while (end == NULL) {
        if (have == sizeof buf - 1) return -1;
        ssize_t n = read(fd, buf + have, sizeof buf - 1 - have);
        if (n <= 0) return -1;
        have += (size_t)n;
        buf[have] = 0;
        end = strstr(buf, "\r\n\r\n");
    }
    size_t length = 0;
    for (char* line = strstr(buf, "\r\n"); line != NULL && line < end; line = strstr(line + 2, "\r\n")) {
        if (strncasecmp(line + 2, "content-length:", 15) == 0) length = strtoul(line + 17, NULL, 10);
        if (strncasecmp(line + 2, "expect: 100-continue", 20) == 0)
            write_all(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
    }
    size_t body = have - (size_t)(end + 4 - buf);
    while (body < length) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return -1;
        body += (size_t)n;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: answer_server FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (file == NULL) return 1;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    char head[256];
    int head_size = snprintf(head, sizeof head,
                             "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %ld\r\n"
                             "Connection: close\r\n\r\n",
                             size);
    char* answer = malloc((size_t)head_size + (size_t)size);
    memcpy(answer, head, (size_t)head_size);
    if (fread(answer + head_size, 1, (size_t)size, file) != (size_t)size) return 1;
    fclose(file);
    size_t answer_size = (size_t)head_size + (size_t)size;

    signal(SIGPIPE, SIG_IGN);
    alarm(600);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
    socklen_t address_size = sizeof address;
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 64) != 0 ||
        getsockname(listener, (struct sockaddr*)&address, &address_size) != 0)
        return 1;
    printf("http://127.0.0.1:%d/graphql\n", ntohs(address.sin_port));
    fflush(stdout);

    const time_t stop_at = time(NULL) + 600;
    for (int served = 0; served < 100000 && time(NULL) < stop_at; ++served) {
        int fd = accept(listener, NULL, NULL);
        if (fd < 0) continue;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (read_request(fd) == 0) write_all(fd, answer, answer_size);
        shutdown(fd, SHUT_WR);
        close(fd);
    }
    return 0;
}
