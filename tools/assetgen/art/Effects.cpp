// Frame animations of the match: the action effects around the footballers, the shared skill
// pieces (charge glow, card lightning, the fire of a fire shot, the sprint aura) and the pitch
// items and hazards with their own effects. Frame counts follow the animation names exactly.

#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Fx.h"
#include "assetgen/art/Icons.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

using fx::name;
using Draw = std::function<void(cairo_t*, double w, double h, double t)>;

// Adds frames pattern % i for i in first..last; t runs from 0 to 1 over them (for a loop it stops
// one step short of 1, so the last frame leads back into the first).
void seq(Sheet& s, const char* pattern, int first, int last, int w, int h, bool loop, const Draw& draw) {
    // Both ends count: 0 to 3 is four frames.
    int n = last - first + 1;
    for (int i = first; i <= last; ++i) {
        // Four frames get t = 0, 0.25, 0.5, 0.75 in a loop and 0, 1/3, 2/3, 1 otherwise. A single
        // frame that does not loop gets 1, which also avoids dividing by zero.
        double t = loop ? static_cast<double>(i - first) / n : n > 1 ? static_cast<double>(i - first) / (n - 1) : 1.0;
        // Capturing by reference is fine here because picture calls the drawing function before it
        // returns.
        s.add(name(pattern, i), picture(w, h, [&](cairo_t* cr, double pw, double ph) { draw(cr, pw, ph, t); }));
    }
}

// Opaque base colours; the puffs below take them with an alpha of their own.
const Color kDust = rgb(0xC8B89A);
const Color kSmoke = rgb(0xB0BEC5);

// Collects the frames in one sheet and writes it at the end. A frame name used twice makes add
// throw, so the patterns and index ranges must not overlap.
void actionEffects(Output& out) {
    Sheet s("players/action_effect.plist");
    // The ball hits something.
    seq(s, "collision_%02d.png", 0, 3, 56, 56, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 26, t, rgb(0xFFF59D), rgb(0xFFFFFF, 0.8), 8, 1);
    });
    // Dizzy stars over a footballer who is down.
    seq(s, "dizzy_%02d.png", 0, 2, 44, 24, true,
        [](cairo_t* cr, double w, double h, double t) { fx::orbitStars(cr, w / 2, h / 2, 17, 6, t, 3); });
    seq(s, "paobuchentu-%02d.png", 0, 2, 28, 18, false, [](cairo_t* cr, double w, double h, double t) {
        fx::puff(cr, w / 2, h * 0.65, 24, t, kDust.alpha(0.85), 2, 5);
    });
    seq(s, "biaoxue-%02d.png", 1, 4, 40, 40, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 18, t, rgb(0xFF7043), rgb(0xFFCC80, 0.7), 7, 3);
    });
    // Blade light of the chopping strike.
    seq(s, "daoguang%02d.png", 0, 8, 52, 48, false, [](cairo_t* cr, double w, double h, double t) {
        fx::slash(cr, w * 0.35, h * 0.55, 24, -120, 60, t, rgb(0x80DEEA, 0.9), rgb(0xFFFFFF), 9);
    });
    seq(s, "yanchen%02d.png", 0, 3, 48, 24, false,
        [](cairo_t* cr, double w, double h, double t) { fx::puff(cr, w / 2, h * 0.7, 44, t, kDust.alpha(0.8), 4, 8); });
    // The kick of the chopping footballer: an impact at the foot with lines flying forward.
    seq(s, "tiqiu_%02d.png", 0, 8, 64, 32, false, [](cairo_t* cr, double w, double h, double t) {
        // The foot is not in the middle but at 64 * 0.233, about x 15, which leaves the rest of
        // the width for the lines.
        double cx = w * 0.233;
        // The burst runs one and a half times as fast as the sequence. It is over by t = 2/3, and
        // the clamp holds it at its end from frame 6 on.
        fx::burst(cr, cx, h / 2, 13, std::min(1.0, t * 1.5), rgb(0xFFFFFF), rgb(0xFFF59D, 0.8), 7, 5);
        // Passing 1 - t runs the lines' phase from 1 down to 0, the opposite way to the lines of
        // tuigongji below.
        fx::speedLines(cr, cx, h * 0.2, w - cx, h * 0.6, 1 - t, rgb(0xFFFFFF, 0.9 * fx::fadeOut(t, 0.6)), 5, 5);
    });
    seq(s, "tuigongji-%02d.png", 0, 6, 52, 44, false, [](cairo_t* cr, double w, double h, double t) {
        fx::slash(cr, w * 0.3, h * 0.6, 22, -60, 80, t, rgb(0xFFB74D, 0.9), rgb(0xFFFDE7), 8);
        fx::speedLines(cr, 0, h * 0.25, w * 0.5, h * 0.5, t, rgb(0xFFFFFF, 0.6), 6, 4);
    });
    seq(s, "chuanqiu-%02d.png", 0, 1, 40, 22, false, [](cairo_t* cr, double w, double h, double t) {
        // The centre lies above the picture, at y -8.8 with a radius of 26.4, so just the lowest
        // part of the arc shows, down to about 17.6. The two frames use phases 0.4 and 0.9, which
        // skips the start of the slash.
        fx::slash(cr, w * 0.45, -h * 0.4, h * 1.2, 140, 30, 0.4 + t * 0.5, rgb(0xFFFFFF, 0.8), rgb(0xFFFFFF), 5);
    });
    // After-images of the strikes and flying kicks, tinted per body.
    auto ghostSeq = [&](const char* pattern, int last, const Color& c, double pose) {
        // last sets both the frame count and the pace: 2 gives t = 0, 0.5, 1, while 1 gives only
        // the two ends.
        seq(s, pattern, 0, last, 56, 52, false, [c, pose](cairo_t* cr, double w, double h, double t) {
            fx::ghosts(cr, w * 0.78, h - 2, h * 0.9, t, c, 3, pose);
        });
    };
    ghostSeq("canying-00-%02d.png", 2, rgb(0x64B5F6), 0.5);
    ghostSeq("canying-01-%02d.png", 2, rgb(0xFFD54F), 1.0);
    ghostSeq("canying-02-%02d.png", 2, rgb(0xFF8A65), 0.3);
    ghostSeq("canying-03-%02d.png", 1, rgb(0xFFD54F), 0.6);
    ghostSeq("canying-04-%02d.png", 3, rgb(0xEF9A9A), 0.4);
    seq(s, "guangquan-%02d.png", 0, 3, 52, 52, false,
        [](cairo_t* cr, double w, double h, double t) { fx::ring(cr, w / 2, h / 2, 6, 24, t, rgb(0x4FC3F7), 4); });
    // The fire dragon of the charged strike, curling up from below.
    seq(s, "huolong-%02d.png", 0, 5, 44, 60, false, [](cairo_t* cr, double w, double h, double t) {
        // The heights written as 1 minus a fraction turn a position measured from the bottom into
        // cairo's y, which runs downwards: 60 * 0.809 is about 48.5.
        double baseX = w * 0.5627, baseY = h * (1 - 0.191);
        double a = fx::fadeOut(t, 0.6);
        // The flame is never shorter than 0.4 of its height, so with easeOut going from 0 to 1 it
        // grows from 17.6 to 44.
        fx::flame(cr, baseX, baseY, 26, 44 * (0.4 + 0.6 * fx::easeOut(t)), t, rgb(0xFF5722, a), rgb(0xFFEB3B, a), 7);
        // The arc covers 1.4 pi, about 252 degrees. Adding t to both ends turns it by half a
        // circle over the sequence while its radius grows from 12 to 18.
        cairo_arc(cr, baseX, baseY - 22, 12 + 6 * t, M_PI * (0.8 + t), M_PI * (2.2 + t));
        stroke(cr, rgb(0xFFAB40, 0.8 * a), 4);
    });
    seq(s, "languang%02d.png", 0, 6, 48, 48, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 22, t, rgb(0x4FC3F7), rgb(0x81D4FA, 0.8), 10, 8);
    });
    // The shot: a flash at the boot, a streak after the ball.
    seq(s, "sheqiu%02d.png", 0, 5, 40, 24, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w * 0.3, h / 2, 10, t, rgb(0xFFFFFF), rgb(0xFFF59D, 0.8), 6, 9);
        fx::speedLines(cr, w * 0.3, h * 0.2, w * 0.7, h * 0.6, 1 - t, rgb(0xFFFFFF, 0.8 * fx::fadeOut(t)), 9, 4);
    });
    seq(s, "yanwu%02d.png", 0, 2, 28, 22, false, [](cairo_t* cr, double w, double h, double t) {
        fx::puff(cr, w / 2, h * 0.6, 24, t, kSmoke.alpha(0.8), 10, 5);
    });
    // The blow lands.
    seq(s, "gongji%02d.png", 0, 3, 36, 36, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 17, t, rgb(0xFFEB3B), rgb(0xFF7043, 0.7), 9, 11);
    });
    // The flying kick lands: a shock on the ground.
    seq(s, "dimian%02d.png", 0, 5, 56, 28, false, [](cairo_t* cr, double w, double h, double t) {
        // Moves the origin to the centre and squeezes y, so round shapes drawn below lie flat on
        // the ground. A radius of 26 becomes 11.7 in height and fits the 28-pixel picture. Line
        // widths set under this scale are squeezed as well.
        Saved sv(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, 1, 0.45);
        fx::ring(cr, 0, 0, 4, 26, t, rgb(0xFFCC80), 4);
        // Seeded anew for each frame, so a crack keeps its direction and its bend while its length
        // grows. The number and order of the draws must not depend on t, or the cracks would jump
        // between frames.
        Rng rng("cracks");
        for (int i = 0; i < 6; ++i) {
            // Cracks are 8 long plus up to 16 more as easeOut approaches 1.
            double a = rng.range(0, 2 * M_PI), l = 8 + 16 * fx::easeOut(t);
            cairo_move_to(cr, 0, 0);
            // The bend is halfway out and shifted by up to 3 pixels in x, so the crack is not a
            // straight line.
            cairo_line_to(cr, std::cos(a) * l * 0.5 + rng.range(-3, 3), std::sin(a) * l * 0.5);
            cairo_line_to(cr, std::cos(a) * l, std::sin(a) * l);
            stroke(cr, rgb(0x5D4037, fx::fadeOut(t)), 2.5);
        }
    });
    seq(s, "feijiaocanying%02d.png", 0, 3, 44, 44, false, [](cairo_t* cr, double w, double h, double t) {
        fx::slash(cr, w * 0.43, h * (1 - 0.336), 18, 100, -20, t, rgb(0xFFE082, 0.8), rgb(0xFFFFFF), 7);
    });
    seq(s, "feituicanying-%02d.png", 0, 3, 44, 44, false, [](cairo_t* cr, double w, double h, double t) {
        fx::slash(cr, w * 0.45, h * 0.6, 18, 110, -30, t, rgb(0xFFD54F, 0.85), rgb(0xFFFFFF), 7);
    });
    // The keeper's palm stops the ball.
    seq(s, "pinzhang-%02d.png", 0, 3, 44, 44, false, [](cairo_t* cr, double w, double h, double t) {
        fx::ring(cr, w / 2, h / 2, 5, 20, t, rgb(0xFFCA28), 4);
        Saved sv(cr);
        // With the origin in the middle, the hand can be laid out in small offsets around 0.
        cairo_translate(cr, w / 2, h / 2);
        double a = fx::fadeOut(t);
        // Four fingers, 3.2 wide at steps of 3.6, so 0.4 stays open between them. They end at y -1
        // and the palm begins at -3, and this overlap joins them.
        for (int f = 0; f < 4; ++f) {
            roundedRect(cr, -7 + f * 3.6, -11, 3.2, 10, 1.6);
            fill(cr, rgb(0xFFF8E1, a));
        }
        roundedRect(cr, -8, -3, 15, 11, 4);
        fill(cr, rgb(0xFFF8E1, a));
    });
    seq(s, "chentu-00-%02d.png", 0, 2, 32, 20, false, [](cairo_t* cr, double w, double h, double t) {
        fx::puff(cr, w / 2, h * 0.65, 28, t, kDust.alpha(0.85), 12, 6);
    });
    seq(s, "chentu-01-%02d.png", 0, 4, 48, 26, false, [](cairo_t* cr, double w, double h, double t) {
        fx::puff(cr, w / 2, h * 0.7, 44, t, kDust.alpha(0.85), 13, 9);
    });
    seq(s, "intercept_e0_%02d.png", 0, 4, 40, 40, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 18, t, rgb(0xFFFFFF), rgb(0x80D8FF, 0.8), 8, 14);
    });
    seq(s, "intercept_e1_%02d.png", 0, 4, 48, 48, false,
        [](cairo_t* cr, double w, double h, double t) { fx::ring(cr, w / 2, h / 2, 6, 22, t, rgb(0x40C4FF), 5); });
    // A footballer frozen in ice: drawn at its own size over him.
    s.add("bing-dong-1.png", picture(110, 176, [](cairo_t* cr, double w, double h) {
              std::vector<Point> block = {{8, 30},    {30, 6},   {78, 2},   {104, 24},
                                          {106, 150}, {84, 172}, {24, 174}, {4, 152}};
              polygon(cr, block);
              // The alpha stays between 0.55 and 0.75 across the block, so the footballer remains
              // visible through the ice. The path is kept for the white edge.
              fillLinear(cr, {0, 0}, {w, h},
                         {{0, rgb(0xE1F5FE, 0.75)}, {0.5, rgb(0x81D4FA, 0.55)}, {1, rgb(0x4FC3F7, 0.7)}}, true);
              stroke(cr, rgb(0xFFFFFF, 0.95), 3);
              polygon(cr, {{18, 36}, {34, 16}, {44, 18}, {26, 44}});
              fill(cr, rgb(0xFFFFFF, 0.6));
              // Three separate hairlines, each given by its two ends and stroked on its own.
              for (const auto& [a, b] : std::vector<std::pair<Point, Point>>{
                       {{60, 40}, {84, 90}}, {{30, 110}, {60, 150}}, {{80, 120}, {96, 100}}}) {
                  cairo_move_to(cr, a.x, a.y);
                  cairo_line_to(cr, b.x, b.y);
                  stroke(cr, rgb(0xFFFFFF, 0.7), 1.5);
              }
          }));
    s.write(out);
}

void skillCommon(Output& out) {
    Sheet s("skills/skill_common.plist");
    // The charge glow before a skill.
    seq(s, "xuli-%02d.png", 0, 2, 44, 44, true, [](cairo_t* cr, double w, double h, double t) {
        // The glow breathes once per loop: the three frames have radii of 20, about 21.7 and about
        // 18.3.
        glow(cr, w / 2, h / 2, 20 + 2 * std::sin(t * 2 * M_PI), rgb(0xFFF59D, 0.9));
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3 + t * M_PI;
            // Each dot travels inwards from 20 to 8 and then starts again outside. The i / 6
            // offset spreads the dots over this path, so they do not arrive together.
            double d = 20 - 12 * std::fmod(t + i / 6.0, 1.0);
            circle(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, 1.8);
            fill(cr, rgb(0xFFFFFF));
        }
    });
    // Lightning over the skill card, and its speed lines.
    seq(s, "skill-shandian-%02d.png", 0, 2, 130, 44, false, [](cairo_t* cr, double w, double h, double t) {
        // The three frames have t = 0, 0.5 and 1, so the argument built from t is 20, 21 and 23, a
        // different one for each frame.
        fx::bolt(cr, {4, h * 0.5}, {w - 4, h * 0.45}, 2.2, rgb(0x80D8FF, 0.9 * fx::fadeOut(t, 0.7)),
                 20 + static_cast<unsigned>(t * 3), 9);
    });
    seq(s, "suduxian-%02d.png", 0, 3, 130, 56, false, [](cairo_t* cr, double w, double h, double t) {
        fx::speedLines(cr, 0, 0, w, h, t, rgb(0xFFFFFF, 0.85), 21, 11);
    });
    // Fire around a fire shot: the ball sits at the anchor near the bottom, flames stream upwards
    // (the game turns them to trail behind the ball).
    // The red pair sits on the ball (anchor y 0.3077), the green pair on a sprinter's feet (0.2051).
    auto fire = [&](const char* pattern, int last, bool front, const Color& outer, const Color& inner, double anchorY) {
        // Draws one layer of the fire: rising sparks when front is set, otherwise the body of
        // flames. The two layers of a colour must get the same anchor, or they would come apart
        // when laid over one another.
        seq(s, pattern, 0, last, 58, 78, true, [=](cairo_t* cr, double w, double h, double t) {
            // For the red pair this point is about (32.7, 54); for the green pair it is lower, at
            // y 62.
            double cx = w * 0.5641, cy = h * (1 - anchorY);
            if (front) {
                for (int i = 0; i < 7; ++i) {
                    // p is a spark's way from the anchor to the top. The sparks are offset by 1/7,
                    // and fmod gives the same p at t = 1 as at t = 0, so the loop has no seam.
                    double p = std::fmod(t + i / 7.0, 1.0);
                    // The sideways offset shrinks with 1 - p, so the sparks gather over the centre
                    // as they climb 48 pixels, for the red pair from 54 up to 6.
                    double x = cx + std::sin(i * 2.3) * 12 * (1 - p), y = cy - p * 48;
                    // A spark shrinks from 3.8 to 0.6 and fades to nothing as it rises, so its
                    // jump back to the start is not noticed.
                    circle(cr, x, y, 3.2 * (1 - p) + 0.6);
                    fill(cr, inner.alpha(1 - p));
                }
            } else {
                // The flame's foot is 14 below the anchor, so it wraps round what sits there. The
                // last argument is the first letter of the pattern, 'h' for red and 'l' for green,
                // so the two colours do not share one value.
                fx::flame(cr, cx, cy + 14, 44, 64, t, outer.alpha(0.9), inner.alpha(0.9), pattern[0]);
            }
        });
    };
    // The spark layers have seven frames and the flame layers eight, so the two layers of a colour
    // loop with different lengths.
    fire("hongdian-%02d.png", 6, true, rgb(0xFF3D00), rgb(0xFFEB3B), 0.3077);
    fire("honghuo-%02d.png", 7, false, rgb(0xFF3D00), rgb(0xFFC107), 0.3077);
    fire("lvdian-%02d.png", 6, true, rgb(0x00C853), rgb(0xCCFF90), 0.2051);
    fire("lvhuo-%02d.png", 7, false, rgb(0x00C853), rgb(0xB2FF59), 0.2051);
    s.write(out);
}

// ---- pitch items ----

Canvas logPicture(double rot, double crack) {
    // A log lying across the lanes (its length runs into the picture) and rolling along the pitch:
    // an upright cylinder with its cut end on top, the bark sliding sideways as it turns.
    return picture(112, 170, [=](cairo_t* cr, double w, double h) {
        // The near end rests on the anchor (0.49, 0.32): the log's ground point.
        double cx = w / 2, rx = 42, top = 16, bottom = h * (1 - 0.32) - 10, ry = 14;
        // The shadow comes first, centred 6 below the bark's lower edge, so the log covers its
        // upper part.
        ellipse(cr, cx, bottom + 6, 50, 14);
        fill(cr, rgb(0x000000, 0.25));
        // The outline is needed twice: cairo_clip uses up the path, and leaving the Saved scope
        // does not bring it back, so side() is called again for the stroke.
        auto side = [&] {
            cairo_move_to(cr, cx - rx, top);
            cairo_line_to(cr, cx - rx, bottom);
            // The curve sinks to three quarters of its control depth: 18.2 * 0.75 is about 13.7,
            // close to ry, so the lower rim matches the ellipse of the cut end.
            cairo_curve_to(cr, cx - rx, bottom + ry * 1.3, cx + rx, bottom + ry * 1.3, cx + rx, bottom);
            cairo_line_to(cr, cx + rx, top);
            cairo_close_path(cr);
        };
        side();
        fillLinear(cr, {cx - rx, 0}, {cx + rx, 0},
                   {{0, rgb(0x3E2723)}, {0.3, rgb(0x8D6E63)}, {0.55, rgb(0x795548)}, {1, rgb(0x2E1B14)}}, true);
        {
            Saved clip(cr);
            // Uses the outline that fillLinear kept, so the bark lines cannot run over the log's
            // edge.
            cairo_clip(cr);
            for (int i = 0; i < 8; ++i) {
                // The lines are one eighth apart and rot shifts them by rot / 8, so rot = 1 would
                // give the picture of rot = 0 again. That is why thirds of rot make a seamless
                // roll.
                double u = std::fmod(i / 8.0 + rot / 8.0, 1.0); // position round the log
                // Projects the position on the round surface onto the picture: u = 0 is at x 14,
                // 0.25 at about 26 and 0.5 at 56. The lines crowd together near the edges, as on a
                // cylinder.
                double x = cx - rx * std::cos(u * M_PI);
                cairo_move_to(cr, x, top);
                cairo_curve_to(cr, x + 3, top + 40, x - 3, bottom - 40, x, bottom + ry);
                // Lines are faint at the sides, alpha 0.2, and strongest in the middle, 0.8, so
                // one that wraps from one side to the other does not flash.
                stroke(cr, rgb(0x2E1B14, 0.6 * std::sin(u * M_PI) + 0.2), 3);
            }
        }
        side();
        stroke(cr, rgb(0x1F120C), 3);
        // Painted after the bark, so the cut end hides the straight top edge of the outline.
        ellipse(cr, cx, top, rx, ry);
        fillKeep(cr, rgb(0xD7B27A));
        stroke(cr, rgb(0x5D4037), 3);
        for (int k = 1; k <= 3; ++k) {
            ellipse(cr, cx, top, rx * k / 4.0, ry * k / 4.0);
            stroke(cr, rgb(0xA1887F), 1.5);
        }
        if (crack > 0) {
            cairo_move_to(cr, cx - 10, top + 10);
            cairo_line_to(cr, cx + 6, top + 50);
            cairo_line_to(cr, cx - 8, top + 80);
            cairo_line_to(cr, cx + 10, bottom);
            stroke(cr, rgb(0xFFB74D, crack), 4 * crack);
        }
    });
}

void pitchItems1(Output& out) {
    Sheet s("pitchitem/pitchitems_01.plist");
    for (int i = 0; i <= 2; ++i)
        s.add(name("gunmu-%02d.png", i), logPicture(i / 3.0, i == 2 ? 0.5 : 0));
    // The log breaks apart (frames 2..4 are the explosion, 2 shared with the roll).
    for (int i = 3; i <= 4; ++i) {
        // Frame 2 counts as t = 0, so frames 3 and 4 draw the pieces at 0.5 and 1.
        double t = (i - 2) / 2.0;
        s.add(name("gunmu-%02d.png", i), picture(112, 170, [t](cairo_t* cr, double w, double h) {
                  // The same seed in both frames sends each piece in the same direction, and only
                  // its distance, turn and alpha follow t.
                  Rng rng("log-bits");
                  for (int k = 0; k < 9; ++k) {
                      double a = rng.range(0, 2 * M_PI), d = 50 * t * rng.range(0.5, 1);
                      // Undoes the move and turn after each piece; without it they would add up
                      // from piece to piece.
                      Saved sv(cr);
                      cairo_translate(cr, w / 2 + std::cos(a) * d, h * 0.45 + std::sin(a) * d);
                      cairo_rotate(cr, a + t * 3);
                      roundedRect(cr, -12, -6, 24, 12, 4);
                      fill(cr, rgb(0x6D4C41, 1 - t * 0.6));
                  }
                  fx::puff(cr, w / 2, h * 0.55, 90, t, rgb(0xBCAAA4, 0.8), 31, 8);
              }));
    }
    s.add("gunmu-05.png", picture(112, 40, [](cairo_t* cr, double w, double h) {
              ellipse(cr, w / 2, h / 2, 50, 15);
              fillRadial(cr, {w / 2, h / 2}, 0, 50, {{0, rgb(0x000000, 0.4)}, {1, rgb(0x000000, 0)}});
          }));
    // Lightning: the storm's shadow on the grass, the cloud with its flicker, the strikes.
    s.add("sandian-y.png", picture(32, 20, [](cairo_t* cr, double w, double h) {
              Saved sv(cr);
              cairo_translate(cr, w / 2, h / 2);
              // Squeezes a circle of radius 16 into an ellipse of 16 by 10. The gradient is
              // squeezed with it and so reaches zero along the whole edge.
              cairo_scale(cr, 1, h / w);
              circle(cr, 0, 0, w / 2);
              fillRadial(cr, {0, 0}, 0, w / 2,
                         {{0, rgb(0x1A237E, 0.45)}, {0.7, rgb(0x1A237E, 0.25)}, {1, rgb(0x1A237E, 0)}});
          }));
    seq(s, "sandian-d-%02d.png", 0, 3, 72, 44, true, [](cairo_t* cr, double w, double h, double t) {
        // The four frames give 0, 1, 2 and 3 before fmod, so frames 0 and 2 are lit and frames 1
        // and 3 are not.
        double flash = std::fmod(t * 4, 2) < 1 ? 0.35 : 0;
        const double puffs[][3] = {
            {0.2, 0.62, 0.18}, {0.38, 0.42, 0.24}, {0.6, 0.38, 0.26}, {0.8, 0.58, 0.19}, {0.5, 0.66, 0.22}};
        // The first pass paints the puffs dark and 2 pixels larger, the second paints them in
        // colour. Finishing one pass before the other leaves the dark rim round the cloud as a
        // whole and not between its puffs.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& p : puffs) {
                // Puffs swell by 4 percent once per loop. Adding p[0] * 9 to the phase makes them
                // move at different moments.
                double r = p[2] * w * (1 + 0.04 * std::sin(t * 2 * M_PI + p[0] * 9));
                circle(cr, p[0] * w, p[1] * h, r + (pass == 0 ? 2 : 0));
                if (pass == 0)
                    fill(cr, rgb(0x0D1240));
                else
                    fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x7986CB).shade(flash)}, {1, rgb(0x283593).shade(flash)}});
            }
        if (flash > 0)
            fx::bolt(cr, {w * 0.4, h * 0.7}, {w * 0.55, h}, 1.2, rgb(0xFFF59D), 40 + static_cast<unsigned>(t * 4), 4);
    });
    // Strikes: the bolt comes down to its foot near the bottom-left (the anchor).
    for (int i = 1; i <= 11; ++i) {
        // Eleven frames, t = 0 to 1 in tenths.
        double t = (i - 1) / 10.0;
        s.add(name("shandian-%02d.png", i), picture(60, 198, [t, i](cairo_t* cr, double w, double h) {
                  // The foot is at about (23.8, 185).
                  double footX = w * 0.3967, footY = h * (1 - 0.0657);
                  // The bolt comes down during the first third: reach is 0.9 in frame 4 and capped
                  // at 1 from frame 5 on.
                  double reach = std::min(1.0, t * 3);
                  // Full strength up to 0.7, then a straight fade: about 0.67 at t = 0.8 and 0 at
                  // t = 1.
                  double a = t < 0.7 ? 1 : (1 - t) / 0.3;
                  // In frame 1 reach is 0, so neither block runs and the picture stays empty.
                  if (reach > 0) {
                      Point top{footX + 14, 2};
                      // Slides the lower end from the top towards the foot: at reach 0.3 it is at
                      // y 2 + 183 * 0.3, about 57.
                      Point end{top.x + (footX - top.x) * reach, 2 + (footY - 2) * reach};
                      fx::bolt(cr, top, end, 3, rgb(0xFFF176, a), 50 + static_cast<unsigned>(i), 9);
                  }
                  // The glow and the ring on the ground wait until the bolt has arrived.
                  if (reach >= 1) {
                      glow(cr, footX, footY, 26, rgb(0xFFFDE7, 0.8 * a));
                      Saved sv(cr);
                      cairo_translate(cr, footX, footY);
                      cairo_scale(cr, 1, 0.4);
                      fx::ring(cr, 0, 0, 4, 26, std::fmod(t * 3, 1.0), rgb(0xFFF59D), 3);
                  }
              }));
    }
    // A footballer struck by lightning: his outline flashes with the bones showing through.
    for (int i = 0; i <= 4; ++i) {
        // Frames 1 and 3 show the skeleton; 0, 2 and 4 show the plain dark figure.
        bool xray = i % 2 == 1;
        s.add(
            name("sandian-ren-%02d.png", i), picture(56, 96, [xray, i](cairo_t* cr, double w, double h) {
                double cx = w / 2, feet = h * (1 - 0.07);
                glow(cr, cx, h * 0.5, 30, rgb(0xFFF59D, xray ? 0.8 : 0.4));
                Color body = xray ? rgb(0x1A237E) : rgb(0x212121);
                circle(cr, cx + 2, feet - 66, 13);
                fill(cr, body);
                roundedRect(cr, cx - 10, feet - 54, 22, 28, 7);
                fill(cr, body);
                // Two separate lines on each side, a leg and a raised arm, go into one stroke. The
                // second move_to starts a new piece and keeps them from being joined.
                for (int s : {-1, 1}) {
                    cairo_move_to(cr, cx + s * 5, feet - 28);
                    cairo_line_to(cr, cx + s * 9, feet);
                    cairo_move_to(cr, cx + s * 10, feet - 50);
                    cairo_line_to(cr, cx + s * 22, feet - 66);
                    stroke(cr, body, 6);
                }
                // The bones go over the dark body along the same coordinates but thinner: limbs
                // are 2 wide inside 6, the skull 9 inside 13. Changing the pose means changing
                // both places.
                if (xray) {
                    Color bone = rgb(0xFFFFFF);
                    circle(cr, cx + 2, feet - 66, 9);
                    fill(cr, bone);
                    // The eye sockets are painted in the body colour on top of the white skull.
                    for (double ex : {-3.0, 4.0}) {
                        circle(cr, cx + 2 + ex, feet - 67, 2.4);
                        fill(cr, body);
                    }
                    cairo_move_to(cr, cx + 1, feet - 54);
                    cairo_line_to(cr, cx + 1, feet - 28);
                    stroke(cr, bone, 2.5);
                    for (int r = 0; r < 4; ++r) {
                        cairo_move_to(cr, cx - 7, feet - 50 + r * 5);
                        cairo_line_to(cr, cx + 9, feet - 50 + r * 5);
                        stroke(cr, bone, 1.6);
                    }
                    for (int s : {-1, 1}) {
                        cairo_move_to(cr, cx + s * 5, feet - 28);
                        cairo_line_to(cr, cx + s * 9, feet);
                        cairo_move_to(cr, cx + s * 10, feet - 50);
                        cairo_line_to(cr, cx + s * 22, feet - 66);
                        stroke(cr, bone, 2);
                    }
                }
                // The bolt sinks from frame to frame, 6 pixels at its left end and 5 at its right.
                fx::bolt(cr, {cx - 24, feet - 80 + i * 6}, {cx + 24, feet - 60 + i * 5}, 1.2, rgb(0xFFF176), 60 + i, 5);
            }));
    }
    // Shuriken: its shadow and the blade, spun and flattened by the game.
    s.add("dao-1-y.png", picture(100, 100, [](cairo_t* cr, double w, double h) {
              // Has the same four points and the same 20-degree turn as the blade below, so the
              // shadow matches its shape; it is slightly smaller, 46 against 52.
              star(cr, w / 2, h / 2, 46, 14, 4, 20);
              fill(cr, rgb(0x000000, 0.35));
          }));
    s.add("dao-1.png", picture(110, 110, [](cairo_t* cr, double w, double h) {
              star(cr, w / 2, h / 2, 52, 15, 4, 20);
              fillLinear(cr, {0, 0}, {w, h}, {{0, rgb(0xECEFF1)}, {0.5, rgb(0x90A4AE)}, {1, rgb(0x455A64)}}, true);
              stroke(cr, rgb(0x263238), 3);
              circle(cr, w / 2, h / 2, 12);
              fillKeep(cr, rgb(0x37474F));
              stroke(cr, rgb(0xB0BEC5), 2);
              circle(cr, w / 2, h / 2, 5);
              fill(cr, rgb(0xE53935));
          }));
    // Lava: the pit (bubbles at (113, 80), (271, 110), (180, 130) from its bottom-left), its glow,
    // its eruption, its bubbles.
    s.add("yanjian-1.png", picture(310, 160, [](cairo_t* cr, double w, double h) {
              std::vector<Point> rim;
              Rng rng("lava-rim");
              // Eighteen points, 20 degrees apart, with an uneven radius. At the largest factor,
              // 149 * 1.04 is 154.96, so no point leaves the half width of 155.
              for (int i = 0; i < 18; ++i) {
                  double a = i * 2 * M_PI / 18;
                  double r = rng.range(0.92, 1.04);
                  rim.push_back({w / 2 + std::cos(a) * (w / 2 - 6) * r, h / 2 + std::sin(a) * (h / 2 - 6) * r});
              }
              smoothClosed(cr, rim);
              fillKeep(cr, rgb(0x3E2723));
              stroke(cr, rgb(0x1B0F0A), 4);
              std::vector<Point> pool;
              // The pool is the rim drawn in towards the centre, so its edge follows the same
              // bumps and a band of rock stays visible all round.
              for (const auto& p : rim)
                  pool.push_back({w / 2 + (p.x - w / 2) * 0.82, h / 2 + (p.y - h / 2) * 0.76});
              smoothClosed(cr, pool);
              fillRadial(cr, {w / 2, h / 2}, 0, w / 2, {{0, rgb(0xFFEB3B)}, {0.45, rgb(0xFF9800)}, {1, rgb(0xD84315)}});
              // These streaks continue the random stream used for the rim, so changing the number
              // of rim points also moves them.
              for (int i = 0; i < 7; ++i) {
                  double x = rng.range(60, w - 60), y = rng.range(45, h - 45);
                  cairo_move_to(cr, x - 24, y);
                  cairo_curve_to(cr, x - 8, y - 8, x + 8, y + 8, x + 24, y);
                  stroke(cr, rgb(0xBF360C, 0.7), 4);
              }
          }));
    s.add("yanjian-g-1.png", picture(130, 66, [](cairo_t* cr, double w, double h) {
              Saved sv(cr);
              cairo_translate(cr, w / 2, h / 2);
              // Squeezes the circle and its gradient to the picture's proportions, so the glow
              // fades out evenly towards the edge.
              cairo_scale(cr, 1, h / w);
              circle(cr, 0, 0, w / 2);
              fillRadial(cr, {0, 0}, 0, w / 2,
                         {{0, rgb(0xFFAB40, 0.55)}, {0.6, rgb(0xFF6D00, 0.25)}, {1, rgb(0xFF3D00, 0)}});
          }));
    s.add("yanjian-h-1.png", picture(120, 240, [](cairo_t* cr, double w, double h) {
              double base = h * (1 - 0.1996);
              // The flame's height is base - 6, which puts its tip 6 pixels below the top edge.
              // The phase is fixed at 0.3 because this is a single picture.
              fx::flame(cr, w / 2, base, 100, base - 6, 0.3, rgb(0xFF3D00, 0.95), rgb(0xFFEB3B), 77);
              Rng rng("lava-drops");
              for (int i = 0; i < 9; ++i) {
                  circle(cr, rng.range(14, w - 14), rng.range(10, base - 30), rng.range(3, 7));
                  fill(cr, rgb(0xFF9100));
              }
              // Painted last, so the glowing pool covers the foot of the flame.
              ellipse(cr, w / 2, base, 48, 14);
              fill(cr, rgb(0xFFEB3B, 0.8));
          }));
    seq(s, "yanjian-q-%02d.png", 0, 4, 34, 34, false, [](cairo_t* cr, double w, double h, double t) {
        // Grows from 4 towards 14. The factor 1.4 finishes the growth at about t = 0.71, just
        // before the bubble bursts.
        double r = 4 + 10 * fx::easeOut(std::min(1.0, t * 1.4));
        // The five frames have t = 0, 0.25, 0.5, 0.75 and 1: three show the bubble, and the last
        // two show the burst at its start and end.
        if (t < 0.75) {
            circle(cr, w / 2, h / 2 + 4, r);
            // The gradient's centre is moved up and to the left, which gives the bubble a lit
            // side; the path is kept for its rim.
            fillRadial(cr, {w / 2 - r * 0.3, h / 2 + 4 - r * 0.3}, 0, r * 1.2, {{0, rgb(0xFFF59D)}, {1, rgb(0xFF6D00)}},
                       true);
            stroke(cr, rgb(0xBF360C), 1.5);
        } else {
            fx::burst(cr, w / 2, h / 2 + 4, 15, (t - 0.75) / 0.25, rgb(0xFF9100), rgb(0xFFEB3B, 0.8), 7, 81);
        }
    });
    s.write(out);
}

Canvas pickup(int item) {
    // A pick-up on the pitch: the item on a glowing disc (the game bobs it and lays a shine over).
    return picture(76, 76, [item](cairo_t* cr, double w, double h) {
        // Painted from back to front: glow, translucent disc with its yellow rim, then the item,
        // chosen by number.
        glow(cr, w / 2, h / 2, 36, rgb(0xFFFFFF, 0.6));
        circle(cr, w / 2, h / 2, 28);
        fillKeep(cr, rgb(0x263238, 0.55));
        stroke(cr, rgb(0xFFEB3B), 3);
        iconItem(cr, w / 2, h / 2, 50, item);
    });
}

void pitchItems2(Output& out) {
    Sheet s("pitchitem/pitchitems_02.plist");
    // The numbers belong to the drawings and do not follow the order of these lines: bingdan is 2
    // and dun is 1.
    s.add("daoju-jiasu-1.png", pickup(0));
    s.add("daoju-bingdan-1.png", pickup(2));
    s.add("daoju-dun-1.png", pickup(1));
    s.add("daoju-lianqiu-1.png", pickup(3));
    // The ice bomb's ring, grown by the game to the blast's diameter. The view does not foreshorten
    // depth, so the blast's circle on the pitch is a circle on screen too.
    s.add("bin-guan-1.png", picture(200, 200, [](cairo_t* cr, double w, double h) {
              Saved sv(cr);
              cairo_translate(cr, w / 2, h / 2);
              // The radius leaves room for the rim: a stroke of 8 centred on 92 covers 88 to 96
              // and ends 4 pixels inside the picture.
              circle(cr, 0, 0, w / 2 - 8);
              fillRadial(cr, {0, 0}, 0, w / 2,
                         {{0, rgb(0xE1F5FE, 0.1)}, {0.8, rgb(0x81D4FA, 0.4)}, {1, rgb(0x29B6F6, 0.0)}});
              circle(cr, 0, 0, w / 2 - 8);
              stroke(cr, rgb(0xE1F5FE, 0.95), 8);
          }));
    // These frames count from 1, and seq still gives the first one t = 0.
    seq(s, "bing-texiao-%02d.png", 1, 3, 64, 64, false, [](cairo_t* cr, double w, double h, double t) {
        fx::burst(cr, w / 2, h / 2, 30, t, rgb(0xE1F5FE), rgb(0x4FC3F7, 0.8), 10, 91);
        fx::shards(cr, w / 2, h / 2, 28, t, 92);
    });
    seq(s, "bing-suikai-%02d.png", 0, 3, 56, 64, false,
        [](cairo_t* cr, double w, double h, double t) { fx::shards(cr, w / 2, h * 0.55, 26, t, 93); });
    // Combo ball: spinning (0..5), then bursting (6..9).
    for (int i = 0; i <= 9; ++i) {
        s.add(name("lianqiu-%02d.png", i), picture(48, 48, [i](cairo_t* cr, double w, double h) {
                  // Six frames turned by 60 degrees each make one full turn, so frame 5 leads back
                  // into frame 0. From frame 6 the burst runs over phases 0, 1/3, 2/3 and 1.
                  if (i <= 5) {
                      glow(cr, w / 2, h / 2, 22, rgb(0xFFEB3B, 0.5));
                      Saved sv(cr);
                      cairo_translate(cr, w / 2, h / 2);
                      cairo_rotate(cr, i * M_PI / 3);
                      iconBall(cr, 0, 0, 30, 3);
                  } else {
                      fx::burst(cr, w / 2, h / 2, 22, (i - 6) / 3.0, rgb(0xFFB300), rgb(0xFFF59D, 0.8), 8, 95);
                  }
              }));
    }
    // Shield: a bubble in front of and behind the footballer, and its burst.
    for (int i = 0; i <= 3; ++i) {
        // Divided by 4 and not 3, so the last frame stops a step short of 1 and leads back into
        // the first.
        double t = i / 4.0;
        s.add(name("dun-a-%02d.png", i), picture(120, 150, [t](cairo_t* cr, double w, double h) {
                  ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
                  fillRadial(cr, {w * 0.35, h * 0.3}, 0, h * 0.7, {{0, rgb(0xE1F5FE, 0.25)}, {1, rgb(0x29B6F6, 0.12)}},
                             true);
                  stroke(cr, rgb(0x81D4FA, 0.8), 3);
                  double a = t * 2 * M_PI;
                  // A highlight 0.4 pi long (72 degrees) that moves on by a quarter turn per
                  // frame.
                  cairo_arc(cr, w / 2, h / 2, w / 2 - 12, a + M_PI * 1.1, a + M_PI * 1.5);
                  stroke(cr, rgb(0xFFFFFF, 0.8), 5);
              }));
        s.add(name("dun-b-%02d.png", i), picture(120, 150, [t](cairo_t* cr, double w, double h) {
                  ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
                  // The alpha swings between 0.13 and 0.23 once per loop.
                  fill(cr, rgb(0x0288D1, 0.18 + 0.05 * std::sin(t * 2 * M_PI)));
                  for (int k = 0; k < 6; ++k) {
                      // The stars are 60 degrees apart and the whole group turns by 60 degrees
                      // over the loop, so at the end each has reached the place of the next and no
                      // jump shows.
                      double a = k * M_PI / 3 + t * M_PI / 3;
                      star(cr, w / 2 + std::cos(a) * 46, h / 2 + std::sin(a) * 60, 5, 2, 4);
                      fill(cr, rgb(0xE1F5FE, 0.7));
                  }
              }));
    }
    seq(s, "dun-po-%02d.png", 0, 3, 130, 150, false, [](cairo_t* cr, double w, double h, double t) {
        fx::shards(cr, w / 2, h / 2, 60, t, 97);
        // The ring ends at radius 64, just inside the half width of 65.
        fx::ring(cr, w / 2, h / 2, 40, 64, t, rgb(0x81D4FA), 5);
    });
    // The shine over a pick-up, and its vanishing puff.
    seq(s, "daoju-zhedan-%02d.png", 0, 8, 84, 96, true, [](cairo_t* cr, double w, double h, double t) {
        // The reference height, 0.41666 from the bottom, comes to y 56 in a picture 96 tall.
        double cy = h * (1 - 0.41666);
        for (int k = 0; k < 4; ++k) {
            // Four sparkles a quarter turn apart go round once in nine frames, 40 degrees per
            // frame.
            double a = t * 2 * M_PI + k * M_PI / 2;
            // The path is a flat ellipse, 34 by 12, centred 20 above cy, so the sparkles seem to
            // circle the item.
            double x = w / 2 + std::cos(a) * 34, y = cy + std::sin(a) * 12 - 20;
            star(cr, x, y, 6 + 2 * std::sin(a * 2), 2, 4);
            fill(cr, rgb(0xFFFFFF, 0.9));
        }
        ellipse(cr, w / 2, h - 8, 30, 7);
        // The ring on the ground pulses once per loop, its alpha between 0.2 and 0.8.
        stroke(cr, rgb(0xFFEB3B, 0.5 + 0.3 * std::sin(t * 2 * M_PI)), 3);
    });
    seq(s, "daoju-texiao-%02d.png", 0, 3, 84, 96, false, [](cairo_t* cr, double w, double h, double t) {
        fx::puff(cr, w / 2, h * 0.55, 70, t, rgb(0xFFFFFF, 0.85), 99, 7);
        fx::burst(cr, w / 2, h * 0.5, 34, t, rgb(0xFFF59D), rgb(0xFFFFFF, 0.6), 8, 100);
    });
    s.write(out);
}

} // namespace

// Four separate sheets; each function builds and writes its own and shares nothing with the rest,
// so their order does not matter.
void drawEffects(const Job& job) {
    actionEffects(job.out);
    skillCommon(job.out);
    pitchItems1(job.out);
    pitchItems2(job.out);
}

} // namespace assetgen
