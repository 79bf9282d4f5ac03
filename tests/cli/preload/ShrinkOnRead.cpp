// Preloaded into talo-image by a test: the first read() of the file named by
// $TALO_SHRINK_PATH first cuts that file to $TALO_SHRINK_BYTES bytes, as another
// program shortening the input while the tool reads it would.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadCall = ssize_t (*)(int, void*, size_t);
    static const auto realRead = reinterpret_cast<ReadCall>(::dlsym(RTLD_NEXT, "read"));
    static bool cut = false;
    const char* path = std::getenv("TALO_SHRINK_PATH");
    const char* bytes = std::getenv("TALO_SHRINK_BYTES");
    if (!cut && path != nullptr && bytes != nullptr) {
        struct stat target {};
        struct stat opened {};
        if (::stat(path, &target) == 0 && ::fstat(fd, &opened) == 0 && target.st_ino == opened.st_ino &&
            target.st_dev == opened.st_dev) {
            cut = true;
            if (::truncate(path, std::atoll(bytes)) != 0) std::abort();
        }
    }
    return realRead(fd, buffer, count);
}
