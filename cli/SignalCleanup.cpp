#include "cli/SignalCleanup.h"

#include <atomic>
#include <csignal>
#include <ctime>

#include "platform/FileReplacement.h"

namespace {

// SIGPIPE too: a FIFO or pipe target whose reader went away ends the tool as it ends
// any other, but not before the other targets' temporary files are gone.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The handler and the held stretches meet here, in sequentially consistent order: the
// handler records its signal before it looks for writes under way, and a stretch
// that ends looks for a held signal after it has left, so that one of the two always
// sees the other.
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads these without locks");
std::atomic<int> g_heldSignal{0};
std::atomic<int> g_writesHeld{0};

void EndBy(int signal) noexcept {
    CFileReplacement::RemoveStagedFiles();
    // SA_RESETHAND has restored the default action and SA_NODEFER left the signal
    // unblocked: raising it again ends the process by it.
    ::raise(signal);
}

extern "C" void OnTerminatingSignal(int signal) {
    g_heldSignal.store(signal);
    if (g_writesHeld.load() > 0) return;  // the last write under way ends the tool
    EndBy(signal);
}

}  // namespace

CSignalsHeld::CSignalsHeld() noexcept {
    // A held signal is about to end the tool: no new write may begin meanwhile.
    while (g_heldSignal.load() != 0) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    g_writesHeld.fetch_add(1);
}

CSignalsHeld::~CSignalsHeld() {
    if (g_writesHeld.fetch_sub(1) != 1) return;
    if (const int signal = g_heldSignal.load(); signal != 0) EndBy(signal);
}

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
