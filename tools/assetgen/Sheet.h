#pragma once

// A sprite-frame sheet being built: frames are drawn one by one, then trimmed to the box of their
// pixels, packed into one texture (shelves, tallest first) and written as the texture PNG plus its
// kb-sheet document (version 2: a trimmed frame's offset and whole size, a large sparse frame's
// parts, a soft gradient's smooth mark). The frames themselves stay whole, as drawn, for previews and checks.

#include "assetgen/Paint.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

class Output;

constexpr int kSheetVersion = 2;

class Sheet {
  public:
    // plist: the sheet's asset name ("players/man_01_body.plist"); its texture is the same name
    // with ".png" unless given.
    explicit Sheet(std::string plist, std::string texture = "");

    // Adds a frame; a second frame of the same name is a generator bug.
    void add(const std::string& frame, Canvas canvas);
    const Canvas* find(const std::string& frame) const;
    const std::string& plist() const { return plist_; }
    const std::string& texture() const { return texture_; }
    size_t size() const { return frames_.size(); }

    // Packs and writes; the frames stay available for previews.
    void write(Output& out) const;

  private:
    std::string plist_, texture_;
    std::vector<std::string> order_;
    std::map<std::string, Canvas> frames_;
};

// Frames of several sheets by name, for previews that compose them (armature poses).
class FrameLibrary {
  public:
    void addSheet(const Sheet& sheet);
    const Canvas* find(const std::string& frame) const;

  private:
    std::vector<const Sheet*> sheets_;
};

} // namespace assetgen
