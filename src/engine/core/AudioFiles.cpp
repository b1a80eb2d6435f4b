/*
 * Swaps a sound name's extension for .wav; a dot before the last slash stays, so "a.b/c" gives
 * "a.b/c.wav".
 */
#include "engine/core/AudioFiles.h"

namespace engine {

std::string AudioFileFor(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    std::string out(name);
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        out.resize(dot);
    return out + ".wav";
}

} // namespace engine
