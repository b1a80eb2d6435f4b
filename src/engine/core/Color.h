#pragma once

#include <cstdint>

namespace engine {

// 8-bit colours. Node colours tint what a node draws; opacity is kept apart from colour.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B White() { return {255, 255, 255}; }
    static constexpr Color3B Black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }
};

// The displayed value of a cascading channel: parent's displayed times own over 255, truncated.
constexpr uint8_t CascadeChannel(uint8_t parentDisplayed, uint8_t own) {
    return static_cast<uint8_t>(static_cast<unsigned>(parentDisplayed) * own / 255u);
}

} // namespace engine
