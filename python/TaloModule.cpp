// The Python module talo: TALO's readers and writers (the formats' dispatch), histogram, statistics and exact
// YCbCr conversion over numpy arrays of height x width x 3 bytes (RGB, top row first).
// Every call does its work with the interpreter's lock released.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "analysis/Histogram.h"
#include "analysis/HistogramStatistics.h"
#include "formats/FormatResult.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"
#include "image/RgbImage.h"
#include "python/ArrayPixels.h"
#include "python/PictureFiles.h"

namespace py = pybind11;

namespace {

// A file name as Python gives it back (os.fsdecode): names that are not UTF-8 keep
// their bytes as surrogates, as every os function does.
py::object DecodedPath(const std::string& path) { return py::module_::import("os").attr("fsdecode")(py::bytes(path)); }

// A file name for a message, its undecodable bytes shown as escapes.
std::string PrintedPath(const std::string& path) {
    return DecodedPath(path).attr("encode")("utf-8", "backslashreplace").cast<std::string>();
}

// Raises talo.Error with the library's code and cause for a file it refuses or cannot
// write.
[[noreturn]] void RaiseError(const std::string& path, const FormatResult& result) {
    const py::object type = py::module_::import("talo").attr("Error");
    py::object error = type(path.empty() ? result.cause : PrintedPath(path) + ": " + result.cause);
    error.attr("path") = path.empty() ? py::object(py::none()) : DecodedPath(path);
    error.attr("code") = FormatCodeName(result.code);
    error.attr("cause") = result.cause;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// The array's bytes, after checking that it holds an RGB picture of bytes whose sizes
// the image core takes. The array must stay referenced while the view is used.
ArrayView ViewOfPicture(const py::array& array) {
    if (!array.dtype().is(py::dtype::of<std::uint8_t>())) {
        throw py::type_error("expected an array of uint8, not " + std::string(py::str(array.dtype())));
    }
    if (array.ndim() != 3 || array.shape(2) != 3) {
        throw py::value_error("expected an array of height x width x 3 (RGB)");
    }
    constexpr py::ssize_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (array.shape(0) > kLargest || array.shape(1) > kLargest) {
        throw py::value_error("the picture is larger than 2147483647 pixels a side");
    }
    ArrayView view;
    view.data = static_cast<const std::uint8_t*>(array.data());
    view.height = array.shape(0);
    view.width = array.shape(1);
    for (int i = 0; i < 3; ++i) view.strides[i] = array.strides(i);
    return view;
}

// The picture of an array in the image core's layout.
void ImageOfArray(const py::array& array, CRgbImage& image) {
    const ArrayView view = ViewOfPicture(array);
    py::gil_scoped_release unlocked;
    CopyArrayToImage(view, image);
}

// A picture whose own buffer numpy shares: a capsule of this name owns the image, and
// the array views its stored rows from the top one down, red first, so that nothing
// is copied (negative strides: the rows are stored bottom-up, blue first).
constexpr const char* kSharedPictureName = "talo.picture";

py::array SharedArrayOf(std::unique_ptr<CRgbImage> image) {
    const py::ssize_t height = image->GetHeight();
    const py::ssize_t width = image->GetWidth();
    const py::ssize_t stride = image->GetStride();
    std::uint8_t* const topRed = image->GetPixels() + (height - 1) * stride + 2;
    // The capsule deletes the image when numpy lets go of the last view of it.
    const py::capsule owner(image.release(), kSharedPictureName, [](PyObject* capsule) {
        delete static_cast<CRgbImage*>(PyCapsule_GetPointer(capsule, kSharedPictureName));
    });
    return py::array_t<std::uint8_t>({height, width, py::ssize_t{3}}, {-stride, py::ssize_t{3}, py::ssize_t{-1}},
                                     topRed, owner);
}

// The image an array views whole, as SharedArrayOf made it; null for every other
// array (a copy, a slice, a view of something else).
const CRgbImage* SharedImageOf(const py::array& array) {
    const py::object base = array.base();
    if (!base || !PyCapsule_CheckExact(base.ptr()) ||
        std::strcmp(PyCapsule_GetName(base.ptr()), kSharedPictureName) != 0) {
        return nullptr;
    }
    const auto* image = static_cast<const CRgbImage*>(PyCapsule_GetPointer(base.ptr(), kSharedPictureName));
    const py::ssize_t height = image->GetHeight();
    const py::ssize_t stride = image->GetStride();
    const bool whole = array.ndim() == 3 && array.shape(0) == height && array.shape(1) == image->GetWidth() &&
                       array.shape(2) == 3 && array.strides(0) == -stride && array.strides(1) == 3 &&
                       array.strides(2) == -1 && array.data() == image->GetPixels() + (height - 1) * stride + 2;
    return whole ? image : nullptr;
}

py::array_t<std::uint8_t> ArrayOfImage(const CRgbImage& image) {
    py::array_t<std::uint8_t> array({py::ssize_t{image.GetHeight()}, py::ssize_t{image.GetWidth()}, py::ssize_t{3}});
    std::uint8_t* const out = array.mutable_data();
    py::gil_scoped_release unlocked;
    CopyImageToArray(image, out);
    return array;
}

// The bytes of a path given as str, bytes or os.PathLike, as the os functions take it.
std::string PathOf(const py::handle& source) {
    return py::module_::import("os").attr("fsencode")(source).cast<std::string>();
}

// A (width, height) for headerless RAW data, checked as the tool checks --size.
std::optional<RawSize> RawSizeOf(const std::optional<std::pair<std::int64_t, std::int64_t>>& size) {
    if (!size) return std::nullopt;
    const auto [width, height] = *size;
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) {
        throw py::value_error("size must be two positive whole numbers (width, height)");
    }
    return RawSize{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// The decoded picture as a new C-ordered array, or (copy false) as a view of its own
// buffer where it has pixels.
py::array ArrayOfDecoded(std::unique_ptr<CRgbImage> image, bool copy) {
    if (copy || image->GetWidth() == 0 || image->GetHeight() == 0) return ArrayOfImage(*image);
    return SharedArrayOf(std::move(image));
}

py::array Load(const py::object& source, const std::optional<std::pair<std::int64_t, std::int64_t>>& size, bool copy) {
    const std::optional<RawSize> rawSize = RawSizeOf(size);
    auto decoded = std::make_unique<CRgbImage>();
    CRgbImage& image = *decoded;
    FormatResult result;
    if (py::isinstance<py::str>(source) || py::hasattr(source, "__fspath__")) {
        const std::string path = PathOf(source);
        {
            py::gil_scoped_release unlocked;
            result = ReadPicture(path, image, rawSize);
        }
        if (!result.IsOk()) RaiseError(path, result);
        return ArrayOfDecoded(std::move(decoded), copy);
    }
    if (!PyObject_CheckBuffer(source.ptr())) {
        throw py::type_error("load takes a path or the bytes of a file");
    }
    const py::buffer_info bytes = py::reinterpret_borrow<py::buffer>(source).request();
    if (bytes.ndim != 1 || bytes.itemsize != 1 || (bytes.size > 1 && bytes.strides[0] != 1)) {
        throw py::type_error("load takes the bytes of a file as one contiguous run of bytes");
    }
    {
        py::gil_scoped_release unlocked;
        result = DecodePicture({static_cast<const std::uint8_t*>(bytes.ptr), static_cast<std::size_t>(bytes.size)},
                               image, rawSize);
    }
    if (!result.IsOk()) RaiseError("", result);
    return ArrayOfDecoded(std::move(decoded), copy);
}

// The formats that have a writer.
bool Writable(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp:
        case ImageFormat::Png:
        case ImageFormat::Jpeg:
        case ImageFormat::Pnm: return true;
        case ImageFormat::Raw:
        case ImageFormat::Unknown: return false;
    }
    return false;
}

void Save(const py::object& target, const py::array& array, const std::optional<std::string>& format,
          const std::optional<int>& quality) {
    const std::string path = PathOf(target);
    const ImageFormat chosen = FormatOfName(format ? *format : path);
    if (!Writable(chosen)) {
        throw py::value_error(format ? "cannot write format '" + *format + "' (use bmp, png, jpeg or pnm)"
                                     : "cannot tell a format to write from the name '" + PrintedPath(path) +
                                           "'; give format=");
    }
    EncodeOptions options;
    if (quality) {
        if (chosen != ImageFormat::Jpeg) throw py::value_error("quality applies to JPEG only");
        if (*quality < 1 || *quality > 100) throw py::value_error("quality must be 1 to 100");
        options.quality = *quality;
    }
    // Writing records offsets in the image's headers: a shared picture is written from
    // a copy of its own, which takes one copy of the buffer and no reordering.
    const CRgbImage* shared = SharedImageOf(array);
    CRgbImage image;
    if (shared == nullptr) ImageOfArray(array, image);
    FormatResult result;
    {
        py::gil_scoped_release unlocked;
        if (shared != nullptr) image = *shared;
        result = WritePicture(path, image, chosen, options);
    }
    if (!result.IsOk()) RaiseError(path, result);
}

py::array_t<std::int64_t> Histogram(const py::array& array) {
    // A shared picture is counted where it lies.
    const CRgbImage* shared = SharedImageOf(array);
    CRgbImage image;
    if (shared == nullptr) ImageOfArray(array, image);
    ChannelCounts counts;
    {
        py::gil_scoped_release unlocked;
        counts = CountChannels(shared != nullptr ? *shared : image);
    }
    py::array_t<std::int64_t> tables({py::ssize_t{3}, py::ssize_t{256}});
    auto out = tables.mutable_unchecked<2>();
    for (py::ssize_t v = 0; v < 256; ++v) {
        out(0, v) = counts.red[v];
        out(1, v) = counts.green[v];
        out(2, v) = counts.blue[v];
    }
    return tables;
}

py::object OrNone(const std::optional<ChannelStatistics>& stats, auto field) {
    if (!stats) return py::none();
    return py::cast((*stats).*field);
}

py::dict ChannelDict(const std::array<std::uint64_t, 256>& counts) {
    const auto stats = ComputeChannelStatistics(counts);
    py::dict channel;
    channel["pixels"] = stats ? stats->pixelCount : 0;
    channel["mean"] = OrNone(stats, &ChannelStatistics::mean);
    channel["standard_deviation"] = OrNone(stats, &ChannelStatistics::standardDeviation);
    channel["median"] = OrNone(stats, &ChannelStatistics::median);
    channel["minimum"] = OrNone(stats, &ChannelStatistics::minimum);
    channel["maximum"] = OrNone(stats, &ChannelStatistics::maximum);
    channel["mode"] = OrNone(stats, &ChannelStatistics::mode);
    return channel;
}

// Statistics of a picture, or of counts such as histogram() gives (or their sum).
py::dict Stats(const py::array& source) {
    std::array<std::array<std::uint64_t, 256>, 3> tables{};
    if (source.ndim() == 3) {
        const py::array_t<std::int64_t> counts = Histogram(source);
        const auto in = counts.unchecked<2>();
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t v = 0; v < 256; ++v) tables[c][v] = static_cast<std::uint64_t>(in(c, v));
        }
    } else {
        if (source.ndim() != 2 || source.shape(0) != 3 || source.shape(1) != 256 ||
            (source.dtype().kind() != 'i' && source.dtype().kind() != 'u')) {
            throw py::value_error("stats takes a picture (height x width x 3) or counts of integers (3 x 256)");
        }
        const auto counts = py::array_t<std::int64_t, py::array::forcecast>::ensure(source);
        if (!counts) throw py::value_error("counts must fit 64-bit integers");
        const auto in = counts.unchecked<2>();
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint64_t total = 0;
            for (std::size_t v = 0; v < 256; ++v) {
                if (in(c, v) < 0) throw py::value_error("counts must not be negative");
                tables[c][v] = static_cast<std::uint64_t>(in(c, v));
                total += tables[c][v];
                if (total >= kMaxStatisticsPixels)
                    throw py::value_error("more counts than statistics are exact for (2^56)");
            }
        }
    }
    py::dict result;
    result["red"] = ChannelDict(tables[0]);
    result["green"] = ChannelDict(tables[1]);
    result["blue"] = ChannelDict(tables[2]);
    return result;
}

// A new array of the converted picture, of the input's kind: a shared picture gives a
// shared one (its buffer copied once, converted in place), any other array a C-ordered one.
py::array Convert(const py::array& array, void (CRgbImage::*convert)()) {
    const CRgbImage* shared = SharedImageOf(array);
    auto image = std::make_unique<CRgbImage>();
    if (shared == nullptr) ImageOfArray(array, *image);
    {
        py::gil_scoped_release unlocked;
        if (shared != nullptr) *image = *shared;
        ((*image).*convert)();
    }
    if (shared == nullptr) return ArrayOfImage(*image);
    return SharedArrayOf(std::move(image));
}

}  // namespace

PYBIND11_MODULE(talo, m) {
    m.doc() =
        "TALO's image core for numpy: readers and writers, the colour histogram and its\n"
        "statistics, and the exact BT.601 conversion. Pictures are uint8 arrays of\n"
        "height x width x 3, red, green, blue, top row first.";

    // A refused file is bad data rather than a failed system call: a ValueError.
    m.attr("Error") = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("talo.Error",
                                  "A file refused or not written: .path names it (None for bytes), .code is the\n"
                                  "reason's stable name ('truncated', 'unknown_format', ...) and .cause says why.",
                                  PyExc_ValueError, nullptr));

    m.def("load", &Load, py::arg("source"), py::kw_only(), py::arg("size") = py::none(), py::arg("copy") = true,
          "load(source, *, size=None, copy=True) -> ndarray\n\n"
          "Reads a BMP, PNG, JPEG or PNM picture from a path or from the bytes of a whole\n"
          "file; the content decides the format. Returns a new height x width x 3 uint8 array.\n"
          "size=(width, height) reads headerless 8-bit grey RAW data instead (a name\n"
          "ending in .raw needs it). copy=False returns a view of the decoded picture's\n"
          "own buffer instead (no copy; negative strides, as its rows are stored bottom-up,\n"
          "blue first), which histogram(), stats() and save() read where it lies and the\n"
          "conversions answer in kind. Raises talo.Error with the cause for a file that\n"
          "is refused.");
    m.def("save", &Save, py::arg("path"), py::arg("array"), py::arg("format") = py::none(), py::kw_only(),
          py::arg("quality") = py::none(),
          "save(path, array, format=None, *, quality=None)\n\n"
          "Writes the picture to path (str, bytes or os.PathLike) as BMP, PNG, JPEG or PNM: format ('bmp', 'png', "
          "'jpeg',\n"
          "'pnm') or else the path's extension names it; quality (1-100, 90 unless\n"
          "given) for JPEG. The file appears whole or not at all and an\n"
          "existing one keeps its owner, mode and hard links. Raises talo.Error when it cannot.");
    m.def("histogram", &Histogram, py::arg("array"),
          "histogram(array) -> ndarray\n\n"
          "How often each value 0-255 occurs in the red, green and blue channels: an int64\n"
          "array of 3 x 256, rows red, green, blue.");
    m.def("stats", &Stats, py::arg("source"),
          "stats(source) -> dict\n\n"
          "Per channel ('red', 'green', 'blue'): pixels, mean, standard_deviation (of the\n"
          "population), median (the lower middle value), minimum, maximum and mode (the\n"
          "smallest of equals); None for a channel without pixels. source is a picture or\n"
          "counts of 3 x 256 such as histogram() gives, or the sum of several.");
    m.def(
        "rgb_to_ycbcr", [](const py::array& array) { return Convert(array, &CRgbImage::RgbToYCbCr); }, py::arg("array"),
        "rgb_to_ycbcr(array) -> ndarray\n\n"
        "BT.601 studio range with TALO's exact bytes (truncated): a new array holding Y,\n"
        "Cr, Cb in the places of red, green and blue, as talo-image ycbcr writes them.");
    m.def(
        "ycbcr_to_rgb", [](const py::array& array) { return Convert(array, &CRgbImage::YCbCrToRgb); }, py::arg("array"),
        "ycbcr_to_rgb(array) -> ndarray\n\n"
        "The inverse of rgb_to_ycbcr: Y, Cr, Cb (in that order) back to red, green, blue.");
}
