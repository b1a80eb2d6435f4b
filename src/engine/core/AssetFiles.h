#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the game's assets are read from: one root folder and the resource directories under it that
// are searched in order ("phone-en"). Asset names are always relative; an absolute name or one with a
// ".." component is refused, so no name that reaches here can read outside the root.
class AssetFiles {
  public:
    void setRoot(std::string root);
    const std::string& root() const { return root_; }
    void setSearchPaths(std::vector<std::string> dirs);
    const std::vector<std::string>& searchPaths() const { return search_; }

    static bool IsSafeName(std::string_view name);

    // The file behind a name (the first search directory that has it), or "" when none has it.
    std::string fullPathFor(std::string_view name) const;
    bool exists(std::string_view name) const { return !fullPathFor(name).empty(); }
    // The whole file, or nothing when it is missing or cannot be read.
    std::optional<std::string> read(std::string_view name) const;

  private:
    std::string root_ = ".";
    std::vector<std::string> search_;
};

} // namespace engine
