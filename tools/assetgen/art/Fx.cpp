/*
 * Paints single frames of animated 2D effects straight onto a cairo context, in the caller's
 * coordinates. Every function except bolt takes a progress value t, and positions, sizes and
 * opacity are worked out from it afresh, so nothing is remembered between calls. The functions
 * with a seed build their own Rng on entry and make the same number of draws whatever t is;
 * stepping t under one seed therefore keeps each ray, blob or shard tied to its own random values.
 * Adding or reordering a draw changes the look of everything drawn after it.
 */
#include "assetgen/art/Fx.h"

#include "assetgen/Rng.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen::fx {

namespace {

// The label goes in front of the number, so two effects given the same seed still start from
// different keys, such as "burst7" and "puff7".
Rng seeded(const char* what, unsigned seed) {
    return Rng(std::string(what) + std::to_string(seed));
}

} // namespace

void burst(cairo_t* cr, double cx, double cy, double radius, double t, const Color& outer, const Color& inner, int rays,
           unsigned seed) {
    Rng rng = seeded("burst", seed);
    // Growth finishes early: t * 1.6 reaches the cap at t = 0.625, and after that the rays only
    // thin and fade.
    double grow = easeOut(std::min(1.0, t * 1.6));
    double alpha = fadeOut(t, 0.45);
    glow(cr, cx, cy, radius * (0.45 + 0.5 * grow), inner.alpha(inner.a * alpha));
    for (int i = 0; i < rays; ++i) {
        // Jitter is at most 0.3 of a step either way, so neighbouring rays stay at least 0.4 of a
        // step apart and cannot swap places. With rays at 0 the loop, and so this division, is
        // never reached.
        double a = (i + rng.range(-0.3, 0.3)) * 2 * M_PI / rays;
        double len = radius * (0.55 + rng.range(0, 0.45)) * grow;
        // The ray's base sits at 0.2 of the radius and its tip at 0.55 or more, both scaled by
        // grow, so the triangle never turns inside out.
        double inner0 = radius * 0.2 * grow;
        double half = radius * 0.09 * (1 - 0.6 * t);
        Point tip{cx + std::cos(a) * len, cy + std::sin(a) * len};
        Point l{cx + std::cos(a + M_PI / 2) * half + std::cos(a) * inner0,
                cy + std::sin(a + M_PI / 2) * half + std::sin(a) * inner0};
        Point r{cx + std::cos(a - M_PI / 2) * half + std::cos(a) * inner0,
                cy + std::sin(a - M_PI / 2) * half + std::sin(a) * inner0};
        polygon(cr, {l, tip, r});
        fill(cr, outer.alpha(outer.a * alpha));
    }
    circle(cr, cx, cy, radius * 0.22 * (1 - t * 0.7));
    fill(cr, rgb(0xFFFFFF, alpha));
}

void ring(cairo_t* cr, double cx, double cy, double r0, double r1, double t, const Color& c, double width) {
    double r = r0 + (r1 - r0) * easeOut(t);
    double a = fadeOut(t, 0.3);
    circle(cr, cx, cy, r);
    stroke(cr, c.alpha(c.a * a * 0.45), width * 2.2 * (1 - 0.5 * t));
    // The circle is traced again for the second stroke: a wide faint band goes down first, then a
    // narrower, lighter line on top of it.
    circle(cr, cx, cy, r);
    stroke(cr, c.shade(0.5).alpha(c.a * a), width * (1 - 0.6 * t));
}

void puff(cairo_t* cr, double cx, double cy, double size, double t, const Color& c, unsigned seed, int blobs) {
    Rng rng = seeded("puff", seed);
    double a = fadeOut(t, 0.35);
    for (int i = 0; i < blobs; ++i) {
        double ang = rng.range(0, 2 * M_PI);
        double dist = size * rng.range(0.1, 0.35) * (0.4 + t);
        double r = size * rng.range(0.14, 0.24) * (0.5 + 0.8 * easeOut(t));
        // Vertical spread is squashed to 0.6 of the horizontal, and the whole cloud rises by 0.15
        // of size as t goes to 1.
        double x = cx + std::cos(ang) * dist, y = cy + std::sin(ang) * dist * 0.6 - size * 0.15 * t;
        circle(cr, x, y, r);
        fillRadial(cr, {x - r * 0.3, y - r * 0.3}, 0, r * 1.3,
                   {{0, c.shade(0.35).alpha(c.a * a)}, {1, c.alpha(c.a * a * 0.6)}});
    }
}

void slash(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double t, const Color& edge,
           const Color& core, double thickness) {
    // Angles are in degrees. The leading end arrives at a1 when t is about 0.67, while the
    // trailing end waits at a0 until t is about 0.27. For a 0 to 100 sweep at t = 0.5, the
    // trailing end is at 30.
    double sweep = easeOut(std::min(1.0, t * 1.5));
    double end = a0 + (a1 - a0) * sweep;
    double start = a0 + (a1 - a0) * std::max(0.0, t * 1.3 - 0.35);
    double alpha = fadeOut(t, 0.5);
    // A sliver under one degree is not drawn. The absolute value lets a sweep run in either
    // direction.
    if (std::abs(end - start) < 1)
        return;
    double s = start * M_PI / 180, e = end * M_PI / 180;
    // A crescent: the outer arc, back along an inner arc that is thickest in the middle.
    int n = 24;
    std::vector<Point> pts;
    for (int i = 0; i <= n; ++i) {
        double u = static_cast<double>(i) / n, a = s + (e - s) * u;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    for (int i = n; i >= 0; --i) {
        double u = static_cast<double>(i) / n, a = s + (e - s) * u;
        // The sine is zero at both ends, so the two arcs meet in points. The second factor shifts
        // the bulk toward the leading end: about 0.34 of thickness at u = 0.25, but 0.58 at u =
        // 0.75.
        double th = thickness * std::sin(M_PI * u) * (0.3 + 0.7 * u);
        pts.push_back({cx + std::cos(a) * (r - th), cy + std::sin(a) * (r - th)});
    }
    polygon(cr, pts);
    fillKeep(cr, edge.alpha(edge.a * alpha));
    // fillKeep leaves the crescent as the current path, so it is dropped here before the core is
    // traced.
    cairo_new_path(cr);
    std::vector<Point> corePts;
    for (int i = 0; i <= n; ++i) {
        double u = static_cast<double>(i) / n, a = s + (e - s) * u;
        // The core starts one unit inside the outer arc, leaving a thin rim of the edge colour
        // visible.
        corePts.push_back({cx + std::cos(a) * (r - 1), cy + std::sin(a) * (r - 1)});
    }
    for (int i = n; i >= 0; --i) {
        double u = static_cast<double>(i) / n, a = s + (e - s) * u;
        double th = thickness * 0.4 * std::sin(M_PI * u) * (0.3 + 0.7 * u);
        corePts.push_back({cx + std::cos(a) * (r - 1 - th), cy + std::sin(a) * (r - 1 - th)});
    }
    polygon(cr, corePts);
    fill(cr, core.alpha(core.a * alpha));
}

void flame(cairo_t* cr, double cx, double baseY, double width, double height, double t, const Color& outer,
           const Color& inner, unsigned seed) {
    Rng rng = seeded("flame", seed);
    const int tongues = 5;
    for (int layer = 0; layer < 2; ++layer) {
        double scale = layer == 0 ? 1.0 : 0.6;
        Color c = layer == 0 ? outer : inner;
        for (int i = 0; i < tongues; ++i) {
            // A fresh phase for each tongue in each layer makes the inner flames flicker
            // independently of the outer ones.
            double phase = rng.range(0, 2 * M_PI);
            double x = cx + (i - (tongues - 1) / 2.0) * width * 0.16 * scale;
            // Flicker moves each tongue between 0.55 and 1.0 of its height, and the last factor
            // lowers the outermost tongues to 0.64. Both this and the sway complete whole cycles
            // as t goes from 0 to 1, so the animation loops without a jump.
            double h = height * scale * (0.55 + 0.45 * std::abs(std::sin(phase + t * 2 * M_PI))) *
                       (1 - std::abs(i - (tongues - 1) / 2.0) * 0.18);
            double sway = std::sin(phase * 1.7 + t * 4 * M_PI) * width * 0.08;
            double w = width * 0.22 * scale;
            cairo_move_to(cr, x - w, baseY);
            cairo_curve_to(cr, x - w, baseY - h * 0.45, x + sway - w * 0.3, baseY - h * 0.7, x + sway, baseY - h);
            cairo_curve_to(cr, x + sway + w * 0.3, baseY - h * 0.7, x + w, baseY - h * 0.45, x + w, baseY);
            cairo_close_path(cr);
            fillLinear(cr, {0, baseY}, {0, baseY - h}, {{0, c}, {0.7, c.alpha(c.a * 0.85)}, {1, c.alpha(0)}});
        }
    }
    // Painted last, so this glowing bed covers the flat bottoms of the tongues.
    ellipse(cr, cx, baseY - height * 0.05, width * 0.42, height * 0.12);
    fill(cr, inner.shade(0.4).alpha(0.8));
}

void bolt(cairo_t* cr, Point a, Point b, double width, const Color& glowColor, unsigned seed, int kinks) {
    Rng rng = seeded("bolt", seed);
    std::vector<Point> pts{a};
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    // kinks counts segments, not bends: 6 gives five displaced points between the two fixed ends.
    // Each is pushed sideways by up to 9% of the length.
    for (int i = 1; i < kinks; ++i) {
        double u = static_cast<double>(i) / kinks;
        double off = rng.range(-1, 1) * len * 0.09;
        pts.push_back({a.x + dx * u + nx * off, a.y + dy * u + ny * off});
    }
    pts.push_back(b);
    auto path = [&] {
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i)
            cairo_line_to(cr, pts[i].x, pts[i].y);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // The same path is stroked three times from widest to narrowest, which leaves the white core
    // on top of the halo.
    path();
    stroke(cr, glowColor.alpha(glowColor.a * 0.35), width * 4);
    path();
    stroke(cr, glowColor, width * 1.8);
    path();
    stroke(cr, rgb(0xFFFFFF), width * 0.8);
    // The join is set to round, not to whatever the caller had, so the context leaves this
    // function with round joins.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A branch off the middle.
    size_t mid = pts.size() / 2;
    Point m = pts[mid];
    Point end{m.x + nx * len * 0.25 + dx * 0.15, m.y + ny * len * 0.25 + dy * 0.15};
    cairo_move_to(cr, m.x, m.y);
    cairo_line_to(cr, (m.x + end.x) / 2 + rng.range(-4, 4), (m.y + end.y) / 2 + rng.range(-4, 4));
    cairo_line_to(cr, end.x, end.y);
    stroke(cr, glowColor, width);
}

void speedLines(cairo_t* cr, double x, double y, double w, double h, double t, const Color& c, unsigned seed,
                int count) {
    Rng rng = seeded("speed", seed);
    for (int i = 0; i < count; ++i) {
        double ly = y + h * (i + 0.5) / count + rng.range(-2, 2);
        double len = w * rng.range(0.25, 0.6);
        // Lines drift left and wrap over w + len, so one leaves fully past the left edge before
        // re-entering at the right. Adding 3 * w keeps the fmod argument positive for t in 0 to 1.
        // With w = 100, len = 40 and a draw of 50, lx is x + 30 at t = 0 and x - 35 at t = 0.5.
        double lx = x + std::fmod(rng.range(0, w) - t * w * 1.3 + 3 * w, w + len) - len;
        cairo_move_to(cr, lx, ly);
        cairo_line_to(cr, lx + len, ly);
        cairo_pattern_t* p = cairo_pattern_create_linear(lx, 0, lx + len, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, c.a);
        cairo_set_source(cr, p);
        cairo_set_line_width(cr, rng.range(1.5, 3.5));
        cairo_stroke(cr);
        // The context holds its own reference to the source pattern, so only the one from creation
        // is released here.
        cairo_pattern_destroy(p);
    }
}

void ghosts(cairo_t* cr, double cx, double feetY, double height, double t, const Color& c, int copies, double pose) {
    // Farthest copy first, so nearer and stronger ones paint over it. With 3 copies at t = 0,
    // opacity before fadeOut runs from 0.15 for the farthest to 0.45 for the nearest.
    for (int k = copies; k >= 1; --k) {
        double age = (k + t) / (copies + 1.0);
        double a = (1 - age) * 0.6 * fadeOut(t, 0.6);
        double x = cx - k * height * 0.22 - t * height * 0.12;
        // The figure is laid out in units of a hundredth of height, measured up from feetY.
        double s = height / 100.0;
        Color col = c.alpha(a);
        // A running figure: head, leaning torso, legs apart.
        circle(cr, x + 8 * s, feetY - 82 * s, 13 * s);
        fill(cr, col);
        cairo_move_to(cr, x + 4 * s, feetY - 68 * s);
        cairo_line_to(cr, x - 2 * s, feetY - 38 * s);
        stroke(cr, col, 16 * s);
        // Both legs go into one path and one stroke, so their overlap at the hip does not show as
        // a darker patch in the translucent colour.
        cairo_move_to(cr, x - 2 * s, feetY - 38 * s);
        cairo_line_to(cr, x + (18 + pose * 10) * s, feetY - 16 * s);
        cairo_line_to(cr, x + (22 + pose * 14) * s, feetY);
        cairo_move_to(cr, x - 2 * s, feetY - 38 * s);
        cairo_line_to(cr, x - (16 - pose * 6) * s, feetY - 18 * s);
        cairo_line_to(cr, x - 24 * s, feetY - 4 * s);
        stroke(cr, col, 10 * s);
        cairo_move_to(cr, x + 4 * s, feetY - 64 * s);
        cairo_line_to(cr, x + 22 * s, feetY - 56 * s);
        stroke(cr, col, 8 * s);
    }
}

void shards(cairo_t* cr, double cx, double cy, double radius, double t, unsigned seed) {
    Rng rng = seeded("shards", seed);
    double a = fadeOut(t, 0.5);
    for (int i = 0; i < 10; ++i) {
        double ang = rng.range(0, 2 * M_PI);
        double d = radius * easeOut(t) * rng.range(0.4, 1.0);
        // The t * t term pulls shards downward ever faster, adding half a radius of drop by t = 1.
        double x = cx + std::cos(ang) * d, y = cy + std::sin(ang) * d + radius * 0.5 * t * t;
        double s = radius * rng.range(0.1, 0.2) * (1 - 0.4 * t);
        // Must undo the translate and rotate at the end of each pass; otherwise every shard would
        // be placed relative to the previous one.
        Saved sv(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, ang + t * rng.range(-6, 6));
        polygon(cr, {{-s, 0}, {0, -s * 0.5}, {s * 1.2, 0}, {0, s * 0.45}});
        fillKeep(cr, rgb(0xE1F5FE, a));
        stroke(cr, rgb(0x4FC3F7, a), 1.2);
    }
    glow(cr, cx, cy, radius * 0.5 * (1 - t), rgb(0xB3E5FC, 0.8 * a));
}

void orbitStars(cairo_t* cr, double cx, double cy, double rx, double ry, double t, int count) {
    ellipse(cr, cx, cy, rx, ry);
    stroke(cr, rgb(0xFFFFFF, 0.25), 1.5);
    for (int i = 0; i < count; ++i) {
        // Stars are spaced evenly by i / count, and t from 0 to 1 is one full orbit, so the last
        // frame meets the first.
        double a = (t + static_cast<double>(i) / count) * 2 * M_PI;
        double x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
        double s = 0.7 + 0.3 * std::sin(a); // nearer stars (lower) are bigger
        star(cr, x, y, ry * 0.7 * s, ry * 0.3 * s, 5, a * 30);
        fillKeep(cr, rgb(0xFFEB3B));
        stroke(cr, rgb(0xE65100), 1);
    }
}

} // namespace assetgen::fx
