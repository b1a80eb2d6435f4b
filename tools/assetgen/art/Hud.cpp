// What the match shows over and around the pitch: the score and clock boards and their font,
// the markers under and above the controlled footballer, the ball, its shadow and trails, the
// pause and item buttons, the skill buttons, the count-down digits and the tutorial pieces.

#include "assetgen/BitmapFont.h"
#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Icons.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Fills the one integer slot of a file-name pattern, so "tip_move_%02d.png" with 3 gives
// "tip_move_03.png". The buffer holds 95 characters and snprintf cuts off whatever is longer, and
// the pattern must hold exactly one int conversion.
std::string numbered(const char* pattern, int i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

// Smooth step from 0 to 1 whose slope is zero at both ends: 0.5 stays 0.5, while 1/3 gives 7/27,
// about 0.26. The input is not clamped, so callers keep t within [0, 1].
double ease(double t) {
    return t * t * (3 - 2 * t);
}

// ---- scenes/sceneui ----

Canvas scoreBoard() {
    // Red's number sits at (66, 48) and blue's at (200, 48), measured from the bottom-left.
    return picture(266, 84, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 4, 2, w - 8, h - 8, 16);
        fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x37474F)}, {1, rgb(0x102027)}}, true);
        stroke(cr, rgb(0x0B1418), 4);
        // Both number plates come from the same numbers. The centres 66 and 200 mirror each other
        // on the 266 px board, and the plate from y = 10 to 60 is centred at 35, next to the
        // number line at 84 - 48 = 36 from the top. The plates end at x = 112 and start again at
        // 154, which leaves 42 px for the ball.
        for (int side = 0; side < 2; ++side) {
            Color c = side == 0 ? rgb(0xE53935) : rgb(0x1E88E5);
            double cx = side == 0 ? 66 : 200;
            roundedRect(cr, cx - 46, 10, 92, 50, 10);
            fillLinear(cr, {0, 10}, {0, 60}, {{0, c.shade(0.25)}, {1, c.shade(-0.3)}}, true);
            stroke(cr, c.shade(-0.6), 2.5);
            roundedRect(cr, cx - 40, 13, 80, 18, 8);
            fill(cr, rgb(0xFFFFFF, 0.18));
        }
        // Centre: a ball between the two halves.
        iconBall(cr, w / 2, 35, 30);
        // The dark strip runs from y = 62 to 72, just under the plates that end at 60, so it must
        // move when their height changes.
        roundedRect(cr, 30, h - 22, w - 60, 10, 5);
        fill(cr, rgb(0x000000, 0.35));
    });
}

Canvas clockBoard() {
    return picture(156, 50, [](cairo_t* cr, double w, double h) {
        // The board is a trapezoid, 148 px wide at the top and 120 px at the bottom. The gold line
        // drawn later keeps 20 px from both sides so that it stays inside the slanted edges.
        cairo_move_to(cr, 4, 2);
        cairo_line_to(cr, w - 4, 2);
        cairo_line_to(cr, w - 18, h - 4);
        cairo_line_to(cr, 18, h - 4);
        cairo_close_path(cr);
        fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x263238)}, {1, rgb(0x0B1418)}}, true);
        stroke(cr, rgb(0x000000), 3);
        cairo_rectangle(cr, 20, 4, w - 40, 3);
        fill(cr, rgb(0xFFC107));
    });
}

Canvas lineArrow() {
    // Anchored at its left middle; the game rotates it to the swipe.
    return picture(236, 46, [](cairo_t* cr, double w, double h) {
        // The outline is symmetric about this middle line: the shaft widens from 6 px either side
        // at the tail to 9 px at the neck, and the head spreads to 21 px. With a height of 46 the
        // head covers y = 2 to 44, which leaves room for the outline.
        double m = h / 2;
        cairo_move_to(cr, 6, m - 6);
        cairo_line_to(cr, w - 50, m - 9);
        cairo_line_to(cr, w - 54, m - 21);
        cairo_line_to(cr, w - 4, m);
        cairo_line_to(cr, w - 54, m + 21);
        cairo_line_to(cr, w - 50, m + 9);
        cairo_line_to(cr, 6, m + 6);
        cairo_close_path(cr);
        fillLinear(cr, {0, 0}, {w, 0}, {{0, rgb(0xFFEB3B, 0.05)}, {0.5, rgb(0xFFEB3B, 0.75)}, {1, rgb(0xFF9800)}},
                   true);
        // The path is kept by this call, so it is cleared by hand on the next line.
        strokeKeep(cr, rgb(0xFFFFFF, 0.9), 2.5);
        cairo_new_path(cr);
    });
}

Canvas controlRing() {
    // Seen flattened on the ground (the game squashes it) and turning: a dashed ring.
    return picture(160, 160, [](cairo_t* cr, double w, double h) {
        double cx = w / 2, cy = h / 2;
        glow(cr, cx, cy, 78, rgb(0xFFEB3B, 0.25));
        circle(cr, cx, cy, 62);
        stroke(cr, rgb(0xFFEB3B, 0.9), 7);
        for (int i = 0; i < 3; ++i) {
            // Three arcs of 1.2 rad start a third of a turn (about 2.09 rad) apart, which leaves
            // gaps of about 0.89 rad. Without the gaps the turning of the ring could not be seen.
            double a = i * 2 * M_PI / 3;
            cairo_arc(cr, cx, cy, 73, a, a + 1.2);
            stroke(cr, rgb(0xFFFFFF, 0.95), 6);
            // The dot sits where its arc ends, in the direction of growing angle, which is
            // clockwise on screen. At radius 73 plus its own 6 it reaches 79 of the 80 px
            // available, so neither number can grow without cutting the dot.
            Point tip{cx + 73 * std::cos(a + 1.2), cy + 73 * std::sin(a + 1.2)};
            circle(cr, tip.x, tip.y, 6);
            fill(cr, rgb(0xFFFFFF));
        }
    });
}

Canvas ballIndicator() {
    return picture(72, 72, [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, 36, rgb(0xFFEB3B, 0.6));
        circle(cr, w / 2, h / 2, 27);
        fillKeep(cr, rgb(0x263238, 0.8));
        stroke(cr, rgb(0xFFEB3B), 4);
        iconBall(cr, w / 2, h / 2, 38);
    });
}

Canvas moveTip(double t) {
    // Where a tap sent the footballer: ripples spreading on the grass.
    return picture(130, 66, [t](cairo_t* cr, double w, double h) {
        for (int k = 0; k < 2; ++k) {
            // Two ripples run half a cycle apart, and fmod brings the second back to the centre
            // when it passes 1. For t = 3/7 they stand at about 0.43 and 0.93. As p nears 1 the
            // ellipse nears 62 by 31, just inside the 65 by 33 half size of the picture.
            double p = std::fmod(t + k * 0.5, 1.0);
            double a = 1 - p;
            ellipse(cr, w / 2, h / 2, 14 + p * 48, 7 + p * 24);
            stroke(cr, rgb(0xFFFFFF, a * 0.95), 5 - 2 * p);
        }
        ellipse(cr, w / 2, h / 2, 9, 4.5);
        fill(cr, rgb(0xFFEB3B));
    });
}

Canvas onePlayer(double t) {
    // The bobbing marker over the footballer the user steers.
    return picture(56, 74, [t](cairo_t* cr, double w, double) {
        // The marker's offset swings between 0 and 12 px round 6, so the triangle's tip, at y +
        // 52, never goes below 64 of the 74 px. The text and the triangle both hang on y and move
        // as one.
        double y = 6 + 6 * std::sin(t * 2 * M_PI);
        TextStyle st = labelStyle(20, rgb(0xFFFFFF), rgb(0xB71C1C));
        polygon(cr, {{8, y + 24}, {w - 8, y + 24}, {w / 2, y + 52}});
        fillLinear(cr, {0, y + 24}, {0, y + 52}, {{0, rgb(0xFF5252)}, {1, rgb(0xC62828)}}, true);
        stroke(cr, rgb(0x5D0000), 3);
        drawText(cr, "1P", w / 2, y + 10, st);
    });
}

void sceneUi(Output& out) {
    Sheet s("scenes/sceneui.plist");
    s.add("sceneui_score_bg.png", scoreBoard());
    s.add("sceneui_time_bg.png", clockBoard());
    s.add("tip_line_arrow.png", lineArrow());
    s.add("tip_ctr_circle1.png", controlRing());
    s.add("tip_ball_pos.png", ballIndicator());
    // Dividing by the number of frames, not by one less, leaves out t = 1, which would repeat
    // frame 0 and make the loop stall for a frame. The 1P marker below does the same with six.
    for (int i = 0; i < 7; ++i)
        s.add(numbered("tip_move_%02d.png", i), moveTip(i / 7.0));
    for (int i = 0; i < 6; ++i)
        s.add(numbered("1p-%02d.png", i), onePlayer(i / 6.0));
    // Packing happens here, so each frame has to be added before this call, and under a name of
    // its own.
    s.write(out);
}

// ---- fonts ----

std::vector<std::string> chars(const std::string& s) {
    std::vector<std::string> v;
    // Splits by byte, so only ASCII characters come out whole; a multi-byte UTF-8 character would
    // be torn into pieces. "0123456789:" becomes 11 one-character strings.
    for (char c : s)
        v.push_back(std::string(1, c));
    return v;
}

// Each font is written with just the characters listed in its call, so a text that needs another
// sign, such as a minus or a comma, needs it added here first. The colon, the "x" and the slash
// are there only in the fonts that list them.
void fonts(Output& out) {
    TextStyle hud = labelStyle(34, rgb(0xFFFFFF), rgb(0x102027));
    writeBitmapFont(out, "scenes/sceneui_num.fnt", "scenes/sceneui_num.png", chars("0123456789:"), hud);

    TextStyle count = labelStyle(26, rgb(0xFFFFFF), rgb(0x4E2600));
    count.gradient = {{0, rgb(0xFFFFFF)}, {1, rgb(0xFFE082)}};
    writeBitmapFont(out, "scenes/daoju_btn_num.fnt", "scenes/daoju_btn_num.png", chars("x0123456789"), count);

    TextStyle score = labelStyle(58, rgb(0xFFFFFF), rgb(0x5D2E00));
    score.gradient = {{0, rgb(0xFFF59D)}, {0.55, rgb(0xFFC107)}, {1, rgb(0xFF6F00)}};
    writeBitmapFont(out, "ui/score/score_value.fnt", "ui/score/score_value.png", chars("0123456789:"), score);

    TextStyle money = labelStyle(30, rgb(0xFFFFFF), rgb(0x3E2723));
    money.gradient = {{0, rgb(0xFFFFFF)}, {1, rgb(0xFFE0B2)}};
    writeBitmapFont(out, "ui/shop/money_num.fnt", "ui/shop/money_num.png", chars("0123456789"), money);

    TextStyle rank = labelStyle(30, rgb(0xFFFFFF), rgb(0x1A237E));
    rank.gradient = {{0, rgb(0xFFFFFF)}, {1, rgb(0xBBDEFB)}};
    writeBitmapFont(out, "ui/rank/rank_num.fnt", "ui/rank/rank_num.png", chars("0123456789/"), rank);
}

// ---- single pictures ----

void singles(Output& out) {
    out.png("soccer_pause.png", picture(64, 64, [](cairo_t* cr, double w, double h) {
                roundPlate(cr, w / 2, h / 2, 30, rgb(0x455A64));
                iconPause(cr, w / 2, h / 2, 30, rgb(0xFFFFFF));
            }));
    out.png("mask.png", picture(32, 32, [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                fill(cr, rgb(0x000000));
            }));
    out.png("mask_w.png", picture(32, 32, [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                fill(cr, rgb(0xFFFFFF));
            }));
    // The flat shadow of footballers and of the ball (the ball's is drawn at 36/71 of it).
    out.png("shade.png", picture(71, 30, [](cairo_t* cr, double w, double h) {
                Saved s(cr);
                cairo_translate(cr, w / 2, h / 2);
                // The scale of 30/71 squashes the circle of radius 34.5 into an ellipse about 69
                // by 29 px. The gradient is set under the same scale, so its fade follows the
                // ellipse and reaches zero at the rim all the way round.
                cairo_scale(cr, 1, h / w);
                circle(cr, 0, 0, w / 2 - 1);
                fillRadial(cr, {0, 0}, 0, w / 2 - 1,
                           {{0, rgb(0x000000, 0.55)}, {0.6, rgb(0x000000, 0.42)}, {1, rgb(0x000000, 0)}});
            }));
    // Match-item button: icon at (56, 64), count at (103, 29), light at (52, 52) from bottom-left.
    out.png("daoju_btn_bg.png", picture(120, 106, [](cairo_t* cr, double, double h) {
                // Cairo counts y from the top, so positions given from the bottom are subtracted
                // from h: the icon's 64 becomes 42. The count's plate from y = 62 to 92 is
                // likewise centred at 77, which is 106 - 29.
                roundPlate(cr, 56, h - 64, 46, rgb(0x5C6BC0));
                circle(cr, 56, h - 64, 36);
                fill(cr, rgb(0x1A237E, 0.55));
                roundedRect(cr, 78, h - 44, 40, 30, 10);
                fillKeep(cr, rgb(0x263238));
                stroke(cr, rgb(0xFFC107), 2.5);
            }));
    out.png("daoju_btn_light.png", picture(104, 104, [](cairo_t* cr, double w, double h) {
                // A wide faint line under a narrow bright one gives the ring a soft edge. The
                // circle is traced a second time because the first stroke uses up the path.
                circle(cr, w / 2, h / 2, 46);
                stroke(cr, rgb(0xFFFFFF, 0.35), 8);
                circle(cr, w / 2, h / 2, 46);
                stroke(cr, rgb(0xFFFFFF, 0.8), 3);
                for (int i = 0; i < 4; ++i) {
                    // Turning the sparkles 0.4 rad off the axes keeps them in the picture. On an
                    // axis a sparkle would reach 46 + 8 = 54 px from the centre, past the 52 px
                    // edge, while here it reaches about 50.
                    double a = i * M_PI / 2 + 0.4;
                    star(cr, w / 2 + 46 * std::cos(a), h / 2 + 46 * std::sin(a), 8, 2.5, 4);
                    fill(cr, rgb(0xFFFFFF));
                }
            }));
    // Motion-streak textures: the length runs along x, the stroke's width along y.
    auto streak = [&](const std::string& name, const Color& core, const Color& edge) {
        // The stops mirror each other about the middle, so the streak is strongest at y = 18 and
        // clear at both long sides. Nothing changes along x, which lets the picture be stretched
        // to any length without a visible seam.
        out.png(name, picture(64, 36, [&](cairo_t* cr, double w, double h) {
                    cairo_rectangle(cr, 0, 0, w, h);
                    fillLinear(cr, {0, 0}, {0, h},
                               {{0, edge.alpha(0)},
                                {0.25, edge.alpha(0.5)},
                                {0.5, core},
                                {0.75, edge.alpha(0.5)},
                                {1, edge.alpha(0)}});
                }));
    };
    streak("footballstreak.png", rgb(0xFFFFFF, 0.85), rgb(0xB3E5FC));
    streak("scenes/ball/tuowei-01.png", rgb(0xFFF59D, 0.95), rgb(0xFFB300));
    streak("scenes/ball/tuowei-02.png", rgb(0xE1BEE7, 0.95), rgb(0x5E35B1));
    streak("scenes/ball/tuowei-03.png", rgb(0xFFE0B2, 0.95), rgb(0xFF3D00));
    streak("scenes/ball/tuowei-04.png", rgb(0xFFFFFF, 0.9), rgb(0xCFD8DC));
    // The balls: 71 px across, the size the roll of the ball on the pitch assumes.
    for (int i = 0; i <= 6; ++i)
        out.png("ui/team/ball/" + std::to_string(i) + ".png",
                picture(71, 71, [i](cairo_t* cr, double w, double h) { iconBall(cr, w / 2, h / 2, 70, i); }));
    // Count-down and score digits.
    for (int d = 0; d <= 9; ++d)
        out.png("ui/score/" + std::to_string(d) + ".png", picture(76, 96, [d](cairo_t* cr, double w, double h) {
                    // The outline and the shadow are set after labelStyle because it derives its
                    // own from the size: for 88 it would give about 12.3 and 5.3, heavier than the
                    // 9 and 4 wanted here.
                    TextStyle st = labelStyle(88, rgb(0xFFFFFF), rgb(0x7F1D00));
                    st.outline = 9;
                    st.shadow = 4;
                    st.gradient = {{0, rgb(0xFFF9C4)}, {0.5, rgb(0xFFCA28)}, {1, rgb(0xFF6F00)}};
                    drawText(cr, std::to_string(d), w / 2, h / 2 - 2, st);
                }));
    // Match items, as on the item button and the items screen: 01 fly shoes, 02 ice bomb, 03 combo
    // ball, 06 shield.
    const std::pair<const char*, int> items[] = {{"01", 0}, {"02", 2}, {"03", 3}, {"06", 1}};
    // The table ties a file number to the index that iconItem switches on, and the two differ:
    // file 02 is index 2, but file 06 is index 1 and file 01 is index 0. Index 3 is drawn by
    // iconItem's default case.
    for (const auto& entry : items) {
        int item = entry.second;
        out.png(std::string("ui/items/") + entry.first + ".png",
                picture(90, 90, [item](cairo_t* cr, double w, double h) { iconItem(cr, w / 2, h / 2, 84, item); }));
    }
    // Skill icons: 01 power kick, 02 sword, 03 shadow dash, 04 thunder blast.
    const Color backs[] = {rgb(0xE64A19), rgb(0x0288D1), rgb(0x5E35B1), rgb(0xFBC02D)};
    for (int s = 1; s <= 4; ++s)
        out.png(
            "ui/team/skill/0" + std::to_string(s) + ".png", picture(90, 90, [&, s](cairo_t* cr, double w, double h) {
                // Skills count from 1 and the colour table from 0, hence s - 1. The number s
                // itself goes to iconSkill.
                circle(cr, w / 2, h / 2, 42);
                fillRadial(cr, {w / 2, h / 2}, 0, 44, {{0, backs[s - 1].shade(0.4)}, {1, backs[s - 1].shade(-0.35)}});
                iconSkill(cr, w / 2, h / 2, 70, s);
            }));
}

// ---- skills/skill_button ----

void skillButtons(Output& out) {
    Sheet s("skills/skill_button.plist");
    const double size = 104;
    // Draws the button's lower layer: a disc of radius 49 with a darker face of radius 41 on it,
    // which leaves a rim of 8 px. The cover below uses the same 41, so the two must be changed
    // together to stay aligned.
    auto base = [size](bool active) {
        return picture(static_cast<int>(size), static_cast<int>(size), [active](cairo_t* cr, double w, double h) {
            Color ring = active ? rgb(0xFFB300) : rgb(0x78909C);
            circle(cr, w / 2, h / 2, w / 2 - 3);
            fillLinear(cr, {0, 0}, {0, h}, {{0, ring.shade(0.4)}, {1, ring.shade(-0.35)}}, true);
            stroke(cr, ring.shade(-0.65), 3);
            circle(cr, w / 2, h / 2, w / 2 - 11);
            fill(cr, active ? rgb(0x3E2723) : rgb(0x37474F));
        });
    };
    auto cover = [size](bool active) {
        return picture(static_cast<int>(size), static_cast<int>(size), [active](cairo_t* cr, double w, double h) {
            circle(cr, w / 2, h / 2, w / 2 - 11);
            stroke(cr, active ? rgb(0xFFE082) : rgb(0xB0BEC5), 3);
            // The highlight runs from 198 to 315 degrees. Angles grow clockwise on screen and 270
            // is straight up, so it lies over the upper part of the face.
            cairo_arc(cr, w / 2, h / 2, w / 2 - 17, M_PI * 1.1, M_PI * 1.75);
            stroke(cr, rgb(0xFFFFFF, active ? 0.75 : 0.4), 6);
            // The idle cover also lays a 45% dark film over the face, which dims whatever is shown
            // beneath it.
            if (!active) {
                circle(cr, w / 2, h / 2, w / 2 - 12);
                fill(cr, rgb(0x263238, 0.45));
            }
        });
    };
    s.add("skill_btn_01.png", base(true));
    s.add("skill_btn_02.png", base(false));
    s.add("skill_btncover_01.png", cover(true));
    s.add("skill_btncover_02.png", cover(false));
    const std::pair<const char*, int> grey[] = {
        {"gangtiexia_btn_02.png", 1}, {"saber_btn_02.png", 2}, {"mingren_btn_02.png", 3}, {"qiaoba_btn_02.png", 4}};
    for (const auto& entry : grey) {
        int skill = entry.second;
        s.add(entry.first, greyed(picture(80, 80, [skill](cairo_t* cr, double w, double h) {
                  circle(cr, w / 2, h / 2, 38);
                  fill(cr, rgb(0x546E7A));
                  iconSkill(cr, w / 2, h / 2, 62, skill);
              })));
    }
    // e01: a shine sweeping across the face.
    for (int i = 1; i <= 4; ++i) {
        double t = (i - 1) / 3.0;
        s.add(numbered("skill_btn_e01_%02d.png", i), picture(96, 96, [t](cairo_t* cr, double w, double h) {
                  Saved c(cr);
                  circle(cr, w / 2, h / 2, w / 2 - 4);
                  // The clip keeps the slanted band within the round face and holds until the
                  // Saved above goes out of scope. It also uses up the circle, so the band starts
                  // on an empty path.
                  cairo_clip(cr);
                  // The band travels from x = -40 to w + 40, so it enters from outside the circle
                  // at one side and leaves at the other.
                  double x = -40 + t * (w + 80);
                  polygon(cr, {{x - 14, h}, {x + 6, h}, {x + 46, 0}, {x + 26, 0}});
                  fill(cr, rgb(0xFFFFFF, 0.75 * std::sin(M_PI * (0.15 + 0.7 * t))));
              }));
    }
    // e02: a burst as the button pops up.
    for (int i = 1; i <= 4; ++i) {
        double t = (i - 1) / 3.0;
        s.add(numbered("skill_btn_e02_%02d.png", i), picture(130, 130, [t](cairo_t* cr, double w, double h) {
                  // The ring eases from radius 20 to 60 while everything fades by 1 - t. In the
                  // third frame the radius is about 49.6, so the rays end at 63.6, inside the 65
                  // px half size. In the last one they would pass the edge, but their alpha is 0.
                  double r = 20 + 40 * ease(t);
                  glow(cr, w / 2, h / 2, r + 10, rgb(0xFFEB3B, 0.7 * (1 - t)));
                  circle(cr, w / 2, h / 2, r);
                  stroke(cr, rgb(0xFFFFFF, 1 - t), 6 * (1 - t) + 1);
                  for (int k = 0; k < 8; ++k) {
                      double a = k * M_PI / 4;
                      cairo_move_to(cr, w / 2 + (r + 4) * std::cos(a), h / 2 + (r + 4) * std::sin(a));
                      cairo_line_to(cr, w / 2 + (r + 14) * std::cos(a), h / 2 + (r + 14) * std::sin(a));
                      stroke(cr, rgb(0xFFF59D, 1 - t), 3);
                  }
              }));
    }
    // e03: the glow behind a ready button.
    for (int i = 1; i <= 3; ++i) {
        double t = (i - 1) / 2.0;
        s.add(numbered("skill_btn_e03_%02d.png", i), picture(128, 128, [t](cairo_t* cr, double w, double h) {
                  // With t at 0, 0.5 and 1 the sine gives 0, 1 and 0: the glow swells from 58 to
                  // 62 px and sinks back, and the third frame equals the first.
                  glow(cr, w / 2, h / 2, 58 + 4 * std::sin(t * M_PI), rgb(0xFFC107, 0.55 + 0.3 * std::sin(t * M_PI)));
              }));
    }
    s.write(out);
}

// ---- tutorial sheets ----

Canvas hand(bool pressed) {
    // The fingertip sits at (0.096, 0.7407) of the picture, measured from the bottom-left.
    return picture(80, 90, [pressed](cairo_t* cr, double, double) {
        if (pressed) {
            circle(cr, 7.7, 23.3, 9);
            stroke(cr, rgb(0xFFFFFF, 0.9), 3);
        }
        double s = pressed ? 66 : 70;
        // Places the hand by its fingertip, which iconHand draws about 28 left of and 47 above its
        // centre in a box of 100. Adding that offset, scaled by s, to the wanted tip (7.7, 23.3)
        // gives the centre, (27.3, 56.2) for s = 70. The pressed hand is smaller and 2 px lower,
        // yet still points at the same spot.
        iconHand(cr, 7.7 + 28 * s / 100, 23.3 + 47 * s / 100 + (pressed ? 2 : 0), s);
    });
}

void tutorialSheets(Output& out) {
    Sheet t("tutorial/tutorial.plist");
    t.add("tut_hand_01.png", hand(false));
    t.add("tut_hand_02.png", hand(true));
    t.add("tut_title.png", picture(360, 70, [](cairo_t* cr, double w, double h) {
              // The ribbon's tails are drawn first, both in one path, because the bar that starts
              // at x = 20 has to cover their inner ends, which reach x = 30.
              polygon(cr, {{0, 14}, {30, 14}, {30, h - 6}, {14, h - 16}, {0, h - 6}});
              polygon(cr, {{w, 14}, {w - 30, 14}, {w - 30, h - 6}, {w - 14, h - 16}, {w, h - 6}});
              fill(cr, rgb(0x1565C0));
              roundedRect(cr, 20, 2, w - 40, h - 14, 10);
              fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x64B5F6)}, {1, rgb(0x1976D2)}}, true);
              stroke(cr, rgb(0x0D47A1), 3);
              iconBall(cr, 48, h / 2 - 5, 34);
              // No words: the card sets its title over the ribbon's right part in the player's language.
          }));
    for (int i = 1; i <= 4; ++i) {
        double p = (i - 1) / 3.0;
        t.add(numbered("tut_circle_%02d.png", i), picture(96, 96, [p](cairo_t* cr, double w, double h) {
                  // One ripple in four steps: p runs from 0 to 1, the radius from 12 to 42 and the
                  // line from 7 to 3 px. The ring stays visible at 30% while the dot in the middle
                  // fades out fully.
                  circle(cr, w / 2, h / 2, 12 + 30 * p);
                  stroke(cr, rgb(0xFFFFFF, 1 - 0.7 * p), 7 - 4 * p);
                  circle(cr, w / 2, h / 2, 8);
                  fill(cr, rgb(0xFFEB3B, 1 - p));
              }));
    }
    t.add("tut_dot_01.png", picture(22, 22, [](cairo_t* cr, double w, double h) {
              glow(cr, w / 2, h / 2, 11, rgb(0xFFEB3B, 0.8));
              circle(cr, w / 2, h / 2, 5);
              fill(cr, rgb(0xFFFFFF));
          }));
    t.add("tut_arrow_01.png", picture(200, 60, [](cairo_t* cr, double w, double h) {
              Saved s(cr);
              cairo_translate(cr, w / 2, h / 2);
              polygon(cr, {{-94, -10}, {50, -10}, {50, -26}, {96, 0}, {50, 26}, {50, 10}, {-94, 10}});
              fillLinear(cr, {-94, 0}, {96, 0}, {{0, rgb(0xFFEB3B, 0.2)}, {1, rgb(0xFF9800)}}, true);
              stroke(cr, rgb(0xFFFFFF), 3);
          }));
    t.write(out);

    // The glowing pick-up dots of the first tutorial.
    Sheet d("tutorial/tut_dot.plist");
    for (int i = 0; i < 5; ++i) {
        // Half a sine wave over five frames gives 0, 0.59, 0.95, 0.95, 0.59. A sixth would be 0
        // again, so the pulse loops without a repeated frame.
        double p = std::sin(i / 5.0 * M_PI);
        d.add(numbered("dot02-%02d.png", i), picture(70, 70, [p](cairo_t* cr, double w, double h) {
                  glow(cr, w / 2, h / 2, 26 + 8 * p, rgb(0xFFEB3B, 0.5 + 0.3 * p));
                  star(cr, w / 2, h / 2, 16 + 3 * p, 7, 5);
                  fillLinear(cr, {0, h / 2 - 18}, {0, h / 2 + 18}, {{0, rgb(0xFFFDE7)}, {1, rgb(0xFFB300)}}, true);
                  stroke(cr, rgb(0xE65100), 2);
              }));
    }
    d.write(out);

    // The skill icon that spins into view and flies to its button.
    Sheet x("tutorial/tut_skill_appear.plist");
    for (int i = 1; i <= 7; ++i) {
        double t = (i - 1) / 6.0;
        x.add(numbered("xuanzhuan-%02d.png", i), picture(64, 64, [t](cairo_t* cr, double w, double h) {
                  glow(cr, w / 2, h / 2, 32, rgb(0xFFEB3B, 0.7 * (1 - t * 0.5)));
                  Saved s(cr);
                  cairo_translate(cr, w / 2, h / 2);
                  // Squeezing the width by the cosine looks like a coin turning: the seven frames
                  // show widths of 1, 0.5, 0.5, 1, 0.5, 0.5, 1. The floor of 0.08 guards against a
                  // zero width, which cairo treats as an invalid matrix. The glow is drawn before
                  // the scale and so stays round.
                  cairo_scale(cr, std::max(0.08, std::abs(std::cos(t * 2 * M_PI))), 1);
                  circle(cr, 0, 0, 26);
                  fill(cr, rgb(0xE64A19));
                  iconSkill(cr, 0, 0, 44, 1);
              }));
    }
    x.write(out);
}

// ---- score strips of the overlays ----

void digitStrips(Output& out) {
    TextStyle st = labelStyle(32, rgb(0xFFFFFF), rgb(0x3E2723));
    st.gradient = {{0, rgb(0xFFFFFF)}, {1, rgb(0xFFE082)}};
    out.png("ui/score/score_nums.png", picture(280, 40, [&](cairo_t* cr, double, double h) {
                // Ten cells of 28 px fill the 280 px exactly, each digit being centred in its own:
                // 7 sits at x = 210. Changing the cell width means changing the picture's width
                // with it.
                for (int d = 0; d < 10; ++d)
                    drawText(cr, std::to_string(d), d * 28 + 14, h / 2, st);
            }));
}

} // namespace

// The steps share only job.out and write under separate names, so none of them depends on what an
// earlier one drew.
void drawMatchHud(const Job& job) {
    sceneUi(job.out);
    fonts(job.out);
    singles(job.out);
    skillButtons(job.out);
    tutorialSheets(job.out);
    digitStrips(job.out);
}

} // namespace assetgen
