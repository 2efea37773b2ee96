/* A stand-in for lc that only prints one file's bytes, whatever its
 * arguments: the reference beside which the program's lc reads are timed,
 * so that the figures measure the program and not the tool it runs.
 * The file is named by VL_BENCH_LC_ANSWER. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(void) {
    const char* path = getenv("VL_BENCH_LC_ANSWER");
    if (path == NULL) {
        fputs("answer_lc: VL_BENCH_LC_ANSWER is not set\n", stderr);
        return 2;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        perror(path);
        return 2;
    }
    static char buf[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            perror(path);
            return 2;
        }
        for (const char* p = buf; n > 0;) {
            ssize_t done = write(STDOUT_FILENO, p, (size_t)n);
            if (done < 0) {
                perror("answer_lc");
                return 1;
            }
            p += done;
            n -= done;
        }
    }
}
