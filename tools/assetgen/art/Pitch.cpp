// The four stadium scenes. Each background is the left half of the 3600 x 1300 pitch art
// (the game draws it twice, the second copy mirrored about the halfway line), drawn through the
// same perspective the match uses to place its sprites, so every line sits where the
// footballers run. The foreground pieces are half-size overlays the game draws over everyone at
// scale 2 and half opacity: the near goal frame, flags, light and weather.

#include "assetgen/Output.h"
#include "assetgen/Paint.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Icons.h"
#include "assetgen/art/People.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// The match's pitch and view constants.
constexpr double W = 3420, H = 870, OX = 90, OY = 150, K = 2984.0 / 3420.0;
// The halfway line px = W / 2 lands at OX + W / 2 = 90 + 1710 = 1800, exactly the right edge,
// whatever its depth. That is where the mirrored copy joins, so kArtW has to change together with
// W and OX.
constexpr int kArtW = 1800, kArtH = 1300;

// Pitch coordinates to pixels of the left half (y down).
Point toImage(double px, double py) {
    // The horizontal distance from the halfway line is what the perspective squeezes, so points on
    // that line keep their x at any depth.
    double c = px - W / 2, x;
    // The squeeze depends on py. The corner (0, 0) maps to x = 90, while (0, 870) has c = -1710
    // divided by 1.1275, which gives x = 193 + 90 = 283. Below the near touch line the other
    // formula widens instead; its factor is 1 at py = 0, so the branches meet without a jump.
    if (py > 0)
        x = W / 2 + c / (1 + (py / H) * (1 - K));
    else if (py < 0)
        x = W / 2 + c * (K + ((H - py) / H) * (1 - K));
    else
        x = px;
    // Pitch y grows away from the viewer while image y grows downwards, hence the flip: py = 0 is
    // row 1150 and py = 870 is row 280.
    return {x + OX, kArtH - (py + OY)};
}

// Size factor for things standing at pitch line py, from 1 down to K (about 0.8725). It is
// measured from the picture's bottom edge, py = -150, and is clamped at both ends: py = 0 gives
// 0.978, and from py = 720 onwards it stays at K.
double depthScale(double py) {
    double vy = py + OY;
    double t = vy < 0 ? 0 : vy > H ? 1 : vy / H;
    return 1 - t * (1 - K);
}

// Raises a point by h pixels, not pitch units. Callers that want depth multiply h by depthScale
// first.
Point lift(Point p, double h) {
    return {p.x, p.y - h};
}

// A closed outline given in pitch coordinates, straight edges densified so the perspective
// bends them exactly as the mapping does.
void pitchPath(cairo_t* cr, const std::vector<Point>& pts, double step = 12) {
    // One flag for the whole outline, so a single move_to starts a fresh subpath. The function
    // adds to the current path without painting, which lets callers gather several outlines into
    // one fill.
    bool first = true;
    for (size_t i = 0; i < pts.size(); ++i) {
        Point a = pts[i], b = pts[(i + 1) % pts.size()];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // An edge shorter than one step, even one of zero length, still gets one segment. A
        // 1710-unit edge at the default step gets 142.
        int n = std::max(1, static_cast<int>(len / step));
        // The loop stops before t = 1 because the next edge starts at that corner. The modulo
        // above brings the last edge back to the first point.
        for (int j = 0; j < n; ++j) {
            double t = static_cast<double>(j) / n;
            Point q = toImage(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            if (first)
                cairo_move_to(cr, q.x, q.y);
            else
                cairo_line_to(cr, q.x, q.y);
            first = false;
        }
    }
    cairo_close_path(cr);
}

void pitchRect(cairo_t* cr, double x0, double y0, double x1, double y1) {
    pitchPath(cr, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Adds an arc as its own subpath, mapped point by point so that it foreshortens. It neither closes
// nor paints: the caller does that, and the ends of an open arc are then joined by a straight
// chord.
void pitchCircle(cairo_t* cr, double cx, double cy, double r, double from = 0, double to = 2 * M_PI,
                 bool reverse = false) {
    // Segments are about 10 pitch units long, with at least 16 of them. The half circle of radius
    // 255 gets 255 * pi / 10, or 80, while the small spots fall back to 16.
    int n = std::max(16, static_cast<int>(r * std::abs(to - from) / 10));
    for (int i = 0; i <= n; ++i) {
        double t = reverse ? to - (to - from) * i / n : from + (to - from) * i / n;
        Point q = toImage(cx + r * std::cos(t), cy + r * std::sin(t));
        if (i == 0)
            cairo_move_to(cr, q.x, q.y);
        else
            cairo_line_to(cr, q.x, q.y);
    }
}

struct Look {
    // Used for more than output paths: it seeds random sequences, and pieceHaze and pieceRays
    // compare it with "002" and "003" to pick their colours. Renaming a scene changes its picture
    // as well.
    std::string id;
    Stops sky;
    Color grassLight, grassDark, line, standA, standB, seat, board1, board2, boardText, roof;
    std::vector<Color> crowd;
    // Has no default value, so each case in lookFor must set it. A larger value leaves fewer gaps
    // in the crowd drawn by drawStands.
    double crowdDensity;
    Color ambient; // tint laid over the whole picture (alpha = strength)
    bool snow = false, floodlights = false;
};

// Builds the palette and switches for one scene. Numbers other than 1 to 3 get the winter look
// with id "004". The crowd's shirt colours are the same list for the four looks.
Look lookFor(int scene) {
    Look l;
    l.id = scene == 1 ? "001" : scene == 2 ? "002" : scene == 3 ? "003" : "004";
    std::vector<Color> fans = {rgb(0xD7263D), rgb(0xE84855), rgb(0xF4F4F4), rgb(0x2E5EAA), rgb(0x3B8BEB),
                               rgb(0xF9C74F), rgb(0x222222), rgb(0xB5179E), rgb(0x43AA8B)};
    switch (scene) {
    case 1: // a bright afternoon
        l.sky = {{0, rgb(0x6EC6FF)}, {1, rgb(0xBFE8FF)}};
        l.grassLight = rgb(0x5DBB46);
        l.grassDark = rgb(0x4AA238);
        l.line = rgb(0xF7FFF2);
        l.standA = rgb(0x3A4A63);
        l.standB = rgb(0x2C3A50);
        l.seat = rgb(0x4F6A8F);
        l.board1 = rgb(0x1565C0);
        l.board2 = rgb(0xD32F2F);
        l.boardText = rgb(0xFFFFFF);
        l.roof = rgb(0xDDE3EA);
        // Zero alpha makes drawBackground skip the tint altogether.
        l.ambient = rgb(0xFFFFFF, 0.0);
        l.crowdDensity = 0.9;
        break;
    case 2: // sunset
        l.sky = {{0, rgb(0x4B3F8F)}, {0.55, rgb(0xF28C53)}, {1, rgb(0xFFD27F)}};
        l.grassLight = rgb(0x6DAE3C);
        l.grassDark = rgb(0x5A9730);
        l.line = rgb(0xFFF6E5);
        l.standA = rgb(0x4A3348);
        l.standB = rgb(0x3A2740);
        l.seat = rgb(0x7B4A63);
        l.board1 = rgb(0xF57C00);
        l.board2 = rgb(0x6A1B9A);
        l.boardText = rgb(0xFFF3E0);
        l.roof = rgb(0xC9A7A0);
        l.ambient = rgb(0xFF9A3C, 0.10);
        l.crowdDensity = 0.95;
        break;
    case 3: // night under floodlights
        l.sky = {{0, rgb(0x070B1E)}, {1, rgb(0x1B2450)}};
        l.grassLight = rgb(0x3E9A48);
        l.grassDark = rgb(0x32843C);
        l.line = rgb(0xF0FFF4);
        l.standA = rgb(0x1D2236);
        l.standB = rgb(0x151a2b);
        l.seat = rgb(0x2C3552);
        l.board1 = rgb(0x00B8D4);
        l.board2 = rgb(0xFFD600);
        l.boardText = rgb(0x101010);
        l.roof = rgb(0x596079);
        l.ambient = rgb(0x1A237E, 0.12);
        l.crowdDensity = 1.0;
        // Adds the lamps in drawBackground and also darkens the crowd's faces in drawStands.
        l.floodlights = true;
        break;
    default: // winter
        l.sky = {{0, rgb(0x9FB3C8)}, {1, rgb(0xE3ECF5)}};
        l.grassLight = rgb(0x6FB36B);
        l.grassDark = rgb(0x5E9F5C);
        l.line = rgb(0xFFFFFF);
        l.standA = rgb(0x5B6B7E);
        l.standB = rgb(0x4A5868);
        l.seat = rgb(0x8596AA);
        l.board1 = rgb(0x00897B);
        l.board2 = rgb(0xC62828);
        l.boardText = rgb(0xFFFFFF);
        l.roof = rgb(0xF5F8FB);
        l.ambient = rgb(0xDDEEFF, 0.10);
        l.crowdDensity = 0.8;
        // Adds the heaped snow to the background. The falling snow is chosen separately, by scene
        // number in piecesFor.
        l.snow = true;
        break;
    }
    l.crowd = fans;
    return l;
}

// ---- the background half ----

constexpr double kBoardY = H + 70; // far advertising boards stand on this pitch line
constexpr double kBoardH = 46;     // their height in pixels
// kGoalH and kNetBackH are pixel heights before depthScale is applied. kNetDepth is in pitch units
// behind the goal line, and kPostA and kPostB are the near and far posts' positions along that
// line.
constexpr double kGoalH = 195, kNetBackH = 140, kNetDepth = 124, kPostA = 335, kPostB = 635;

void drawGrass(cairo_t* cr, const Look& look, Rng& rng) {
    const double stripe = W / 16;
    // Stripes are laid from the halfway line outwards, 213.75 units each. The first is light, and
    // so is its mirror image, so a double-width light band straddles the halfway line. Fourteen of
    // them reach px = -1282, well past the left edge of the picture.
    for (int j = 0; j < 14; ++j) {
        double x1 = W / 2 - j * stripe, x0 = x1 - stripe;
        // The grass starts below the bottom edge of the picture and runs two pixels over the foot
        // of the far boards, which are already painted, so no gap shows between them.
        pitchRect(cr, x0, -260, x1, kBoardY + 2);
        fill(cr, j % 2 == 0 ? look.grassLight : look.grassDark);
    }
    // Mowing texture: faint streaks and patches, laid in pitch space so they foreshorten too.
    for (int i = 0; i < 900; ++i) {
        double x = rng.range(-700, W / 2), y = rng.range(-200, kBoardY);
        double len = rng.range(20, 70);
        Point a = toImage(x, y), b = toImage(x + len, y + rng.range(-4, 4));
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        bool light = rng.uniform() < 0.5;
        // Streaks get thinner with distance through depthScale, to match their foreshortened
        // length.
        stroke(cr, light ? rgb(0xFFFFFF, 0.05) : rgb(0x000000, 0.05), rng.range(1.0, 2.2) * depthScale(y));
    }
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(-600, W / 2), y = rng.range(-150, H);
        Point c = toImage(x, y);
        ellipse(cr, c.x, c.y, rng.range(40, 120), rng.range(10, 30));
        fill(cr, rgb(rng.uniform() < 0.5 ? 0x000000 : 0xFFFFFF, 0.025));
    }
    // Light falls off towards the far side and the near edge.
    cairo_rectangle(cr, 0, 0, kArtW, kArtH);
    // The shade fades from 0.16 at row 200 to nothing at row 530, stays clear to row 1080 and
    // deepens to 0.18 at the bottom. The rectangle spans the whole picture, so it lies over the
    // stands too.
    fillLinear(
        cr, {0, 200}, {0, kArtH},
        {{0, rgb(0x000000, 0.16)}, {0.3, rgb(0x000000, 0.0)}, {0.8, rgb(0x000000, 0.0)}, {1, rgb(0x000000, 0.18)}});
}

void drawLines(cairo_t* cr, const Look& look) {
    const double lw = 10; // pitch units
    const double cy = H / 2;
    const Color c = look.line.alpha(0.92);
    // With the even-odd rule, an outline inside another cuts a hole in it. The box and circle
    // lines below are made this way: an outer shape, then a smaller one, then one fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Touch lines, goal line, the left half of the halfway line (its other half is the mirror's).
    pitchRect(cr, -lw / 2, -lw / 2, W / 2 + 1, lw / 2);
    pitchRect(cr, -lw / 2, H - lw / 2, W / 2 + 1, H + lw / 2);
    pitchRect(cr, -lw / 2, -lw / 2, lw / 2, H + lw / 2);
    // Draws the 5 units of the line that belong to this half plus 1 unit past the seam, so the
    // right edge is fully covered and the mirrored copy completes the line.
    pitchRect(cr, W / 2 - lw / 2, -lw / 2, W / 2 + 1, H + lw / 2);
    fill(cr, c);
    // Centre circle and spot.
    pitchCircle(cr, W / 2, cy, 250 + lw / 2, M_PI / 2, 3 * M_PI / 2);
    pitchCircle(cr, W / 2, cy, 250 - lw / 2, M_PI / 2, 3 * M_PI / 2, true);
    cairo_close_path(cr);
    fill(cr, c);
    pitchCircle(cr, W / 2, cy, 14, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    fill(cr, c);
    // Boxes, centred on the goal mouth.
    const double gy = (kPostA + kPostB) / 2;
    // The two outlines are half a line width outside and inside the nominal box. They share the
    // edge at lw / 2, so no line is drawn there, next to the goal line painted earlier.
    auto box = [&](double depth, double half) {
        pitchPath(cr, {{lw / 2, gy - half - lw / 2},
                       {depth + lw / 2, gy - half - lw / 2},
                       {depth + lw / 2, gy + half + lw / 2},
                       {lw / 2, gy + half + lw / 2}});
        pitchPath(cr, {{lw / 2, gy - half + lw / 2},
                       {lw / 2, gy + half - lw / 2},
                       {depth - lw / 2, gy + half - lw / 2},
                       {depth - lw / 2, gy - half + lw / 2}});
        fill(cr, c);
    };
    box(430, 335);
    box(160, 200);
    // Penalty spot and the arc outside the box.
    pitchCircle(cr, 320, gy, 13);
    cairo_close_path(cr);
    fill(cr, c);
    // Angle at which a circle of radius 230 round the spot at 320 crosses the box front at 430:
    // acos(110 / 230), about 61 degrees. Changing the box depth, the spot or the radius means
    // changing it here as well.
    double a = std::acos((430 - 320) / 230.0);
    // The arcs' closing chords fall at about px = 432 and 428, inside the box's front line, which
    // covers 425 to 435, so they add no separate line.
    pitchCircle(cr, 320, gy, 230 + lw / 2, -a, a);
    pitchCircle(cr, 320, gy, 230 - lw / 2, -a, a, true);
    cairo_close_path(cr);
    fill(cr, c);
    // Corner arcs.
    pitchCircle(cr, 0, 0, 45 + lw / 2, 0, M_PI / 2);
    pitchCircle(cr, 0, 0, 45 - lw / 2, 0, M_PI / 2, true);
    cairo_close_path(cr);
    pitchCircle(cr, 0, H, 45 + lw / 2, -M_PI / 2, 0);
    pitchCircle(cr, 0, H, 45 - lw / 2, -M_PI / 2, 0, true);
    cairo_close_path(cr);
    fill(cr, c);
    // The fill rule belongs to the context and would otherwise stay in force for whatever is drawn
    // next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A quad given by four corners in image space, with a mesh of n x m lines inside.
void netQuad(cairo_t* cr, Point a, Point b, Point c, Point d, int n, int m, const Color& line, const Color& fillColor) {
    polygon(cr, {a, b, c, d});
    fill(cr, fillColor);
    auto lerp = [](Point p, Point q, double t) { return Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
    // Starts at 1 and stops before n, so the outer edges are left to the posts and frame: n = 14
    // gives 13 lines.
    for (int i = 1; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        Point p = lerp(a, b, t), q = lerp(d, c, t);
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, q.x, q.y);
    }
    for (int j = 1; j < m; ++j) {
        double t = static_cast<double>(j) / m;
        Point p = lerp(a, d, t), q = lerp(b, c, t);
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, q.x, q.y);
    }
    // The mesh is stroked as one path, so the translucent lines do not grow brighter where they
    // cross.
    stroke(cr, line, 1.3);
}

// Three strokes, widest first: a grey one that leaves a 1.5 pixel rim on both sides, the white
// post, and a thin pale strip a little left of centre.
void post(cairo_t* cr, Point bottom, Point top, double width) {
    cairo_move_to(cr, bottom.x, bottom.y);
    cairo_line_to(cr, top.x, top.y);
    stroke(cr, rgb(0x9AA3AD), width + 3);
    cairo_move_to(cr, bottom.x, bottom.y);
    cairo_line_to(cr, top.x, top.y);
    stroke(cr, rgb(0xFFFFFF), width);
    cairo_move_to(cr, bottom.x - width * 0.18, bottom.y);
    cairo_line_to(cr, top.x - width * 0.18, top.y);
    stroke(cr, rgb(0xE0E6EC), width * 0.35);
}

struct GoalFrame {
    Point fa, fb, ta, tb;   // front posts: feet and tops (a near, b far)
    Point ba, bb, bta, btb; // back of the net: feet and tops
};

// The one source of the goal's geometry for the background and the overlay, which is why the two
// coincide. The near post, for example, has its foot at (170, 815) and is 195 * 0.929 = 181 pixels
// tall.
GoalFrame goalFrame() {
    GoalFrame g;
    g.fa = toImage(0, kPostA);
    g.fb = toImage(0, kPostB);
    g.ta = lift(g.fa, kGoalH * depthScale(kPostA));
    g.tb = lift(g.fb, kGoalH * depthScale(kPostB));
    g.ba = toImage(-kNetDepth, kPostA);
    g.bb = toImage(-kNetDepth, kPostB);
    g.bta = lift(g.ba, kNetBackH * depthScale(kPostA));
    g.btb = lift(g.bb, kNetBackH * depthScale(kPostB));
    return g;
}

// Paints the parts that footballers in the goal stand in front of. They exist only in the
// background; the near side, crossbar and near post are left to drawGoalFront.
void drawGoalBack(cairo_t* cr) {
    GoalFrame g = goalFrame();
    // Shadow on the grass, cast a little towards the viewer.
    polygon(cr, {g.fa, g.fb, g.bb, g.ba});
    fill(cr, rgb(0x000000, 0.16));
    Color line = rgb(0xFFFFFF, 0.55), net = rgb(0xFFFFFF, 0.10);
    netQuad(cr, g.bta, g.btb, g.bb, g.ba, 14, 6, line, net); // back
    netQuad(cr, g.tb, g.btb, g.bb, g.fb, 6, 8, line, net);   // far side
    netQuad(cr, g.ta, g.tb, g.btb, g.bta, 14, 5, line, net); // roof
    // Back frame and far post.
    cairo_move_to(cr, g.ba.x, g.ba.y);
    cairo_line_to(cr, g.bta.x, g.bta.y);
    cairo_line_to(cr, g.btb.x, g.btb.y);
    cairo_line_to(cr, g.bb.x, g.bb.y);
    stroke(cr, rgb(0xC8D0D8), 3);
    post(cr, g.fb, g.tb, 8 * depthScale(kPostB));
}

// Called for the background and again by pieceGoal, so the same near side, crossbar and near post
// also lie over the footballers at half strength. The post comes last and covers the end of the
// crossbar.
void drawGoalFront(cairo_t* cr) {
    GoalFrame g = goalFrame();
    Color line = rgb(0xFFFFFF, 0.6), net = rgb(0xFFFFFF, 0.08);
    netQuad(cr, g.ta, g.bta, g.ba, g.fa, 6, 8, line, net); // near side
    cairo_move_to(cr, g.ta.x, g.ta.y);
    cairo_line_to(cr, g.tb.x, g.tb.y);
    stroke(cr, rgb(0x9AA3AD), 11);
    cairo_move_to(cr, g.ta.x, g.ta.y);
    cairo_line_to(cr, g.tb.x, g.tb.y);
    stroke(cr, rgb(0xFFFFFF), 8);
    post(cr, g.fa, g.ta, 9 * depthScale(kPostA));
}

// Board graphics are pictures, not words: the game mirrors the right half, and a mirrored
// picture still reads while mirrored writing would not.
void boardLogo(cairo_t* cr, int kind, double h, const Color& ink) {
    // The shapes below are multiples of r round the origin, so a logo scales with its board. The
    // caller must first move the origin to the middle of the board.
    double r = h * 0.32;
    switch (kind % 5) {
    case 0: // a ball between speed stripes
        circle(cr, 0, 0, r);
        fillKeep(cr, ink);
        stroke(cr, ink.shade(-0.5), 1.5);
        star(cr, 0, 0, r * 0.45, r * 0.3, 5);
        fill(cr, ink.shade(-0.7));
        for (int s : {-1, 1})
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, s * (r * 1.6 + i * r * 0.9) - r * 0.3, -r * 0.5 + i * r * 0.3, r * 0.6, r * 0.35);
                fill(cr, ink.alpha(0.8));
            }
        break;
    case 1: // stars
        for (int i = -2; i <= 2; ++i) {
            star(cr, i * r * 2.2, 0, i == 0 ? r * 1.2 : r * 0.8, i == 0 ? r * 0.5 : r * 0.33, 5);
            fill(cr, ink);
        }
        break;
    case 2: // chevrons pointing at the middle
        for (int s : {-1, 1})
            for (int i = 0; i < 3; ++i) {
                double x = s * (r * 0.8 + i * r * 1.1);
                cairo_move_to(cr, x + s * r * 0.6, -r);
                cairo_line_to(cr, x, 0);
                cairo_line_to(cr, x + s * r * 0.6, r);
                stroke(cr, ink, r * 0.45);
            }
        break;
    case 3: // a trophy
        cairo_move_to(cr, -r, -r);
        cairo_line_to(cr, r, -r);
        cairo_curve_to(cr, r, r * 0.3, r * 0.3, r * 0.5, 0, r * 0.5);
        cairo_curve_to(cr, -r * 0.3, r * 0.5, -r, r * 0.3, -r, -r);
        fill(cr, ink);
        cairo_rectangle(cr, -r * 0.15, r * 0.4, r * 0.3, r * 0.5);
        cairo_rectangle(cr, -r * 0.6, r * 0.85, r * 1.2, r * 0.3);
        fill(cr, ink);
        for (int s : {-1, 1}) {
            cairo_arc(cr, s * r * 1.05, -r * 0.45, r * 0.4, 0, 2 * M_PI);
            stroke(cr, ink, r * 0.2);
        }
        break;
    default: // rings
        for (int i = 0; i < 3; ++i) {
            circle(cr, (i - 1) * r * 1.5, 0, r * 0.75);
            stroke(cr, ink, r * 0.28);
        }
        break;
    }
}

// a and b are the board's foot in image space and should run from left to right, since the logo is
// turned to follow that direction.
void drawBoard(cairo_t* cr, Point a, Point b, double h, const Color& base, const Color& ink, int logo) {
    Point ta = lift(a, h), tb = lift(b, h);
    polygon(cr, {a, b, tb, ta});
    fillKeep(cr, base);
    stroke(cr, base.shade(-0.45), 2);
    polygon(cr, {lift(a, h * 0.12), lift(b, h * 0.12), lift(b, h * 0.2), lift(a, h * 0.2)});
    fill(cr, base.shade(0.25).alpha(0.6));
    double len = std::hypot(b.x - a.x, b.y - a.y);
    // Boards shorter than 60 pixels keep their colour but get no logo, as with the 40-unit remnant
    // at the near end of drawEndBoards.
    if (len < 60)
        return;
    Saved s(cr);
    cairo_translate(cr, (a.x + b.x) / 2, (a.y + b.y) / 2 - h * 0.55);
    cairo_rotate(cr, std::atan2(b.y - a.y, b.x - a.x));
    boardLogo(cr, logo, h, ink);
}

void drawStands(cairo_t* cr, const Look& look, Rng& rng) {
    // With kBoardY = 940 the boards' foot is at row 210 and their top at row 164, which leaves the
    // four tiers 34 pixels each below row 28.
    double boardBottom = toImage(0, kBoardY).y;
    double top = boardBottom - kBoardH;
    // Sky and roof.
    cairo_rectangle(cr, 0, 0, kArtW, top);
    fillLinear(cr, {0, 0}, {0, top}, look.sky);
    // Tiers of the far stand, nearest (lowest) first drawn last.
    const int tiers = 4;
    const double tierH = (top - 28) / tiers;
    // t counts down the picture, so the lowest tier is painted first and tier 0 last. The extra
    // pixel of height closes the seam with the tier below.
    for (int t = tiers - 1; t >= 0; --t) {
        double y0 = 28 + t * tierH;
        cairo_rectangle(cr, 0, y0, kArtW, tierH + 1);
        fillLinear(cr, {0, y0}, {0, y0 + tierH}, {{0, look.standA}, {1, look.standB}});
        cairo_rectangle(cr, 0, y0 + tierH - 6, kArtW, 6);
        fill(cr, look.seat.shade(-0.2));
        // Heads grow from 4.2 in the top tier to 5.7 in the lowest, which makes the lower rows
        // look nearer.
        double r = 4.2 + t * 0.5;
        for (int row = 0; row < 2; ++row) {
            double y = y0 + tierH * (0.42 + row * 0.36);
            for (double x = rng.range(0, 8); x < kArtW + 10; x += r * 2.3 + rng.range(0, 3)) {
                // Skipping leaves an empty place: the loop's step still moves x on, so the
                // neighbours do not close up.
                if (rng.uniform() > look.crowdDensity)
                    continue;
                Color shirt = look.crowd[rng.below(static_cast<int>(look.crowd.size()))];
                double jx = x + rng.range(-1.5, 1.5), jy = y + rng.range(-2, 2);
                bool armsUp = rng.uniform() < 0.18;
                ellipse(cr, jx, jy + r * 1.6, r * 1.15, r * 1.2);
                fill(cr, shirt.shade(-0.15));
                if (armsUp) {
                    cairo_move_to(cr, jx - r, jy + r);
                    cairo_line_to(cr, jx - r * 1.6, jy - r * 1.4);
                    cairo_move_to(cr, jx + r, jy + r);
                    cairo_line_to(cr, jx + r * 1.6, jy - r * 1.4);
                    stroke(cr, shirt.shade(-0.15), r * 0.6);
                }
                uint32_t skins[] = {0xF1C27D, 0xE0AC69, 0xC68642, 0x8D5524, 0xFFDBAC};
                // The bound of 5 in the next fill is the length of skins, and both must change
                // together.
                circle(cr, jx, jy, r);
                fill(cr, rgb(skins[rng.below(5)]).shade(look.floodlights ? -0.25 : -0.05));
            }
        }
        // A dark veil over the finished tier, from 0.05 on the lowest to 0.20 on the top one, so
        // the crowd fades under the roof.
        cairo_rectangle(cr, 0, y0, kArtW, tierH);
        fill(cr, rgb(0x000000, 0.05 * (tiers - t)));
    }
    // Roof edge with its shadow.
    cairo_rectangle(cr, 0, 0, kArtW, 30);
    fillLinear(cr, {0, 0}, {0, 30}, {{0, look.roof.shade(-0.15)}, {1, look.roof}});
    cairo_rectangle(cr, 0, 30, kArtW, 18);
    fillLinear(cr, {0, 30}, {0, 48}, {{0, rgb(0x000000, 0.35)}, {1, rgb(0x000000, 0)}});
    for (double x = 60; x < kArtW; x += 240) {
        cairo_rectangle(cr, x, 0, 10, 30);
        fill(cr, look.roof.shade(-0.3));
    }
    // Far advertising boards, along the far touch line.
    int i = 0;
    // Boards are laid leftwards from the seam, so a whole board ends exactly there and meets its
    // own mirror image in the same colour.
    for (double x = kArtW; x > -200; x -= 300, ++i) {
        Point a{x - 300, boardBottom}, b{x, boardBottom};
        drawBoard(cr, a, b, kBoardH, i % 2 ? look.board1 : look.board2, look.boardText, i);
    }
}

// Boards behind the goal, on a pitch line beyond the net.
void drawEndBoards(cairo_t* cr, const Look& look) {
    const double x = -190;
    int i = 0;
    // Goes from the far end to the near one, so nearer boards overlap those behind. The steps
    // start at 940, 640, 340, 40 and -260, and the last is cut short at -300.
    for (double y = kBoardY; y > -300; y -= 300, ++i) {
        Point a = toImage(x, y), b = toImage(x, std::max(y - 300, -300.0));
        double h = kBoardH * 1.15 * depthScale(y);
        // Everything behind the boards is the end stand's wall.
        polygon(cr, {{0, a.y}, {a.x, a.y}, {b.x, b.y}, {0, b.y}});
        fill(cr, look.standB.shade(-0.2));
        // b comes first because it is the nearer end, which lies further left in the picture.
        // Swapping them would turn the logo by half a turn.
        drawBoard(cr, b, a, h, i % 2 ? look.board1 : look.board2, look.boardText, i + 2);
    }
}

void drawFloodlightGlow(cairo_t* cr) {
    // The same two x positions are used in pieceRays, so at night the beams start at these lamps.
    // Move both together.
    for (double x : {260.0, 1250.0}) {
        glow(cr, x, 14, 120, rgb(0xFFFFFF, 0.9));
        for (int i = 0; i < 4; ++i) {
            circle(cr, x - 24 + i * 16, 14, 5);
            fill(cr, rgb(0xFFFFFF));
        }
    }
}

void drawBackground(Canvas& c, const Look& look) {
    cairo_t* cr = c.cr();
    // One sequence serves the stands and then the grass, so drawing one more or one fewer random
    // number in drawStands also changes the mowing texture.
    Rng rng("scene-" + look.id);
    drawStands(cr, look, rng);
    if (look.floodlights)
        drawFloodlightGlow(cr);
    drawGrass(cr, look, rng);
    // Must follow the grass, because the wall polygons cover the turf that drawGrass laid out to
    // the left edge.
    drawEndBoards(cr, look);
    drawLines(cr, look);
    drawGoalBack(cr);
    drawGoalFront(cr);
    if (look.snow) {
        // Snow heaped along the boards and the near edge.
        Rng flakes("snow-banks");
        for (int i = 0; i < 260; ++i) {
            // The heaps stay off the playing area: either from 20 units beyond the far touch line
            // up to the boards, or at least 60 units in front of the near one.
            double x = flakes.range(-250, W / 2),
                   y = flakes.uniform() < 0.5 ? flakes.range(H + 20, kBoardY) : flakes.range(-250, -60);
            Point p = toImage(x, y);
            ellipse(cr, p.x, p.y, flakes.range(20, 60) * depthScale(y), flakes.range(5, 12) * depthScale(y));
            fill(cr, rgb(0xFFFFFF, flakes.range(0.5, 0.9)));
        }
    }
    // Comes last so that the tint also covers lines, goal and snow.
    if (look.ambient.a > 0) {
        cairo_rectangle(cr, 0, 0, kArtW, kArtH);
        fill(cr, look.ambient);
    }
}

// ---- foreground pieces: drawn at half size over the full half ----

using PieceFn = std::function<void(cairo_t*, const Look&)>;

void pieceGoal(cairo_t* cr, const Look&) {
    drawGoalFront(cr);
}

void pieceFlag(cairo_t* cr, const Look&) {
    // The near corner of the pitch, (90, 1150) in the picture. The pole is a plain 150 pixels,
    // without depthScale.
    Point foot = toImage(0, 0);
    Point top = lift(foot, 150);
    cairo_move_to(cr, foot.x, foot.y);
    cairo_line_to(cr, top.x, top.y);
    stroke(cr, rgb(0xFFFFFF), 6);
    cairo_move_to(cr, top.x + 2, top.y);
    cairo_curve_to(cr, top.x + 30, top.y - 8, top.x + 50, top.y + 14, top.x + 74, top.y + 6);
    cairo_line_to(cr, top.x + 66, top.y + 48);
    cairo_curve_to(cr, top.x + 44, top.y + 54, top.x + 26, top.y + 36, top.x + 2, top.y + 44);
    cairo_close_path(cr);
    fillKeep(cr, rgb(0xFFD21F));
    stroke(cr, rgb(0xB8860B), 2);
    ellipse(cr, foot.x, foot.y, 16, 5);
    fill(cr, rgb(0x000000, 0.35));
}

void pieceHaze(cairo_t* cr, const Look& look) {
    Color warm = look.id == "002" ? rgb(0xFFB36B, 0.55) : rgb(0xFFF8E0, 0.45);
    glow(cr, 120, 40, 700, warm);
}

void pieceRoofShadow(cairo_t* cr, const Look&) {
    cairo_rectangle(cr, 0, 0, kArtW, 420);
    fillLinear(cr, {0, 0}, {0, 420}, {{0, rgb(0x000000, 0.55)}, {0.45, rgb(0x000000, 0.2)}, {1, rgb(0x000000, 0)}});
}

void pieceVignette(cairo_t* cr, const Look&) {
    cairo_rectangle(cr, 0, 0, kArtW, kArtH);
    // The centre (1350, 715) is 450 pixels from the seam, inside the clear radius of 500, so the
    // middle of the joined picture stays bright while the outer corners darken.
    fillRadial(cr, {kArtW * 0.75, kArtH * 0.55}, 500, 1500,
               {{0, rgb(0x000000, 0)}, {0.7, rgb(0x000000, 0.15)}, {1, rgb(0x000000, 0.5)}});
}

void pieceNearCrowd(cairo_t* cr, const Look& look) {
    Rng rng("near-crowd-" + look.id);
    for (double x = -20; x < kArtW + 40; x += rng.range(38, 60)) {
        double r = rng.range(26, 34);
        // The base line is at or just below the bottom edge, so little more than heads and a few
        // raised arms reach into the picture.
        double y = kArtH + rng.range(0, 14);
        ellipse(cr, x, y + r * 1.6, r * 1.4, r * 1.3);
        fill(cr, rgb(0x101018, 0.95));
        circle(cr, x, y - r * 0.2, r);
        fill(cr, rgb(0x101018, 0.95));
        if (rng.uniform() < 0.2) {
            cairo_move_to(cr, x + r * 0.6, y);
            cairo_line_to(cr, x + r * 1.2, y - r * 2.4);
            stroke(cr, rgb(0x101018, 0.95), r * 0.5);
        }
    }
}

void pieceRays(cairo_t* cr, const Look& look) {
    Color c = look.id == "003" ? rgb(0xE8F4FF, 0.28) : rgb(0xFFD9A0, 0.3);
    for (double x : {260.0, 1250.0}) {
        for (int i = -2; i <= 2; ++i) {
            // The beams land at offsets of -160, 10, 180, 350 and 520 pixels. Each is 180 wide at
            // the bottom against a spacing of 170, so neighbours just overlap. They fade to
            // nothing at the lower edge.
            double spread = 180 + i * 170;
            cairo_move_to(cr, x - 14, 10);
            cairo_line_to(cr, x + 14, 10);
            cairo_line_to(cr, x + spread + 90, kArtH);
            cairo_line_to(cr, x + spread - 90, kArtH);
            cairo_close_path(cr);
            fillLinear(cr, {0, 0}, {0, kArtH}, {{0, c}, {1, c.alpha(0)}});
        }
    }
}

void pieceSnow(cairo_t* cr, const Look&) {
    Rng rng("snowfall");
    for (int i = 0; i < 700; ++i) {
        double x = rng.range(0, kArtW), y = rng.range(0, kArtH), r = rng.range(2, 7);
        glow(cr, x, y, r * 1.8, rgb(0xFFFFFF, 0.9));
    }
}

// The order matters: drawPitchScenes numbers the frames by position, so inserting a piece in the
// middle renames those after it.
std::vector<PieceFn> piecesFor(int scene) {
    switch (scene) {
    case 1:
        return {pieceGoal, pieceFlag, pieceHaze, pieceRoofShadow, pieceVignette, pieceNearCrowd};
    case 2:
        return {pieceGoal, pieceFlag, pieceHaze, pieceRoofShadow, pieceVignette, pieceRays};
    case 3:
        return {pieceGoal, pieceRays, pieceVignette};
    default:
        return {pieceGoal, pieceSnow};
    }
}

// The whole pitch as the match shows it: the half, its mirror, the pieces at half strength.
Canvas wholePitch(const Canvas& bg, const Look& look, const std::vector<PieceFn>& pieces) {
    Canvas whole(kArtW, kArtH / 2);
    cairo_t* cr = whole.cr();
    cairo_scale(cr, 0.5, 0.5);
    for (int side = 0; side < 2; ++side) {
        Saved s(cr);
        if (side == 1) {
            // Together with the flip this maps x to 3600 - x. The seam at 1800 stays in place and
            // the copy fills the right half.
            cairo_translate(cr, 2 * kArtW, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_set_source_surface(cr, bg.surface(), 0, 0);
        cairo_paint(cr);
        for (const auto& piece : pieces) {
            Canvas p(kArtW, kArtH);
            piece(p.cr(), look);
            cairo_set_source_surface(cr, p.surface(), 0, 0);
            // Half opacity is applied to the finished piece as a whole, so overlapping shapes
            // within it are not blended with each other at half strength.
            cairo_paint_with_alpha(cr, 0.5);
        }
    }
    return whole;
}

// A moment of a match near the red goal, at the camera's largest zoom: footballers drawn at the
// game's sprite scale and depth, so their size against the pitch can be judged.
Canvas matchMock(const Canvas& bg, const Look& look, const std::vector<PieceFn>& pieces) {
    Canvas view(kArtW, kArtH);
    cairo_t* cr = view.cr();
    cairo_set_source_surface(cr, bg.surface(), 0, 0);
    cairo_paint(cr);
    struct Player {
        const char* body;
        const char* head;
        double x, y;
        const char* move;
        double frame;
        bool left;
    };
    std::vector<Player> players = {
        {"01", "01", 40, 480, "man-sm-d", 6, false}, {"01", "01", 700, 300, "man-p", 3, false},
        {"03", "03", 980, 620, "man-p", 8, false},   {"01", "01", 1250, 430, "man-dt", 10, false},
        {"02", "08", 560, 520, "man-p", 5, true},    {"02", "14", 1100, 200, "man-sw1", 20, true},
        {"02", "16", 1450, 700, "man-p", 1, true},
    };
    // A larger y is further away, so the far footballers are drawn first and the nearer ones cover
    // them.
    std::sort(players.begin(), players.end(), [](const Player& a, const Player& b) { return a.y > b.y; });
    for (const auto& p : players) {
        Point feet = toImage(p.x, p.y);
        double s = 1.6129 * depthScale(p.y);
        // Picks out one footballer by body and exact x to get the yellow ring. Moving him in the
        // list above means changing 1250 here too.
        if (std::string(p.body) == "01" && p.x == 1250) {
            Saved sv(cr);
            cairo_translate(cr, feet.x, feet.y);
            // Flattens the circle of radius 62 to an ellipse of about 48 by 24 pixels, as if it
            // lay on the grass. Saved confines the scaling to the ring.
            cairo_scale(cr, 0.6 * 1.3, 0.3 * 1.3);
            circle(cr, 0, 0, 62);
            stroke(cr, rgb(0xFFEB3B, 0.9), 7);
        }
        ellipse(cr, feet.x, feet.y, 35 * depthScale(p.y), 13 * depthScale(p.y));
        fill(cr, rgb(0x000000, 0.35));
        Armature arm = playerArmature(p.body);
        // The size is passed as s; the 1 in the placement has no effect, as drawFigure ignores
        // where.scale.
        drawFigure(cr, p.body, p.head, arm.findMovement(p.move), p.frame, {feet.x, feet.y, 1, p.left}, s);
    }
    Point ball = toImage(1310, 420);
    ellipse(cr, ball.x, ball.y, 18, 7);
    fill(cr, rgb(0x000000, 0.35));
    // 35.5 * 0.4787 is about 17, half of the 34 passed as the size, so the ball is raised off its
    // ground point by that much.
    iconBall(cr, ball.x, ball.y - 35.5 * 0.4787, 34);
    for (const auto& piece : pieces) {
        Canvas p(kArtW, kArtH);
        piece(p.cr(), look);
        cairo_set_source_surface(cr, p.surface(), 0, 0);
        cairo_paint_with_alpha(cr, 0.5);
    }
    // The window: 1280 x 720 at zoom 0.8, from the left edge.
    Canvas shot(1280, 720);
    cairo_scale(shot.cr(), 0.8, 0.8);
    // The window shows 720 / 0.8 = 900 rows of the 1300. Of the 400 left over, 60 percent is cut
    // from the top, so it covers rows 240 to 1140 and columns 0 to 1600.
    cairo_set_source_surface(shot.cr(), view.surface(), 0, -(kArtH - 720 / 0.8) * 0.6);
    cairo_paint(shot.cr());
    return shot;
}

} // namespace

// For each scene, writes the background as a JPEG, then the foreground pieces as one sheet. The
// same piece functions are run again at full size for the previews.
void drawPitchScenes(const Job& job) {
    for (int scene = 1; scene <= 4; ++scene) {
        Look look = lookFor(scene);
        Canvas bg(kArtW, kArtH);
        drawBackground(bg, look);
        job.out.jpg("scenes/" + look.id + "/s" + look.id + "_bg.jpg", bg, 88);

        Sheet sheet("scenes/" + look.id + "/s" + look.id + ".plist");
        auto pieces = piecesFor(scene);
        for (size_t i = 0; i < pieces.size(); ++i) {
            Canvas piece(kArtW / 2, kArtH / 2);
            // The pieces draw in full 1800 x 1300 coordinates, so this scale is what fits them on
            // the 900 x 650 canvas.
            cairo_scale(piece.cr(), 0.5, 0.5);
            pieces[i](piece.cr(), look);
            char name[32];
            std::snprintf(name, sizeof name, "s%s_%02d.png", look.id.c_str(), static_cast<int>(i + 1));
            // The canvas is handed over to the sheet here and must not be used afterwards.
            sheet.add(name, std::move(piece));
        }
        sheet.write(job.out);

        // Previews are made only when a folder was given, and only for the first scene.
        if (job.previews && scene == 1) {
            std::filesystem::create_directories(*job.previews);
            Output previews(*job.previews);
            previews.jpg("pitch.jpg", wholePitch(bg, look, pieces), 85);
            previews.jpg("match.jpg", matchMock(bg, look, pieces), 88);
        }
    }
}

} // namespace assetgen
