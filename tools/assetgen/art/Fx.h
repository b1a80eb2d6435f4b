#pragma once

// Building blocks of the frame animations: each draws one moment t in [0, 1] of an effect into
// the current context. Effects are glows, bursts, rings, puffs, slashes, flames, bolts, speed
// lines, ghosts (after-images) and shards, coloured per use.

#include "assetgen/Paint.h"

#include <cstdio>
#include <string>

namespace assetgen::fx {

inline std::string name(const char* pattern, int i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

inline double fadeOut(double t, double from = 0.5) {
    return t < from ? 1.0 : std::max(0.0, 1 - (t - from) / (1 - from));
}
inline double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

// Spikes from (cx, cy) that grow and thin out.
void burst(cairo_t* cr, double cx, double cy, double radius, double t, const Color& outer, const Color& inner, int rays,
           unsigned seed);
// An expanding ring.
void ring(cairo_t* cr, double cx, double cy, double r0, double r1, double t, const Color& c, double width);
// A cloud of round puffs that grows, drifts up and fades.
void puff(cairo_t* cr, double cx, double cy, double size, double t, const Color& c, unsigned seed, int blobs = 6);
// A crescent slash sweeping from angle a0 to a1 (degrees, 0 = right, clockwise on screen).
void slash(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double t, const Color& edge,
           const Color& core, double thickness);
// Flickering flames rising from (cx, baseY).
void flame(cairo_t* cr, double cx, double baseY, double width, double height, double t, const Color& outer,
           const Color& inner, unsigned seed);
// A jagged lightning bolt from a to b.
void bolt(cairo_t* cr, Point a, Point b, double width, const Color& glowColor, unsigned seed, int kinks = 7);
// Horizontal speed lines over the box, drifting left with t.
void speedLines(cairo_t* cr, double x, double y, double w, double h, double t, const Color& c, unsigned seed,
                int count = 9);
// After-images: a footballer's outline trailing to the left, fading with age.
void ghosts(cairo_t* cr, double cx, double feetY, double height, double t, const Color& c, int copies, double pose);
// Ice shards thrown from (cx, cy).
void shards(cairo_t* cr, double cx, double cy, double radius, double t, unsigned seed);
// Stars circling on an ellipse.
void orbitStars(cairo_t* cr, double cx, double cy, double rx, double ry, double t, int count);

} // namespace assetgen::fx
