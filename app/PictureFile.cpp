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
    try {
        file.SeekToBegin();
    } catch (const CFileException& e) {
        return FormatResult::Failure(FormatCode::ReadError, e.what());
    }
    return DecodeImage(file, path, facts->format, options, image);
}

std::string DescribeStoredPicture(const ImageFacts& facts) {
    std::string text = QString::fromLatin1(FormatWord(facts.format)).toUpper().toStdString();
    if (facts.bitCount) text += " " + std::to_string(*facts.bitCount) + "비트";
    if (!facts.encoding.empty() && facts.encoding != "none") text += " " + facts.encoding;
    return text;
}

std::string KoreanCause(FormatCode code) {
    const char* text = talo::res::FindString(IDS_FORMAT_CAUSE_FIRST + static_cast<unsigned>(code));
    return text != nullptr ? text : FormatCodeName(code);
}

std::string CannotOpenPictureMessage(const std::string& path, const FormatResult& result) {
    // The name as the system shows it; bytes that are not UTF-8 are shown replaced.
    const std::string shown = QFile::decodeName(path.c_str()).toStdString();
    return "영상을 열 수 없습니다.\n" + shown + ": " + KoreanCause(result.code);
}
