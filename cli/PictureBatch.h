#pragma once
// What convert and ycbcr share: one picture read, perhaps changed, and written; and
// the same for many inputs into --output-dir, across the cores.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ArgParser.h"
#include "cli/ImageInput.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "platform/FileReplacement.h"

class CRgbImage;

// Applied to each picture between reading and writing; empty for none.
using PictureChange = std::function<void(CRgbImage&)>;

// Reads in whole, changes it, writes it to out as type. A failure is reported (the
// input or the output named) and gives false; nothing is written for a refused input.
bool ConvertPicture(const std::string& in, const InputSpec& request, const std::string& out, ImageFormat type,
                    const EncodeOptions& encoding, const PictureChange& change,
                    const CFileReplacement::Durability& durability);

// The inputs of args (names and --files-from), each converted into --output-dir with
// its name and the extension of type (--to, else BMP), across the cores. requestFor
// gives an input's request and encodingFor the output type's options, each nothing
// after a usage message. Returns the exit status.
int RunPictureBatch(std::string_view command, const CParsedArgs& args,
                    const std::function<std::optional<InputSpec>(const std::string&)>& requestFor,
                    const std::function<std::optional<EncodeOptions>(ImageFormat)>& encodingFor,
                    const PictureChange& change);
