/*
 * Paints the menu widgets as canvases: buttons, titles, word pictures, panels, plates and
 * character strips. Each painter passes picture() a callback that takes its measures from the
 * canvas size and draws back to front, so later shapes cover earlier ones. The callbacks capture
 * arguments by reference, so they must run before the painter returns. Rectangular buttons share
 * one private routine, which keeps the worded and wordless layouts identical; the pair functions
 * run it twice and hand both pictures to Output. Text is fitted to a width before it is drawn.
 */
#include "assetgen/art/Widgets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetgen {

// The wrapper tests as set even around a null pointer, which would pass the `if (icon)` checks
// below, so fn must be a real function.
IconFn iconOf(void (*fn)(cairo_t*, double, double, double)) {
    return [fn](cairo_t* cr, double x, double y, double s) { fn(cr, x, y, s); };
}

// The colour is captured by copy, so the icon may outlive the argument it was made from.
IconFn iconOf(void (*fn)(cairo_t*, double, double, double, const Color&), const Color& c) {
    return [fn, c](cairo_t* cr, double x, double y, double s) { fn(cr, x, y, s, c); };
}

namespace {

// `roomForWord`: the icon stays on the left and the word's place is left empty.
Canvas drawButton(int w, int h, const Color& base, const std::string& label, const IconFn& icon, bool pressed,
                  bool roomForWord) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        // The plate moves down by 2 but the shadow stays put: pressed, the plate ends at H - 4,
        // still above the shadow's end at H - 2.
        double drop = pressed ? 2 : 0;
        Color c = pressed ? base.shade(0.22) : base;
        // Shadow under the plate, then the plate.
        roundedRect(cr, 3, 6, W - 6, H - 8, H * 0.28);
        fill(cr, rgb(0x000000, pressed ? 0.15 : 0.3));
        plate(cr, 2, 2 + drop, W - 4, H - 8, (H - 8) * 0.3, c, 3);
        if (pressed) {
            roundedRect(cr, 3.5, 3.5 + drop, W - 7, H - 11, (H - 8) * 0.3);
            stroke(cr, rgb(0xFFE082), 2.5);
        }
        // Middle of the plate, not of the picture; it includes drop, so icon and label move with
        // the plate.
        double cy = (H - 8) / 2 + 2 + drop;
        double iconSize = (H - 8) * 0.72;
        if (label.empty() && !roomForWord) {
            if (icon)
                icon(cr, W / 2, cy, std::min(W, H) * 0.62);
            return;
        }
        // With W = 200 and H = 58 the plate is 50 high and the icon 36, so the text starts at 50,
        // is fitted to 138 and is centred at 120. The header gives these sums to whoever sets the
        // word later, so change both together.
        double textLeft = 12;
        if (icon) {
            icon(cr, 10 + iconSize / 2, cy, iconSize);
            textLeft = 14 + iconSize;
        }
        if (roomForWord)
            return;
        TextStyle st = labelStyle((H - 8) * 0.42, rgb(0xFFFFFF), c.shade(-0.65));
        st = fitText(label, st, W - textLeft - 12);
        drawText(cr, label, (textLeft + W - 10) / 2, cy, st);
    });
}

} // namespace

Canvas button(int w, int h, const Color& base, const std::string& label, const IconFn& icon, bool pressed) {
    return drawButton(w, h, base, label, icon, pressed, false);
}

void wordlessButtonPair(Output& out, const std::string& normal, const std::string& pressedName, int w, int h,
                        const Color& base, const IconFn& icon) {
    // The final true holds the icon at the left; with false, the empty label would centre it.
    out.png(normal, drawButton(w, h, base, "", icon, false, true));
    out.png(pressedName, drawButton(w, h, base, "", icon, true, true));
}

void buttonPair(Output& out, const std::string& normal, const std::string& pressedName, int w, int h, const Color& base,
                const std::string& label, const IconFn& icon) {
    out.png(normal, button(w, h, base, label, icon, false));
    out.png(pressedName, button(w, h, base, label, icon, true));
}

Canvas roundButton(int size, const Color& base, const IconFn& icon, bool pressed) {
    return picture(size, size, [&](cairo_t* cr, double w, double h) {
        // Radius and offset make the shadow end exactly at the bottom edge. Unlike the rectangular
        // button, the pressed plate does not move.
        circle(cr, w / 2, h / 2 + 2, w / 2 - 2);
        fill(cr, rgb(0x000000, 0.3));
        roundPlate(cr, w / 2, h / 2, w / 2 - 3, pressed ? base.shade(0.2) : base, 3);
        if (pressed) {
            circle(cr, w / 2, h / 2, w / 2 - 4);
            stroke(cr, rgb(0xFFE082), 2.5);
        }
        if (icon)
            icon(cr, w / 2, h / 2, w * 0.5);
    });
}

Canvas title(const std::string& text, int w, int h, const Color& ink, const Color& outline, bool ribbon,
             const Color& ribbonColor) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        if (ribbon) {
            double tail = H * 0.45;
            for (int s : {0, 1}) {
                double x0 = s ? W - tail * 1.3 : 0, x1 = s ? W : tail * 1.3;
                double xIn = s ? W - tail * 0.5 : tail * 0.5;
                polygon(cr, {{x0, H * 0.3}, {x1, H * 0.3}, {x1, H - 2}, {xIn, H - 2 - H * 0.15}, {s ? W : 0.0, H - 2}});
                fill(cr, ribbonColor.shade(-0.35));
            }
            // Painted after the tails, so the band hides their inner ends: it starts at 0.8 tail
            // while they reach 1.3.
            roundedRect(cr, tail * 0.8, 2, W - tail * 1.6, H * 0.78, 8);
            fillLinear(cr, {0, 2}, {0, H * 0.8}, {{0, ribbonColor.shade(0.3)}, {1, ribbonColor.shade(-0.2)}}, true);
            stroke(cr, ribbonColor.shade(-0.6), 3);
        }
        // The band runs from 2 to 2 + 0.78 H, so its middle is 2 + 0.39 H: 41 for H = 100.
        double cy = ribbon ? 2 + H * 0.39 : H / 2;
        TextStyle st = labelStyle(H * (ribbon ? 0.46 : 0.62), ink, outline);
        st.gradient = {{0, ink.shade(0.4)}, {1, ink.shade(-0.1)}};
        st = fitText(text, st, W * (ribbon ? 0.68 : 0.94));
        drawText(cr, text, W / 2, cy, st);
    });
}

// Only the width limits the text; the caller must choose h tall enough for size.
Canvas word(const std::string& text, int w, int h, double size, const Color& ink, const Color& outline) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        TextStyle st = labelStyle(size, ink, outline);
        st = fitText(text, st, W - 6);
        drawText(cr, text, W / 2, H / 2, st);
    });
}

Canvas lines(const std::vector<std::string>& text, int w, int h, double size, const Color& ink, const Color& outline) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        TextStyle st = labelStyle(size, ink, outline);
        st.shadow = 0;
        double lineH = size * 1.3;
        // Centres the block of line middles: size 20 gives a step of 26, so three lines in H = 100
        // sit at 24, 50 and 76. An empty list draws nothing.
        double top = H / 2 - lineH * (text.size() - 1) / 2.0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Each line is fitted from the original style, so one long line does not affect the
            // others, and the spacing stays the same.
            TextStyle fitted = fitText(text[i], st, W - 8);
            drawText(cr, text[i], W / 2, top + i * lineH, fitted);
        }
    });
}

Canvas framePanel(int w, int h, double border, const Color& rim, const Color& inner) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        double r = border * 0.9;
        roundedRect(cr, 2, 2, W - 4, H - 4, r);
        fillLinear(cr, {0, 0}, {0, H}, {{0, rim.shade(0.3)}, {0.5, rim}, {1, rim.shade(-0.3)}}, true);
        stroke(cr, rim.shade(-0.65), 3);
        // For a border of 40 the inner field starts at 22, leaving the rest of the border as
        // visible rim.
        double b = border * 0.55;
        roundedRect(cr, b, b, W - 2 * b, H - 2 * b, r * 0.6);
        fill(cr, inner);
        roundedRect(cr, b, b, W - 2 * b, H - 2 * b, r * 0.6);
        stroke(cr, rim.shade(-0.5), 2);
        // The gloss goes on last, over the top rim: with a border of 40 it covers y from 5 to 17,
        // clear of the inner field.
        roundedRect(cr, 6, 5, W - 12, border * 0.3, border * 0.15);
        fill(cr, rgb(0xFFFFFF, 0.3));
    });
}

Canvas plateOnly(int w, int h, double radius, const Color& base) {
    return picture(w, h, [&](cairo_t* cr, double W, double H) {
        // The inset of 2 leaves room for the outer half of the 2.5 stroke, which would otherwise
        // be cut off at the edge.
        roundedRect(cr, 2, 2, W - 4, H - 4, radius);
        fillLinear(cr, {0, 0}, {0, H}, {{0, base.shade(0.2)}, {1, base.shade(-0.2)}}, true);
        stroke(cr, base.shade(-0.6), 2.5);
    });
}

Canvas strip(const std::string& chars, int cellW, int cellH, const TextStyle& style) {
    // One cell per byte, so chars must hold single-byte characters; a multi-byte UTF-8 character
    // would be split across cells.
    return picture(static_cast<int>(chars.size()) * cellW, cellH, [&](cairo_t* cr, double, double H) {
        for (size_t i = 0; i < chars.size(); ++i) {
            std::string ch(1, chars[i]);
            // A space draws nothing but keeps its cell: in "0 1" with cells 20 wide, the digits
            // are centred at 10 and 50.
            if (ch == " ")
                continue;
            TextStyle st = fitText(ch, style, cellW - 2);
            drawText(cr, ch, i * cellW + cellW / 2.0, H / 2, st);
        }
    });
}

} // namespace assetgen
