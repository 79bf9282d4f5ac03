#include "app/PictureFile.h"

#include <QFile>

#include "formats/ImageDispatch.h"
#include "framework/ResourceTables.h"
#include "res/Resource.h"

FormatResult ReadPictureFile(const std::string& path, CRgbImage& image) { return DecodeImageFile(path.c_str(), image); }

std::string KoreanCause(FormatCode code) {
    const char* text = talo::res::FindString(IDS_FORMAT_CAUSE_FIRST + static_cast<unsigned>(code));
    return text != nullptr ? text : FormatCodeName(code);
}

std::string CannotOpenPictureMessage(const std::string& path, const FormatResult& result) {
    // The name as the system shows it; bytes that are not UTF-8 are shown replaced.
    const std::string shown = QFile::decodeName(path.c_str()).toStdString();
    return "영상을 열 수 없습니다.\n" + shown + ": " + KoreanCause(result.code);
}
