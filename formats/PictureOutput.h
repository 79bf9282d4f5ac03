#pragma once
// One picture on its way into a file replacement (platform/FileReplacement.h). A
// target that a new file cannot stand in for is written into, which needs the file's
// length before the first byte: BMP knows it beforehand, the other formats are
// encoded into an anonymous file in memory to learn it and then copied from there.

#include "formats/FormatResult.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "platform/File.h"

class CFileReplacement;
class CRgbImage;

class CPictureOutput {
public:
    // The picture and the options must outlive the object; whether the format can hold
    // the picture is not checked here (CheckEncodable).
    CPictureOutput(CRgbImage& image, ImageFormat format, const EncodeOptions& options);

    // Begins replacing path, with the file's length where the target must be written
    // into. When the replacement refuses, ReplacementRefused() is true and its Cause()
    // and errno say why; any other failure is the encoder's or the memory file's.
    FormatResult Begin(CFileReplacement& replacement, const char* path);
    bool ReplacementRefused() const noexcept { return m_refused; }

    // Writes the picture into the begun replacement's file: encoded there, or copied
    // from memory (std::bad_alloc, should its buffer not be had, is left to the caller).
    FormatResult Write(CFileReplacement& replacement);

private:
    FormatResult Refused();

    CRgbImage& m_image;
    ImageFormat m_format;
    const EncodeOptions& m_options;
    CFile m_encoded;
    bool m_refused = false;
};
