#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The pixel size of a PNG or baseline/progressive JPEG, read from its header without decoding, so a
// backend that draws nothing still knows every texture's size and layouts come out real.
struct ImageSize {
    int width = 0;
    int height = 0;
};

std::optional<ImageSize> ReadImageSize(std::string_view bytes);
std::optional<ImageSize> ReadImageSizeOfFile(const std::string& path);

} // namespace engine
