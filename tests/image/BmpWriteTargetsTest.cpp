// SaveBmp over every kind of target a path can name: what is replaced, what is written
// in place, what is refused, and that nothing is ever left behind or harmed.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileWatch.h"
#include "tests/support/PackedField.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unprivileged.h"

namespace {

using talo_test::Bytes;
namespace fs = std::filesystem;

// The file SaveBmp writes for a 1 x 1 image of red 0x30, green 0x20, blue 0x10.
const Bytes kOnePixelFile = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,    1,    0,    24,
    0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0,
};
// At 300 bytes the old content is longer than the 58-byte new file, so a write in place that did
// not cut the file to its new length would leave a tail of 0x5A and fail the comparison with
// kOnePixelFile.
const Bytes kOld(300, 0x5A);

// Gives the image whose saved form is kOnePixelFile: 54 header bytes, then one row of blue, green,
// red and a zero byte that fills the row up to 4, 58 in all.
CRgbImage OnePixel() {
    CRgbImage image(1, 1);
    image.Clear();
    image.SetPixel(0, 0, 0x30, 0x20, 0x10);
    return image;
}

struct Stat {
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Does not follow a symbolic link, so a link in place of a file shows as a link. On failure all
// fields are zero: mode 0 fails the S_ISREG test in holdsNew, but uid 0 looks like root, so check
// the mode before trusting the owner.
Stat LStat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_mode, st.st_uid, st.st_gid};
}

// Sets the mode with chmod after the file exists because chmod ignores the umask; bits such as
// 02640 or 0666 therefore arrive exactly as asked.
std::string Put(const talo_test::ScratchDir& dir, const std::string& name, mode_t mode) {
    const std::string path = dir.Write(name, kOld);
    ::chmod(path.c_str(), mode);
    return path;
}

// Names in the folder that a replacement would have made (hidden temporary files).
std::vector<std::string> Leftovers(const fs::path& folder) {
    // Looks at one folder only, not at those below it, so cases whose target lies in a subfolder
    // call it again for that subfolder. No test here makes a dot name itself, which is why any
    // such name counts as left behind.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) found.push_back(name);
    }
    return found;
}

// Each case runs in a fresh folder: make prepares the target, the save runs as the user that who
// asks for, the result is compared with saved and error, and check then looks at what is on disk.
TEST(BmpWriteTargets, EachKindOfTargetIsReplacedWrittenInPlaceOrRefused) {
    // Who saves, and whether making the target needs root (to hand a file to another user).
    enum class Who { Us, Unprivileged, UnprivilegedOnRootsFile, Root };
    struct Case {
        const char* name;
        Who who;
        // Makes the target in the folder and returns the path to save to.
        std::function<std::string(const talo_test::ScratchDir&)> make;
        // When true, error is not looked at and the expected outcome is 0.
        bool saved;
        int error;  // errno of a refusal, as the file layer left it
        // What must hold afterwards, besides the result.
        std::function<void(const talo_test::ScratchDir&)> check;
    };
    // The mode comes from LStat, so this must be given the real file and not a link to it. The
    // mask 07777 takes in the set-ID and sticky bits as well as the nine permission bits.
    const auto holdsNew = [](const std::string& path, mode_t mode) {
        EXPECT_EQ(talo_test::ReadBytes(path), kOnePixelFile);
        const Stat st = LStat(path);
        EXPECT_TRUE(S_ISREG(st.mode));
        EXPECT_EQ(st.mode & 07777, mode);
    };
    const auto holdsOld = [](const std::string& path) { EXPECT_EQ(talo_test::ReadBytes(path), kOld); };
    const Case cases[] = {
        {"regular file 0600: replaced, its mode kept", Who::Us, [](auto& d) { return Put(d, "a.bmp", 0600); }, true, 0,
         [&](auto& d) { holdsNew(d.File("a.bmp"), 0600); }},
        {"regular file 0640 with set-group-ID: every bit kept", Who::Us, [](auto& d) { return Put(d, "a.bmp", 02640); },
         true, 0, [&](auto& d) { holdsNew(d.File("a.bmp"), 02640); }},
        {"new file: 0666 less the umask", Who::Us, [](auto& d) { return d.File("new.bmp"); }, true, 0,
         [&](auto& d) { holdsNew(d.File("new.bmp"), 0644); }},
        {"0444 as an unprivileged user: refused", Who::Unprivileged,
         [](auto& d) {
             // The folder is open to everyone, so a rename over this file would succeed; the
             // refusal has to come from the file's own mode. Under root the file is handed to
             // kNobody, as it would otherwise be root's.
             const std::string path = Put(d, "ro.bmp", 0444);
             if (talo_test::RunningAsRoot()) {
                 EXPECT_EQ(::chown(path.c_str(), talo_test::kNobody, talo_test::kNobody), 0);
             }
             return path;
         },
         false, EACCES, [&](auto& d) { holdsOld(d.File("ro.bmp")); }},
        {"another user's 0666 file in a shared folder, not as root: written into, owner kept",
         Who::UnprivilegedOnRootsFile,
         [](auto& d) {
             // A new file made by an unprivileged user would belong to that user and could not be
             // given back to root. Owner and group 0 after the save therefore show that the old
             // file was written into.
             const std::string path = Put(d, "theirs.bmp", 0666);
             EXPECT_EQ(::chown(path.c_str(), 0, 0), 0);
             return path;
         },
         true, 0,
         [&](auto& d) {
             holdsNew(d.File("theirs.bmp"), 0666);
             EXPECT_EQ(LStat(d.File("theirs.bmp")).uid, 0u);
             EXPECT_EQ(LStat(d.File("theirs.bmp")).gid, 0u);
         }},
        {"0666 file in a folder the user cannot write: written into, its inode kept", Who::Unprivileged,
         [](auto& d) {
             // The file must be made before the folder is closed, or a run without root could not
             // create it. Mode 0555 still lets a user reach the file and write to it, but not add
             // or rename a name beside it.
             fs::create_directory(d.Path() / "locked");
             const std::string path = Put(d, "locked/open.bmp", 0666);
             ::chmod(d.File("locked").c_str(), 0555);
             return path;
         },
         true, 0,
         [&](auto& d) {
             holdsNew(d.File("locked/open.bmp"), 0666);
             // The loop checks only the top folder for leftovers, so this one is checked here. The
             // folder is opened again afterwards so that its content can be removed.
             EXPECT_TRUE(Leftovers(d.Path() / "locked").empty());
             ::chmod(d.File("locked").c_str(), 0755);
         }},
        {"new file in a folder the user cannot write: refused", Who::Unprivileged,
         [](auto& d) {
             // With no file to write into and no right to add a name, neither way of saving is
             // open.
             fs::create_directory(d.Path() / "locked");
             ::chmod(d.File("locked").c_str(), 0555);
             return d.File("locked/new.bmp");
         },
         false, EACCES,
         [](auto& d) {
             EXPECT_TRUE(fs::is_empty(d.Path() / "locked"));
             ::chmod(d.File("locked").c_str(), 0755);
         }},
        {"0444 file in a folder the user cannot write: refused", Who::Unprivileged,
         [](auto& d) {
             // Both ways are closed here: the folder takes no new name and the file itself cannot
             // be written.
             fs::create_directory(d.Path() / "locked");
             const std::string path = Put(d, "locked/ro.bmp", 0444);
             ::chmod(d.File("locked").c_str(), 0555);
             return path;
         },
         false, EACCES,
         [&](auto& d) {
             holdsOld(d.File("locked/ro.bmp"));
             ::chmod(d.File("locked").c_str(), 0755);
         }},
        {"file with a second hard link: written into, both names show the new picture", Who::Unprivileged,
         [](auto& d) {
             // A rename would give one.bmp a new inode and leave two.bmp with the old picture.
             // Mode 0666 lets the unprivileged user write even when root made the file.
             const std::string path = Put(d, "one.bmp", 0666);
             EXPECT_EQ(::link(path.c_str(), d.File("two.bmp").c_str()), 0);
             return path;
         },
         true, 0,
         [&](auto& d) {
             holdsNew(d.File("one.bmp"), 0666);
             holdsNew(d.File("two.bmp"), 0666);
             struct stat one {};
             struct stat two {};
             EXPECT_EQ(::stat(d.File("one.bmp").c_str(), &one), 0);
             EXPECT_EQ(::stat(d.File("two.bmp").c_str(), &two), 0);
             EXPECT_EQ(one.st_ino, two.st_ino);
             EXPECT_EQ(one.st_nlink, 2u);
         }},
        {"another user's file, as root: replaced, owner and group kept", Who::Root,
         [](auto& d) {
             // A replacement made by root starts out as root's file, so the save has to pass on
             // the old owner and group as well as the mode.
             const std::string path = Put(d, "theirs.bmp", 0640);
             EXPECT_EQ(::chown(path.c_str(), talo_test::kNobody, talo_test::kNobody), 0);
             return path;
         },
         true, 0,
         [&](auto& d) {
             holdsNew(d.File("theirs.bmp"), 0640);
             EXPECT_EQ(LStat(d.File("theirs.bmp")).uid, talo_test::kNobody);
             EXPECT_EQ(LStat(d.File("theirs.bmp")).gid, talo_test::kNobody);
         }},
        {"symbolic link: the link stays, its file is replaced", Who::Us,
         [](auto& d) {
             // The link's text is relative and resolves from the folder that holds the link, not
             // from the current directory. The leftover check looks in sub, the folder of the real
             // file.
             fs::create_directory(d.Path() / "sub");
             Put(d, "sub/real.bmp", 0640);
             fs::create_symlink("sub/real.bmp", d.Path() / "link.bmp");
             return d.File("link.bmp");
         },
         true, 0,
         [&](auto& d) {
             EXPECT_TRUE(fs::is_symlink(d.Path() / "link.bmp"));
             holdsNew(d.File("sub/real.bmp"), 0640);
             EXPECT_TRUE(Leftovers(d.Path() / "sub").empty());
         }},
        {"dangling link: the file it names is created", Who::Us,
         [](auto& d) {
             // The target does not exist yet, so it gets the mode of a new file, 0644 under the
             // loop's umask.
             fs::create_symlink("made.bmp", d.Path() / "dangling.bmp");
             return d.File("dangling.bmp");
         },
         true, 0,
         [&](auto& d) {
             EXPECT_TRUE(fs::is_symlink(d.Path() / "dangling.bmp"));
             holdsNew(d.File("made.bmp"), 0644);
         }},
        {"link loop: refused", Who::Us,
         [](auto& d) {
             fs::create_symlink("two.bmp", d.Path() / "one.bmp");
             fs::create_symlink("one.bmp", d.Path() / "two.bmp");
             return d.File("one.bmp");
         },
         false, ELOOP, [](auto& d) { EXPECT_TRUE(fs::is_symlink(d.Path() / "one.bmp")); }},
        {"link to itself: refused", Who::Us,
         [](auto& d) {
             fs::create_symlink("self.bmp", d.Path() / "self.bmp");
             return d.File("self.bmp");
         },
         false, ELOOP, [](auto& d) { EXPECT_TRUE(fs::is_symlink(d.Path() / "self.bmp")); }},
        {"directory: refused, left empty", Who::Us,
         [](auto& d) {
             fs::create_directory(d.Path() / "folder.bmp");
             return d.File("folder.bmp");
         },
         false, EISDIR, [](auto& d) { EXPECT_TRUE(fs::is_empty(d.Path() / "folder.bmp")); }},
        {"missing folder: refused", Who::Us, [](auto& d) { return d.File("missing/x.bmp"); }, false, ENOENT,
         [](auto& d) { EXPECT_FALSE(fs::exists(d.Path() / "missing")); }},
        {"socket: refused", Who::Us,
         [](auto& d) {
             // bind creates the socket's name in the folder and closing the descriptor does not
             // remove it. The path has to fit sun_path, since snprintf would cut a longer one and
             // the node would get another name.
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = d.File("sock.bmp");
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
             return path;
         },
         false, EINVAL, [](auto& d) { EXPECT_TRUE(fs::is_socket(d.Path() / "sock.bmp")); }},
        {"FIFO that nobody reads: refused at once", Who::Us,
         [](auto& d) {
             // A plain open for writing would wait here until a reader came. ENXIO is what a
             // non-blocking open reports instead, and the loop's HangGuard covers the case of a
             // wait.
             EXPECT_EQ(::mkfifo(d.File("fifo.bmp").c_str(), 0644), 0);
             return d.File("fifo.bmp");
         },
         false, ENXIO, [](auto& d) { EXPECT_TRUE(fs::is_fifo(d.Path() / "fifo.bmp")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP would end the whole test, so a case that needs root is reported by hand and
        // the loop goes on.
        if ((c.who == Who::Root || c.who == Who::UnprivilegedOnRootsFile) && !talo_test::RunningAsRoot()) {
            std::printf("[ SKIPPED  ] %s: needs root to give a file to another user\n", c.name);
            continue;
        }
        // A new folder for each case lets several of them use the same names, such as a.bmp.
        talo_test::ScratchDir dir;
        // An unprivileged user must be able to make its temporary file here.
        ::chmod(dir.Path().c_str(), 0777);
        const std::string target = c.make(dir);
        const talo_test::HangGuard guard(10);
        // A fixed umask makes the mode of new files predictable: 0666 less 022 is 0644. It is put
        // back right after the save, before any check can stop the test.
        const mode_t previousMask = ::umask(022);
        // Folds the result into one number that can also come back from RunUnprivileged. errno is
        // cleared first because a successful call need not reset it, and 254 marks a refusal that
        // left errno at 0, so that it cannot pass for success.
        const auto save = [&] {
            CRgbImage image = OnePixel();
            errno = 0;
            const bool saved = image.SaveBmp(target.c_str());
            return saved ? 0 : (errno != 0 ? errno : 254);
        };
        const bool unprivileged = c.who == Who::Unprivileged || c.who == Who::UnprivilegedOnRootsFile;
        const int outcome = unprivileged ? talo_test::RunUnprivileged(save) : save();
        ::umask(previousMask);
        EXPECT_EQ(outcome, c.saved ? 0 : c.error) << std::strerror(outcome > 0 ? outcome : 0);
        c.check(dir);
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }
}

// Neither target can be swapped for a new file without losing what it is, so both must still have
// their type after the save.
TEST(BmpWriteTargets, AFifoWithAReaderAndACharacterDeviceAreWrittenInPlace) {
    const talo_test::HangGuard guard(10);
    talo_test::ScratchDir dir;

    // The reader is open before the save, so the whole small file waits in the pipe.
    const std::string fifo = dir.File("fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With O_NONBLOCK the reading end opens at once though nobody writes yet, and its presence is
    // what lets the save open the other end.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CRgbImage image = OnePixel();
    EXPECT_TRUE(image.SaveBmp(fifo.c_str()));
    // More room than the 58 bytes expected, so surplus output would show up as a longer result.
    Bytes got(200);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? std::size_t(n) : 0);
    EXPECT_EQ(got, kOnePixelFile);
    EXPECT_TRUE(fs::is_fifo(fifo));
    // The image's own headers must be filled in for a pipe too: 14 + 40 = 54 bytes before the
    // pixels, plus one row of 4, makes 58.
    EXPECT_EQ(talo_test::Value(image.GetFileHeader().bfOffBits), 54u);
    EXPECT_EQ(talo_test::Value(image.GetFileHeader().bfSize), 58u);

    // A character device of our own making where we may (the null device's numbers);
    // else the system's own null device through a link.
    std::string device = dir.File("null.bmp");
    // The tests run in order: mknod is tried only as root, and access only on a node that was
    // made. A node that cannot be written is removed first, because create_symlink throws if the
    // name is taken.
    if (!talo_test::RunningAsRoot() || ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::access(device.c_str(), W_OK) != 0) {
        std::printf("[   NOTE   ] no device node can be made here; writing /dev/null through a link\n");
        ::unlink(device.c_str());
        fs::create_symlink("/dev/null", device);
    }
    EXPECT_TRUE(image.SaveBmp(device.c_str()));
    // stat follows links, so the check holds for a node made here and for the link to /dev/null
    // alike.
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// The log starts with 4 bytes and grows by 58 with each save, to 62 and then 120, because O_APPEND
// puts every write at the end.
TEST(BmpWriteTargets, ANameForAnOpenDescriptorIsWrittenThroughIt) {
    // As a shell's `>> log` would leave it: the picture lands behind what was there.
    talo_test::ScratchDir dir;
    const Bytes line = {'l', 'o', 'g', '\n'};
    const std::string log = dir.Write("log", line);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    CRgbImage image = OnePixel();
    Bytes expected = line;
    // Two spellings of the same descriptor; expected keeps growing across the loop because both
    // saves go to the same log.
    for (const std::string& target :
         {"/dev/fd/" + std::to_string(appending), "/proc/self/fd/" + std::to_string(appending)}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(image.SaveBmp(target.c_str()));
        expected.insert(expected.end(), kOnePixelFile.begin(), kOnePixelFile.end());
        EXPECT_EQ(talo_test::ReadBytes(log), expected);
    }
    ::close(appending);

    // A descriptor open for reading only is not written, and the file stays.
    const int reading = ::open(log.c_str(), O_RDONLY);
    ASSERT_GE(reading, 0);
    EXPECT_FALSE(image.SaveBmp(("/dev/fd/" + std::to_string(reading)).c_str()));
    ::close(reading);
    EXPECT_EQ(talo_test::ReadBytes(log), expected);
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, never renamed over
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A temporary name made by adding to the target's name would pass the limit in both halves of this
// test, for the name in the first and for the path in the second.
TEST(BmpWriteTargets, LongNamesAndPathsNearTheLimitAreWritten) {
    talo_test::ScratchDir dir;
    CRgbImage image = OnePixel();

    const std::string longest(NAME_MAX - 4, 'n');  // 255 bytes with ".bmp"
    const std::string named = dir.File(longest + ".bmp");
    Put(dir, longest + ".bmp", 0600);
    EXPECT_TRUE(image.SaveBmp(named.c_str()));
    EXPECT_EQ(talo_test::ReadBytes(named), kOnePixelFile);

    // Folders of 200 bytes until the path is a few bytes short of PATH_MAX.
    std::string deep = dir.Path().string();
    const std::string folder(200, 'd');
    // With a PATH_MAX of 4096 the loop goes on while the path is shorter than 3854 bytes and adds
    // 201 each time, so it ends between 3854 and 4054. That leaves 36 to 236 bytes for the x's,
    // and the file name stays within NAME_MAX.
    while (deep.size() + 1 + folder.size() + 1 + 40 < PATH_MAX) {
        deep += "/" + folder;
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << std::strerror(errno);
    }
    // The length comes to 4095 whatever the depth, for example 4000 + 1 + 90 + 4, which with the
    // closing zero byte fills PATH_MAX exactly.
    const std::string nearLimit = deep + "/" + std::string(PATH_MAX - 2 - deep.size() - 4, 'x') + ".bmp";
    ASSERT_EQ(nearLimit.size(), std::size_t(PATH_MAX - 1));
    EXPECT_TRUE(image.SaveBmp(nearLimit.c_str()));  // a new file
    EXPECT_TRUE(image.SaveBmp(nearLimit.c_str()));  // and its replacement
    EXPECT_EQ(talo_test::ReadBytes(nearLimit), kOnePixelFile);
    EXPECT_TRUE(Leftovers(deep).empty());
}

// The watch starts after Put, so the target's own creation is not counted, and before the save, so
// the one name seen must be the temporary file. Its length is held to 16 although the target's
// name has 255 bytes.
TEST(BmpWriteTargets, TheTemporaryFileIsShortHiddenAndBesideTheTarget) {
    talo_test::ScratchDir dir;
    const std::string target = Put(dir, std::string(NAME_MAX - 4, 'n') + ".bmp", 0600);
    const talo_test::FileWatch watch(dir.Path());
    CRgbImage image = OnePixel();
    ASSERT_TRUE(image.SaveBmp(target.c_str()));
    const auto seen = watch.Collect();
    ASSERT_EQ(seen.created.size(), 1u);
    const std::string temporary = *seen.created.begin();
    EXPECT_TRUE(temporary.starts_with("."));
    EXPECT_LE(temporary.size(), 16u);
    EXPECT_FALSE(fs::exists(dir.Path() / temporary));
}

// A small file system of its own: only root may mount one, and not in every container.
class FullFileSystem {
public:
    // Without root, or when the mount fails, the object is still valid but Mounted() is false, and
    // the tests skip themselves.
    FullFileSystem() {
        if (!talo_test::RunningAsRoot()) return;
        m_mounted = ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    // Runs before m_dir is destroyed, so the folder is no longer a mount point when it is cleaned
    // up. MNT_DETACH takes the mount away even if something in it is still open.
    ~FullFileSystem() {
        if (m_mounted) ::umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }
    const talo_test::ScratchDir& Dir() const { return m_dir; }

private:
    talo_test::ScratchDir m_dir;
    bool m_mounted = false;
};

// A row takes 200 * 3 = 600 bytes and needs no padding, so the pixels come to 120,000 bytes
// against the 65,536 the mount holds. The save must run out of room in its temporary file, while
// the old one is still untouched.
TEST(BmpWriteTargets, AFullFileSystemLeavesTheOldFileWholeAndNoTemporary) {
    FullFileSystem full;
    if (!full.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (needs root and CAP_SYS_ADMIN)";
    const std::string target = Put(full.Dir(), "old.bmp", 0640);
    CRgbImage image(200, 200);  // 120 KiB: more than the file system holds
    image.Clear();
    errno = 0;
    EXPECT_FALSE(image.SaveBmp(target.c_str()));
    EXPECT_EQ(talo_test::ReadBytes(target), kOld);
    EXPECT_TRUE(Leftovers(full.Dir().Path()).empty());
}

TEST(BmpWriteTargets, AFileWrittenIntoThatCannotHoldThePictureIsLeftAsItWas) {
    // The room is reserved before the first byte goes over the old ones.
    FullFileSystem full;
    if (!full.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (needs root and CAP_SYS_ADMIN)";
    // Mode 0666 lets the unprivileged user write into the file, and the closed folder rules out a
    // temporary file beside it.
    const std::string target = Put(full.Dir(), "open.bmp", 0666);
    ::chmod(full.Dir().Path().c_str(), 0555);  // no new names: the file is written into
    // errno is read inside the callback, straight after the save, and handed back as the result.
    const int outcome = talo_test::RunUnprivileged([&] {
        CRgbImage image(200, 200);  // 120 KiB
        image.Clear();
        errno = 0;
        return image.SaveBmp(target.c_str()) ? 0 : errno;
    });
    ::chmod(full.Dir().Path().c_str(), 0755);
    EXPECT_EQ(outcome, ENOSPC);
    // All 300 old bytes must remain, so the file may not be cut or overwritten before the lack of
    // room is known.
    EXPECT_EQ(talo_test::ReadBytes(target), kOld);
    EXPECT_TRUE(Leftovers(full.Dir().Path()).empty());
}

}  // namespace
