// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a watcher by window_bench.py's "main" measure: ends the
// process at the first line of its main(), after writing on stderr how long
// after START_NS (CLOCK_MONOTONIC, set by the bench just before the exec)
// that was. What it measures is the dynamic loader's work and the libraries'
// constructors: everything before main().
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int stop_at_main(int argc, char** argv, char** envp) {
    (void)argc;
    (void)argv;
    (void)envp;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = getenv("START_NS");
    const long long elapsed = now.tv_sec * 1000000000LL + now.tv_nsec - (start ? atoll(start) : 0);
    dprintf(2, "MAIN %lld\n", elapsed);
    _exit(0);
}

typedef int (*MainFunction)(int, char**, char**);
typedef int (*StartMain)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end) {
    (void)main;
    StartMain real = (StartMain)dlsym(RTLD_NEXT, "__libc_start_main");
    return real(stop_at_main, argc, argv, init, fini, rtld_fini, stack_end);
}
