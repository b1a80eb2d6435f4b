#include "engine/core/ImageHeader.h"

#include <cstdint>
#include <fstream>

namespace engine {

namespace {

uint32_t Be32(std::string_view b, std::size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, std::size_t at) {
    return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1]));
}

std::optional<ImageSize> Png(std::string_view b) {
    // Signature, then the first chunk must be IHDR with 13 bytes of data.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR" || Be32(b, 8) != 13)
        return std::nullopt;
    const uint32_t w = Be32(b, 16), h = Be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return ImageSize{int(w), int(h)};
}

std::optional<ImageSize> Jpeg(std::string_view b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF)
            return std::nullopt;
        const uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image or start of scan before any frame header
            return std::nullopt;
        const uint32_t len = Be16(b, i + 2);
        if (len < 2)
            return std::nullopt;
        // Start-of-frame markers C0..CF, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 9 > b.size() || len < 7)
                return std::nullopt;
            const uint32_t h = Be16(b, i + 5), w = Be16(b, i + 7);
            if (w == 0 || h == 0)
                return std::nullopt;
            return ImageSize{int(w), int(h)};
        }
        i += 2 + len;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageSize> ReadImageSize(std::string_view b) {
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view(kPng, 8))
        return Png(b);
    if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8)
        return Jpeg(b);
    return std::nullopt;
}

std::optional<ImageSize> ReadImageSizeOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A PNG needs 24 bytes; a JPEG frame header is usually within the first few kilobytes, but EXIF
    // blocks can push it further, so read on in chunks until it is found or the file ends.
    std::string buf;
    char chunk[16384];
    while (in) {
        in.read(chunk, sizeof chunk);
        buf.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (auto size = ReadImageSize(buf))
            return size;
        if (buf.size() >= 8 && buf[0] == '\x89')
            return std::nullopt; // a PNG's header is complete after the first chunk
        if (buf.size() > (std::size_t(16) << 20))
            return std::nullopt;
    }
    return ReadImageSize(buf);
}

} // namespace engine
