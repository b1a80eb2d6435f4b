#pragma once

// Where generated files go: every asset is written by its asset name under the output root
// (the resource directory phone-en/), parent folders created on the way.

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

class Output {
  public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    void write(const std::string& name, const std::vector<uint8_t>& bytes);
    void png(const std::string& name, const Canvas& canvas);
    void jpg(const std::string& name, const Canvas& canvas, int quality = 90);
    void json(const std::string& name, const Json::Value& document);

    // Each picture's and sheet frame's fully opaque rectangles, in the picture as drawn (the frame's
    // own size and top-left origin, whatever a sheet packs or trims): `opaque.json`, the layout
    // check's idea of what a picture hides.
    void recordFrameBox(const std::string& sheet, const std::string& texture, const std::string& frame,
                        const Canvas& canvas);
    void writeOpaqueBoxes(const std::string& name = "opaque.json");

    // Names written so far, in no particular order.
    std::vector<std::string> written() const;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
    struct Box {
        std::vector<std::array<int, 4>> boxes;
        int width, height;
    };
    std::map<std::string, Box> pictures_;
    std::map<std::string, std::pair<std::string, std::map<std::string, Box>>> sheets_; // plist → texture, frames
};

// A document of one of our formats: an object with "kind" and "version" (1 unless said).
Json::Value document(const char* kind, int version = 1);

// Numbers in documents are kept short: rounded to 4 decimals.
double tidy(double value);

} // namespace assetgen
