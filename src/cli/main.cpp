#include "ScanCommand.h"
#include "scan/ScanStop.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <unistd.h>

namespace {

ScanStop* interruptStop = nullptr;

// Ctrl+C or SIGTERM stops the batch or the server: the request only stores a
// flag and writes to an event descriptor, both safe in a signal handler.
void StopOnInterrupt(int)
{
    interruptStop->Request();
}

} // namespace

int main(int argc, char** argv)
{
    // A batch runs two threads per scan in flight; a probe needs far less than
    // the usual 8 MiB stack, and smaller stacks are cheaper to map and reuse.
    pthread_attr_t threads;
    if (pthread_attr_init(&threads) == 0) {
        pthread_attr_setstacksize(&threads, 1024 * 1024);
        pthread_setattr_default_np(&threads);
        pthread_attr_destroy(&threads);
    }
    std::ios::sync_with_stdio(false);
    static ScanStop stop;
    interruptStop = &stop;
    struct sigaction action {};
    action.sa_handler = StopOnInterrupt;
    // A second signal ends the program at once, whatever it waits for.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const ScanConsole console{std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    return RunScanCommand(std::vector<std::string>(argv + 1, argv + argc), console, stop);
}
