#pragma once
// The BMP row sources, one per stored encoding. Each reads the pixel data from the
// file's position (bfOffBits) and writes the image's bottom-up BGR rows; none reads or
// writes outside its buffers, whatever the data says. Errors of the file layer pass
// through.

#include "formats/BmpHeaderCheck.h"
#include "formats/BmpRows.h"
#include "formats/ImageCodec.h"

class CFile;

// Uncompressed 1-, 2-, 4- and 8-bit palette indices, the leftmost pixel in the high
// bits. Returns the number of file rows reached; the caller blackens the others.
std::size_t ReadIndexedRows(CFile& file, std::uint16_t bitCount, const BmpColourTable& table, const BmpRows& rows);

// Uncompressed 16- and 32-bit pixels whose channels the header's masks cut out, each
// field of n bits scaled to 8 with rounding. Returns the number of file rows reached;
// the caller blackens the others.
std::size_t ReadMaskedRows(CFile& file, const BmpHeaderInfo& header, const BmpRows& rows);

// Sets every pixel to the colour and every padding byte to 0.
void FillBmpRows(const BmpRows& rows, std::uint32_t colour);

// RLE8 or RLE4 codes, drawn over rows that already show palette entry 0 (the colour
// of pixels the codes never write). Stops at the end of the bitmap, at the end of the
// data, or when the codes move past the last row.
void ReadRleRows(CFile& file, BmpEncoding encoding, const BmpColourTable& table, const BmpRows& rows);

// Reads the uncompressed rows of an accepted header from the file, a range of rows per
// thread (as a whole picture is read), each range in bands of about 1 MiB through a
// buffer of its own, and hands every band to sink: the picture is never held whole.
// What the file does not supply is black. The file need not be at the pixel data.
void ReadBmpBands(CFile& file, const BmpHeaderInfo& header, CBandSink& sink);
