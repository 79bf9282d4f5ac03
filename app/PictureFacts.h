#pragma once
// Reading a picture file for the window: the picture and, from the same open, what
// the status bar says about how the file stores it ("BMP 8비트 RLE8").

#include <string>

class CRgbImage;

// Reads the picture file at path into picture, opening it once; on success
// storedEncoding names how the file stores its pixels. False, with picture in an
// unspecified state, when the file cannot be read as a picture. Errors of the file
// layer pass through as CFileException.
bool ReadPictureFile(const std::string& path, CRgbImage& picture, std::string& storedEncoding);
