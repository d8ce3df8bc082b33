#include "cli/Interrupts.h"

#include "cli/ExitStatus.h"

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t gSignal = 0;

void OnInterrupt(int signal) {
    // The first signal decides: a SIGTERM after Ctrl-C does not make it another stop.
    if (gSignal == 0)
        gSignal = signal;
}
} // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SIGTERM (kill, a shutdown) and SIGHUP (the terminal went away) stop the copy as Ctrl-C
    // does, so the operation still removes what is its own. No SA_RESTART: a question waiting
    // for its answer ends as Cancel.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool Interrupted() {
    return gSignal != 0;
}

int CancelledExitStatus() {
    return gSignal == SIGINT ? CliExit::Interrupted : CliExit::Cancelled;
}
