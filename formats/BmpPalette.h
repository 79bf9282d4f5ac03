#pragma once
// The palette of a BMP file, read as its accepted header describes it.

#include "formats/BmpHeaderCheck.h"
#include "formats/BmpRows.h"

class CFile;

// The header's paletteEntries entries from paletteOffset, as colours; entries the file
// does not hold whole (past the count, or cut, even in part, by the file's end) are black. Moves the
// file's position; errors of the file layer pass through.
BmpColourTable ReadBmpPalette(CFile& file, const BmpHeaderInfo& header);
