#pragma once
// Reference pictures as binary PPM files (P6, maximum 255, top row first), and the
// comparison of a loaded image with one.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/RgbImage.h"

struct Ppm {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

// Binary P6 with a maximum value of 255, comments allowed in the header.
inline bool ReadPpm(const std::filesystem::path& path, Ppm& ppm) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6") return false;
    int values[3] = {};
    for (int& v : values) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
    }
    in.get();  // the single white-space byte before the samples
    if (!in || values[2] != 255) return false;
    ppm.width = values[0];
    ppm.height = values[1];
    ppm.rgb.resize(std::size_t(ppm.width) * std::size_t(ppm.height) * 3);
    in.read(reinterpret_cast<char*>(ppm.rgb.data()), std::streamsize(ppm.rgb.size()));
    return bool(in);
}

// Adds a failure for each of the first few pixels that differ from the reference;
// returns how many differ.
inline int CountWrongPixels(const CRgbImage& image, const Ppm& ref) {
    int wrong = 0;
    for (int y = 0; y < ref.height; ++y) {
        for (int x = 0; x < ref.width; ++x) {
            std::uint8_t red = 0, green = 0, blue = 0;
            image.GetPixel(x, y, red, green, blue);
            const std::uint8_t* want = &ref.rgb[(std::size_t(y) * std::size_t(ref.width) + std::size_t(x)) * 3];
            if (red == want[0] && green == want[1] && blue == want[2]) continue;
            if (++wrong <= 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(red) << "," << int(green) << ","
                              << int(blue) << ", expected " << int(want[0]) << "," << int(want[1]) << ","
                              << int(want[2]);
            }
        }
    }
    return wrong;
}
