#pragma once
// Where the commands that take several inputs write, and how durably: --output-dir
// DIR holds one output per input under the input's name, and --no-sync leaves the
// flushing to the system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ArgParser.h"
#include "platform/FileReplacement.h"
#include "platform/FolderFlushes.h"

inline constexpr OptionSpec kOutputDirOption{"--output-dir", true};
inline constexpr OptionSpec kNoSyncOption{"--no-sync", false};

// DIR/NAME + ending: NAME is the input's file name without its extension
// ("photos/a.b.bmp" with ending ".png" gives "DIR/a.b.png").
std::string OutputPathIn(const std::string& dir, const std::string& input, std::string_view ending);

// Checks, before any input is read, that the outputs of inputs in dir can be named:
// no input is standard input (which has no name to keep), no two inputs give the
// same output, and no output is an existing file that another input names (through
// any name or link). Reports and returns kExitUsage when not; kExitFailure (reported) when
// dir is not a folder; kExitSuccess otherwise. endings: the outputs of one input.
int CheckOutputNames(std::string_view command, const std::string& dir, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& endings);

// How a run's outputs reach the disk. Each file is flushed before it takes its name,
// as CFileReplacement does; a batch gathers the folders it wrote into and flushes each
// once when it is done. With --no-sync nothing is flushed.
class CRunDurability {
public:
    CRunDurability(bool sync, bool batch) : m_sync(sync), m_batch(batch) {}

    CFileReplacement::Durability ForCommit() { return {m_sync, m_sync && m_batch ? &m_folders : nullptr}; }
    // Flushes the batch's folders; false, after reporting it, when one could not be.
    bool Finish();

private:
    bool m_sync;
    bool m_batch;
    CFolderFlushes m_folders;
};
