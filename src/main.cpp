/*
 * Passes argc and argv to run_process, whose result becomes the exit status.
 */
#include "app/run.h"

int main(int argc, char** argv) {
    return vl::app::run_process(argc, argv);
}
