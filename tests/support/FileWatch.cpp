#include "tests/support/FileWatch.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace talo_test {

FileWatch::FileWatch(const std::filesystem::path& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0 || inotify_add_watch(m_fd, dir.c_str(), IN_OPEN | IN_CLOSE | IN_CREATE) < 0)
        ADD_FAILURE() << "inotify unavailable";
}

FileWatch::~FileWatch() {
    if (m_fd >= 0) close(m_fd);
}

// Events are queued by the system call itself, so a non-blocking read drains them all.
FileWatch::Seen FileWatch::Collect() const {
    Seen seen;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) {
                // Closes are watched too, only so that two opens in a row stay two events.
                if (event->mask & IN_OPEN) {
                    seen.opened.insert(event->name);
                    ++seen.openCount[event->name];
                }
                if (event->mask & IN_CREATE) seen.created.insert(event->name);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return seen;
}

}  // namespace talo_test
