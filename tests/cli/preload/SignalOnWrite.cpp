// Preloaded into talo-image by a test: right after the first write() into the file
// named by $TALO_SIGNAL_PATH, the process sends itself $TALO_SIGNAL_NUMBER, as a
// user pressing Ctrl-C or a system shutting down would at that moment; with
// $TALO_SIGNAL_AGAIN set, once more after the next write of any file, as a broken
// pipe raises SIGPIPE at every write.

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using WriteCall = ssize_t (*)(int, const void*, size_t);
    static const auto realWrite = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
    static std::atomic<int> sent{0};  // 1: sent once, 2: sent again
    const ssize_t written = realWrite(fd, buffer, count);
    const char* path = std::getenv("TALO_SIGNAL_PATH");
    const char* number = std::getenv("TALO_SIGNAL_NUMBER");
    if (path == nullptr || number == nullptr) return written;
    if (sent.load() == 1 && std::getenv("TALO_SIGNAL_AGAIN") != nullptr) {
        int once = 1;
        if (sent.compare_exchange_strong(once, 2)) ::kill(::getpid(), std::atoi(number));
        return written;
    }
    struct stat target {};
    struct stat opened {};
    int none = 0;
    if (::stat(path, &target) == 0 && ::fstat(fd, &opened) == 0 && target.st_ino == opened.st_ino &&
        target.st_dev == opened.st_dev && sent.compare_exchange_strong(none, 1)) {
        ::kill(::getpid(), std::atoi(number));
    }
    return written;
}
