#include "cli/BatchOutputs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <utility>

#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/StandardStreams.h"

std::string OutputPathIn(const std::string& dir, const std::string& input, std::string_view ending) {
    std::string name = std::filesystem::path(input).filename().string();
    // A leading dot names a hidden file, not an extension.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name + std::string(ending);
}

int CheckOutputNames(std::string_view command, const std::string& dir, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& endings) {
    if (dir.empty()) return ReportUsage(command, "--output-dir needs a DIR");
    std::map<std::string, const std::string*> taken;
    for (const std::string& input : inputs) {
        if (input == kStandardStreamName) {
            return ReportUsage(command, "standard input has no name to keep in --output-dir; give it on its own");
        }
        const std::string name = std::filesystem::path(input).filename().string();
        if (name.empty() || name == "." || name == "..") {
            return ReportUsage(command, "'" + input + "' names no file to keep the name of");
        }
        for (const std::string& ending : endings) {
            const auto [place, added] = taken.emplace(OutputPathIn(dir, input, ending), &input);
            if (!added) {
                return ReportUsage(
                    command, "'" + *place->second + "' and '" + input + "' would both write '" + place->first + "'");
            }
        }
    }
    struct stat st {};
    const int cause = ::stat(dir.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (cause != 0) {
        ReportCannotWrite(dir, std::strerror(cause));
        return kExitFailure;
    }
    // Inputs are read in parallel with others' outputs written: an output that is
    // another input (by its name, or through a link) would replace that picture before
    // or after it is read, as the work happens to fall. An input's own output is read
    // first by its own job, so it may replace itself.
    std::map<std::pair<dev_t, ino_t>, const std::string*> files;
    for (const std::string& input : inputs) {
        struct stat in {};
        if (::stat(input.c_str(), &in) == 0) files.emplace(std::pair(in.st_dev, in.st_ino), &input);
    }
    for (const auto& [output, producer] : taken) {
        struct stat out {};
        if (::stat(output.c_str(), &out) != 0) continue;
        const auto same = files.find(std::pair(out.st_dev, out.st_ino));
        if (same == files.end()) continue;
        struct stat own {};
        if (::stat(producer->c_str(), &own) == 0 && own.st_dev == out.st_dev && own.st_ino == out.st_ino) continue;
        return ReportUsage(
            command, "'" + *producer + "' would write '" + output + "', which is the input '" + *same->second + "'");
    }
    return kExitSuccess;
}

bool CRunDurability::Finish() {
    if (m_folders.FlushAll()) return true;
    ReportError(std::string("cannot flush the folders written into: ") + std::strerror(errno));
    return false;
}
