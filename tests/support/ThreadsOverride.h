#pragma once
// Sets TALO_THREADS for the life of the object and restores what it was.
#include <cstdlib>
#include <optional>
#include <string>

namespace talo_test {

class ThreadsOverride {
public:
    explicit ThreadsOverride(const char* value) {
        if (const char* old = std::getenv("TALO_THREADS")) m_old = old;
        if (value == nullptr) {
            ::unsetenv("TALO_THREADS");
        } else {
            ::setenv("TALO_THREADS", value, 1);
        }
    }
    ~ThreadsOverride() {
        if (m_old) {
            ::setenv("TALO_THREADS", m_old->c_str(), 1);
        } else {
            ::unsetenv("TALO_THREADS");
        }
    }
    ThreadsOverride(const ThreadsOverride&) = delete;
    ThreadsOverride& operator=(const ThreadsOverride&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace talo_test
