// Preloaded into talo-image by a test: right after the first write() into the file
// named by $TALO_SIGNAL_PATH, the process sends itself $TALO_SIGNAL_NUMBER, as a
// user pressing Ctrl-C or a system shutting down would at that moment.

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using WriteCall = ssize_t (*)(int, const void*, size_t);
    static const auto realWrite = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
    static std::atomic<bool> sent{false};
    const ssize_t written = realWrite(fd, buffer, count);
    const char* path = std::getenv("TALO_SIGNAL_PATH");
    const char* number = std::getenv("TALO_SIGNAL_NUMBER");
    if (!sent.load() && path != nullptr && number != nullptr) {
        struct stat target {};
        struct stat opened {};
        if (::stat(path, &target) == 0 && ::fstat(fd, &opened) == 0 && target.st_ino == opened.st_ino &&
            target.st_dev == opened.st_dev && !sent.exchange(true)) {
            ::kill(::getpid(), std::atoi(number));
        }
    }
    return written;
}
