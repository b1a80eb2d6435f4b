#pragma once

// The menu kit: buttons with a pictogram and a word, their pressed twins, titles, plates and
// nine-slice panels, digit strips. Every menu picture is one of these or a special drawing.

#include "assetgen/Output.h"
#include "assetgen/Paint.h"
#include "assetgen/art/Icons.h"

#include <functional>
#include <string>

namespace assetgen {

using IconFn = std::function<void(cairo_t*, double cx, double cy, double size)>;

// A glossy button: the icon on the left (or alone, centred, when the label is empty), the label
// beside it. The pressed twin ("_hl") is lighter, rimmed in gold and sits two pixels lower.
Canvas button(int w, int h, const Color& base, const std::string& label, const IconFn& icon, bool pressed);
// Writes name.png and name_hl.png (or the given pressed name).
void buttonPair(Output& out, const std::string& normal, const std::string& pressedName, int w, int h, const Color& base,
                const std::string& label, const IconFn& icon = nullptr);
// The same without the word: the icon on the left and the rest left for the word the game sets in
// the player's language (centred at x = (4 + 0.72 (h - 8) + w) / 2, y = (h - 8) / 2 + 2 from the top,
// w - 26 - 0.72 (h - 8) wide).
void wordlessButtonPair(Output& out, const std::string& normal, const std::string& pressedName, int w, int h,
                        const Color& base, const IconFn& icon);
// A round icon button.
Canvas roundButton(int size, const Color& base, const IconFn& icon, bool pressed);

// A title: the words on a ribbon or on nothing. An empty text leaves the ribbon for the game's words
// (centred at x = w / 2, y = 2 + 0.39 h from the top, 0.68 w wide).
Canvas title(const std::string& text, int w, int h, const Color& ink, const Color& outline, bool ribbon,
             const Color& ribbonColor = rgb(0xC62828));
// A plain word picture.
Canvas word(const std::string& text, int w, int h, double size, const Color& ink, const Color& outline);
// Several lines of text, centred.
Canvas lines(const std::vector<std::string>& text, int w, int h, double size, const Color& ink, const Color& outline);

// A panel whose border is even all round, so any nine-slice cut with insets of `border` works.
Canvas framePanel(int w, int h, double border, const Color& rim, const Color& inner);
// A rounded plate of one colour with a darker rim.
Canvas plateOnly(int w, int h, double radius, const Color& base);

// Digits (or any characters) in equal cells, left to right.
Canvas strip(const std::string& chars, int cellW, int cellH, const TextStyle& style);

IconFn iconOf(void (*fn)(cairo_t*, double, double, double));
IconFn iconOf(void (*fn)(cairo_t*, double, double, double, const Color&), const Color& c);

} // namespace assetgen
