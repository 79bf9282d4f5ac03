/*
 * Writes a set of pictures by way of temporary files, in two passes. WriteBmpFiles first prepares
 * and saves a stage for each output, and starts renaming only after the last save has succeeded.
 * Any early return destroys the CStagedFile objects, whose destructors delete the stages not yet
 * committed. For one file the order is Prepare, write to GetStagePath(), Commit.
 */
#include "cli/AtomicOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/File.h"

namespace {

constexpr int kStageAttempts = 100;

// Keeps the final slash, so "out/a.bmp" gives "out/" and a bare name gives an empty string; the
// stage name can be appended directly.
std::string DirectoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a newly created file gets, so that a staged output ends up like one
// written in place, whatever mode the writer gave its own file.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

CStagedFile::CStagedFile(std::string target) : m_target(std::move(target)) {}

CStagedFile::~CStagedFile() {
    // A non-empty m_stage means a file was created but not renamed. Commit clears it, so a
    // finished output is not touched here.
    if (!m_stage.empty()) ::unlink(m_stage.c_str());
}

bool CStagedFile::Prepare(std::string& cause) {
    if (m_target.empty() || m_target.back() == '/') {
        cause = std::strerror(EISDIR);
        return false;
    }
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        cause = std::strerror(EISDIR);
        return false;
    }
    // Shared by all stages of the process, so each attempt tries a new number. For "out/a.bmp",
    // process 4242 would first try "out/.a.bmp.talo-4242-0".
    static unsigned counter = 0;
    const std::string prefix = DirectoryPart(m_target) + "." + NamePart(m_target) + ".talo-" +
                               std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kStageAttempts; ++attempt) {
        const std::string candidate = prefix + std::to_string(counter++);
        // O_EXCL creates the file or fails, so an existing file is never opened or truncated. Only
        // EEXIST is worth another attempt; other errors would recur with the next name.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_stage = candidate;
            return true;
        }
        if (errno != EEXIST) {
            cause = std::strerror(errno);
            return false;
        }
    }
    cause = "no free name for a temporary file";
    return false;
}

bool CStagedFile::Commit(std::string& cause) {
    ::chmod(m_stage.c_str(), NewFileMode());
    // Stage and target share a directory, hence normally a file system, which rename requires. The
    // mode is set beforehand, so the target never shows up with the writer's mode.
    if (::rename(m_stage.c_str(), m_target.c_str()) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    m_stage.clear();
    return true;
}

std::optional<OutputFailure> WriteBmpFiles(std::span<const BmpOutput> outputs) {
    std::deque<CStagedFile> stages;  // a deque keeps each file object in place
    for (const BmpOutput& output : outputs) {
        // The stage joins the deque before Prepare runs, so its destructor cleans up on every
        // return below.
        CStagedFile& stage = stages.emplace_back(output.path);
        std::string cause;
        if (!stage.Prepare(cause)) return OutputFailure{output.path, cause};
        bool saved = false;
        try {
            // The stage's name has no .bmp ending: the type is named instead.
            saved = output.image->Save(stage.GetStagePath().c_str(), "bmp");
        } catch (const CFileException& error) {
            // A cause of 0 means no system error number was recorded, so a general text stands in
            // for strerror.
            return OutputFailure{output.path, error.GetCause() != 0 ? std::strerror(error.GetCause()) : "write error"};
        } catch (const std::bad_alloc&) {
            return OutputFailure{output.path, "not enough memory"};
        }
        if (!saved) return OutputFailure{output.path, "the BMP writer could not write the file"};
    }
    for (CStagedFile& stage : stages) {
        std::string cause;
        if (!stage.Commit(cause)) return OutputFailure{stage.GetTarget(), cause};
    }
    return std::nullopt;
}
