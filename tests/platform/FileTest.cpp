/*
 * Opens a CFile by path, over bytes in memory, as a view of another open file and over a pipe, and
 * checks what reading, seeking and writing do in each. A refused open shows as a false result,
 * while a failed operation throws a CFileException that carries the path and the errno value.
 * Memory and views are held to the reading and seeking of a disk file. A stream differs: once it
 * has been read beyond its kept prefix it only moves forward, and it has no length. The fixture
 * gives each test its own scratch folder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "platform/File.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The destructor closes the descriptor, so a copy would leave two objects closing the same one.
static_assert(!std::is_copy_constructible_v<CFile>);
static_assert(!std::is_copy_assignable_v<CFile>);

class FileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return m_scratch.File(name); }
    void Put(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string Contents(const std::string& path) const { return talo_test::ReadText(path); }
    // Listing /proc/self/fd opens a descriptor that is itself counted. The number is therefore
    // only good for comparing with another call, where that extra one cancels out.
    static std::size_t OpenDescriptors() {
        return std::size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }

    // The order of these two members matters: members are initialised as declared, and m_dir is
    // read from m_scratch.
    const talo_test::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.Path();
};

TEST_F(FileTest, OpeningReportsFailureByItsResult) {
    struct Case {
        const char* name;
        std::string path;
        unsigned flags;
    };
    // The system itself lets a directory be opened for reading, so that refusal has to come from
    // CFile. The paths are only strings here; the FIFO is made after the table and before the
    // loop.
    const Case cases[] = {
        {"missing file, read", Path("missing"), CFile::modeRead},
        {"missing folder, create", Path("no/such/file"), CFile::modeCreate | CFile::modeWrite},
        {"a directory, read", m_dir.string(), CFile::modeRead},
        {"a directory, write", m_dir.string(), CFile::modeWrite},
        // Reading waits for no writer: a FIFO and a terminal are refused at once.
        {"a FIFO, read", Path("fifo"), CFile::modeRead},
        {"a character device, read", "/dev/null", CFile::modeRead},
    };
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        // It starts as true so that an Open that throws can't pass for one that returned false.
        bool opened = true;
        EXPECT_NO_THROW(opened = file.Open(c.path.c_str(), c.flags));
        EXPECT_FALSE(opened);
        EXPECT_FALSE(file.IsOpen());
    }
    // A null path has its own check because the std::string in the table can't hold one.
    CFile file;
    EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));
}

TEST_F(FileTest, CreateEmptiesAnExistingFileAndWrites) {
    const std::string path = Path("out.bin");
    // The old file is longer than what gets written, so without truncation the length would be 100
    // and x's would follow the digits.
    Put(path, std::string(100, 'x'));
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), 4097));  // create plus write
        EXPECT_EQ(file.GetLength(), 0u);
        file.Write("0123456789", 10);
        EXPECT_EQ(file.GetPosition(), 10u);
        // Writing in the middle replaces bytes and cuts nothing off: "AB" goes over 0 and 1, "Z"
        // over the 8 at offset 8, and the 9 stays, which gives AB234567Z9.
        file.SeekToBegin();
        EXPECT_EQ(file.GetPosition(), 0u);
        file.Write("AB", 2);
        EXPECT_EQ(file.Seek(8), 8u);
        file.Write("Z", 1);
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Contents(path), "AB234567Z9");
}

TEST_F(FileTest, ReadReturnsTheCountReadFewerAtTheEnd) {
    const std::string path = Path("in.bin");
    Put(path, "abcdefgh");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    struct Step {
        std::uint64_t seek;
        std::size_t want, got;
        const char* text;
    };
    // The file has 8 bytes. From offset 6 a request for 5 gets the 2 that are left; at 8 and at
    // 100 it gets 0 without an error.
    const Step steps[] = {{0, 3, 3, "abc"}, {6, 5, 2, "gh"}, {8, 4, 0, ""}, {100, 4, 0, ""}, {1, 0, 0, ""}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.seek);
        file.Seek(s.seek);
        // One zero byte beyond the requested count ends the text, so it can be compared as a C
        // string even after a full read.
        std::vector<char> buffer(s.want + 1, 0);
        EXPECT_EQ(file.Read(buffer.data(), s.want), s.got);
        EXPECT_EQ(std::string(buffer.data()), s.text);
    }
}

TEST_F(FileTest, ErrorsOfTheFileLayerCarryPathAndCause) {
    const std::string path = Path("ro.bin");
    Put(path, "data");
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        unsigned flags;
        void (*operation)(CFile&);
        int cause;
    };
    // Each case opens successfully and fails only in its operation. The FIFO is opened for reading
    // and writing, which on Linux does not wait for another end, and a pipe has no position to set
    // or ask for. /dev/full refuses every write for lack of space, and nothing is mapped at
    // address 0, where /proc/self/mem starts.
    const Case cases[] = {
        {"write to a read-only file", path, CFile::modeRead, [](CFile& f) { f.Write("x", 1); }, EBADF},
        {"read from a write-only file", path, CFile::modeWrite,
         [](CFile& f) {
             char c;
             f.Read(&c, 1);
         },
         EBADF},
        {"write to a full device", "/dev/full", CFile::modeWrite, [](CFile& f) { f.Write("x", 1); }, ENOSPC},
        {"read where nothing is mapped", "/proc/self/mem", CFile::modeRead,
         [](CFile& f) {
             char c;
             f.Read(&c, 1);
         },
         EIO},
        {"seek on a pipe", fifo, CFile::modeReadWrite, [](CFile& f) { f.Seek(4); }, ESPIPE},
        {"position of a pipe", fifo, CFile::modeReadWrite, [](CFile& f) { f.GetPosition(); }, ESPIPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        ASSERT_TRUE(file.Open(c.path.c_str(), c.flags));
        try {
            c.operation(file);
            // Reached only when the operation returned normally, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetPath(), c.path);
            EXPECT_EQ(e.GetCause(), c.cause);
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
        }
    }
}

TEST_F(FileTest, OperationsOnAClosedFileThrow) {
    CFile file;
    char c = 0;
    EXPECT_THROW(file.Read(&c, 1), CFileException);
    EXPECT_THROW(file.Write(&c, 1), CFileException);
    EXPECT_THROW(file.Seek(0), CFileException);
    // Close is the exception among these calls: on a file that is not open it does nothing and
    // does not throw, so it can be called twice.
    EXPECT_NO_THROW(file.Close());
}

TEST_F(FileTest, DestructorClosesWhatIsStillOpen) {
    const std::string path = Path("held.bin");
    Put(path, "x");
    const std::size_t before = OpenDescriptors();
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        // The file must hold exactly one descriptor while open; otherwise the equal counts before
        // and after the block would prove little.
        EXPECT_EQ(OpenDescriptors(), before + 1);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace

TEST_F(FileTest, BytesInMemoryReadAndSeekLikeAFile) {
    const std::string bytes = "0123456789";
    CFile file;
    ASSERT_TRUE(file.OpenBytes(bytes.data(), bytes.size(), "memory"));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetLength(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4u);
    file.Seek(8);
    // Only offsets 8 and 9 are left of the ten bytes, so a request for 8 returns 2.
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    file.Seek(100);  // past the end: nothing to read, no error
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    EXPECT_THROW(file.Write("x", 1), CFileException);
    EXPECT_FALSE(file.OpenBytes(bytes.data(), bytes.size(), "again"));  // still open
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // A null pointer with length 0 opens as an empty file, which is a success and not a refusal.
    // The same object can be opened again once closed.
    EXPECT_TRUE(file.OpenBytes(nullptr, 0, "empty"));
    EXPECT_EQ(file.Read(buffer, 8), 0u);
}

namespace {

// The string is made as long as the request and then cut to the count really read, so a short read
// gives a shorter text and the end of the file an empty one.
std::string ReadText(CFile& file, std::size_t count) {
    std::string text(count, '\0');
    text.resize(file.Read(text.data(), count));
    return text;
}

TEST_F(FileTest, ViewsReadTheSameFileEachAtItsOwnPosition) {
    const std::string path = Path("view.bin");
    Put(path, "abcdefgh");
    const std::string text = "abcdefgh";
    CFile disk;
    ASSERT_TRUE(disk.Open(path.c_str(), CFile::modeRead));
    CFile memory;
    ASSERT_TRUE(memory.OpenBytes(text.data(), text.size(), "(memory)"));
    for (CFile* file : {&disk, &memory}) {
        SCOPED_TRACE(file == &disk ? "file on disk" : "bytes in memory");
        // The position is moved off 0 first, so that a view starting at 0 differs from one that
        // takes over the position of its file.
        file->Seek(2);
        // The reads of the two views are interleaved: first takes "abc", second jumps to 5, and
        // first must still go on with "de". A shared position would break that.
        CFile first, second;
        ASSERT_TRUE(first.OpenView(*file));
        ASSERT_TRUE(second.OpenView(*file));
        EXPECT_EQ(first.GetPosition(), 0u);
        EXPECT_EQ(ReadText(first, 3), "abc");
        second.Seek(5);
        EXPECT_EQ(ReadText(second, 10), "fgh");
        EXPECT_EQ(ReadText(first, 2), "de");
        EXPECT_EQ(first.GetLength(), 8u);
        // The viewed file's own position is where it was.
        EXPECT_EQ(file->GetPosition(), 2u);
        // This moves the file from 2 to 4, which is why the read after the views are closed gives
        // "e".
        EXPECT_EQ(ReadText(*file, 2), "cd");
        EXPECT_THROW(first.Write("x", 1), CFileException);
        first.Close();
        second.Close();
        // Closing the views leaves the file open.
        EXPECT_EQ(ReadText(*file, 1), "e");
    }
    CFile again;
    ASSERT_TRUE(again.OpenView(disk));
    EXPECT_FALSE(again.OpenView(disk)) << "a view that is open already";
    CFile closed, view;
    EXPECT_FALSE(view.OpenView(closed));
}

}  // namespace

namespace {

// A pipe holding text, its writing end closed: a stream that ends. The reading end is
// returned for the file to take over.
int PipeHolding(const std::string& text) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    // Nobody reads yet, so the text must fit into the pipe's buffer or this write would block for
    // good. The texts used here have at most 16 bytes.
    const bool written = ::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(ends[1]);
    if (written) return ends[0];
    ::close(ends[0]);
    return -1;
}

// A stream of "0123456789abcdefghij" whose first four bytes were read already.
struct StreamFixture {
    // Declared before file and so destroyed after it: the prefix bytes exist for as long as the
    // file does.
    const std::string prefix = "0123";
    CFile file;
    StreamFixture() {
        const int fd = PipeHolding("456789abcdefghij");
        // The file owns the descriptor only when AttachStream succeeds; otherwise it is closed
        // here. Either failure leaves the file not open, which the tests notice at their first
        // check or read.
        if (fd >= 0 && !file.AttachStream(fd, prefix.data(), prefix.size(), "stream")) ::close(fd);
    }
};

TEST_F(FileTest, AStreamServesItsKeptPrefixThenReadsOnOnce) {
    {
        StreamFixture s;
        ASSERT_TRUE(s.file.IsOpen());
        EXPECT_TRUE(s.file.IsSequential());
        EXPECT_EQ(ReadText(s.file, 2), "01");
        s.file.Seek(0);  // back into the prefix: nothing behind it was read yet
        // This read crosses the border: "0123" comes from the prefix and "45" from the pipe. From
        // here on the stream can't go back.
        EXPECT_EQ(ReadText(s.file, 6), "012345");
        EXPECT_EQ(s.file.GetPosition(), 6u);
        s.file.Seek(10);  // forward: the bytes between are passed over
        // Offsets 6 to 9 were read and dropped by the seek, so the next byte is the "a" at offset
        // 10.
        EXPECT_EQ(ReadText(s.file, 3), "abc");
        EXPECT_EQ(s.file.GetPosition(), 13u);
        s.file.Seek(13);  // where it stands
        // The whole stream has 20 bytes, 4 kept and 16 in the pipe, so 7 are left from offset 13
        // however many are asked for.
        EXPECT_EQ(ReadText(s.file, 100), "defghij");
        EXPECT_EQ(s.file.GetPosition(), 20u);
        EXPECT_EQ(ReadText(s.file, 1), "");
    }
    // What cannot be done on a stream fails as a file error, and changes nothing.
    struct Case {
        const char* name;
        void (*step)(CFile&);
        int cause;
    };
    const Case cases[] = {
        {"back behind the prefix once read on", [](CFile& f) { f.Seek(1); }, ESPIPE},
        {"the length", [](CFile& f) { (void)f.GetLength(); }, ESPIPE},
        {"a read at a place",
         [](CFile& f) {
             char c;
             (void)f.ReadAt(0, &c, 1);
         },
         ESPIPE},
        {"a write", [](CFile& f) { f.Write("x", 1); }, EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new stream, since what was read from a pipe can't be read again.
        StreamFixture s;
        ASSERT_EQ(ReadText(s.file, 6), "012345");
        try {
            c.step(s.file);
            ADD_FAILURE() << "no error";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.GetCause(), c.cause);
            EXPECT_EQ(error.GetPath(), "stream");
        }
        // The position was 6 before the failed step. Getting "67" now shows that the step neither
        // consumed bytes nor moved the position.
        EXPECT_EQ(ReadText(s.file, 2), "67");
    }
}

TEST_F(FileTest, AStreamSoughtPastItsEndReadsNothingFromThere) {
    struct Case {
        const char* name;
        std::uint64_t seek;
    };
    // Past the end from inside the prefix, and from the stream's own part.
    for (const Case& c : {Case{"from the prefix", 2}, Case{"from the stream", 8}}) {
        SCOPED_TRACE(c.name);
        StreamFixture s;
        s.file.Seek(c.seek);
        // 50 lies beyond the 20 bytes of the stream. The seek still succeeds and the position is
        // reported as 50, as a seek past the end of a disk file is no error either.
        s.file.Seek(50);
        EXPECT_EQ(s.file.GetPosition(), 50u);
        EXPECT_EQ(ReadText(s.file, 4), "");
        EXPECT_EQ(s.file.GetPosition(), 50u);
    }
    // A stream with nothing kept, and one that is all prefix.
    const std::string all = "xyz";
    CFile empty;
    const int fd = PipeHolding("");
    ASSERT_TRUE(empty.AttachStream(fd, all.data(), all.size(), "all prefix"));
    // The pipe is empty and its writing end closed, so after the three prefix bytes the read meets
    // the end and returns short instead of waiting.
    EXPECT_EQ(ReadText(empty, 10), "xyz");
    CFile none;
    const int other = PipeHolding("abc");
    ASSERT_TRUE(none.AttachStream(other, nullptr, 0, "no prefix"));
    EXPECT_EQ(ReadText(none, 10), "abc");
    // The descriptor already belongs to none from the first call, so it is not closed here after
    // the refusal, unlike in StreamFixture.
    EXPECT_FALSE(none.AttachStream(other, nullptr, 0, "again")) << "already open";
}

}  // namespace
