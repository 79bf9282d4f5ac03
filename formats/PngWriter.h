#pragma once
// The PNG writer: 8-bit RGB, not interlaced, written to the file in one pass (the
// signature, IHDR, the IDAT chunks in order, IEND). The filtered rows are cut into
// bands of about kPngBandBytes, and each band is deflated on its own thread as pigz
// does it: a raw deflate stream ending on a byte boundary, primed with the 32 KiB of
// filtered bytes before the band where the level's strategy looks back that far, so
// that the bands join into one zlib stream with one Adler-32. The file's bytes depend on
// the picture, the level and the band size, not on the number of threads. Memory: a
// band's filtered and compressed bytes per thread, never the whole picture (fewer
// threads where rows are so wide that their bands would hold more than 64 MiB).

#include <cstddef>

#include "formats/FormatResult.h"
#include "formats/ImageCodec.h"
#include "image/RgbImage.h"
#include "platform/File.h"

// Filtered bytes per band. Smaller bands spread a small picture over more threads;
// each band costs a few bytes of flush and a fresh start of the compressor.
inline constexpr std::size_t kPngBandBytes = 256 * 1024;

struct PngWriteSettings {
    PngLevel level = PngLevel::Default;
    std::size_t threads = 0;   // 0: the thread budget (TALO_THREADS, the cores)
    std::size_t bandRows = 0;  // rows per band; 0: as many as fill kPngBandBytes
};

// Writes the picture (at least one pixel) at the file's position. File errors throw as
// the file layer throws them; a failure of the compressor is a WriteError.
FormatResult WritePng(const CRgbImage& image, const PngWriteSettings& settings, CFile& file);
