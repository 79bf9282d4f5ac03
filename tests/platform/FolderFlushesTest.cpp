// The folders of a batch, each held once however often and by whatever name it is added.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FolderFlushes.h"
#include "tests/support/ScratchDir.h"

namespace {

int OpenFolder(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

TEST(FolderFlushes, EachFolderIsHeldOnceAndFlushed) {
    const talo_test::ScratchDir dir;
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    std::filesystem::create_directory_symlink("a", dir / "link-to-a");
    CFolderFlushes folders;
    for (const char* name : {"a", "b", "a", "link-to-a", "b/../a"}) {
        SCOPED_TRACE(name);
        const int fd = OpenFolder(dir / name);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(folders.Add(fd));
        EXPECT_EQ(::close(fd), 0);  // the caller's descriptor stays the caller's
    }
    EXPECT_EQ(folders.Count(), 2u);
    EXPECT_TRUE(folders.FlushAll());
    EXPECT_EQ(folders.Count(), 0u);
    EXPECT_FALSE(folders.Add(-1));
}

}  // namespace
