#include "engine/core/LineBreak.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Chinese punctuation that closes (never starts a line) and that opens (never ends one).
bool ClosesCjk(char32_t c) {
    return std::u32string_view(U"，。、；：！？）」』》〉】〕”’…·％").find(c) != std::u32string_view::npos;
}
bool OpensCjk(char32_t c) {
    return std::u32string_view(U"（「『《〈【〔“‘").find(c) != std::u32string_view::npos;
}

} // namespace

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool BreaksAfter(const std::vector<char32_t>& text, std::size_t i, std::size_t end) {
    if (text[i] == U' ')
        return true;
    if (i + 1 >= end)
        return false;
    return (IsCjk(text[i]) || IsCjk(text[i + 1])) && !ClosesCjk(text[i + 1]) && !OpensCjk(text[i]);
}

std::vector<LineRange> BreakLines(const std::vector<char32_t>& text, float maxWidth,
                                  const std::function<float(std::size_t, std::size_t)>& width) {
    std::vector<LineRange> lines;
    auto emit = [&](std::size_t from, std::size_t to) {
        while (to > from && text[to - 1] == U' ')
            --to;
        lines.emplace_back(from, to);
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n')
            ++end;
        // One paragraph [start, end): greedy filling of lines.
        std::size_t lineStart = start;
        while (maxWidth > 0 && lineStart < end) {
            std::size_t lastBreak = lineStart, i = lineStart;
            bool overflow = false;
            for (; i < end; ++i) {
                // A space may hang past the edge: it goes at the break.
                if (i > lineStart && text[i] != U' ' && width(lineStart, i + 1) > maxWidth) {
                    overflow = true;
                    break;
                }
                if (BreaksAfter(text, i, end))
                    lastBreak = i + 1;
            }
            if (!overflow)
                break;
            // Nowhere to break on this line: the word runs on to its end.
            std::size_t cut = lastBreak;
            if (cut == lineStart) {
                cut = i;
                while (cut < end && !BreaksAfter(text, cut, end))
                    ++cut;
                cut = std::min(end, cut + 1);
            }
            emit(lineStart, cut);
            lineStart = cut;
            while (lineStart < end && text[lineStart] == U' ')
                ++lineStart;
        }
        // The rest of the paragraph (an empty paragraph is an empty line); nothing when a word that
        // ran past the box ended it.
        if (lineStart < end || lineStart == start)
            emit(lineStart, end);
        start = end + 1;
    }
    return lines;
}

} // namespace engine
