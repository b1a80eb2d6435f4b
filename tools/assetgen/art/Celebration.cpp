// The goal celebration: six cheerleaders (armature goal_cele) who dance in, wait with their
// pompoms down until all are ready ("readyToHandsUp") and then throw their hands up; the big score
// digits; the star burst. Also the reward chest that hands out acts after a match.

#include "assetgen/Armature.h"
#include "assetgen/BitmapFont.h"
#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Fx.h"
#include "assetgen/art/Icons.h"

#include <cmath>
#include <string>
#include <vector>

namespace assetgen {

namespace {

using fx::name;

// Shared by the separate part pictures, so limbs that overlap at a joint match in colour.
const Color kSkin = rgb(0xF3C6A0), kSkinLine = rgb(0x8D5524), kRed = rgb(0xE53935), kWhite = rgb(0xFFFFFF),
            kHair = rgb(0xFFB300), kPom = rgb(0xFFD54F);

// Leaves a path for a limb that tapers from w0 at the top to w1 at the bottom; the caller fills
// and strokes it. The lower end is a half circle, so it reaches w1 / 2 past bottom: the forearm's
// 54 with w1 = 14 ends at 61.
void tube(cairo_t* cr, double cx, double top, double bottom, double w0, double w1) {
    cairo_move_to(cr, cx - w0 / 2, top);
    cairo_line_to(cr, cx + w0 / 2, top);
    cairo_line_to(cr, cx + w1 / 2, bottom);
    cairo_arc(cr, cx, bottom, w1 / 2, 0, M_PI);
    cairo_line_to(cr, cx - w0 / 2, top);
    cairo_arc_negative(cr, cx, top, w0 / 2, M_PI, 0);
    cairo_close_path(cr);
}

// The dancer faces the viewer. Parts are drawn for the largest pair (scale 1): about 430 points tall.
Sheet dancerSheet() {
    // Each part is a frame of its own and is painted back to front. Most shapes are filled with
    // the path kept and then stroked, which puts the outline over the edge of the fill.
    Sheet s("GoalCelebrate/celebrate.plist");
    s.add("cele-head.png", picture(112, 124, [](cairo_t* cr, double w, double) {
              double cx = w / 2, cy = 66;
              // Hair behind, face, fringe, bow.
              ellipse(cr, cx, cy - 4, 50, 54);
              // Half of the outline falls outside the ellipse: its top edge is at 62 - 54 = 8, so
              // the ink starts at 6.5 and stays inside the picture.
              fillKeep(cr, kHair);
              stroke(cr, kHair.shade(-0.5), 3);
              ellipse(cr, cx, cy + 6, 40, 44);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 3);
              cairo_move_to(cr, cx - 44, cy - 6);
              cairo_curve_to(cr, cx - 40, cy - 52, cx + 40, cy - 52, cx + 44, cy - 6);
              cairo_curve_to(cr, cx + 24, cy - 24, cx - 6, cy - 26, cx - 44, cy - 6);
              fillKeep(cr, kHair);
              stroke(cr, kHair.shade(-0.5), 3);
              // s mirrors the eyes and cheeks about the centre, eyes at x 41 and 71. The white
              // highlight is shifted by +2 on both sides and is not mirrored, so both eyes catch
              // the light from the same direction.
              for (int s : {-1, 1}) {
                  ellipse(cr, cx + s * 15, cy + 8, 6, 8);
                  fill(cr, rgb(0x3E2723));
                  circle(cr, cx + s * 15 + 2, cy + 5, 2.2);
                  fill(cr, rgb(0xFFFFFF));
                  ellipse(cr, cx + s * 26, cy + 22, 7, 4);
                  fill(cr, rgb(0xFF8A80, 0.6));
              }
              cairo_move_to(cr, cx - 12, cy + 26);
              cairo_curve_to(cr, cx - 6, cy + 36, cx + 6, cy + 36, cx + 12, cy + 26);
              cairo_close_path(cr);
              fillKeep(cr, rgb(0xC62828));
              stroke(cr, kSkinLine, 2);
              // The two triangles of the bow meet in a point at (56, 20); the knot is painted
              // afterwards at that point and hides the join.
              for (int s : {-1, 1}) {
                  polygon(cr, {{cx, cy - 46}, {cx + s * 26, cy - 60}, {cx + s * 26, cy - 34}});
                  fillKeep(cr, kRed);
                  stroke(cr, kRed.shade(-0.5), 2.5);
              }
              circle(cr, cx, cy - 46, 7);
              fill(cr, kRed.shade(-0.2));
          }));
    s.add("cele-tail.png", picture(60, 110, [](cairo_t* cr, double w, double) {
              cairo_move_to(cr, w / 2 - 14, 6);
              cairo_curve_to(cr, w / 2 - 26, 40, w / 2 - 10, 80, w / 2 + 4, 104);
              cairo_curve_to(cr, w / 2 + 20, 80, w / 2 + 22, 40, w / 2 + 14, 6);
              cairo_close_path(cr);
              fillKeep(cr, kHair);
              stroke(cr, kHair.shade(-0.5), 3);
          }));
    s.add("cele-torso.png", picture(92, 120, [](cairo_t* cr, double w, double h) {
              double cx = w / 2;
              // The neck goes first so the shirt covers its lower part: the neckline curve dips
              // from 18 to 12 at the centre, while the neck runs down to 20.
              roundedRect(cr, cx - 9, 0, 18, 20, 6);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 2.5);
              cairo_move_to(cr, cx - 38, 18);
              cairo_curve_to(cr, cx - 16, 10, cx + 16, 10, cx + 38, 18);
              cairo_curve_to(cr, cx + 36, 60, cx + 26, 90, cx + 28, h - 4);
              cairo_line_to(cr, cx - 28, h - 4);
              cairo_curve_to(cr, cx - 26, 90, cx - 36, 60, cx - 38, 18);
              cairo_close_path(cr);
              fillKeep(cr, kRed);
              {
                  // Keeps the sash and the shading inside the shirt. cairo_clip_preserve leaves
                  // the shirt outline as the current path, so it has to be dropped before the sash
                  // is added, or the white fill would take in the whole shirt.
                  Saved clip(cr);
                  cairo_clip_preserve(cr);
                  cairo_new_path(cr);
                  polygon(cr, {{cx - 40, 30}, {cx + 40, 56}, {cx + 40, 70}, {cx - 40, 44}});
                  fill(cr, kWhite);
                  cairo_rectangle(cr, 0, 0, w, h);
                  // Translucent dark, light, dark from left to right over the red and the sash,
                  // which makes the flat shape look round.
                  fillLinear(cr, {0, 0}, {w, 0},
                             {{0, rgb(0x000000, 0.2)}, {0.5, rgb(0xFFFFFF, 0.1)}, {1, rgb(0x000000, 0.25)}});
              }
              stroke(cr, kRed.shade(-0.55), 3);
              star(cr, cx - 14, 48, 11, 5, 5);
              fill(cr, rgb(0xFFEB3B));
          }));
    s.add("cele-skirt.png", picture(120, 62, [](cairo_t* cr, double w, double h) {
              double cx = w / 2;
              // The outline goes along the waist from left to right and then back along the hem
              // from right to left, so its edges do not cross. Hem points are 14 apart from x 116
              // to x 4 and alternate between 2 and 12 above the lower edge, which gives the
              // zigzag.
              std::vector<Point> pts = {{cx - 30, 2}, {cx + 30, 2}};
              for (int i = 0; i <= 8; ++i)
                  pts.push_back({cx + 56 - i * 14, h - (i % 2 ? 12 : 2)});
              polygon(cr, pts);
              fillKeep(cr, kWhite);
              stroke(cr, rgb(0x9E9E9E), 3);
              // The pleats fan out: their upper ends are 15 apart, from x 38 to 83, and their
              // lower ends 28 apart, from x 18 to 102.
              for (int i = 0; i < 4; ++i) {
                  cairo_move_to(cr, cx - 22 + i * 15, 6);
                  cairo_line_to(cr, cx - 42 + i * 28, h - 6);
                  stroke(cr, kRed, 5);
              }
          }));
    // One picture serves both arms, as the leg pictures serve both legs, so the art has to be
    // symmetrical about its vertical centre line. The red sleeve is painted last and covers the
    // upper part of the skin.
    s.add("cele-arm-u.png", picture(28, 72, [](cairo_t* cr, double w, double) {
              tube(cr, w / 2, 10, 62, 20, 16);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 2.5);
              tube(cr, w / 2, 10, 20, 24, 22);
              fillKeep(cr, kRed);
              stroke(cr, kRed.shade(-0.55), 2.5);
          }));
    s.add("cele-arm-l.png", picture(80, 112, [](cairo_t* cr, double w, double) {
              tube(cr, w / 2, 8, 54, 16, 14);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 2.5);
              // The pompom in the hand.
              Rng rng("pompom");
              // Strands run from the hand at (40, 78) in random directions, 8 to 32 long. The
              // fixed seed gives the same pompom on each run. Every third strand is red, 14 of the
              // 40.
              for (int i = 0; i < 40; ++i) {
                  double a = rng.range(0, 2 * M_PI), d = rng.range(8, 32);
                  cairo_move_to(cr, w / 2, 78);
                  cairo_line_to(cr, w / 2 + std::cos(a) * d, 78 + std::sin(a) * d);
                  stroke(cr, i % 3 ? kPom : kRed, 5);
              }
          }));
    s.add("cele-leg-u.png", picture(36, 84, [](cairo_t* cr, double w, double) {
              tube(cr, w / 2, 10, 74, 28, 22);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 2.5);
          }));
    s.add("cele-leg-l.png", picture(44, 96, [](cairo_t* cr, double w, double) {
              tube(cr, w / 2, 8, 66, 22, 18);
              fillKeep(cr, kSkin);
              stroke(cr, kSkinLine, 2.5);
              // The sock covers the end of the shin, and the shoe, painted after it, covers the
              // sock from y 75 down.
              roundedRect(cr, w / 2 - 14, 50, 28, 30, 8);
              fillKeep(cr, kWhite);
              stroke(cr, rgb(0x9E9E9E), 2.5);
              ellipse(cr, w / 2, 84, 18, 9);
              fillKeep(cr, kRed);
              stroke(cr, kRed.shade(-0.55), 2.5);
          }));
    return s;
}

// An offset that only turns a bone, in degrees; the other fields keep their defaults.
Offset r(double deg) {
    Offset o;
    o.rotation = deg;
    return o;
}

Offset xyr(double x, double y, double deg = 0) {
    Offset o;
    o.x = x;
    o.y = y;
    o.rotation = deg;
    return o;
}

// Builds the skeleton from parent to child, then one looping movement from key poses. Bone
// positions are relative to the parent, so with no rotation the left elbow is at 168 + 0 + 100 -
// 54 = 214 above the origin.
Armature dancer() {
    Armature a;
    a.name = "goal_cele";
    auto add = [&](const char* n, const char* parent, double x, double y, int z, const char* frame, double px,
                   double py) {
        Bone b;
        b.name = n;
        b.parent = parent;
        b.x = x;
        b.y = y;
        b.z = z;
        // A bone without a frame gets display index -1 and an empty list. The root is the one such
        // bone; it only carries the others.
        if (frame) {
            b.displays.push_back({frame, px, py});
            b.display = 0;
        } else {
            b.display = -1;
        }
        a.bones.push_back(b);
    };
    // Heights in points; the feet are at the origin. Left and right are the viewer's.
    add("root", "", 0, 0, 0, nullptr, 0, 0);
    add("hips", "root", 0, 168, 5, "cele-skirt.png", 0.5, 0.75);
    add("torso", "hips", 0, 0, 4, "cele-torso.png", 0.5, 0.04);
    add("tail", "torso", 0, 150, 1, "cele-tail.png", 0.5, 0.95);
    add("head", "torso", 0, 110, 9, "cele-head.png", 0.5, 0.04);
    // The last two numbers are the joint's place as fractions of the picture, the second counted
    // from the bottom: 0.9 of 84 is 75.6, which is 8.4 below the top edge, next to the limb's
    // upper end at 10. Changing a part's size or its tube means adjusting these fractions, or the
    // limb swings about the wrong point.
    add("leg_l_u", "hips", -18, 0, 2, "cele-leg-u.png", 0.5, 0.9);
    add("leg_l_l", "leg_l_u", 0, -64, 2, "cele-leg-l.png", 0.5, 0.92);
    add("leg_r_u", "hips", 18, 0, 2, "cele-leg-u.png", 0.5, 0.9);
    add("leg_r_l", "leg_r_u", 0, -64, 2, "cele-leg-l.png", 0.5, 0.92);
    add("arm_l_u", "torso", -36, 100, 6, "cele-arm-u.png", 0.5, 0.88);
    add("arm_l_l", "arm_l_u", 0, -54, 7, "cele-arm-l.png", 0.5, 0.93);
    add("arm_r_u", "torso", 36, 100, 6, "cele-arm-u.png", 0.5, 0.88);
    add("arm_r_l", "arm_r_u", 0, -54, 7, "cele-arm-l.png", 0.5, 0.93);

    // Repeats the thirteen names given to add above and is passed with each key pose.
    const std::vector<std::string> all = {"root",    "hips",    "torso",   "tail",    "head",    "leg_l_u", "leg_l_l",
                                          "leg_r_u", "leg_r_l", "arm_l_u", "arm_l_l", "arm_r_u", "arm_r_l"};
    Movement m;
    // drawCelebration looks the movement up by this name for its preview.
    m.name = "Animation1";
    m.fps = 24;
    m.frames = 84; // 3.5 s: long enough that the event does not come round again before the layer leaves
    m.loop = true;
    // Arms and legs hang from their joints: clockwise (positive) turns a hanging limb towards the
    // viewer's left, so the left arm opens with positive values and the right arm with negative.
    Pose ready = {{"arm_l_u", r(18)}, {"arm_l_l", r(-20)}, {"arm_r_u", r(-18)},
                  {"arm_r_l", r(20)}, {"leg_l_u", r(4)},   {"leg_r_u", r(-4)}};
    // Each later pose starts as a copy and overrides single bones, so sway keeps the arms and legs
    // of ready and changes hips, head and tail.
    Pose sway = ready;
    sway["hips"] = xyr(4, -3, 3);
    sway["head"] = r(-6);
    sway["tail"] = r(8);
    Pose sway2 = ready;
    sway2["hips"] = xyr(-4, -3, -3);
    sway2["head"] = r(6);
    sway2["tail"] = r(-8);
    // A hanging arm turned by 150 degrees points up, 30 degrees short of vertical. The forearm's
    // 10 adds to its parent's turn and brings it to 160.
    Pose up = {{"arm_l_u", r(150)}, {"arm_l_l", r(10)}, {"arm_r_u", r(-150)}, {"arm_r_l", r(-10)},
               {"leg_l_u", r(8)},   {"leg_r_u", r(-8)}, {"hips", xyr(0, 6)},  {"head", r(0)}};
    // shakeA and shakeB mirror each other: the left arm is at 160 and then 135, the right at -135
    // and then -160. Alternating them waves the pompoms from side to side.
    Pose shakeA = up;
    shakeA["arm_l_u"] = r(160);
    shakeA["arm_r_u"] = r(-135);
    shakeA["hips"] = xyr(5, 2, 4);
    shakeA["tail"] = r(10);
    Pose shakeB = up;
    shakeB["arm_l_u"] = r(135);
    shakeB["arm_r_u"] = r(-160);
    shakeB["hips"] = xyr(-5, 2, -4);
    shakeB["tail"] = r(-10);
    // Keeps the raised arms and the tail of shakeA but replaces its hips. The shin turns back by
    // 40 against the thigh's -60, so the lower leg ends at -20 overall.
    Pose kick = shakeA;
    kick["leg_r_u"] = r(-60);
    kick["leg_r_l"] = r(40);
    kick["hips"] = xyr(-6, 0, -6);
    Pose kick2 = shakeB;
    kick2["leg_l_u"] = r(60);
    kick2["leg_l_l"] = r(-40);
    kick2["hips"] = xyr(6, 0, 6);
    // The first and last keys hold the same pose, at 0 and at the movement's length of 84, so the
    // loop closes without a jump.
    m.pose(0, ready, all);
    m.pose(6, sway, all);
    m.pose(12, ready, all);
    m.pose(20, up, all);
    m.pose(26, shakeA, all);
    m.pose(32, shakeB, all);
    m.pose(38, kick, all);
    m.pose(44, shakeB, all);
    m.pose(50, kick2, all);
    m.pose(56, shakeA, all);
    m.pose(62, up, all);
    m.pose(70, sway2, all);
    m.pose(78, sway, all);
    m.pose(84, ready, all);
    // Comes at 12 / 24 = 0.5 s, on the key where the arms are back in the ready pose and before
    // they rise towards the key at 20. Moving that key means moving the event with it.
    m.events.push_back({12, "readyToHandsUp"});
    // push_back stores a copy, so the keys and events have to be complete by now.
    a.movements.push_back(m);
    return a;
}

void digits(Output& out) {
    Sheet s("GoalCelebrate/goal_cele_res.plist");
    TextStyle st = labelStyle(110, rgb(0xFFFFFF), rgb(0x0D2A5C));
    st.outline = 12;
    st.shadow = 6;
    st.gradient = {{0, rgb(0xFFFFFF)}, {0.55, rgb(0xFFF59D)}, {1, rgb(0xFFB300)}};
    // The ten digits share one frame size whatever the width of their ink, and drawText centres
    // the ink, so one digit can replace another without moving its neighbours.
    for (int d = 0; d <= 9; ++d)
        s.add(std::to_string(d) + ".png", picture(96, 124, [&, d](cairo_t* cr, double w, double h) {
                  drawText(cr, std::to_string(d), w / 2, h / 2 - 2, st);
              }));
    // Narrower than a digit but equally tall, so the colon lines up with the digits when frames
    // are set side by side.
    s.add("mh.png",
          picture(44, 124, [&](cairo_t* cr, double w, double h) { drawText(cr, ":", w / 2, h / 2 - 4, st); }));
    s.write(out);
}

void particles(Output& out) {
    // The star is plain white; its colours come from startColor and endColor in the document
    // below.
    out.png("GoalCelebrate/goal_p_star.png", picture(32, 32, [](cairo_t* cr, double w, double h) {
                glow(cr, w / 2, h / 2, 16, rgb(0xFFFFFF, 0.6));
                star(cr, w / 2, h / 2, 14, 5.5, 5);
                fill(cr, rgb(0xFFFFFF));
            }));
    Json::Value doc = document("kb-particles");
    // Must stay the same name as the picture written just above.
    doc["texture"] = "GoalCelebrate/goal_p_star.png";
    doc["count"] = 60;
    doc["duration"] = 0.15;
    // Writes the two numbers in the order given, without sorting: angle becomes [90, 70] and
    // gravity [0, -380].
    auto pair = [](double a, double b) {
        Json::Value v(Json::arrayValue);
        v.append(a);
        v.append(b);
        return v;
    };
    // Components run from 0 to 255 with alpha last. The end colour has alpha 0, so it is fully
    // transparent.
    auto color = [](int r, int g, int b, int a) {
        Json::Value v(Json::arrayValue);
        for (int c : {r, g, b, a})
            v.append(c);
        return v;
    };
    doc["life"] = pair(0.8, 1.4);
    doc["speed"] = pair(180, 420);
    doc["angle"] = pair(90, 70);
    doc["gravity"] = pair(0, -380);
    doc["startSize"] = pair(18, 30);
    doc["endSize"] = pair(4, 8);
    doc["spin"] = pair(-360, 360);
    doc["startColor"] = color(255, 230, 80, 255);
    doc["endColor"] = color(255, 80, 40, 0);
    doc["blend"] = "add";
    out.json("GoalCelebrate/goal_p_00.plist", doc);
}

Canvas chest(double open) {
    // Sparkles sit at (110, 263) and (237, 223) of the chest, measured from its bottom-left.
    return picture(320, 300, [open](cairo_t* cr, double w, double h) {
        // The ground line is at y 280 and the box fills y 160 to 280. Measuring from base keeps
        // the box, straps, coins and lid together if the picture's height changes.
        double cx = w / 2, base = h - 20;
        ellipse(cr, cx, base + 6, 130, 16);
        fill(cr, rgb(0x000000, 0.3));
        // Painted before the box, which then hides the lower half of the light. Radius and
        // strength both follow open: at 0.45 they are 54 and 0.405.
        if (open > 0)
            glow(cr, cx, base - 130, 120 * open, rgb(0xFFF59D, 0.9 * open));
        roundedRect(cr, cx - 120, base - 120, 240, 120, 12);
        fillLinear(cr, {0, base - 120}, {0, base}, {{0, rgb(0xA1887F)}, {1, rgb(0x5D4037)}}, true);
        stroke(cr, rgb(0x3E2723), 5);
        for (double x : {cx - 80.0, cx + 80.0}) {
            cairo_rectangle(cr, x - 10, base - 120, 20, 120);
            fillKeep(cr, rgb(0xFFC107));
            stroke(cr, rgb(0x8D5A00), 3);
        }
        if (open > 0) {
            // The lid swings back and gold shows.
            for (int i = 0; i < 9; ++i) {
                // Nine coins from x 80 to 240, in a repeating pattern of three heights: 158, 150
                // and 142.
                iconCoin(cr, cx - 80 + i * 20, base - 122 - (i % 3) * 8, 34);
            }
            // The lid narrows towards its far edge and grows with open: at 0.45 it is 40.5 tall,
            // at 1 it is 90.
            polygon(cr, {{cx - 124, base - 120},
                         {cx + 124, base - 120},
                         {cx + 110, base - 120 - 90 * open},
                         {cx - 110, base - 120 - 90 * open}});
            fillLinear(cr, {0, base - 210}, {0, base - 120}, {{0, rgb(0x8D6E63)}, {1, rgb(0x4E342E)}}, true);
            stroke(cr, rgb(0x3E2723), 5);
        } else {
            cairo_move_to(cr, cx - 126, base - 118);
            // A Bézier curve does not reach its control points: with ends at y 162 and controls at
            // 70, the top of the lid is at 93.
            cairo_curve_to(cr, cx - 120, base - 210, cx + 120, base - 210, cx + 126, base - 118);
            cairo_close_path(cr);
            fillLinear(cr, {0, base - 200}, {0, base - 118}, {{0, rgb(0xBCAAA4)}, {1, rgb(0x6D4C41)}}, true);
            stroke(cr, rgb(0x3E2723), 5);
            for (double x : {cx - 80.0, cx + 80.0}) {
                cairo_rectangle(cr, x - 10, base - 186, 20, 68);
                fillKeep(cr, rgb(0xFFC107));
                stroke(cr, rgb(0x8D5A00), 3);
            }
            // The lock plate spans y 142 to 186 across the seam at 160, so it is painted after
            // both the box and the lid.
            roundedRect(cr, cx - 22, base - 138, 44, 44, 8);
            fillKeep(cr, rgb(0xFFD54F));
            stroke(cr, rgb(0x8D5A00), 3);
            circle(cr, cx, base - 120, 6);
            fill(cr, rgb(0x3E2723));
        }
    });
}

void rewardSheet(Output& out) {
    Sheet s("ui/reward/reward_ui.plist");
    s.add("reward_light.png", picture(220, 220, [](cairo_t* cr, double w, double h) {
              // Twelve rays, 30 degrees apart and 0.24 radians (about 14 degrees) wide, so the
              // gaps are slightly wider than the rays. The gradient ends at the rays' own radius,
              // which lets them fade out without a hard rim.
              for (int i = 0; i < 12; ++i) {
                  double a = i * M_PI / 6;
                  cairo_move_to(cr, w / 2, h / 2);
                  cairo_arc(cr, w / 2, h / 2, w / 2, a - 0.12, a + 0.12);
                  cairo_close_path(cr);
                  fillRadial(cr, {w / 2, h / 2}, 0, w / 2, {{0, rgb(0xFFF59D, 0.9)}, {1, rgb(0xFFF59D, 0)}});
              }
              glow(cr, w / 2, h / 2, w * 0.3, rgb(0xFFFFFF, 0.8));
          }));
    // One drawing gives the three stages: shut, partly open and fully open.
    s.add("reward_box_01.png", chest(0));
    s.add("reward_box_02.png", chest(0.45));
    s.add("reward_box_03.png", chest(1));
    s.add("reward_shining.png", picture(64, 64, [](cairo_t* cr, double w, double h) {
              glow(cr, w / 2, h / 2, 30, rgb(0xFFFFFF, 0.7));
              star(cr, w / 2, h / 2, 30, 6, 4);
              fill(cr, rgb(0xFFFFFF));
          }));
    s.write(out);
}

} // namespace

// parts and arm stay alive to the end of the function because the preview still needs them: the
// library keeps a pointer to parts, and the movement is looked up in arm.
void drawCelebration(const Job& job) {
    Sheet parts = dancerSheet();
    parts.write(job.out);
    Armature arm = dancer();
    job.out.json("GoalCelebrate/celebrate.json", arm.toJson());
    digits(job.out);
    particles(job.out);
    rewardSheet(job.out);
    if (job.previews) {
        FrameLibrary lib;
        lib.addSheet(parts);
        const Movement* m = arm.findMovement("Animation1");
        Canvas strip(1200, 260);
        // The strip needs a painted background, since a JPEG has no alpha and jpeg() would put
        // transparent areas over black.
        cairo_rectangle(strip.cr(), 0, 0, 1200, 260);
        fill(strip.cr(), rgb(0x1A237E));
        // Eight poses, 12 frames apart from 0 to 84 and 150 pixels apart from x 75 to 1125; the
        // last shows the closing key of the loop.
        for (int i = 0; i < 8; ++i)
            renderPose(strip.cr(), arm, lib, m, i * 12, {75 + i * 150.0, 250, 0.5, false});
        Output(*job.previews).jpg("celebration.jpg", strip, 88);
    }
}

} // namespace assetgen
