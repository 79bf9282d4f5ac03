#pragma once
// The button images of a toolbar: bitmap resource id cut into count images of
// width x height, left to right. Light grey (192, 192, 192), the strip's background,
// becomes transparent so the bar's own background shows through.

#include <optional>
#include <vector>

#include <QPixmap>

std::optional<std::vector<QPixmap>> LoadToolBarImages(unsigned bitmapId, int width, int height, int count);
