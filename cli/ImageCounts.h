#pragma once
// The colour counts of an input picture, read in bands: the picture itself is never
// held whole where its format can be read in bands (formats/ImageDispatch.h), so a
// picture of any size costs a band of memory a core.

#include <cstdint>
#include <string>

#include "analysis/Histogram.h"
#include "cli/ImageInput.h"

struct ImageCounts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    ChannelCounts counts;
};

// Reads path as ReadImage does and counts its channels as CountChannels would count
// the picture ReadImage reads. On refusal returns the code and cause.
FormatResult CountImage(const std::string& path, const InputSpec& request, ImageCounts& result);
