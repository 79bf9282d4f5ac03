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
    // The default action again, with the signal unblocked (SA_NODEFER in the handler):
    // raising it ends the process by it.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

extern "C" void OnTerminatingSignal(int signal) {
    int earlier = 0;
    const bool first = g_heldSignal.compare_exchange_strong(earlier, signal);
    // A second Ctrl-C or SIGTERM ends the tool at once; a broken pipe does not, as
    // every later write to it raises SIGPIPE again.
    const bool insisted = !first && signal != SIGPIPE;
    if (!insisted && g_writesHeld.load() > 0) return;  // the last write under way ends the tool
    EndBy(first || insisted ? signal : earlier);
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
    action.sa_flags = SA_NODEFER;
    // One cleanup at a time: the other signals wait until this one has ended us.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}
