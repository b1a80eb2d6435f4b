#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Where text breaks into lines, one rule for every backend: always at '\n'; inside a box with a
// width, after a space and between Chinese characters, never before a closing Chinese mark
// ("，" "。" ...) nor after an opening one. A word is never split: one longer than the line runs past
// the box (and a closing mark stays with the character before it).

// Ideographs, kana, hangul, CJK punctuation and full-width forms.
bool IsCjk(char32_t c);
// Whether a line may break after text[i] inside the paragraph that ends at `end`.
bool BreaksAfter(const std::vector<char32_t>& text, std::size_t i, std::size_t end);

// The lines of `text`, each a range [first, second) of its code points with the spaces at the
// break dropped, filled greedily so that `width(from, to)` of each line stays within `maxWidth`
// where a break allows (0: lines break at '\n' only). An empty paragraph is an empty line.
using LineRange = std::pair<std::size_t, std::size_t>;
std::vector<LineRange> BreakLines(const std::vector<char32_t>& text, float maxWidth,
                                  const std::function<float(std::size_t from, std::size_t to)>& width);

} // namespace engine
