/*
 * Reads, changes and writes one picture, and runs that same step over many inputs. A batch first
 * settles the type, the encoding, the inputs, their requests and the output names, and returns
 * early if one of them is refused. Only then does it start converting, with each job picking its
 * input and request by index.
 */
#include "cli/PictureBatch.h"

#include <array>
#include <vector>

#include "cli/BatchOutputs.h"
#include "cli/BatchRun.h"
#include "cli/Diagnostics.h"
#include "cli/ExitStatus.h"
#include "cli/InputList.h"
#include "cli/OutputFiles.h"
#include "cli/OutputType.h"
#include "image/RgbImage.h"

bool ConvertPicture(const std::string& in, const InputSpec& request, const std::string& out, ImageFormat type,
                    const EncodeOptions& encoding, const PictureChange& change,
                    const CFileReplacement::Durability& durability) {
    // The input is read whole before the output is touched.
    CRgbImage image;
    std::string cause;
    if (!ReadImage(in, request, image, cause)) {
        ReportCannotRead(in, cause);
        return false;
    }
    // Calling an empty std::function throws, so a conversion without a change has to skip this.
    if (change) change(image);
    // The output only points at image, which therefore has to outlive the write.
    const std::array outputs{ImageOutput{out, &image, type}};
    if (const auto failure = WriteImageFiles(outputs, encoding, durability)) {
        ReportCannotWrite(failure->path, failure->cause);
        return false;
    }
    return true;
}

int RunPictureBatch(std::string_view command, const CParsedArgs& args,
                    const std::function<std::optional<InputSpec>(const std::string&)>& requestFor,
                    const std::function<std::optional<EncodeOptions>(ImageFormat)>& encodingFor,
                    const PictureChange& change) {
    const auto dir = args.Value(kOutputDirOption.name);
    if (!dir) return ReportUsage(command, "several inputs (or --files-from) need --output-dir DIR");
    ImageFormat type = ImageFormat::Bmp;
    if (const auto toWord = args.Value("--to")) {
        // The path can be empty because OutputTypeFor looks at it only when there is no --to word.
        const auto named = OutputTypeFor(command, "", toWord);
        if (!named) return kExitUsage;
        type = *named;
    }
    const auto encoding = encodingFor(type);
    if (!encoding) return kExitUsage;
    std::vector<std::string> inputs;
    if (const int gathered = GatherInputs(command, args.positionals, args.Value(kFilesFromOption.name), inputs);
        gathered != kExitSuccess)
        return gathered;
    // Every input's request is known before any is read: a usage problem stops the run.
    std::vector<InputSpec> requests;
    requests.reserve(inputs.size());
    for (const std::string& input : inputs) {
        const auto request = requestFor(input);
        if (!request) return kExitUsage;
        // Requests are added in input order, so requests[i] belongs to inputs[i] in the jobs
        // below.
        requests.push_back(*request);
    }
    const std::string ending = std::string(".") + FormatWord(type);
    if (const int named = CheckOutputNames(command, *dir, inputs, {ending}); named != kExitSuccess) return named;

    CRunDurability durability(!args.Has(kNoSyncOption.name), true);
    const bool converted = RunBatch(inputs.size(), [&](std::size_t i) {
        InputOutcome outcome;
        // A picture that fails marks its own outcome; ConvertPicture has already reported why.
        outcome.failed = !ConvertPicture(inputs[i], requests[i], OutputPathIn(*dir, inputs[i], ending), type, *encoding,
                                         change, durability.ForCommit());
        return outcome;
    });
    // Finish has a statement of its own so that it runs even when a picture failed; written after
    // the && it would be skipped then.
    const bool flushed = durability.Finish();
    return converted && flushed ? kExitSuccess : kExitFailure;
}
