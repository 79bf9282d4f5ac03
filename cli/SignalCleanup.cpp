#include "cli/SignalCleanup.h"

#include <csignal>

#include "platform/FileReplacement.h"

namespace {

// SIGPIPE too: a FIFO or pipe target whose reader went away ends the tool as it ends
// any other, but not before the other targets' temporary files are gone.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void OnTerminatingSignal(int signal) {
    CFileReplacement::RemoveStagedFiles();
    // SA_RESETHAND has restored the default action and SA_NODEFER left the signal
    // unblocked: raising it again ends the process by it.
    ::raise(signal);
}

}  // namespace

void RemoveStagedFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    // One cleanup at a time: the other signals wait until this one has ended us.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}
