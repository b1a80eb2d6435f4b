/*
 * Draws small vector symbols, buttons and panels into a cairo context, at whatever size the caller
 * asks for. An icon first opens a Box, which maps a 100-unit square onto the wanted place; from
 * then on coordinates, line widths and text sizes are in those units, until the Box ends and the
 * caller's state comes back. Icons can therefore contain other icons, whose position and size are
 * then given in the outer icon's units. Shapes are painted back to front on cairo's single current
 * path, so a path must be used up or cleared before the next begins. The plates and the panel open
 * no Box and work in the caller's units.
 */
#include "assetgen/art/Icons.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Every icon is authored in a 100 x 100 box centred on the origin.
class Box {
  public:
    // The member is set up before the body runs, so the state it saves is the untransformed one.
    // Moving before scaling keeps cx and cy in the caller's units: with size 70 at (45, 45), the
    // point (10, 20) lands on (52, 59). The size must not be 0, since cairo rejects a scale that
    // cannot be inverted.
    Box(cairo_t* cr, double cx, double cy, double size) : saved_(cr) {
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size / 100.0, size / 100.0);
    }

  private:
    // Ends the transform when the Box goes out of scope. A Box must therefore be a named local
    // that lives through the whole drawing; an unnamed one would end at once.
    Saved saved_;
};

// The one outline tone derived from an icon's own colour. A change here shows in nearly every icon
// that takes its colour from the caller.
Color dark(const Color& c) {
    return c.shade(-0.55);
}

// Paints the current path, which the caller must have laid just before, and leaves none behind.
// The line is centred on the edge, so half of w lies outside the shape and covers the rim of the
// fill.
void outlined(cairo_t* cr, const Color& c, double w = 4) {
    fillKeep(cr, c);
    stroke(cr, dark(c), w);
}

// The spot is translucent white, so it has to come after the surface it is meant to light.
void shine(cairo_t* cr, double x, double y, double rx, double ry) {
    ellipse(cr, x, y, rx, ry);
    fill(cr, rgb(0xFFFFFF, 0.45));
}

} // namespace

// Outline and shadow grow with the text: size 34 gives 4.76 and 2.04. The floors of 2 and 1 keep
// small text readable; at size 10 the outline would otherwise be 1.4 and the shadow 0.6. Within a
// Box these are box units, not pixels, so a small icon shrinks them further. Callers that want
// other values set them on the result.
TextStyle labelStyle(double size, const Color& f, const Color& outline) {
    TextStyle s;
    s.font = Font::Bold;
    s.size = size;
    s.fill = f;
    s.outline = std::max(2.0, size * 0.14);
    s.outlineColor = outline;
    s.shadow = std::max(1.0, size * 0.06);
    return s;
}

void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Color& base, double border) {
    // Half the border is taken off each side because a stroke is centred on its path. With x = 0,
    // w = 100 and a border of 4 the path runs from 2 to 98 and the line fills 0 to 100, so the
    // plate stays within the box it was given.
    roundedRect(cr, x + border / 2, y + border / 2, w - border, h - border, radius);
    fillLinear(cr, {0, y}, {0, y + h}, {{0, base.shade(0.35)}, {0.5, base}, {1, base.shade(-0.3)}}, true);
    strokeKeep(cr, base.shade(-0.6), border);
    // Drops the kept outline. Otherwise the gloss below would be added to it and the white
    // gradient would fill the whole plate, not just its upper part.
    cairo_new_path(cr);
    roundedRect(cr, x + border * 1.8, y + border * 1.6, w - border * 3.6, (h - border * 3) * 0.45, radius * 0.7);
    fillLinear(cr, {0, y}, {0, y + h * 0.5}, {{0, rgb(0xFFFFFF, 0.5)}, {1, rgb(0xFFFFFF, 0.08)}});
}

void roundPlate(cairo_t* cr, double cx, double cy, double r, const Color& base, double border) {
    // As with plate, the radius gives up half the border so that the finished disc measures
    // exactly r.
    circle(cr, cx, cy, r - border / 2);
    // The light sits up and to the left of the middle by 0.3 r and 0.4 r, which is half a radius
    // away. The gradient reaches 1.4 r so that the darkest tone falls near the opposite rim.
    fillRadial(cr, {cx - r * 0.3, cy - r * 0.4}, 0, r * 1.4,
               {{0, base.shade(0.45)}, {0.55, base}, {1, base.shade(-0.4)}}, true);
    strokeKeep(cr, base.shade(-0.6), border);
    cairo_new_path(cr);
    ellipse(cr, cx, cy - r * 0.45, r * 0.62, r * 0.35);
    fillLinear(cr, {0, cy - r * 0.8}, {0, cy - r * 0.1}, {{0, rgb(0xFFFFFF, 0.55)}, {1, rgb(0xFFFFFF, 0.05)}});
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Color& rim, const Color& inner) {
    roundedRect(cr, x + 2, y + 2, w - 4, h - 4, radius);
    fillLinear(cr, {0, y}, {0, y + h}, {{0, rim.shade(0.25)}, {1, rim.shade(-0.2)}}, true);
    stroke(cr, rim.shade(-0.6), 4);
    // The rim is 12% of the shorter side but at most 12: a panel of 200 by 80 gets 9.6, and from
    // 100 up it stays at 12. This keeps small panels from being all rim.
    double b = std::min(12.0, std::min(w, h) * 0.12);
    // The inner corners are tightened by 0.6 of the rim so that the band looks even round the
    // bend; a radius of 16 with a rim of 12 gives 8.8. The floor of 2 stops the radius from
    // turning negative on panels with small corners.
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, std::max(2.0, radius - b * 0.6));
    fillLinear(cr, {0, y + b}, {0, y + h - b}, {{0, inner.shade(0.15)}, {1, inner.shade(-0.1)}}, true);
    stroke(cr, rim.shade(-0.4).alpha(0.7), 2);
}

void iconBall(cairo_t* cr, double cx, double cy, double size, int style) {
    struct Scheme {
        Color base, patch, seam;
    };
    const Scheme schemes[] = {
        {rgb(0xFFFFFF), rgb(0x212121), rgb(0x9E9E9E)}, {rgb(0xFFFFFF), rgb(0x1E63D6), rgb(0x90A4AE)},
        {rgb(0xFFF9C4), rgb(0x2E7D32), rgb(0xA1887F)}, {rgb(0xFFB74D), rgb(0xBF360C), rgb(0x8D6E63)},
        {rgb(0xFFF8E1), rgb(0xFFB300), rgb(0xBCAAA4)}, {rgb(0xE1BEE7), rgb(0x6A1B9A), rgb(0x9575CD)},
        {rgb(0x263238), rgb(0x00E5FF), rgb(0x546E7A)},
    };
    // The clamp keeps the index within the seven schemes: -1 takes the first and 9 the last. A new
    // scheme needs the upper bound raised too.
    const Scheme& s = schemes[std::clamp(style, 0, 6)];
    Box b(cr, cx, cy, size);
    circle(cr, 0, 0, 48);
    fill(cr, s.base);
    {
        // The clip to the ball's disc holds for this block only. The rim is drawn after it, as the
        // clip would cut off the outer half of that line.
        Saved clip(cr);
        circle(cr, 0, 0, 48);
        cairo_clip(cr);
        // A centre pentagon and the five around it, joined by seams: the classic panels.
        auto pent = [&](double x, double y, double r, double rot) {
            std::vector<Point> p;
            for (int i = 0; i < 5; ++i) {
                // Angles are in degrees, with 0 pointing up and growing clockwise, which is why x
                // takes the sine and y the negative cosine. The lambda only lays the path; the
                // caller fills it.
                double a = (rot + i * 72) * M_PI / 180;
                p.push_back({x + r * std::sin(a), y - r * std::cos(a)});
            }
            polygon(cr, p);
        };
        pent(0, 0, 15, 0);
        fill(cr, s.patch);
        for (int i = 0; i < 5; ++i) {
            // The outer patches lie opposite the flat sides of the middle one, hence the 36
            // degrees, and the extra half turn points a corner at the centre. At distance 42 with
            // radius 14 they run over the ball's edge at 48, where the clip trims them as if they
            // went round the back.
            double a = (i * 72 + 36) * M_PI / 180;
            double x = 42 * std::sin(a), y = -42 * std::cos(a);
            pent(x, y, 14, i * 72 + 36 + 180);
            fill(cr, s.patch);
            // Seams start at the corners of the middle patch, at radius 15, and run out to 30
            // between two outer patches.
            double a0 = (i * 72) * M_PI / 180;
            cairo_move_to(cr, 15 * std::sin(a0), -15 * std::cos(a0));
            cairo_line_to(cr, 30 * std::sin(a0), -30 * std::cos(a0));
            stroke(cr, s.seam, 2.2);
        }
        if (style == 6) {
            for (int i = 0; i < 7; ++i) {
                // The remainders scatter the seven sparkles without a random source, so the
                // picture is the same on each run. For i = 2, 74 % 60 = 14 and 46 % 56 = 46 put
                // one at (-16, 18).
                star(cr, -30 + (i * 37 % 60), -28 + (i * 23 % 56), 4, 1.6, 4);
                fill(cr, rgb(0xFFFFFF));
            }
        }
        // Round shading.
        cairo_rectangle(cr, -50, -50, 100, 100);
        // The shading goes over patches and seams alike, so it must come after them. It is white
        // at the upper left, clear half way and dark at the far side; the square it fills is cut
        // to the disc by the clip.
        fillRadial(cr, {-14, -16}, 0, 62,
                   {{0, rgb(0xFFFFFF, 0.35)}, {0.5, rgb(0xFFFFFF, 0)}, {1, rgb(0x000000, 0.45)}});
    }
    circle(cr, 0, 0, 48);
    stroke(cr, rgb(0x000000, 0.7), 2.5);
}

void iconCoin(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    // A darker disc 4 units lower shows as a crescent under the face and gives the coin its
    // thickness.
    circle(cr, 0, 4, 44);
    fill(cr, rgb(0xB8860B));
    circle(cr, 0, 0, 44);
    fillRadial(cr, {-12, -14}, 0, 60, {{0, rgb(0xFFF59D)}, {0.6, rgb(0xFFC107)}, {1, rgb(0xFF8F00)}}, true);
    stroke(cr, rgb(0x8D5A00), 4);
    circle(cr, 0, 0, 32);
    stroke(cr, rgb(0xE69500), 4);
    star(cr, 0, 1, 20, 9, 5);
    fillKeep(cr, rgb(0xFFE082));
    stroke(cr, rgb(0xC77800), 3);
    shine(cr, -16, -22, 12, 6);
}

void iconDiamond(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    polygon(cr, {{-40, -14}, {-22, -36}, {22, -36}, {40, -14}, {0, 42}});
    fillLinear(cr, {0, -36}, {0, 42}, {{0, rgb(0x84FFFF)}, {0.5, rgb(0x00B8D4)}, {1, rgb(0x00838F)}}, true);
    stroke(cr, rgb(0x004D57), 4);
    // The translucent facets are laid over the filled and outlined stone. They reuse its corners,
    // such as (-40, -14) and (0, 42), so a change of the outline has to be repeated in them.
    polygon(cr, {{-40, -14}, {40, -14}, {0, 42}});
    fill(cr, rgb(0x00ACC1, 0.55));
    polygon(cr, {{-22, -36}, {-12, -14}, {0, -36}});
    fill(cr, rgb(0xFFFFFF, 0.55));
    polygon(cr, {{-12, -14}, {12, -14}, {0, 42}});
    fill(cr, rgb(0xFFFFFF, 0.25));
    cairo_move_to(cr, -40, -14);
    cairo_line_to(cr, 40, -14);
    stroke(cr, rgb(0x006064, 0.8), 2.5);
}

void iconStar(cairo_t* cr, double cx, double cy, double size, bool filled) {
    Box b(cr, cx, cy, size);
    // The star is set 4 units low because a five-pointed star reaches 48 up but only about 39
    // down. Shifted, it spans -44 to 43 and looks centred.
    star(cr, 0, 4, 48, 21, 5);
    if (filled) {
        fillLinear(cr, {0, -44}, {0, 50}, {{0, rgb(0xFFF176)}, {0.6, rgb(0xFFC107)}, {1, rgb(0xFF8F00)}}, true);
        stroke(cr, rgb(0x8D5A00), 4.5);
        star(cr, -4, -4, 18, 8, 5);
        fill(cr, rgb(0xFFFFFF, 0.4));
    } else {
        fillKeep(cr, rgb(0x455A64, 0.75));
        stroke(cr, rgb(0x263238), 4.5);
    }
}

void iconCup(cairo_t* cr, double cx, double cy, double size, const Color& metal) {
    Box b(cr, cx, cy, size);
    Color edge = metal.shade(-0.55);
    for (int s : {-1, 1}) {
        // The handles are whole circles drawn before the bowl, which then hides their inner
        // halves. Each is stroked dark at 9 and again in metal at 5, which leaves an edge of 2
        // units on both sides.
        cairo_arc(cr, s * 30, -18, 14, 0, 2 * M_PI);
        stroke(cr, edge, 9);
        cairo_arc(cr, s * 30, -18, 14, 0, 2 * M_PI);
        stroke(cr, metal, 5);
    }
    cairo_move_to(cr, -32, -40);
    cairo_line_to(cr, 32, -40);
    cairo_curve_to(cr, 32, 0, 18, 12, 0, 14);
    cairo_curve_to(cr, -18, 12, -32, 0, -32, -40);
    cairo_close_path(cr);
    fillLinear(cr, {-32, 0}, {32, 0}, {{0, metal.shade(-0.25)}, {0.35, metal.shade(0.45)}, {1, metal.shade(-0.3)}},
               true);
    stroke(cr, edge, 4);
    roundedRect(cr, -7, 12, 14, 16, 2);
    outlined(cr, metal.shade(-0.1), 3);
    roundedRect(cr, -24, 26, 48, 16, 4);
    fillLinear(cr, {0, 26}, {0, 42}, {{0, rgb(0x8D6E63)}, {1, rgb(0x4E342E)}}, true);
    stroke(cr, rgb(0x3E2723), 3);
    star(cr, 0, -16, 11, 5, 5);
    fill(cr, metal.shade(0.6));
}

void iconLock(cairo_t* cr, double cx, double cy, double size, double open) {
    Box b(cr, cx, cy, size);
    // The shackle rises by 10 units as open goes from 0 to 1, and its right end by 14. Closed,
    // that end stops at -4, behind the body whose top is at -8; fully open it stops at -18, clear
    // of it. The body is painted afterwards to hide the left leg. Values between give a half-open
    // lock for animation.
    cairo_move_to(cr, -20, -4);
    cairo_line_to(cr, -20, -22 - open * 10);
    cairo_arc(cr, 0, -22 - open * 10, 20, M_PI, 2 * M_PI);
    cairo_line_to(cr, 20, -4 - open * 14);
    stroke(cr, rgb(0x37474F), 14);
    cairo_move_to(cr, -20, -4);
    cairo_line_to(cr, -20, -22 - open * 10);
    cairo_arc(cr, 0, -22 - open * 10, 20, M_PI, 2 * M_PI);
    cairo_line_to(cr, 20, -4 - open * 14);
    stroke(cr, rgb(0xB0BEC5), 8);
    roundedRect(cr, -34, -8, 68, 52, 8);
    fillLinear(cr, {0, -8}, {0, 44}, {{0, rgb(0xFFD54F)}, {1, rgb(0xF57F17)}}, true);
    stroke(cr, rgb(0x6D4C00), 4);
    circle(cr, 0, 12, 7);
    fill(cr, rgb(0x4E342E));
    roundedRect(cr, -3, 14, 6, 16, 2);
    fill(cr, rgb(0x4E342E));
}

void iconMusic(cairo_t* cr, double cx, double cy, double size, bool on) {
    Box b(cr, cx, cy, size);
    Color c = on ? rgb(0xFFFFFF) : rgb(0xB0BEC5);
    Color e = rgb(0x1A237E);
    auto note = [&] {
        ellipse(cr, -18, 26, 13, 10);
        ellipse(cr, 22, 18, 13, 10);
        cairo_rectangle(cr, -9, -32, 7, 58);
        cairo_rectangle(cr, 31, -40, 7, 58);
        polygon(cr, {{-9, -32}, {38, -40}, {38, -26}, {-9, -18}});
    };
    // The note consists of overlapping pieces, so the outline is stroked first and the fill laid
    // over it. The fill hides the lines where the pieces cross and leaves only the outer 4.5
    // units. The shape is laid twice because the stroke uses up the path.
    note();
    cairo_set_line_width(cr, 9);
    setColor(cr, e);
    cairo_stroke(cr);
    note();
    fill(cr, c);
    if (!on) {
        cairo_move_to(cr, -40, -40);
        cairo_line_to(cr, 40, 40);
        stroke(cr, rgb(0xD32F2F), 10);
    }
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double size, bool on) {
    Box b(cr, cx, cy, size);
    auto shape = [&] { polygon(cr, {{-40, -14}, {-20, -14}, {4, -36}, {4, 36}, {-20, 14}, {-40, 14}}); };
    // The same order as in iconMusic: a wide outline first, then the fill, so that just the outer
    // half of the line remains.
    shape();
    stroke(cr, rgb(0x1A237E), 9);
    shape();
    fill(cr, on ? rgb(0xFFFFFF) : rgb(0xB0BEC5));
    if (on) {
        for (int i = 0; i < 2; ++i) {
            // Each wave spans 56 degrees either side of straight right, at radii 16 and 30, and is
            // drawn twice to get a dark edge of 2 units.
            cairo_arc(cr, 6, 0, 16 + i * 14, -M_PI / 3.2, M_PI / 3.2);
            stroke(cr, rgb(0x1A237E), 9);
            cairo_arc(cr, 6, 0, 16 + i * 14, -M_PI / 3.2, M_PI / 3.2);
            stroke(cr, rgb(0xFFFFFF), 5);
        }
    } else {
        cairo_move_to(cr, 16, -16);
        cairo_line_to(cr, 42, 16);
        cairo_move_to(cr, 42, -16);
        cairo_line_to(cr, 16, 16);
        stroke(cr, rgb(0xD32F2F), 9);
    }
}

void iconShare(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    Point p[3] = {{24, -28}, {-24, 0}, {24, 28}};
    cairo_move_to(cr, p[0].x, p[0].y);
    cairo_line_to(cr, p[1].x, p[1].y);
    cairo_line_to(cr, p[2].x, p[2].y);
    // The links are finished in both widths before any knot is drawn, so the discs of radius 13
    // cover the line ends.
    stroke(cr, dark(c), 12);
    cairo_move_to(cr, p[0].x, p[0].y);
    cairo_line_to(cr, p[1].x, p[1].y);
    cairo_line_to(cr, p[2].x, p[2].y);
    stroke(cr, c, 7);
    for (const auto& q : p) {
        circle(cr, q.x, q.y, 13);
        outlined(cr, c, 4);
    }
}

void iconArrow(cairo_t* cr, double cx, double cy, double size, double angle, const Color& c) {
    Box b(cr, cx, cy, size);
    // The angle is in degrees, clockwise on screen, with 0 pointing right. The gradient is set
    // after the turn and so turns with the arrow: at 180 its light side is at the bottom.
    cairo_rotate(cr, angle * M_PI / 180);
    polygon(cr, {{-38, -12}, {4, -12}, {4, -32}, {42, 0}, {4, 32}, {4, 12}, {-38, 12}});
    fillLinear(cr, {0, -32}, {0, 32}, {{0, c.shade(0.35)}, {1, c.shade(-0.2)}}, true);
    stroke(cr, dark(c), 5);
}

void iconCross(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    // Both bars are drawn dark and wide, then both in colour and narrower. Finishing one bar
    // before the other would run a dark line across the middle. The widths 22 and 13 leave an edge
    // of 4.5.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, -26, -26);
        cairo_line_to(cr, 26, 26);
        cairo_move_to(cr, 26, -26);
        cairo_line_to(cr, -26, 26);
        stroke(cr, pass == 0 ? dark(c) : c, pass == 0 ? 22 : 13);
    }
}

void iconCheck(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    // Two passes along the same line, 24 wide and then 14, leave an even edge of 5 units.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, -34, 2);
        cairo_line_to(cr, -10, 26);
        cairo_line_to(cr, 36, -26);
        stroke(cr, pass == 0 ? dark(c) : c, pass == 0 ? 24 : 14);
    }
}

void iconPlus(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, -30, 0);
        cairo_line_to(cr, 30, 0);
        cairo_move_to(cr, 0, -30);
        cairo_line_to(cr, 0, 30);
        // Square caps lengthen each end by half the line width, so the dark pass reaches 42 and
        // the coloured one 37. That gives the ends the same 5-unit edge as the sides; with flat
        // caps both passes would stop at 30 and the ends would have none.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        stroke(cr, pass == 0 ? dark(c) : c, pass == 0 ? 24 : 14);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

void iconMinus(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    for (int pass = 0; pass < 2; ++pass) {
        // The bar has the length and the widths of iconPlus's horizontal one, so the two signs
        // match side by side.
        cairo_move_to(cr, -30, 0);
        cairo_line_to(cr, 30, 0);
        stroke(cr, pass == 0 ? dark(c) : c, pass == 0 ? 24 : 14);
    }
}

void iconPlay(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    // The triangle spans -24 to 36, off to the right, because its weight lies near the flat side;
    // its centre of mass is at x = -4.
    polygon(cr, {{-24, -36}, {36, 0}, {-24, 36}});
    fillKeep(cr, c);
    stroke(cr, dark(c), 6);
}

void iconPause(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    roundedRect(cr, -28, -34, 20, 68, 5);
    roundedRect(cr, 8, -34, 20, 68, 5);
    // Both bars are in one path, so a single fill and a single outline serve them. They lie at -28
    // to -8 and 8 to 28, mirrored about the centre.
    fillKeep(cr, c);
    stroke(cr, dark(c), 5);
}

void iconHome(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    // The door is a notch in the outline, not a painted shape, so the background shows through it.
    polygon(cr, {{-38, -2},
                 {0, -36},
                 {38, -2},
                 {28, -2},
                 {28, 34},
                 {8, 34},
                 {8, 12},
                 {-8, 12},
                 {-8, 34},
                 {-28, 34},
                 {-28, -2}});
    fillKeep(cr, c);
    stroke(cr, dark(c), 5);
}

void iconRetry(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    for (int pass = 0; pass < 2; ++pass) {
        // The arc goes from -36 to 261 degrees, leaving a gap of 63 degrees at the upper right.
        // The arrowhead is drawn after both passes and covers the arc's start at -36 degrees.
        cairo_arc(cr, 0, 0, 28, -M_PI * 0.2, M_PI * 1.45);
        stroke(cr, pass == 0 ? dark(c) : c, pass == 0 ? 18 : 10);
    }
    polygon(cr, {{14, -34}, {40, -22}, {18, -4}});
    fillKeep(cr, c);
    stroke(cr, dark(c), 4);
}

void iconQuestion(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    TextStyle st = labelStyle(86, c, dark(c));
    drawText(cr, "?", 0, 0, st);
}

void iconInfo(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    TextStyle st = labelStyle(86, c, dark(c));
    st.font = Font::Bold;
    drawText(cr, "i", 0, 0, st);
}

void iconThumb(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    auto shape = [&] {
        // The cuff ends at x = -20 and the hand begins at -16. The two outlines, 2.5 units wide on
        // the outside, meet in that gap of 4 and read as one dark line.
        roundedRect(cr, -38, -6, 18, 42, 4);
        cairo_move_to(cr, -16, -4);
        cairo_line_to(cr, -2, -22);
        cairo_curve_to(cr, 2, -30, 2, -40, 10, -40);
        cairo_curve_to(cr, 18, -40, 18, -26, 12, -12);
        cairo_line_to(cr, 32, -12);
        cairo_curve_to(cr, 42, -12, 42, 0, 34, 2);
        cairo_curve_to(cr, 42, 6, 40, 16, 32, 16);
        cairo_curve_to(cr, 38, 22, 34, 32, 26, 32);
        cairo_curve_to(cr, 28, 38, 24, 40, 18, 40);
        cairo_line_to(cr, -16, 40);
        cairo_close_path(cr);
    };
    shape();
    fillKeep(cr, c);
    stroke(cr, dark(c), 5);
}

void iconShirt(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    polygon(cr, {{-14, -38},
                 {-40, -26},
                 {-46, -2},
                 {-30, 4},
                 {-28, 40},
                 {28, 40},
                 {30, 4},
                 {46, -2},
                 {40, -26},
                 {14, -38},
                 {0, -28}});
    fillKeep(cr, c);
    stroke(cr, dark(c), 5);
    // The label is in box units, so the number shrinks with the shirt; nested icons such as those
    // of iconBuff carry it too.
    TextStyle st = labelStyle(34, rgb(0xFFFFFF), dark(c));
    drawText(cr, "10", 0, 10, st);
}

void iconMask(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    cairo_move_to(cr, -44, -18);
    cairo_curve_to(cr, -20, -30, 20, -30, 44, -18);
    cairo_curve_to(cr, 44, 10, 30, 30, 0, 22);
    cairo_curve_to(cr, -30, 30, -44, 10, -44, -18);
    cairo_close_path(cr);
    fillKeep(cr, c);
    stroke(cr, dark(c), 5);
    for (int s : {-1, 1}) {
        ellipse(cr, s * 18, -4, 12, 8);
        fill(cr, rgb(0x212121));
    }
}

void iconGift(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    roundedRect(cr, -36, -8, 72, 46, 4);
    outlined(cr, rgb(0xE53935));
    roundedRect(cr, -42, -24, 84, 18, 4);
    outlined(cr, rgb(0xEF5350));
    // The ribbon runs from the lid's top at -24 to the box's bottom at 38 and is drawn over both,
    // so box and lid have to come first.
    cairo_rectangle(cr, -7, -24, 14, 62);
    fill(cr, rgb(0xFFD54F));
    for (int s : {-1, 1}) {
        ellipse(cr, s * 16, -32, 16, 9);
        fillKeep(cr, rgb(0xFFD54F));
        stroke(cr, rgb(0xB28704), 3);
    }
}

void iconHand(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    Color skin = rgb(0xFFE0BD), line = rgb(0x6D4C41);
    auto shape = [&] {
        // Index finger up and to the left; the fingertip sits near (-30, -44).
        cairo_move_to(cr, -36, -40);
        // This curve is the fingertip, and its highest point is about (-28, -47.5). The tutorial's
        // hand pictures place the icon by that point, so moving the curve also shifts where they
        // point.
        cairo_curve_to(cr, -34, -50, -22, -50, -20, -40);
        cairo_line_to(cr, -6, -6);
        cairo_curve_to(cr, 0, -12, 10, -10, 12, -4);
        cairo_curve_to(cr, 18, -8, 26, -6, 28, 2);
        cairo_curve_to(cr, 34, -2, 42, 2, 42, 10);
        cairo_curve_to(cr, 44, 28, 34, 44, 14, 46);
        cairo_curve_to(cr, -4, 48, -16, 40, -22, 26);
        cairo_line_to(cr, -34, 0);
        cairo_curve_to(cr, -38, -8, -30, -14, -24, -6);
        cairo_line_to(cr, -18, 4);
        cairo_close_path(cr);
    };
    shape();
    fillKeep(cr, skin);
    stroke(cr, line, 4);
    for (double x : {4.0, 20.0}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 2, 14);
        stroke(cr, line.alpha(0.6), 2.5);
    }
    // The sleeve comes last because it covers the lower edge of the palm and its outline.
    roundedRect(cr, -16, 34, 40, 14, 4);
    fillKeep(cr, rgb(0x1E88E5));
    stroke(cr, rgb(0x0D47A1), 3);
}

void iconCalendar(cairo_t* cr, double cx, double cy, double size, int day) {
    Box b(cr, cx, cy, size);
    roundedRect(cr, -38, -32, 76, 72, 8);
    outlined(cr, rgb(0xFFFFFF));
    roundedRect(cr, -38, -32, 76, 22, 8);
    fill(cr, rgb(0xE53935));
    for (int s : {-1, 1}) {
        roundedRect(cr, s * 18 - 4, -42, 8, 18, 3);
        fill(cr, rgb(0x455A64));
    }
    TextStyle st = labelStyle(40, rgb(0x37474F), rgb(0xFFFFFF));
    // These must follow labelStyle, whose floors would otherwise leave a white outline and a
    // shadow round the plain printed date.
    st.outline = 0;
    st.shadow = 0;
    drawText(cr, std::to_string(day), 0, 14, st);
}

void iconPodium(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    struct Step {
        double x, h;
        Color c;
        const char* n;
    };
    for (const Step& s :
         {Step{-30, 34, rgb(0xB0BEC5), "2"}, Step{30, 24, rgb(0xD7A86E), "3"}, Step{0, 50, rgb(0xFFC107), "1"}}) {
        // The blocks stand on the common line y = 40 and grow upward, so the first place with
        // height 50 starts at -10. They are 34 wide but only 30 apart, so neighbours overlap by 4;
        // first place is last in the list to lie on top.
        roundedRect(cr, s.x - 17, 40 - s.h, 34, s.h, 3);
        outlined(cr, s.c, 3);
        TextStyle st = labelStyle(22);
        drawText(cr, s.n, s.x, 40 - s.h / 2, st);
    }
}

void iconMedal(cairo_t* cr, double cx, double cy, double size, const Color& metal) {
    Box b(cr, cx, cy, size);
    polygon(cr, {{-22, -46}, {-6, -46}, {8, -8}, {-8, -8}});
    fill(cr, rgb(0xE53935));
    polygon(cr, {{22, -46}, {6, -46}, {-8, -8}, {8, -8}});
    fill(cr, rgb(0x1E88E5));
    // The disc is drawn after the ribbons and hides their lower ends at y = -8, which fall inside
    // its upper edge.
    circle(cr, 0, 14, 30);
    fillRadial(cr, {-8, 4}, 0, 40, {{0, metal.shade(0.5)}, {1, metal.shade(-0.2)}}, true);
    stroke(cr, metal.shade(-0.6), 4);
    star(cr, 0, 15, 16, 7, 5);
    fill(cr, metal.shade(0.6));
}

void iconDoor(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    roundedRect(cr, -26, -40, 44, 80, 4);
    outlined(cr, rgb(0x8D6E63));
    circle(cr, 8, 2, 4);
    fill(cr, rgb(0xFFD54F));
    // Position and size count in the door's box: the arrow is 46% of the door's size, so a door of
    // 50 gets an arrow of 23. It starts over the door and points out to the right.
    iconArrow(cr, 20, 0, 46, 0, c);
}

void iconGrid(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    for (int i = 0; i < 4; ++i) {
        // The remainder gives the column and the quotient the row, so 3 is the lower right tile,
        // the one drawn lighter. Tiles of 32 at a step of 40 leave gaps of 8 and fill -36 to 36.
        roundedRect(cr, (i % 2) * 40 - 36, (i / 2) * 40 - 36, 32, 32, 8);
        outlined(cr, i == 3 ? c.shade(0.3) : c, 4);
    }
}

void iconGoalNet(cairo_t* cr, double cx, double cy, double size) {
    Box b(cr, cx, cy, size);
    for (int i = -3; i <= 3; ++i) {
        // The strands draw together toward the ground: the outermost go from 36 at the top to 30
        // at the bottom, which gives the net some depth.
        cairo_move_to(cr, i * 12, -30);
        cairo_line_to(cr, i * 10, 34);
        stroke(cr, rgb(0xFFFFFF, 0.7), 2);
    }
    for (int j = 0; j < 5; ++j) {
        cairo_move_to(cr, -40, -24 + j * 13);
        cairo_line_to(cr, 40, -24 + j * 13);
        stroke(cr, rgb(0xFFFFFF, 0.7), 2);
    }
    // The frame follows the net so that it covers the strands' ends. The path is left open at the
    // bottom, as a goal has no bar there.
    cairo_move_to(cr, -44, 36);
    cairo_line_to(cr, -44, -34);
    cairo_line_to(cr, 44, -34);
    cairo_line_to(cr, 44, 36);
    stroke(cr, rgb(0x424242), 12);
    cairo_move_to(cr, -44, 36);
    cairo_line_to(cr, -44, -34);
    cairo_line_to(cr, 44, -34);
    cairo_line_to(cr, 44, 36);
    stroke(cr, rgb(0xFFFFFF), 7);
}

void iconItem(cairo_t* cr, double cx, double cy, double size, int item) {
    Box b(cr, cx, cy, size);
    // Cases 0 to 2 are fixed pictures, and every other number gives the combo ball, so a new item
    // needs its own case above the default.
    switch (item) {
    case 0: { // fly shoes: a winged boot
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -10, -10 + i * 2);
            cairo_curve_to(cr, -30, -30 - i * 4, -44 + i * 6, -36 + i * 6, -48 + i * 6, -20 + i * 10);
            cairo_curve_to(cr, -36, -18, -22, -8, -10, -2);
            cairo_close_path(cr);
            fillKeep(cr, rgb(0xFFFFFF));
            stroke(cr, rgb(0x546E7A), 3);
        }
        cairo_move_to(cr, -14, -26);
        cairo_line_to(cr, 10, -26);
        cairo_line_to(cr, 12, 4);
        cairo_curve_to(cr, 30, 6, 44, 12, 44, 24);
        cairo_line_to(cr, 44, 30);
        cairo_line_to(cr, -18, 30);
        cairo_close_path(cr);
        fillLinear(cr, {0, -26}, {0, 30}, {{0, rgb(0xFF7043)}, {1, rgb(0xD84315)}}, true);
        stroke(cr, rgb(0x5D1F00), 4);
        // The sole is painted over the boot's finished outline and replaces its lower edge.
        cairo_rectangle(cr, -18, 28, 62, 6);
        fill(cr, rgb(0x263238));
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -8, -14 + i * 7);
            cairo_line_to(cr, 8, -14 + i * 7);
            stroke(cr, rgb(0xFFFFFF), 3);
        }
        break;
    }
    case 1: { // shield
        cairo_move_to(cr, 0, -44);
        cairo_curve_to(cr, 16, -34, 30, -32, 40, -32);
        cairo_curve_to(cr, 40, 6, 28, 30, 0, 46);
        cairo_curve_to(cr, -28, 30, -40, 6, -40, -32);
        cairo_curve_to(cr, -30, -32, -16, -34, 0, -44);
        cairo_close_path(cr);
        fillLinear(cr, {-40, 0}, {40, 0}, {{0, rgb(0x1565C0)}, {0.5, rgb(0x42A5F5)}, {1, rgb(0x0D47A1)}}, true);
        stroke(cr, rgb(0x0A2A5C), 5);
        cairo_move_to(cr, 0, -30);
        cairo_curve_to(cr, 10, -24, 20, -22, 28, -22);
        cairo_curve_to(cr, 28, 0, 20, 18, 0, 30);
        cairo_curve_to(cr, -20, 18, -28, 0, -28, -22);
        cairo_curve_to(cr, -20, -22, -10, -24, 0, -30);
        cairo_close_path(cr);
        stroke(cr, rgb(0xFFD54F), 4);
        star(cr, 0, 0, 14, 6, 5);
        fill(cr, rgb(0xFFD54F));
        break;
    }
    case 2: { // ice bomb: a frosted bomb
        circle(cr, -2, 8, 34);
        fillRadial(cr, {-14, -4}, 0, 46, {{0, rgb(0xE1F5FE)}, {0.5, rgb(0x4FC3F7)}, {1, rgb(0x0277BD)}}, true);
        stroke(cr, rgb(0x01365C), 4);
        roundedRect(cr, 8, -34, 16, 14, 3);
        outlined(cr, rgb(0x78909C), 3);
        cairo_move_to(cr, 18, -34);
        cairo_curve_to(cr, 24, -44, 34, -44, 36, -36);
        stroke(cr, rgb(0x795548), 4);
        star(cr, 38, -38, 9, 3.5, 6);
        fill(cr, rgb(0xFFFFFF));
        for (int i = 0; i < 3; ++i) {
            double a = i * M_PI / 3;
            cairo_move_to(cr, -6 + 14 * std::cos(a), 10 + 14 * std::sin(a));
            cairo_line_to(cr, -6 - 14 * std::cos(a), 10 - 14 * std::sin(a));
        }
        // Three diameters 60 degrees apart form a six-armed flake. They are stroked together
        // because the white is translucent: stroked one by one, the centre would get brighter
        // where they cross.
        stroke(cr, rgb(0xFFFFFF, 0.9), 3.5);
        shine(cr, -18, -10, 9, 5);
        break;
    }
    default: { // combo ball: three balls chained in a spin
        for (int i = 0; i < 3; ++i) {
            double a = -M_PI / 2 + i * 2 * M_PI / 3;
            // The balls sit at the top, lower right and lower left, 22 units from (0, 6), and are
            // drawn in that order, so later ones overlap earlier ones. Their styles 0, 3 and 1 set
            // them apart.
            iconBall(cr, 22 * std::cos(a), 6 + 22 * std::sin(a), 44, i == 0 ? 0 : i == 1 ? 3 : 1);
        }
        cairo_arc(cr, 0, 6, 38, -0.4, M_PI * 0.9);
        stroke(cr, rgb(0xFFEB3B), 5);
        polygon(cr, {{-38, 18}, {-44, 2}, {-28, 8}});
        fill(cr, rgb(0xFFEB3B));
        break;
    }
    }
}

void iconSkill(cairo_t* cr, double cx, double cy, double size, int skill, bool grey) {
    Box b(cr, cx, cy, size);
    auto col = [&](uint32_t hex) {
        Color c = rgb(hex);
        if (!grey)
            return c;
        // Grey is the weighted brightness of the colour, with green counting most, so light and
        // dark parts stay apart after the change. Alpha is passed on unchanged. Colours that skip
        // this lambda keep their hue, so new coloured parts must go through it.
        double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
        return Color{l, l, l, c.a};
    };
    switch (skill) {
    case 1: { // power kick: a boot smashing a ball, flames behind
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -44, -10 + i * 12);
            cairo_curve_to(cr, -20, -20 + i * 12, 0, -8 + i * 10, 20, -2 + i * 4);
            stroke(cr, col(i == 1 ? 0xFFEB3B : 0xFF5722), 7 - i);
        }
        // The ball takes no grey flag, but style 0 is made of white, grey and near-black and so
        // fits the grey icon as well.
        iconBall(cr, 24, 10, 40, 0);
        polygon(cr, {{-34, -40}, {-10, -40}, {-8, -10}, {12, -6}, {16, 10}, {-36, 10}});
        fillLinear(cr, {0, -40}, {0, 10}, {{0, col(0x90A4AE)}, {1, col(0x455A64)}}, true);
        stroke(cr, col(0x212121), 4);
        cairo_rectangle(cr, -36, 8, 52, 6);
        fill(cr, col(0x212121));
        break;
    }
    case 2: { // sword: a glowing blade
        Saved s(cr);
        // The sword is drawn upright, 110 units long, which is more than the box. Turned 45
        // degrees to the left its ends fall about 40 units from the middle on each axis and fit.
        cairo_rotate(cr, -M_PI / 4);
        polygon(cr, {{-6, -48}, {0, -56}, {6, -48}, {6, 18}, {-6, 18}});
        fillLinear(cr, {-6, 0}, {6, 0}, {{0, col(0xB3E5FC)}, {0.5, col(0xFFFFFF)}, {1, col(0x4FC3F7)}}, true);
        stroke(cr, col(0x01579B), 3);
        roundedRect(cr, -22, 16, 44, 8, 3);
        outlined(cr, col(0xFFC107), 3);
        roundedRect(cr, -5, 24, 10, 22, 3);
        outlined(cr, col(0x6D4C41), 3);
        circle(cr, 0, 48, 6);
        outlined(cr, col(0xFFC107), 3);
        cairo_move_to(cr, 0, -44);
        cairo_line_to(cr, 0, 12);
        stroke(cr, rgb(0xFFFFFF, 0.8), 2);
        break;
    }
    case 3: { // shadow dash: a running silhouette with speed lines
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, -46, -24 + i * 14);
            cairo_line_to(cr, -16 + (i % 2) * 8, -24 + i * 14);
            stroke(cr, col(0x7E57C2), 5);
        }
        Color body = col(0x311B92);
        circle(cr, 14, -30, 10);
        fill(cr, body);
        polygon(cr, {{4, -18}, {22, -16}, {26, 8}, {8, 8}});
        fill(cr, body);
        cairo_move_to(cr, 12, 6);
        cairo_line_to(cr, 32, 24);
        cairo_line_to(cr, 40, 44);
        cairo_move_to(cr, 14, 6);
        cairo_line_to(cr, -2, 26);
        cairo_line_to(cr, -18, 30);
        cairo_move_to(cr, 20, -14);
        cairo_line_to(cr, 38, -2);
        cairo_move_to(cr, 8, -14);
        cairo_line_to(cr, -8, -4);
        // The four limbs are gathered as separate strokes in one path and drawn at once, over the
        // filled head and trunk.
        stroke(cr, body, 9);
        cairo_move_to(cr, 6, -32);
        cairo_line_to(cr, 26, -33);
        stroke(cr, col(0xE53935), 4);
        break;
    }
    default: { // thunder blast: a fist in a lightning burst
        star(cr, 0, 0, 48, 26, 8, 22);
        fillRadial(cr, {0, 0}, 0, 48, {{0, col(0xFFFDE7)}, {0.5, col(0xFFEB3B)}, {1, col(0xFF9800)}}, true);
        stroke(cr, col(0xE65100), 3);
        polygon(cr, {{6, -40}, {-16, 4}, {0, 4}, {-8, 40}, {18, -8}, {2, -8}, {14, -40}});
        fillKeep(cr, col(0x1E88E5));
        stroke(cr, col(0x0D47A1), 3);
        break;
    }
    }
}

void iconAttribute(cairo_t* cr, double cx, double cy, double size, int attribute) {
    Box b(cr, cx, cy, size);
    Color colors[] = {rgb(0xE53935), rgb(0x8E24AA), rgb(0x1E88E5), rgb(0xFB8C00)};
    // The mask keeps the index within four entries for any number: 4 gives 0 and -1 gives 3. The
    // switch below uses the same mask, so colour and picture cannot drift apart.
    Color c = colors[attribute & 3];
    circle(cr, 0, 0, 46);
    fillRadial(cr, {-12, -14}, 0, 60, {{0, c.shade(0.45)}, {1, c.shade(-0.25)}}, true);
    stroke(cr, c.shade(-0.6), 4);
    switch (attribute & 3) {
    case 0: // power: a flexed fist
        roundedRect(cr, -22, -18, 40, 34, 10);
        fillKeep(cr, rgb(0xFFE0BD));
        stroke(cr, rgb(0x6D4C41), 4);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -12 + i * 10, -18);
            cairo_line_to(cr, -12 + i * 10, -4);
            stroke(cr, rgb(0x6D4C41), 3);
        }
        roundedRect(cr, 10, -4, 16, 22, 6);
        fillKeep(cr, rgb(0xFFE0BD));
        stroke(cr, rgb(0x6D4C41), 4);
        break;
    case 1: // technique: a ball balanced on a boot
        iconBall(cr, 0, -14, 38, 0);
        polygon(cr, {{-26, 16}, {-6, 16}, {-4, 24}, {26, 28}, {26, 36}, {-26, 36}});
        fillKeep(cr, rgb(0x263238));
        stroke(cr, rgb(0xFFFFFF), 2);
        break;
    case 2: // speed: a lightning bolt
        polygon(cr, {{8, -38}, {-20, 4}, {-2, 4}, {-10, 38}, {22, -10}, {4, -10}, {14, -38}});
        fillKeep(cr, rgb(0xFFEB3B));
        stroke(cr, rgb(0x6D4C00), 3.5);
        break;
    default: // shooting: a ball flying at a target
        for (int i = 0; i < 3; ++i) {
            // The rings shrink from 30 to 20 to 10 and must be painted in this order, or the
            // largest would cover the rest. Odd steps are white, the others red.
            circle(cr, 8, -6, 30 - i * 10);
            fill(cr, i % 2 ? rgb(0xFFFFFF) : rgb(0xD32F2F));
        }
        iconBall(cr, -18, 18, 26, 0);
        cairo_move_to(cr, -40, 36);
        cairo_line_to(cr, -26, 26);
        stroke(cr, rgb(0xFFFFFF), 3);
        break;
    }
}

void iconBuff(cairo_t* cr, double cx, double cy, double size, int buff) {
    Box b(cr, cx, cy, size);
    const Color colors[] = {rgb(0x43A047), rgb(0xE53935), rgb(0x1E88E5), rgb(0xFFC107),
                            rgb(0x8E24AA), rgb(0x00ACC1), rgb(0xF4511E), rgb(0x6D4C41)};
    // As in iconAttribute, the mask wraps the number, here over eight entries: 9 gives the picture
    // of 1. Table and switch must stay at eight for that to hold.
    Color c = colors[buff & 7];
    roundedRect(cr, -44, -44, 88, 88, 16);
    fillLinear(cr, {0, -44}, {0, 44}, {{0, c.shade(0.35)}, {1, c.shade(-0.25)}}, true);
    stroke(cr, c.shade(-0.6), 4);
    // The pictures say what the screens that show them mean by them: buff0 fewer opponents, buff1
    // double attributes, buff2 a goal's start, buff3 the rank corner opened, buff4 the team corner
    // opened, buff5 and buff6 the two guest heroes, buff7 the cup opened.
    switch (buff & 7) {
    case 0: { // fewer opponents: a shirt crossed out
        iconShirt(cr, 0, 4, 64, rgb(0x1E63D6));
        cairo_move_to(cr, -30, 30);
        cairo_line_to(cr, 30, -30);
        stroke(cr, rgb(0xD32F2F), 9);
        break;
    }
    case 1: { // double attributes: "x2" over a fist
        // The nested icons use this box's units, so the fist is 54% of the tile. Its text is drawn
        // after it, to stay readable on top.
        iconAttribute(cr, -10, 8, 54, 0);
        TextStyle st = labelStyle(30, rgb(0xFFEB3B));
        drawText(cr, "x2", 20, -22, st);
        break;
    }
    case 2: { // a goal start: ball in a net with "+1"
        iconGoalNet(cr, 0, 4, 64);
        iconBall(cr, 0, 14, 30, 0);
        TextStyle st = labelStyle(28, rgb(0xFFEB3B));
        drawText(cr, "+1", 20, -24, st);
        break;
    }
    case 3: // the rank corner: its podium
        iconPodium(cr, 0, 4, 64);
        break;
    case 4: // the team corner: the team's shirt
        iconShirt(cr, 0, 4, 64, rgb(0xE53935));
        break;
    case 5:
    case 6: { // a guest hero for a match: a star-marked shirt, one colour each
        iconShirt(cr, 0, 6, 62, (buff & 7) == 5 ? rgb(0xE53935) : rgb(0xFB8C00));
        star(cr, 24, -26, 16, 7, 5);
        fillKeep(cr, rgb(0xFFEB3B));
        stroke(cr, rgb(0x6D4C00), 3);
        break;
    }
    default: // the cup opened: its trophy
        iconCup(cr, 0, 2, 64, rgb(0xFFC107));
        break;
    }
}

void iconGear(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    Box b(cr, cx, cy, size);
    // Eight teeth round a wheel with a hole.
    auto shape = [&] {
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Sixteen steps of 22.5 degrees alternate between tooth (44) and gap (33). Each step
            // lays two corners at the same radius, so step 0 spans -11.25 to 11.25 degrees and the
            // next one jumps inward.
            const double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
            const double r = i % 2 == 0 ? 44 : 33;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a0), r * std::sin(a0));
            else
                cairo_line_to(cr, r * std::cos(a0), r * std::sin(a0));
            cairo_line_to(cr, r * std::cos(a1), r * std::sin(a1));
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // The hole runs against the direction of the teeth, so cairo's default winding rule leaves
        // it unfilled. The new sub-path before it prevents a line from the teeth to the hole.
        cairo_arc_negative(cr, 0, 0, 14, 2 * M_PI, 0);
        cairo_close_path(cr);
    };
    shape();
    // The outline is stroked before the fill, which then covers its inner half. The 4.5 units left
    // show outside the teeth and also within the hole, whose open part shrinks from 14 to 9.5.
    cairo_set_line_width(cr, 9);
    setColor(cr, dark(c));
    cairo_stroke(cr);
    shape();
    fill(cr, c);
}

} // namespace assetgen
