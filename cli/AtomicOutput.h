#pragma once
// Output files that appear whole or not at all. Each picture is first written to a
// fresh hidden file beside its target; only when every picture of a command has been
// written are they renamed over their targets. A failed or interrupted command leaves
// the targets as they were and removes what it staged. An output named "-" goes to
// standard output, after every file has been committed.

#include <optional>
#include <span>
#include <string>

#include "cli/FileKind.h"
#include "image/RgbImage.h"

// One file being staged. Not copyable; the destructor removes an uncommitted stage.
class CStagedFile {
public:
    explicit CStagedFile(std::string target);
    ~CStagedFile();
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    // Creates the hidden file beside the target; false with the cause when the target's
    // directory refuses it.
    bool Prepare(std::string& cause);
    const std::string& GetTarget() const { return m_target; }
    const std::string& GetStagePath() const { return m_stage; }
    // Renames the stage over the target; false with the cause when that fails.
    bool Commit(std::string& cause);

private:
    std::string m_target;
    std::string m_stage;  // empty until prepared, and again once committed or removed
};

struct ImageOutput {
    std::string path;
    CRgbImage* image = nullptr;  // Save records the written offsets in the image
    FileKind type = FileKind::Bmp;  // Bmp or Png
};

struct OutputFailure {
    std::string path;
    std::string cause;
};

// Writes every picture, all or none: BMP as a 24-bit file through CRgbImage::Save,
// PNG as 8-bit RGB.
std::optional<OutputFailure> WriteImageFiles(std::span<const ImageOutput> outputs);
