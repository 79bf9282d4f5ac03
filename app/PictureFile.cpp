/*
 * Reads a picture file through the format dispatch and words the outcome in Korean. When facts are
 * wanted, opening, inspecting and decoding share one CFile, and the first step that fails returns
 * its own result. The describing functions then work from those facts and from the result's code.
 */
#include "app/PictureFile.h"

#include <QFile>

#include "formats/ImageDispatch.h"
#include "framework/ResourceTables.h"
#include "platform/File.h"
#include "res/Resource.h"

FormatResult ReadPictureFile(const std::string& path, CRgbImage& image, ImageFacts* facts) {
    if (facts == nullptr) return DecodeImageFile(path.c_str(), image);
    CFile file;
    if (FormatResult opened = OpenImageFile(path.c_str(), file); !opened.IsOk()) return opened;
    const DecodeOptions options;
    if (FormatResult inspected = InspectImage(file, path, ImageFormat::Unknown, options, *facts); !inspected.IsOk()) {
        return inspected;
    }
    // A failed seek throws, while callers expect failures as a FormatResult, so the exception is
    // turned into one here.
    try {
        file.SeekToBegin();
    } catch (const CFileException& e) {
        return FormatResult::Failure(FormatCode::ReadError, e.what());
    }
    // The format found by the inspection is passed on, so the facts and the decoded picture rest
    // on the same answer.
    return DecodeImage(file, path, facts->format, options, image);
}

namespace {

// The readers name encodings in English for scripts; the window speaks Korean. Names of
// formats and codes (RLE8, BITFIELDS, deflate, P6) stay as they are.
std::string KoreanEncodingWords(std::string text) {
    struct Word {
        const char* english;
        const char* korean;
    };
    static constexpr Word kWords[] = {
        {"baseline", "기본"},         {"progressive", "점진적"}, {"arithmetic", "산술 부호화"},
        {"interlaced", "인터레이스"}, {"orientation", "방향"},
    };
    for (const Word& word : kWords) {
        const std::string english = word.english;
        // The search resumes after the inserted Korean. In "deflate interlaced" the word is found
        // at 8, its replacement takes 15 bytes in UTF-8, and the next search starts at 23.
        for (std::size_t at = text.find(english); at != std::string::npos; at = text.find(english, at)) {
            text.replace(at, english.size(), word.korean);
            at += std::char_traits<char>::length(word.korean);
        }
    }
    return text;
}

}  // namespace

std::string DescribeStoredPicture(const ImageFacts& facts) {
    std::string text = QString::fromLatin1(FormatWord(facts.format)).toUpper().toStdString();
    if (facts.bitCount) text += " " + std::to_string(*facts.bitCount) + "비트";
    if (!facts.encoding.empty() && facts.encoding != "none") text += " " + KoreanEncodingWords(facts.encoding);
    return text;
}

std::string KoreanCause(FormatCode code) {
    // The cause strings must be numbered in the order of the FormatCode values; a code without a
    // string falls back to its name.
    const char* text = talo::res::FindString(IDS_FORMAT_CAUSE_FIRST + static_cast<unsigned>(code));
    return text != nullptr ? text : FormatCodeName(code);
}

std::string CannotOpenPictureMessage(const std::string& path, const FormatResult& result) {
    // The name as the system shows it; bytes that are not UTF-8 are shown replaced.
    const std::string shown = QFile::decodeName(path.c_str()).toStdString();
    return "영상을 열 수 없습니다.\n" + shown + ": " + KoreanCause(result.code);
}
