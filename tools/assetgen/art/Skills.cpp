// The skill cinematics: for each skill the hero's frames (the red footballer in the skill's
// moves, with its weapon or aura), the effect frames, and the banner card that slides across the
// screen when the skill is cast.

#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Fx.h"
#include "assetgen/art/Icons.h"
#include "assetgen/art/People.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

using fx::name;

// Shorthand for the pose tables: sets only the turn, in degrees, and leaves the other fields of
// Offset as they start out.
Offset r(double deg) {
    Offset o;
    o.rotation = deg;
    return o;
}

// Like r, but also moves the part. The tables use it for the hip, where a negative y goes with
// bent knees and lowers the body.
Offset xyr(double x, double y, double deg = 0) {
    Offset o;
    o.x = x;
    o.y = y;
    o.rotation = deg;
    return o;
}

// Hero frames are drawn like the footballer sprites, at the same point size.
struct HeroFrame {
    // The size of the picture and the spot where the feet stand. kCentred puts them at 60, 113.4:
    // half of the height of 140 plus 43.4, which leaves 26.6 below them.
    int w, h;
    double feetX, feetY; // in the frame, y down
};

// A hero picture: a still pose, with something drawn behind and in front.
template <typename Behind, typename Front>
Canvas hero(const HeroFrame& f, const Pose& pose, Behind&& behind, Front&& front) {
    // The pose becomes a movement that is read at time 0 only. The same movement and placement go
    // to the figure and to both callbacks, so a weapon or glow placed through figurePoint lands on
    // the limb as drawn.
    Movement still = stillPose(pose);
    Placement where{f.feetX, f.feetY, 1, false};
    return picture(f.w, f.h, [&](cairo_t* cr, double w, double h) {
        // The order makes the layers: this callback paints first and ends up behind the figure,
        // and the front one paints last.
        behind(cr, w, h, where, still);
        drawFigure(cr, "01", "01", &still, 0, where, 1.0);
        front(cr, w, h, where, still);
    });
}

// Stands in for a layer that a frame does not have, because hero calls both callbacks for each
// picture.
auto nothing = [](cairo_t*, double, double, const Placement&, const Movement&) {};

Point handOf(const Movement& still, const Placement& where, bool frontArm = true) {
    // The point is 12 along the lower arm from its joint, so it follows the bend of the arm. The
    // figure's name and time 0 must match those in hero, or the point would belong to another body
    // or moment.
    return figurePoint("01", &still, 0, frontArm ? "arm_f_l" : "arm_b_l", {0, -12}, where, 1.0);
}

Point footOf(const Movement& still, const Placement& where) {
    // Works like handOf, but on the front lower leg, with 6 forward to reach the foot instead of
    // the ankle line.
    return figurePoint("01", &still, 0, "leg_f_l", {6, -19}, where, 1.0);
}

// B = caster + (0, 70) view units: the hero picture's centre stands 70 / 1.6129 points above the feet.
const HeroFrame kCentred{120, 140, 60, 70 + 43.4};

// ---- Power kick ----

void powerKick(Output& out) {
    // The hero and the effects go into two sheets, each written after its last frame has been
    // added. The other skills with a hero follow the same pattern.
    Sheet hs("skills/gangtiexia/gangtiexia_sprite.plist");
    // Five key poses, one for each frame. A pose names only the parts it moves, so the first has
    // no hip or head entry. The front thigh swings from -40 in the wind-up through 45 to 70, and
    // the last pose adds only 4 degrees to let the kick settle.
    const Pose poses[] = {
        {{"torso", r(4)},
         {"leg_f_u", r(-8)},
         {"leg_f_l", r(10)},
         {"leg_b_u", r(10)},
         {"arm_f_u", r(-14)},
         {"arm_f_l", r(-30)},
         {"arm_b_u", r(14)},
         {"arm_b_l", r(-26)}},
        {{"hip", xyr(0, -6)},
         {"torso", r(18)},
         {"head", r(10)},
         {"leg_f_u", r(-40)},
         {"leg_f_l", r(60)},
         {"leg_b_u", r(20)},
         {"leg_b_l", r(50)},
         {"arm_f_u", r(40)},
         {"arm_f_l", r(-80)},
         {"arm_b_u", r(50)},
         {"arm_b_l", r(-80)}},
        {{"hip", xyr(0, -2)},
         {"torso", r(-8)},
         {"head", r(-4)},
         {"leg_f_u", r(45)},
         {"leg_f_l", r(70)},
         {"leg_b_u", r(-8)},
         {"leg_b_l", r(18)},
         {"arm_f_u", r(-70)},
         {"arm_f_l", r(-30)},
         {"arm_b_u", r(60)},
         {"arm_b_l", r(-15)}},
        {{"hip", xyr(0, -3)},
         {"torso", r(-16)},
         {"head", r(-6)},
         {"leg_f_u", r(70)},
         {"leg_f_l", r(95)},
         {"leg_b_u", r(-12)},
         {"leg_b_l", r(22)},
         {"arm_f_u", r(-90)},
         {"arm_f_l", r(-20)},
         {"arm_b_u", r(75)},
         {"arm_b_l", r(-10)}},
        {{"hip", xyr(0, -3)},
         {"torso", r(-18)},
         {"head", r(-6)},
         {"leg_f_u", r(74)},
         {"leg_f_l", r(98)},
         {"leg_b_u", r(-12)},
         {"leg_b_l", r(22)},
         {"arm_f_u", r(-95)},
         {"arm_f_l", r(-20)},
         {"arm_b_u", r(78)},
         {"arm_b_l", r(-10)}},
    };
    for (int i = 0; i < 5; ++i) {
        // Gives 0, 0.25, 0.5, 0.75 and 1 over the five frames. The loop, the pose table and this
        // divisor have to change together.
        double power = i / 4.0;
        hs.add(name("gangtiexia-%02d.png", i),
               hero(
                   kCentred, poses[i],
                   [power](cairo_t* cr, double w, double h, const Placement&, const Movement&) {
                       // The first frame gets no glow at all. After that the radius goes from 45
                       // to 60 and the alpha from 0.125 to 0.5.
                       if (power > 0)
                           glow(cr, w / 2, h * 0.5, 40 + 20 * power, rgb(0xFF6D00, 0.5 * power));
                   },
                   [power](cairo_t* cr, double, double, const Placement& where, const Movement& still) {
                       // The flame waits for the kick itself: it appears in frames 2, 3 and 4,
                       // with 40 * power giving 20, 30 and 40.
                       if (power < 0.5)
                           return;
                       // The foot is looked up from the pose of this very frame, so the flame
                       // travels with the leg.
                       Point foot = footOf(still, where);
                       fx::flame(cr, foot.x, foot.y + 6, 26, 40 * power, power, rgb(0xFF3D00, 0.85), rgb(0xFFEB3B, 0.9),
                                 3);
                   }));
    }
    hs.write(out);

    Sheet es("skills/gangtiexia/gangtiexia_effect.plist");
    // The shock wave runs from its anchor at the left towards the goal.
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(
            name("dianbo-%02d.png", i), picture(150, 44, [t, i](cairo_t* cr, double w, double h) {
                // The anchor lies at 0.1397 of the width, about 21 of 150 pixels, and must agree
                // with the one the sheet is used with. The factor 1.4 makes the wave finish early:
                // frame 4 gives 0.8 * 1.4 = 1.12, which is cut to 1.
                double ax = w * 0.1397, reach = ax + (w - ax) * fx::easeOut(std::min(1.0, t * 1.4));
                // One fade value scales the alpha of the body, the bolt and the glow, so that they
                // vanish together.
                double a = fx::fadeOut(t, 0.6);
                polygon(
                    cr,
                    {{ax, h / 2 - 4}, {reach, h / 2 - 16}, {reach + 10, h / 2}, {reach, h / 2 + 16}, {ax, h / 2 + 4}});
                fillLinear(cr, {ax, 0}, {reach + 10, 0},
                           {{0, rgb(0xFFFFFF, a)}, {0.6, rgb(0xFFAB40, 0.9 * a)}, {1, rgb(0xFF3D00, 0.4 * a)}});
                // The seed changes with the frame, 7 to 12, so the lightning takes a new shape
                // each time and seems to flicker.
                fx::bolt(cr, {ax, h / 2}, {reach, h / 2 + 3}, 1.4, rgb(0xFFF59D, a), 7 + i, 8);
                glow(cr, ax, h / 2, 16, rgb(0xFFFFFF, a));
            }));
    }
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(name("guangqiu-%02d.png", i), picture(48, 48, [t](cairo_t* cr, double w, double h) {
                   // Inside this callback r is the ball's radius, which grows from 6 to 20, and it
                   // hides the helper r(deg) used by the pose tables.
                   double r = 6 + 14 * fx::easeOut(t);
                   glow(cr, w / 2, h / 2, r + 8, rgb(0xFFAB40, 0.7));
                   circle(cr, w / 2, h / 2, r * 0.6);
                   fill(cr, rgb(0xFFFDE7));
                   for (int k = 0; k < 4; ++k) {
                       // Four bolts a quarter turn apart, which together turn by 3 radians over
                       // the sequence. Their seeds do not depend on the frame, so each bolt keeps
                       // its seed while it turns.
                       double a = t * 3 + k * M_PI / 2;
                       fx::bolt(cr, {w / 2, h / 2}, {w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r}, 0.8,
                                rgb(0xFFE082), 30 + k, 3);
                   }
               }));
    }
    es.write(out);
}

// ---- Thunder blast ----

void thunderBlast(Output& out) {
    // The arm goes up over three frames and is held for two more. The effects sheet then holds
    // three sequences, for the charge, the ball and the blast.
    Sheet hs("skills/qiaoba/qiaoba_sprite.plist");
    // The front upper arm carries the gesture: -20, then -90, then -165, nearly straight up. The
    // last pose also serves the two held frames.
    const Pose raise[] = {
        {{"torso", r(4)},
         {"arm_f_u", r(-20)},
         {"arm_f_l", r(-60)},
         {"arm_b_u", r(14)},
         {"arm_b_l", r(-26)},
         {"leg_f_u", r(-8)},
         {"leg_f_l", r(10)},
         {"leg_b_u", r(10)}},
        {{"hip", xyr(0, -4)},
         {"torso", r(10)},
         {"arm_f_u", r(-90)},
         {"arm_f_l", r(-70)},
         {"arm_b_u", r(30)},
         {"arm_b_l", r(-40)},
         {"leg_f_u", r(-30)},
         {"leg_f_l", r(40)},
         {"leg_b_u", r(20)},
         {"leg_b_l", r(30)}},
        {{"hip", xyr(0, -5)},
         {"torso", r(-6)},
         {"head", r(-12)},
         {"arm_f_u", r(-165)},
         {"arm_f_l", r(-10)},
         {"arm_b_u", r(40)},
         {"arm_b_l", r(-40)},
         {"leg_f_u", r(-35)},
         {"leg_f_l", r(40)},
         {"leg_b_u", r(25)},
         {"leg_b_l", r(35)}},
    };
    // Makes a front layer for hero. Both values are copied into it because the layer is drawn
    // after this call has returned.
    auto crackle = [](double strength, unsigned seed) {
        return [strength, seed](cairo_t* cr, double, double, const Placement& where, const Movement& still) {
            Point hand = handOf(still, where);
            glow(cr, hand.x, hand.y, 14 + 8 * strength, rgb(0x80D8FF, 0.9));
            for (int k = 0; k < 3; ++k) {
                // The seed is also the starting angle in radians, so the bolts point elsewhere in
                // each frame. Steps of 2.1 set the three about a third of a turn apart.
                double a = seed + k * 2.1;
                // Strength scales the reach: 0.4 gives bolts of 8.8 and 1.0 gives 22. Seeds of
                // three per frame do not overlap, since seed 10 uses 30 to 32 and seed 11 uses 33
                // to 35.
                fx::bolt(cr, hand, {hand.x + std::cos(a) * 22 * strength, hand.y + std::sin(a) * 22 * strength}, 0.9,
                         rgb(0xE1F5FE), seed * 3 + k, 4);
            }
        };
    };
    // The strength rises with the arm: 0.4, 0.7 and 1.0.
    for (int i = 0; i < 3; ++i)
        hs.add(name("qiaoba-%02d.png", i), hero(kCentred, raise[i], nothing, crackle(0.4 + 0.3 * i, 10 + i)));
    // These frames repeat the raised pose at full strength with a blue glow behind it. Only the
    // crackle's seed, 23 and 24, tells them apart, which keeps the held pose alive.
    for (int i = 3; i < 5; ++i)
        hs.add(name("qiaoba-%02d.png", i), hero(
                                               kCentred, raise[2],
                                               [](cairo_t* cr, double w, double h, const Placement&, const Movement&) {
                                                   glow(cr, w / 2, h * 0.45, 50, rgb(0x40C4FF, 0.35));
                                               },
                                               crackle(1.0, 20 + i)));
    hs.write(out);

    Sheet es("skills/qiaoba/qiaoba_effect.plist");
    for (int i = 0; i <= 2; ++i) {
        double t = i / 3.0;
        es.add(name("xuli02-%02d.png", i), picture(48, 48, [t](cairo_t* cr, double w, double h) {
                   glow(cr, w / 2, h / 2, 22, rgb(0x40C4FF, 0.8));
                   // The radii run from 22 down to 8, so this ring closes in on the centre, while
                   // the rings of the other effects open outwards.
                   fx::ring(cr, w / 2, h / 2, 22, 8, t, rgb(0xE1F5FE), 2.5);
               }));
    }
    for (int i = 0; i <= 5; ++i) {
        // Dividing by the number of frames, not by one less, stops at 5/6. The bolts make a full
        // turn over 0 to 1, so when the frames repeat, the first angle follows the last without
        // being shown twice.
        double t = i / 6.0;
        es.add(name("dianqiu-%02d.png", i), picture(48, 48, [t, i](cairo_t* cr, double w, double h) {
                   glow(cr, w / 2, h / 2, 22, rgb(0x448AFF, 0.8));
                   circle(cr, w / 2, h / 2, 9);
                   fill(cr, rgb(0xE3F2FD));
                   for (int k = 0; k < 5; ++k) {
                       // Five bolts spread evenly: 1.26 is about a fifth of a full turn in
                       // radians.
                       double a = t * 2 * M_PI + k * 1.26;
                       // Each frame takes five seeds of its own, 40 to 44 and then 45 to 49, so no
                       // bolt shape is carried over from the frame before.
                       fx::bolt(cr, {w / 2, h / 2}, {w / 2 + std::cos(a) * 21, h / 2 + std::sin(a) * 21}, 0.9,
                                rgb(0x82B1FF), 40 + i * 5 + k, 4);
                   }
               }));
    }
    for (int i = 0; i <= 6; ++i) {
        // Here i runs to 6, so seven frames cover 0 to 1 including the end. A blast plays out
        // once, unlike the turning ball.
        double t = i / 6.0;
        es.add(name("baozha-%02d.png", i), picture(60, 60, [t](cairo_t* cr, double w, double h) {
                   fx::burst(cr, w / 2, h / 2, 28, t, rgb(0x82B1FF), rgb(0xE3F2FD, 0.9), 11, 50);
                   fx::puff(cr, w / 2, h / 2, 50, t, rgb(0x90CAF9, 0.6), 51, 6);
               }));
    }
    es.write(out);
}

// ---- Sword slash ----

void swordSlash(Output& out) {
    Sheet hs("skills/saber/saber_sprite.plist");
    // The front upper arm lifts from -30 through -120 to -178, then comes down to -80 and -30,
    // while the torso tips from -14 to 28 to put weight behind the cut.
    const Pose poses[] = {
        {{"torso", r(6)},
         {"arm_f_u", r(-30)},
         {"arm_f_l", r(-40)},
         {"arm_b_u", r(14)},
         {"leg_f_u", r(-18)},
         {"leg_f_l", r(20)},
         {"leg_b_u", r(18)},
         {"leg_b_l", r(16)}},
        {{"hip", xyr(0, -3)},
         {"torso", r(-6)},
         {"arm_f_u", r(-120)},
         {"arm_f_l", r(-40)},
         {"arm_b_u", r(30)},
         {"leg_f_u", r(-28)},
         {"leg_f_l", r(30)},
         {"leg_b_u", r(22)},
         {"leg_b_l", r(24)}},
        {{"hip", xyr(0, -3)},
         {"torso", r(-14)},
         {"head", r(-8)},
         {"arm_f_u", r(-178)},
         {"arm_f_l", r(-20)},
         {"arm_b_u", r(40)},
         {"leg_f_u", r(-30)},
         {"leg_f_l", r(30)},
         {"leg_b_u", r(24)},
         {"leg_b_l", r(24)}},
        {{"hip", xyr(0, -6)},
         {"torso", r(28)},
         {"head", r(10)},
         {"arm_f_u", r(-80)},
         {"arm_f_l", r(-4)},
         {"arm_b_u", r(50)},
         {"leg_f_u", r(-50)},
         {"leg_f_l", r(50)},
         {"leg_b_u", r(35)},
         {"leg_b_l", r(30)}},
        {{"hip", xyr(0, -6)},
         {"torso", r(32)},
         {"head", r(12)},
         {"arm_f_u", r(-30)},
         {"arm_f_l", r(-4)},
         {"arm_b_u", r(55)},
         {"leg_f_u", r(-50)},
         {"leg_f_l", r(50)},
         {"leg_b_u", r(35)},
         {"leg_b_l", r(30)}},
    };
    for (int i = 0; i < 5; ++i) {
        hs.add(name("saber-%02d.png", i),
               hero(kCentred, poses[i], nothing,
                    [i](cairo_t* cr, double, double, const Placement& where, const Movement& still) {
                        // The blade leaves the hand along the forearm.
                        Point hand = handOf(still, where);
                        // The tip lies on the same limb as the hand, at 48 instead of 12, so the
                        // blade is 36 long and turns with the forearm. No pose has to give it an
                        // angle.
                        Point tip = figurePoint("01", &still, 0, "arm_f_l", {0, -48}, where, 1.0);
                        cairo_move_to(cr, hand.x, hand.y);
                        cairo_line_to(cr, tip.x, tip.y);
                        stroke(cr, rgb(0x4FC3F7, 0.45), 9);
                        // The path is set again because the stroke above consumed it. The broad
                        // blue line makes the shine, and this thin white one the blade.
                        cairo_move_to(cr, hand.x, hand.y);
                        cairo_line_to(cr, tip.x, tip.y);
                        stroke(cr, rgb(0xFFFFFF), 3.5);
                        circle(cr, hand.x, hand.y, 3.5);
                        fill(cr, rgb(0xFFC107));
                        // The arc belongs to the one frame in which the arm comes down, from -178
                        // in the pose before to -80. It is centred 60 above the feet, not on the
                        // hand.
                        if (i == 3)
                            fx::slash(cr, where.x, where.y - 60, 46, -110, 40, 0.6, rgb(0x80D8FF, 0.7), rgb(0xFFFFFF),
                                      10);
                    }));
    }
    hs.write(out);

    Sheet es("skills/saber/saber_effect.plist");
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(name("guangquan-%02d.png", i), picture(56, 56, [t](cairo_t* cr, double w, double h) {
                   fx::ring(cr, w / 2, h / 2, 6, 26, t, rgb(0x80D8FF), 4);
                   // The star shrinks from 12 to 2 and makes a quarter turn while it fades. It
                   // keeps a size of 2 at the end so that the shape does not collapse to a point.
                   star(cr, w / 2, h / 2, 10 * (1 - t) + 2, 3, 4, t * 90);
                   fill(cr, rgb(0xFFFFFF, 1 - t));
               }));
    }
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(name("chongjibo-%02d.png", i), picture(72, 72, [t](cairo_t* cr, double w, double h) {
                   // The arc covers 320 degrees, from -160 to 160, and so leaves a gap of 40.
                   fx::slash(cr, w / 2, h / 2, 32, -160, 160, t, rgb(0x4FC3F7, 0.85), rgb(0xFFFFFF), 12);
                   fx::ring(cr, w / 2, h / 2, 12, 34, t, rgb(0xB3E5FC), 3);
               }));
    }
    es.write(out);
}

// ---- Shadow dash ----

void shadowDash(Output& out) {
    // The frame for this hero is built from the sheet's anchor, not centred. Its feet come out at
    // 160 - (45.4 - 43.4), about 158, just above the lower edge.
    Sheet hs("skills/mingren/mingren_sprite.plist");
    // Anchor (0.419, 0.284) stands 70 view units (43 points) above the feet.
    const HeroFrame f{120, 160, 50, 160 - (0.2837 * 160 - 43.4)};
    Pose stance = {{"hip", xyr(0, -8)}, {"torso", r(30)},   {"head", r(-14)},    {"arm_f_u", r(-60)},
                   {"arm_f_l", r(-60)}, {"arm_b_u", r(70)}, {"arm_b_l", r(-10)}, {"leg_f_u", r(-60)},
                   {"leg_f_l", r(70)},  {"leg_b_u", r(40)}, {"leg_b_l", r(40)}};
    // A copy with two entries replaced: the hip sits one point lower and the back arm swings 6
    // degrees further. That small change is the movement between the last two frames.
    Pose stance2 = stance;
    stance2["hip"] = xyr(0, -9);
    stance2["arm_b_u"] = r(76);
    // Makes the front layer that draws the scarf. It hangs from a point on the torso, so it
    // follows the lean of 30 degrees, and it trails 40 to the left, behind the hero.
    auto scarf = [](double flutter) {
        return [flutter](cairo_t* cr, double, double, const Placement& where, const Movement& still) {
            Point neck = figurePoint("01", &still, 0, "torso", {-2, 27}, where, 1.0);
            cairo_move_to(cr, neck.x, neck.y);
            // The flutter is added at the tail and taken away at one control point, so the cloth
            // bends in a wave and does not just shift. At 0 the scarf trails with its plain curve.
            cairo_curve_to(cr, neck.x - 14, neck.y - 4 + flutter, neck.x - 24, neck.y + 6 - flutter, neck.x - 40,
                           neck.y + flutter);
            cairo_line_to(cr, neck.x - 38, neck.y + 8 + flutter);
            cairo_curve_to(cr, neck.x - 24, neck.y + 12 - flutter, neck.x - 12, neck.y + 6, neck.x, neck.y + 4);
            cairo_close_path(cr);
            fillKeep(cr, rgb(0x7E57C2));
            stroke(cr, rgb(0x311B92), 1.5);
        };
    };
    for (int i = 0; i <= 6; ++i) {
        // Frames 0 to 4 go from invisible to solid in steps of a quarter. Frame 0 shows only the
        // smoke.
        double appear = std::min(1.0, i / 4.0);
        if (i <= 4) {
            hs.add(name("mingren-%02d.png", i), picture(f.w, f.h, [&, appear](cairo_t* cr, double w, double h) {
                       // The hero is drawn on a canvas of its own and then painted with one alpha.
                       // Fading each part by itself would let overlapping limbs and the shirt show
                       // through one another.
                       Canvas body = hero(f, stance, nothing, scarf(0));
                       cairo_set_source_surface(cr, body.surface(), 0, 0);
                       cairo_paint_with_alpha(cr, appear);
                       // Painted after the body so that the smoke covers the hero while he
                       // appears.
                       fx::puff(cr, f.feetX, f.feetY - 30, 90, appear, rgb(0x9575CD, 0.8), 60, 8);
                       (void)w;
                       (void)h;
                   }));
        } else {
            // From here on the hero is solid and drawn directly: frame 5 with the still scarf,
            // frame 6 with the second stance and a flutter of 5.
            hs.add(name("mingren-%02d.png", i), hero(f, i == 5 ? stance : stance2, nothing, scarf(i == 5 ? 0 : 5)));
        }
    }
    hs.write(out);

    Sheet es("skills/mingren/mingren_effect.plist");
    for (int i = 0; i <= 4; ++i) {
        double t = i / 4.0;
        es.add(name("chentu-%02d.png", i), picture(52, 28, [t](cairo_t* cr, double w, double h) {
                   // The cloud sits a little below the middle, at 0.65 of the height, in a wide
                   // and low frame.
                   fx::puff(cr, w / 2, h * 0.65, 48, t, rgb(0xB39DDB, 0.85), 61, 8);
               }));
    }
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(name("mr-baozha-%02d.png", i), picture(60, 68, [t](cairo_t* cr, double w, double h) {
                   // The anchor's 0.2754 is measured from the bottom, while the picture's y runs
                   // down, hence the subtraction. In a height of 68 the centre lands at about
                   // 49.3.
                   double cy = h * (1 - 0.2754);
                   fx::burst(cr, w / 2, cy, 28, t, rgb(0xB388FF), rgb(0xEDE7F6, 0.9), 10, 62);
                   fx::puff(cr, w / 2, cy, 46, t, rgb(0x7E57C2, 0.6), 63, 6);
               }));
    }
    // The dash: a streak from its anchor at the lower left along the way the hero goes.
    for (int i = 0; i <= 7; ++i) {
        double t = i / 7.0;
        es.add(name("mr-chongjibo-%02d.png", i), picture(160, 50, [t](cairo_t* cr, double w, double h) {
                   // The same conversion from an anchor measured upwards: the streak starts at
                   // about 8.9, 37.6 in the frame of 160 x 50.
                   double ax = w * 0.0554, ay = h * (1 - 0.248);
                   // The streak is at full length from frame 5 on, where 5/7 * 1.6 passes 1 and is
                   // cut. The remaining frames only fade.
                   double reach = ax + (w - ax) * fx::easeOut(std::min(1.0, t * 1.6));
                   double a = fx::fadeOut(t, 0.55);
                   // Only 4 high at the anchor and wider at the far end, which lies up to 20 above
                   // it, so the streak slants upwards along the dash.
                   polygon(cr, {{ax, ay}, {reach, ay - 20}, {reach + 8, ay - 12}, {ax, ay + 4}});
                   fillLinear(cr, {ax, 0}, {reach, 0}, {{0, rgb(0x311B92, 0.2 * a)}, {1, rgb(0xB388FF, 0.9 * a)}});
                   // The lines are given the distance the streak has covered so far, reach - ax,
                   // so they do not run ahead of it.
                   fx::speedLines(cr, ax, ay - 22, reach - ax, 24, t, rgb(0xEDE7F6, 0.8 * a), 64, 6);
               }));
    }
    for (int i = 0; i <= 5; ++i) {
        double t = i / 5.0;
        es.add(name("xiaoshi-%02d.png", i), picture(44, 52, [t](cairo_t* cr, double w, double h) {
                   fx::puff(cr, w / 2, h * 0.55, 40, t, rgb(0x9575CD, 0.85), 65, 7);
                   star(cr, w / 2, h * 0.4, 10 * (1 - t) + 1, 3, 4, 45);
                   fill(cr, rgb(0xFFFFFF, 1 - t));
               }));
    }
    es.write(out);
}

// ---- Team boost (the tutorial's change of outfit) ----

void teamBoost(Output& out) {
    // This skill has an effects sheet and a card but no hero sheet. Its frames count from 1,
    // unlike those of the other skills, so t is taken from i - 1.
    Sheet s("skills/vikings/vikings_effect.plist");
    for (int i = 1; i <= 8; ++i) {
        double t = (i - 1) / 7.0;
        s.add(name("biashen-%02d.png", i), picture(52, 60, [t](cairo_t* cr, double w, double h) {
                  glow(cr, w / 2, h / 2, 24 + 4 * std::sin(t * M_PI), rgb(0xFFD54F, 0.8 * fx::fadeOut(t, 0.7)));
                  for (int k = 0; k < 6; ++k) {
                      // Each of the six stars starts a sixth of the way further along, and fmod
                      // sends it back to the bottom after the top. Star 3 at t = 0.5 has 0.75 +
                      // 0.5 = 1.25 and so stands at 0.25.
                      double p = std::fmod(t * 1.5 + k / 6.0, 1.0);
                      double x = w / 2 + std::sin(k * 2.1) * 16, y = h - 6 - p * (h - 12);
                      // A star shrinks and fades as it rises and is clear by the time it wraps, so
                      // the jump back to the bottom does not show.
                      star(cr, x, y, 4 * (1 - p) + 1, 1.5, 4);
                      fill(cr, rgb(0xFFFFFF, 1 - p));
                  }
              }));
    }
    for (int i = 1; i <= 9; ++i) {
        double t = (i - 1) / 8.0;
        s.add(name("bianshen_dimian_%02d.png", i), picture(48, 26, [t](cairo_t* cr, double w, double h) {
                  Saved sv(cr);
                  cairo_translate(cr, w / 2, h / 2);
                  // Halving the height turns the circles into flat ellipses, as if they lay on the
                  // ground. The origin is moved first, so the squeeze is about the middle of the
                  // frame.
                  cairo_scale(cr, 1, 0.5);
                  fx::ring(cr, 0, 0, 6, 22, t, rgb(0xFFC107), 3);
                  // The inner ring runs 1.3 times as fast and is held at its end for the last two
                  // frames, where t * 1.3 passes 1.
                  fx::ring(cr, 0, 0, 2, 14, std::min(1.0, t * 1.3), rgb(0xFFF59D), 2);
              }));
    }
    s.write(out);
}

// ---- cards ----

void card(Output& out, const std::string& file, const std::string& title, const Color& tone, int skill,
          const Pose& pose) {
    // Painted from back to front: the diagonal gradient, the speed lines, a glow, the hero and the
    // icon. The gradient covers the whole canvas, which matters because the card is saved as a
    // JPEG without transparency.
    Canvas c = picture(320, 120, [&](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillLinear(cr, {0, 0}, {w, h}, {{0, tone.shade(-0.55)}, {0.5, tone}, {1, tone.shade(-0.6)}});
        fx::speedLines(cr, 0, 0, w, h, 0.3, rgb(0xFFFFFF, 0.35), 70, 14);
        glow(cr, 80, h / 2, 70, tone.shade(0.6).alpha(0.8));
        Movement still = stillPose(pose);
        // The feet stand 4 above the lower edge, at 78 across, in front of the glow centred at 80.
        // The last argument draws the figure slightly larger than the 1.0 used in the hero frames.
        drawFigure(cr, "01", "01", &still, 0, {78, h - 4, 1, false}, 1.05);
        // With a size of 46 around 160 the icon ends near 183, which leaves the right part free
        // for the name.
        iconSkill(cr, 160, h / 2, 46, skill);
        // No words: the game writes the skill's name over the right part in the player's language.
        (void)title;
        // Both bars go into one path and are filled together. They come last, so they also cover
        // the figure where it touches the edge.
        cairo_rectangle(cr, 0, 0, w, 5);
        cairo_rectangle(cr, 0, h - 5, w, 5);
        fill(cr, rgb(0xFFFFFF, 0.8));
    });
    out.jpg(file, c, 90);
}

} // namespace

// Writes the sheets of the five skills, then one card for each. The cards take a pose of their
// own, so a change to the hero's frames does not reach them.
void drawSkillCinematics(const Job& job) {
    powerKick(job.out);
    thunderBlast(job.out);
    swordSlash(job.out);
    shadowDash(job.out);
    teamBoost(job.out);
    // The pose is a shorter form of the fourth kick frame, with the same torso, front leg and
    // upper arms. The number before it picks the icon, counted from 1 as in the skill pictures of
    // the team screen.
    card(job.out, "skills/gangtiexia/gangtiexia_card.jpg", "POWER SHOT", rgb(0xE64A19), 1,
         {{"torso", r(-16)}, {"leg_f_u", r(70)}, {"leg_f_l", r(95)}, {"arm_f_u", r(-90)}, {"arm_b_u", r(75)}});
    card(job.out, "skills/qiaoba/qiaoba_card.jpg", "THUNDER", rgb(0x1976D2), 4,
         {{"torso", r(-6)}, {"arm_f_u", r(-165)}, {"arm_f_l", r(-10)}, {"leg_f_u", r(-30)}, {"leg_b_u", r(25)}});
    card(job.out, "skills/saber/saber_card.jpg", "SWORD SLASH", rgb(0x0097A7), 2,
         {{"torso", r(24)}, {"arm_f_u", r(-90)}, {"leg_f_u", r(-45)}, {"leg_f_l", r(45)}, {"leg_b_u", r(30)}});
    card(job.out, "skills/mingren/mingren_card.jpg", "SHADOW DASH", rgb(0x5E35B1), 3,
         {{"torso", r(30)},
          {"arm_f_u", r(-60)},
          {"arm_b_u", r(70)},
          {"leg_f_u", r(-60)},
          {"leg_f_l", r(70)},
          {"leg_b_u", r(40)}});
    // Shares icon 1 with the power kick's card, so only the colour and the pose, with both arms
    // thrown up, tell the two apart.
    card(job.out, "skills/vikings/vikings_card.jpg", "TEAM BOOST", rgb(0xF9A825), 1,
         {{"arm_f_u", r(-170)}, {"arm_b_u", r(170)}, {"leg_f_u", r(-15)}, {"leg_b_u", r(15)}});
}

} // namespace assetgen
