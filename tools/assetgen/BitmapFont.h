#pragma once

// Bitmap fonts in our kb-font format: each glyph rendered with cairo into one page picture, with
// its rectangle, its offset from the pen and its advance.

#include "assetgen/Paint.h"

#include <string>
#include <vector>

namespace assetgen {

class Output;

// glyphs: each entry is one character as UTF-8 text.
void writeBitmapFont(Output& out, const std::string& fnt, const std::string& page,
                     const std::vector<std::string>& glyphs, const TextStyle& style);

} // namespace assetgen
