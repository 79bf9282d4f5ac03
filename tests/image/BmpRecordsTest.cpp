/*
 * Pins down the byte layout of the two BMP header records in both directions. Each test fills a
 * record, compares the encoder's bytes with an array written out by hand, and then decodes that
 * array, not the encoder's output. A mistake shared by encoding and decoding, which a plain round
 * trip would hide, therefore shows.
 */
#include <gtest/gtest.h>

#include "image/BmpRecords.h"
#include "tests/support/PackedField.h"

namespace {

using talo_test::Value;

// Every field holds a value of its own, so a field out of place or of the wrong width shows.
TEST(BmpRecords, FileHeaderFieldsInFileOrderLittleEndian) {
    BITMAPFILEHEADER h;
    h.bfType = 0x4D42;
    h.bfSize = 0x04030201;
    h.bfReserved1 = 0x0605;
    h.bfReserved2 = 0x0807;
    h.bfOffBits = 0x0C0B0A09;
    // 0x4D42 goes out low byte first as 0x42, 0x4D, the letters BM; the bytes after it count up
    // from 1 to 12.
    const FileHeaderBytes expected = {0x42, 0x4D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(EncodeFileHeader(h), expected);

    const BITMAPFILEHEADER back = DecodeFileHeader(expected);
    EXPECT_EQ(Value(back.bfType), 0x4D42);
    EXPECT_EQ(Value(back.bfSize), 0x04030201u);
    EXPECT_EQ(Value(back.bfReserved1), 0x0605);
    EXPECT_EQ(Value(back.bfReserved2), 0x0807);
    EXPECT_EQ(Value(back.bfOffBits), 0x0C0B0A09u);
}

TEST(BmpRecords, InfoHeaderFieldsInFileOrderLittleEndian) {
    BITMAPINFOHEADER h;
    // The record's own length: nine 4-byte fields and two 2-byte ones.
    h.biSize = 40;
    h.biWidth = -2;  // signed fields keep their sign through the bytes
    h.biHeight = 0x0B0A0908;
    h.biPlanes = 0x0D0C;
    h.biBitCount = 0x0F0E;
    h.biCompression = 0x13121110;
    h.biSizeImage = 0x17161514;
    h.biXPelsPerMeter = -3;
    h.biYPelsPerMeter = 0x1F1E1D1C;
    h.biClrUsed = 0x23222120;
    h.biClrImportant = 0x27262524;
    // Apart from biSize and the two negative fields, each byte equals its own offset in the
    // record, so a misplaced byte tells where it came from.
    const InfoHeaderBytes expected = {
        40,   0,    0,    0,     // biSize
        0xFE, 0xFF, 0xFF, 0xFF,  // biWidth -2
        8,    9,    10,   11,    // biHeight
        12,   13,                // biPlanes
        14,   15,                // biBitCount
        16,   17,   18,   19,    // biCompression
        20,   21,   22,   23,    // biSizeImage
        0xFD, 0xFF, 0xFF, 0xFF,  // biXPelsPerMeter -3
        28,   29,   30,   31,    // biYPelsPerMeter
        32,   33,   34,   35,    // biClrUsed
        36,   37,   38,   39,    // biClrImportant
    };
    EXPECT_EQ(EncodeInfoHeader(h), expected);

    const BITMAPINFOHEADER back = DecodeInfoHeader(expected);
    EXPECT_EQ(Value(back.biSize), 40u);
    EXPECT_EQ(Value(back.biWidth), -2);
    EXPECT_EQ(Value(back.biHeight), 0x0B0A0908);
    EXPECT_EQ(Value(back.biPlanes), 0x0D0C);
    EXPECT_EQ(Value(back.biBitCount), 0x0F0E);
    EXPECT_EQ(Value(back.biCompression), 0x13121110u);
    EXPECT_EQ(Value(back.biSizeImage), 0x17161514u);
    EXPECT_EQ(Value(back.biXPelsPerMeter), -3);
    EXPECT_EQ(Value(back.biYPelsPerMeter), 0x1F1E1D1C);
    EXPECT_EQ(Value(back.biClrUsed), 0x23222120u);
    EXPECT_EQ(Value(back.biClrImportant), 0x27262524u);
}

}  // namespace
