#pragma once
// The window's way to a picture file: the formats' one dispatch (every format it
// reads, known by content), and the words the window shows when a file is refused.

#include <string>

#include "formats/FormatResult.h"

class CRgbImage;
struct ImageFacts;

// Opens path once and decodes its picture into image; with facts, also tells how the
// file stores it, from the same open. On refusal the image is unspecified. Short BMP
// and RAW files keep the image core's rules (what they lack is black). Blocks until
// done; safe to call off the UI thread with an image of its own.
FormatResult ReadPictureFile(const std::string& path, CRgbImage& image, ImageFacts* facts = nullptr);

// How a file stores its picture, in the interface's words: "PNG 24비트 deflate".
std::string DescribeStoredPicture(const ImageFacts& facts);

// The cause of a refusal in Korean, from the string table; every code has one.
std::string KoreanCause(FormatCode code);

// "영상을 열 수 없습니다." and on a second line the file's name and the cause in Korean.
std::string CannotOpenPictureMessage(const std::string& path, const FormatResult& result);

// The open dialog's filters: every format the window reads, BMP alone, all files.
// clang-format off
inline constexpr const char* kPictureOpenFilter =
    "영상 파일(*.bmp;*.png;*.jpg;*.jpeg;*.jpe;*.pnm;*.ppm;*.pgm;*.raw)|"
        "*.bmp;*.png;*.jpg;*.jpeg;*.jpe;*.pnm;*.ppm;*.pgm;*.raw|"
    "Bmp Files(*.bmp)|*.bmp|"
    "All Files(*.*)|*.*||";
// clang-format on
