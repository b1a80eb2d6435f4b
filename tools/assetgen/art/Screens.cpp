// Pictures of the career screens: the mission ladder, the team screen, the items screen and the
// shops, the daily check-in, the rank panel, the more-games and about panels, the cup bracket.

#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Fx.h"
#include "assetgen/art/Icons.h"
#include "assetgen/art/Widgets.h"

#include <cmath>
#include <string>

namespace assetgen {

namespace {

using namespace palette;

// The default text colours of these pictures: white letters with a dark brown outline. digitStyle
// falls back on both, and many title, word and label calls name them directly, so a change here
// reaches most of the lettering.
const Color kInk = rgb(0xFFFFFF), kLine = rgb(0x2B1B0E);

// Digit strips go through here so that they share labelStyle's look. A caller may replace the ink
// alone: the yellow level digits pass a new ink and keep the dark brown outline.
TextStyle digitStyle(double size, const Color& ink = kInk, const Color& line = kLine) {
    return labelStyle(size, ink, line);
}

// Level colours of the ladder: tutorial, then levels 1..5.
const Color kLevel[] = {rgb(0x78909C), rgb(0x43A047), rgb(0x1E88E5), rgb(0x8E24AA), rgb(0xF4511E), rgb(0xFFB300)};

// Single pictures go straight to the output under their own path. The unlock frames are gathered
// in a sheet instead and reach the output only when the sheet is written at the end.
void missions(Output& out) {
    // Returns a drawing callback with the angle copied into it, because the callback runs after
    // this call has ended. Angle 180 serves the previous-page button and 0 the next-page button.
    auto arrow = [](double angle) {
        return [angle](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, angle, rgb(0xFFFFFF)); };
    };
    // Both states of a page button are asked for with the same size, colour and icon, and only the
    // last argument differs. Keep them equal, so that swapping the plain picture for the _hl one
    // moves nothing.
    out.png("ui/mission/page_prev.png", button(76, 96, orange, "", arrow(180), false));
    out.png("ui/mission/page_prev_hl.png", button(76, 96, orange, "", arrow(180), true));
    out.png("ui/mission/page_next.png", button(76, 96, orange, "", arrow(0), false));
    out.png("ui/mission/page_next_hl.png", button(76, 96, orange, "", arrow(0), true));
    out.png("ui/mission/title_bg.png", title("", 440, 96, kInk, kLine, true, rgb(0x1565C0)));
    // Stage cards: 208 wide (four to a page), the opponent in the middle, a level frame laid over.
    out.png("ui/mission/mis_bg.png", picture(208, 250, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                // The stops at 0.55 and 0.56 lie so close that the sky turns to grass within 2.5
                // pixels: 137.5 to 140 of the 250. The closing true keeps the path, which the
                // stroke below still needs.
                fillLinear(cr, {0, 0}, {0, h},
                           {{0, rgb(0x81D4FA)}, {0.55, rgb(0xE1F5FE)}, {0.56, rgb(0x66BB6A)}, {1, rgb(0x2E7D32)}},
                           true);
                stroke(cr, rgb(0x0D47A1), 3);
            }));
    out.png("ui/mission/mis_bg_lock.png", picture(208, 250, [](cairo_t* cr, double w, double h) {
                // The same outline, inset and corner radius as mis_bg, so a locked card covers the
                // same area as an open one.
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x546E7A)}, {1, rgb(0x263238)}}, true);
                stroke(cr, rgb(0x102027), 3);
                iconLock(cr, w / 2, h / 2, 90);
            }));
    // Levels 0 to 5 index the six entries of kLevel directly. A further level needs its colour
    // added there first, or the lookup runs past the end of the array.
    for (int level = 0; level <= 5; ++level)
        out.png("ui/mission/fg" + std::to_string(level) + ".png",
                picture(208, 250, [level](cairo_t* cr, double w, double h) {
                    Color c = kLevel[level];
                    // Two nested outlines go into one path. Under the even-odd rule the area
                    // inside both counts as outside, so only a band 10 pixels wide (from 2 to 12)
                    // is painted and the card below shows through the middle.
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                    roundedRect(cr, 2, 2, w - 4, h - 4, 20);
                    roundedRect(cr, 12, 12, w - 24, h - 24, 14);
                    fillLinear(cr, {0, 0}, {0, h}, {{0, c.shade(0.35)}, {1, c.shade(-0.3)}});
                    // Puts cairo's default fill rule back, so that the stars filled later in this
                    // picture do not inherit even-odd.
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                    // The gradient fill above did not keep its path, so the outer outline is built
                    // again. The inner edge is left out and gets no dark line.
                    roundedRect(cr, 2, 2, w - 4, h - 4, 20);
                    stroke(cr, c.shade(-0.6), 3);
                    // One small star for each level, 16 pixels apart: level 3 puts them at x = 24,
                    // 40 and 56, and level 0 draws none.
                    for (int k = 0; k < level; ++k) {
                        star(cr, 24 + k * 16, 24, 7, 3, 5);
                        fill(cr, rgb(0xFFEB3B));
                    }
                }));
    out.png("ui/mission/mis_level_bg.png", plateOnly(100, 36, 12, rgb(0x37474F)));
    out.png("ui/mission/lv.png", word("LV", 36, 26, 20, rgb(0xFFEB3B), kLine));
    // The digits stand in the order 0 to 9, so the cell number equals the digit it shows. Keep
    // that order, and the cell size of 17 x 26, in step with whatever cuts the strip.
    out.png("ui/mission/lv_nums.png", strip("0123456789", 17, 26, digitStyle(20, rgb(0xFFEB3B))));
    // On a stage card the first `stars` stars use star0: star0 is the earned one.
    out.png("ui/mission/star0.png",
            picture(34, 32, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2, 30, true); }));
    out.png("ui/mission/star1.png",
            picture(34, 32, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2, 30, false); }));
    // One colour for each cup file, in file order. The drawing callback refers to this array but
    // copies the index, which changes from one pass to the next.
    const Color cups[] = {rgb(0xD7A86E), rgb(0xCFD8DC), rgb(0xFFC107)};
    for (int i = 0; i < 3; ++i)
        out.png("ui/mission/cup" + std::to_string(i) + ".png",
                picture(72, 72, [&, i](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2, 68, cups[i]); }));

    // Unlocking a stage: the padlock springs open, then a hint sparkles.
    Sheet s("ui/mission/mission_unlock.plist");
    for (int i = 1; i <= 6; ++i) {
        // Maps frames 1 to 6 onto 0, 0.2, 0.4, 0.6, 0.8 and 1. The divisor is one less than the
        // frame count so that the last frame shows the finished state, and writing it as 5.0
        // avoids integer division.
        double t = (i - 1) / 5.0;
        // The zero in the name is fixed text, not padding: frame 6 becomes jiesuo-06.png, but a
        // frame 10 would become jiesuo-010.png.
        s.add(fx::name("jiesuo-0%d.png", i), picture(96, 96, [t](cairo_t* cr, double w, double h) {
                  // The glow grows from radius 30 to 48 while its alpha falls from 0.8 to 0.4, so
                  // it spreads and weakens as the lock opens.
                  glow(cr, w / 2, h / 2, 30 + 18 * t, rgb(0xFFF59D, 0.8 * (1 - t * 0.5)));
                  Saved sv(cr);
                  // The origin moves to the middle of the frame before the scaling and turning, so
                  // that both act about the lock's centre. In the other order the lock would drift
                  // away from the middle. It is then drawn at 0, 0.
                  cairo_translate(cr, w / 2, h / 2);
                  cairo_scale(cr, 1 + 0.15 * t, 1 + 0.15 * t);
                  // The angle is in radians and negative, which in cairo's y-down space turns the
                  // lock anticlockwise, by about 14 degrees in the last frame.
                  cairo_rotate(cr, -0.25 * t);
                  // The same t that drives the size and the turn is handed to the icon, so the
                  // shackle's opening stays in time with them.
                  iconLock(cr, 0, 0, 70, t);
              }));
    }
    for (int i = 1; i <= 6; ++i) {
        double t = (i - 1) / 5.0;
        // The second sequence joins the same sheet under its own prefix. It uses the same six
        // steps of t, here for a burst and a ring around the same centre.
        s.add(fx::name("tishi-0%d.png", i), picture(96, 96, [t](cairo_t* cr, double w, double h) {
                  fx::burst(cr, w / 2, h / 2, 44, t, rgb(0xFFEB3B), rgb(0xFFFFFF, 0.7), 10, 7);
                  fx::ring(cr, w / 2, h / 2, 10, 44, t, rgb(0xFFF59D), 4);
              }));
    }
    // Must come after both loops: a frame added later would not be in the written sheet.
    s.write(out);
}

// Draws the team screen with its tabs, cards, price buttons and number strips, then the upgrade
// dialog and the round skill pictures. Each picture is written as soon as it is drawn.
void team(Output& out) {
    out.png("ui/team/ava_bg_light.png", picture(280, 280, [](cairo_t* cr, double w, double h) {
                glow(cr, w / 2, h / 2, w / 2, rgb(0xFFF9C4, 0.75));
                // Twelve faint rays, one each 30 degrees. Each is a slice 0.15 radians wide, about
                // 8.6 degrees, so the gaps between the rays are wider than the rays.
                for (int i = 0; i < 12; ++i) {
                    double a = i * M_PI / 6;
                    cairo_move_to(cr, w / 2, h / 2);
                    // The current point is the centre, so cairo joins it to the start of the arc
                    // with a straight line, and closing the path makes the slice. Without the move
                    // to the centre only a thin sliver at the rim would be filled.
                    cairo_arc(cr, w / 2, h / 2, w / 2, a, a + 0.15);
                    cairo_close_path(cr);
                    fill(cr, rgb(0xFFFFFF, 0.12));
                }
            }));
    out.png("ui/team/preview.png", title("PREVIEW", 150, 44, kInk, kLine, false));
    out.png("ui/team/lv.png", word("LV", 44, 32, 26, rgb(0xFFEB3B), kLine));
    out.png("ui/team/lv_nums.png", strip("0123456789", 22, 34, digitStyle(28, rgb(0xFFEB3B))));
    out.png("ui/team/ava_skill_frame.png", picture(70, 70, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 3, 3, w - 6, h - 6, 14);
                fillKeep(cr, rgb(0x000000, 0.4));
                stroke(cr, rgb(0xFFD54F), 3);
            }));
    out.png("ui/team/val_bg.png", framePanel(380, 210, 24, rgb(0x455A64), rgb(0x263238)));
    // One call writes both states from a single description, so their size, colour, label and icon
    // cannot drift apart.
    buttonPair(out, "ui/team/up_btn.png", "ui/team/up_btn_hl.png", 220, 70, green, "UPGRADE",
               [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, -90, rgb(0xFFFFFF)); });
    // Tabs: even 16-pixel borders for the nine-slice.
    out.png("ui/team/tab.png", framePanel(110, 66, 30, rgb(0x546E7A), rgb(0x37474F)));
    // Has the size and corner value of the plain tab, so the same nine-slice borders fit both.
    out.png("ui/team/tab_hl.png", framePanel(110, 66, 30, rgb(0xFFB300), rgb(0xFFE082)));
    out.png("ui/team/tab_team_ico.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconShirt(cr, w / 2, h / 2, 48, rgb(0xE53935)); }));
    out.png("ui/team/tab_mask_ico.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconMask(cr, w / 2, h / 2, 48, rgb(0x7B1FA2)); }));
    out.png("ui/team/tab_skill_ico.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconSkill(cr, w / 2, h / 2, 48, 4); }));
    out.png("ui/team/tab_ball_ico.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconBall(cr, w / 2, h / 2, 46); }));
    // Cards of 114 x 147 with a 134 x 167 highlight.
    auto card = [](int w, int h, const Color& rim) {
        // Item and skill frames share this body and differ only in the rim. The rim colour is
        // copied into the drawing callback, and the size comes back to it as W and H.
        return picture(w, h, [rim](cairo_t* cr, double W, double H) {
            roundedRect(cr, 2, 2, W - 4, H - 4, 14);
            fillLinear(cr, {0, 0}, {0, H}, {{0, rgb(0xE3F2FD)}, {1, rgb(0x90CAF9)}}, true);
            stroke(cr, rim, 4);
        });
    };
    out.png("ui/team/item_frame.png", card(114, 147, rgb(0x1565C0)));
    // The highlight is 20 pixels larger than the card in both directions (134 - 114 and 167 -
    // 147), so when centred on the card it stands out by 10 on each side.
    out.png("ui/team/item_frame_hl.png", picture(134, 167, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                stroke(cr, rgb(0xFFEB3B, 0.5), 9);
                // Stroking used up the path, so it is built again. The wide translucent line goes
                // down first and the narrow solid one on top, which gives a sharp edge with a soft
                // halo.
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                stroke(cr, rgb(0xFFC107), 4);
            }));
    out.png("ui/team/skill_frame.png", card(114, 147, rgb(0x6A1B9A)));
    // The same geometry as the item highlight, so it fits a skill card in the same way. Only the
    // halo's colour and alpha differ.
    out.png("ui/team/skill_frame_hl.png", picture(134, 167, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                stroke(cr, rgb(0xE1BEE7, 0.6), 9);
                roundedRect(cr, 4, 4, w - 8, h - 8, 18);
                stroke(cr, rgb(0xFFC107), 4);
            }));
    // Price buttons: nine-slice with even 14-pixel borders; the price and currency go on top.
    out.png("ui/team/price_btn.png", button(110, 50, orange, "", nullptr, false));
    out.png("ui/team/price_btn_hl.png", button(110, 50, orange, "", nullptr, true));
    // Both currency words are asked for at 70 x 28 with the same text size, so one can take the
    // other's place on a price button without shifting anything.
    out.png("ui/team/diamond_text.png", word("GEMS", 70, 28, 20, rgb(0x84FFFF), rgb(0x004D57)));
    out.png("ui/team/coin_text.png", word("COINS", 70, 28, 20, rgb(0xFFE082), rgb(0x5D2E00)));
    out.png("ui/team/item_bought.png", title("OWNED", 110, 40, kInk, rgb(0x1B5E20), true, rgb(0x43A047)));
    out.png("ui/team/check.png", picture(46, 46, [](cairo_t* cr, double w, double h) {
                // A radius of 20 and half of the 3-pixel outline make 21.5, which stays inside the
                // 23 pixels from the centre to the edge. Raise the picture size along with the
                // radius.
                circle(cr, w / 2, h / 2, 20);
                fillKeep(cr, rgb(0x43A047));
                stroke(cr, rgb(0x1B5E20), 3);
                iconCheck(cr, w / 2, h / 2, 28, rgb(0xFFFFFF));
            }));
    out.png("ui/team/skill_bot.png", picture(104, 104, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 48);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x7E57C2)}, {1, rgb(0x311B92)}}, true);
                stroke(cr, rgb(0x1A0F4A), 3);
            }));
    out.png("ui/team/skill_lock.png",
            picture(70, 70, [](cairo_t* cr, double w, double h) { iconLock(cr, w / 2, h / 2, 64); }));
    out.png("ui/team/coming_text.png", word("SOON", 90, 30, 24, rgb(0xFFFFFF), rgb(0x4A148C)));
    // Attribute numbers: 11 cells, the digits and the slash.
    out.png("ui/team/bar_val_nums.png", strip("0123456789/", 15, 22, digitStyle(18)));
    // The signs are as tall as the cells of val_nums, 22 pixels, so sign and digits can share a
    // row. The plus also has the digits' green, while the minus is red.
    out.png("ui/team/val_plus.png", word("+", 18, 22, 22, rgb(0x76FF03), rgb(0x1B5E20)));
    out.png("ui/team/val_minus.png", word("-", 18, 22, 22, rgb(0xFF5252), rgb(0x7F0000)));
    out.png("ui/team/val_nums.png", strip("0123456789", 15, 22, digitStyle(18, rgb(0x76FF03), rgb(0x1B5E20))));
    // The upgrade dialog.
    out.png("ui/team/dlg/dialog_bg.png", framePanel(440, 300, 30, rgb(0x43A047), rgb(0xF1F8E9)));
    out.png("ui/team/dlg/upgrd_succeed.png", title("", 330, 70, kInk, kLine, true, rgb(0xFB8C00)));
    // Pairs of a file and the word drawn into it. The loop below gives them all one size and
    // style, so a new label needs only a new row here.
    const std::pair<const char*, const char*> labels[] = {{"ui/team/dlg/tili.png", "POWER"},
                                                          {"ui/team/dlg/jishu.png", "SKILL"},
                                                          {"ui/team/dlg/sudu.png", "SPEED"},
                                                          {"ui/team/dlg/daiqiu.png", "SHOT"}};
    for (const auto& [file, text] : labels)
        out.png(file, word(text, 100, 32, 24, rgb(0x33691E), rgb(0xFFFFFF)));
    out.png("ui/team/dlg/up_plus.png", word("+", 22, 28, 26, rgb(0x76FF03), rgb(0x1B5E20)));
    // Matches up_plus in height, 28 pixels, and in colours, so that plus and number read as one
    // text.
    out.png("ui/team/dlg/up_vals.png", strip("0123456789", 18, 28, digitStyle(22, rgb(0x76FF03), rgb(0x1B5E20))));
    // The skill number counts from 1, both in the file name and for iconSkill.
    for (int s = 1; s <= 4; ++s) {
        // The skill catalogue's own pictures (the screens draw ui/team/skill/ instead).
        const Color backs[] = {rgb(0xE64A19), rgb(0x0288D1), rgb(0x5E35B1), rgb(0xFBC02D)};
        out.png("ui/team/mask/0" + std::to_string(s) + ".png", picture(90, 90, [&, s](cairo_t* cr, double w, double h) {
                    circle(cr, w / 2, h / 2, 42);
                    // The array counts from 0, so skill 3, written to mask/03.png, takes backs[2].
                    // The disc goes down first because the icon is drawn over it.
                    fill(cr, backs[s - 1]);
                    iconSkill(cr, w / 2, h / 2, 70, s);
                }));
    }
}

// Draws the items screen and the shop packs. It also writes the price digits and the shops' title
// plate, both of which live under ui/mission, so look here too when changing that folder.
void itemsAndShops(Output& out) {
    out.png("ui/items/header.png", title("", 460, 84, kInk, kLine, true, rgb(0x00897B)));
    out.png("ui/items/sel_bg.png", picture(210, 210, [](cairo_t* cr, double w, double h) {
                glow(cr, w / 2, h / 2, w / 2, rgb(0xFFF59D, 0.5));
                roundedRect(cr, 10, 10, w - 20, h - 20, 30);
                // The outline is inset by 10 pixels, which leaves room around it for the glow to
                // show.
                stroke(cr, rgb(0xFFC107), 6);
            }));
    out.png("ui/items/item_bg.png", framePanel(150, 176, 24, rgb(0x26A69A), rgb(0xE0F2F1)));
    out.png("ui/items/item_bg_hl.png", framePanel(150, 176, 24, rgb(0xFFB300), rgb(0xFFF8E1)));
    out.png("ui/items/num_bg.png", picture(46, 38, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 2, w - 4, h - 4, 12);
                fillKeep(cr, rgb(0xD32F2F));
                stroke(cr, rgb(0x7F0000), 2.5);
            }));
    out.png("ui/items/buy.png", button(140, 54, green, "", nullptr, false));
    out.png("ui/items/buy_hl.png", button(140, 54, green, "", nullptr, true));
    // iconOf turns an icon function and its colour into the callback that buttonPair expects. The
    // arrow buttons write the same kind of callback out as a lambda.
    buttonPair(out, "ui/items/team_btn.png", "ui/items/team_btn_hl.png", 190, 66, orange, "TEAM",
               iconOf(iconShirt, rgb(0xE53935)));
    buttonPair(out, "ui/items/play.png", "ui/items/play_hl.png", 210, 72, green, "PLAY", iconOf(iconPlay, kInk));
    out.png("ui/mission/price_nums.png", strip("0123456789", 17, 26, digitStyle(22)));
    // Title plate of the shops: even 28-pixel borders, stretched to 400 wide.
    out.png("ui/mission/mode_name_bg.png", framePanel(120, 70, 28, rgb(0x6D4C41), rgb(0x8D6E63)));
    // Pack cards narrower than 180 so five fit in the shop.
    out.png("ui/shop/item_bg_01.png", framePanel(160, 214, 24, rgb(0x5C6BC0), rgb(0xE8EAF6)));
    out.png("ui/shop/item_btn_bg.png", button(136, 52, orange, "", nullptr, false));
    // The packs are bought with money: their price plate shows a banknote, not a gem.
    out.png("ui/shop/price_cash.png", picture(40, 40, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, w / 2 - 18, h / 2 - 12, 36, 24, 4);
                // The gradient runs from 12 above the centre to 12 below it, the height of the
                // note itself. Spread over the whole 40 pixels, the note would show only the
                // middle of the colour range.
                fillLinear(cr, {0, h / 2 - 12}, {0, h / 2 + 12}, {{0, rgb(0x81C784)}, {1, rgb(0x2E7D32)}}, true);
                stroke(cr, rgb(0x1B5E20), 2);
                // The stroke above emptied the path, so this full circle starts afresh. With a
                // point still current, cairo would draw a line from it to the circle.
                cairo_arc(cr, w / 2, h / 2, 6, 0, 2 * 3.14159265358979);
                fillKeep(cr, rgb(0xC8E6C9));
                stroke(cr, rgb(0x1B5E20), 1.5);
            }));
    for (int i = 1; i <= 5; ++i) {
        // Bigger packs, bigger piles.
        out.png("ui/shop/coin_0" + std::to_string(i) + ".png", picture(140, 120, [i](cairo_t* cr, double w, double h) {
                    // The seed is a fixed text with the pack's number, so each pack has its own
                    // scatter, separate from that of the gems.
                    Rng rng("coins" + std::to_string(i));
                    // The packs show 3, 6, 9, 12 and 15 coins.
                    int n = i * 3;
                    for (int k = 0; k < n; ++k) {
                        // The pile grows with the pack: coins spread 22 pixels to either side in
                        // pack 1 and 54 in pack 5, and rise by up to 20 and 60. x is drawn from
                        // the generator before y, and swapping the two would rearrange the piles.
                        double x = w / 2 + rng.range(-1, 1) * (14 + i * 8), y = h - 26 - rng.range(0, 10 + i * 10);
                        iconCoin(cr, x, y, 40);
                    }
                    // Packs 4 and 5 also get a gift in the upper right corner. It is drawn after
                    // the coins, so it lies on top of them.
                    if (i >= 4)
                        iconGift(cr, w - 26, 26, 40);
                }));
        out.png("ui/shop/diamond_0" + std::to_string(i) + ".png",
                picture(140, 120, [i](cairo_t* cr, double w, double h) {
                    Rng rng("gems" + std::to_string(i));
                    // The gems come as 3, 5, 7, 9 and 11, fewer than the coins except in pack 1,
                    // where both show three.
                    int n = i * 2 + 1;
                    for (int k = 0; k < n; ++k) {
                        double x = w / 2 + rng.range(-1, 1) * (10 + i * 8), y = h - 30 - rng.range(0, 8 + i * 10);
                        iconDiamond(cr, x, y, 40);
                    }
                }));
    }
}

// The seven columns take 770 of the frame's 880 pixels, which leaves 55 on each side when they are
// centred. Changing the column width means checking the frame, the day plates and the day
// highlight together.
void checkin(Output& out) {
    // Seven columns of 110: the frame must be wider than 7 x 110.
    out.png("ui/checkin/checkin_frame.png", framePanel(880, 380, 36, rgb(0xF4511E), rgb(0xFFF3E0)));
    // At 118 wide, the highlight stands out by 4 pixels on each side of a column of 110.
    out.png("ui/checkin/day_frame.png", picture(118, 230, [](cairo_t* cr, double w, double h) {
                glow(cr, w / 2, h / 2, w * 0.7, rgb(0xFFEB3B, 0.5));
                roundedRect(cr, 4, 4, w - 8, h - 8, 16);
                stroke(cr, rgb(0xFFC107), 5);
            }));
    // Drawing order decides what overlaps: the larger gem comes second and covers part of the
    // smaller one.
    out.png("ui/checkin/checkin_diamonds.png", picture(84, 84, [](cairo_t* cr, double w, double h) {
                iconDiamond(cr, w / 2 - 12, h / 2 + 8, 46);
                iconDiamond(cr, w / 2 + 12, h / 2 - 6, 50);
            }));
    out.png("ui/checkin/checkin_coins.png", picture(84, 84, [](cairo_t* cr, double w, double h) {
                iconCoin(cr, w / 2 - 14, h / 2 + 10, 44);
                iconCoin(cr, w / 2 + 12, h / 2 + 4, 44);
                // Drawn last and a little larger, so the upper coin lies over the two below it.
                iconCoin(cr, w / 2, h / 2 - 12, 46);
            }));
    out.png("ui/checkin/check.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconCheck(cr, w / 2, h / 2, 48, rgb(0x43A047)); }));
    buttonPair(out, "ui/checkin/checkin_click.png", "ui/checkin/checkin_click_hl.png", 220, 70, green, "COLLECT",
               iconOf(iconGift));
    for (int d = 1; d <= 7; ++d)
        out.png("ui/checkin/day" + std::to_string(d) + ".png", picture(110, 40, [d](cairo_t* cr, double w, double h) {
                    // The seventh day alone gets amber, the others blue. The outline and the
                    // text's edge are shaded from this colour, so they follow when it changes.
                    Color c = d == 7 ? rgb(0xFFB300) : rgb(0x1E88E5);
                    roundedRect(cr, 2, 2, w - 4, h - 4, 12);
                    fillKeep(cr, c);
                    stroke(cr, c.shade(-0.6), 2.5);
                    std::string text = "DAY " + std::to_string(d);
                    drawText(cr, text, w / 2, h / 2, labelStyle(22, kInk, c.shade(-0.7)));
                }));
    // These digits are ten separate files, 0.png to 9.png, not one strip, so a number is put
    // together from whole pictures of 30 x 42.
    for (int d = 0; d <= 9; ++d)
        out.png("ui/checkin/" + std::to_string(d) + ".png",
                word(std::to_string(d), 30, 42, 36, rgb(0xFFEB3B), rgb(0x5D2E00)));
}

// Draws the frame, its title, the row plate with its icons, and the five numbered medals. The row
// positions are fractions of the frame's height of 557, so a new height moves the rows.
void rank(Output& out) {
    // Rows sit at 320/557, 225/557 and 135/557 of the frame's height.
    out.png("ui/rank/rank_bg.png", framePanel(560, 557, 40, rgb(0x3949AB), rgb(0xE8EAF6)));
    out.png("ui/rank/rank_title.png", title("", 340, 80, kInk, kLine, true, rgb(0x283593)));
    // The row plate is 80 narrower than the frame of 560, which leaves 40 on each side when it is
    // centred.
    out.png("ui/rank/rank_item_bg.png", plateOnly(480, 84, 20, rgb(0xC5CAE9)));
    out.png("ui/rank/rank_icon_01.png",
            picture(60, 60, [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2, 54); }));
    out.png("ui/rank/rank_icon_02.png",
            picture(60, 60, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2, 54, true); }));
    // The rows' names ("cup run", "best") are the game's, in the player's language.
    out.png("ui/rank/rank_cup.png",
            picture(100, 110, [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2, 100); }));
    // The first three colours are those of the three mission cups, in the same order, so rank_01
    // matches cup0 and rank_03 matches cup2.
    const Color medals[] = {rgb(0xD7A86E), rgb(0xCFD8DC), rgb(0xFFC107), rgb(0x4FC3F7), rgb(0xE040FB)};
    for (int i = 1; i <= 5; ++i)
        out.png(fx::name("ui/rank/rank_%02d.png", i), picture(80, 80, [&, i](cairo_t* cr, double w, double h) {
                    // Ranks count from 1 and the array from 0: rank 5 takes medals[4], the last
                    // entry. A sixth rank needs a sixth colour.
                    iconMedal(cr, w / 2, h / 2, 76, medals[i - 1]);
                    // The number sits 10 pixels below the middle of the picture and is drawn after
                    // the medal, so that it stays on top.
                    drawText(cr, std::to_string(i), w / 2, h / 2 + 10, labelStyle(22, kInk, kLine));
                }));
}

// Builds the picture in layers: grass, stripes, markings, players, ball. The seed changes only
// where the players stand, so the two pictures made with it share the rest.
Canvas miniPitch(int w, int h, unsigned seed) {
    // A small picture of a match for the more-games panel.
    return picture(w, h, [seed](cairo_t* cr, double W, double H) {
        cairo_rectangle(cr, 0, 0, W, H);
        fillLinear(cr, {0, 0}, {0, H}, {{0, rgb(0x66BB6A)}, {1, rgb(0x2E7D32)}});
        // Six light stripes, each half as wide as the distance between their starts. At 260 wide
        // they begin about 43.3 pixels apart and are about 21.7 wide.
        for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, i * W / 6, 0, W / 12, H);
            fill(cr, rgb(0xFFFFFF, 0.06));
        }
        cairo_rectangle(cr, 10, 10, W - 20, H - 20);
        stroke(cr, rgb(0xFFFFFF, 0.9), 3);
        circle(cr, W / 2, H / 2, H * 0.2);
        stroke(cr, rgb(0xFFFFFF, 0.9), 3);
        Rng rng("mini" + std::to_string(seed));
        for (int k = 0; k < 6; ++k) {
            // Centres stay at least 30 pixels from the edge. With a radius of 9 and its outline, a
            // player therefore stays inside the touchline, which is inset by 10.
            double x = rng.range(30, W - 30), y = rng.range(30, H - 30);
            circle(cr, x, y, 9);
            // The first three players are red and the other three blue, so the teams are equal in
            // number.
            fillKeep(cr, k < 3 ? rgb(0xE53935) : rgb(0x1E88E5));
            stroke(cr, rgb(0xFFFFFF), 2);
        }
        iconBall(cr, W * 0.55, H * 0.45, 18);
    });
}

// Draws the more-games panel and the about panel. Their texts are painted into the pictures here,
// so new wording means generating the files again.
void moreAndAbout(Output& out) {
    out.png("ui/dialog_text_bg.png", plateOnly(640, 230, 24, rgb(0xFFE0B2)));
    out.png("ui/more/more_title.png", title("", 340, 80, kInk, kLine, true, rgb(0x8E24AA)));
    out.png("ui/more/more_game_icon.png", picture(110, 110, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, 24);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0xFFA726)}, {1, rgb(0xE65100)}}, true);
                stroke(cr, rgb(0x5D2E00), 3);
                iconBall(cr, w / 2, h / 2, 64, 3);
            }));
    // JPEG has no transparency. That costs nothing here, because miniPitch first covers its whole
    // canvas with opaque grass.
    out.jpg("ui/more/more_pic_01.jpg", miniPitch(260, 160, 1), 90);
    out.jpg("ui/more/more_pic_02.jpg", miniPitch(260, 160, 2), 90);
    out.png("ui/more/more_text_01.png",
            lines({"Pocket Cup", "Quick matches anywhere"}, 300, 70, 24, rgb(0x4E342E), rgb(0xFFF3E0)));
    out.png("ui/more/more_text_02.png",
            lines({"Street Kick", "Five-a-side mayhem"}, 300, 70, 24, rgb(0x4E342E), rgb(0xFFF3E0)));
    buttonPair(out, "ui/more/more_btn01_01.png", "ui/more/more_btn01_02.png", 210, 66, purple, "MORE",
               iconOf(iconGrid, kInk));
    // The arrow is turned by 90, the opposite way from the one on the team screen's UPGRADE
    // button, which uses -90.
    buttonPair(out, "ui/more/more_btn02_01.png", "ui/more/more_btn02_02.png", 210, 66, green, "GET IT",
               [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, 90, rgb(0xFFFFFF)); });
    out.png("ui/about/about_title.png", title("", 300, 80, kInk, kLine, true, rgb(0x00838F)));
    out.png("ui/about/about_icon.png", picture(130, 130, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, 28);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0xEF5350)}, {1, rgb(0xB71C1C)}}, true);
                stroke(cr, rgb(0x5D0000), 3);
                // The ball is raised by 6 pixels to leave room for the letters centred 22 above
                // the bottom edge.
                iconBall(cr, w / 2, h / 2 - 6, 70);
                drawText(cr, "KB", w / 2, h - 22, labelStyle(22, rgb(0xFFEB3B), rgb(0x5D0000)));
            }));
    out.png("ui/about/about_text_05.png", word("KICKBRAWL", 320, 50, 36, rgb(0xD32F2F), rgb(0xFFFFFF)));
    out.png("ui/about/about_text_02.png", lines({"Arcade football with fists,", "skills and flying boots."}, 420, 70,
                                                24, rgb(0x4E342E), rgb(0xFFF3E0)));
    out.png("ui/about/about_text_03.png",
            lines({"Made by the Kickbrawl team"}, 420, 40, 24, rgb(0x4E342E), rgb(0xFFF3E0)));
    out.png("ui/about/about_text_04.png", word("VERSION", 140, 36, 24, rgb(0x4E342E), rgb(0xFFF3E0)));
}

// The plates and covers of the bracket are all 120 x 120 and centred, so a cover can be laid over
// a plate at the same position without an offset.
void cup(Output& out) {
    buttonPair(out, "ui/mission/cup/cup_btn01_01.png", "ui/mission/cup/cup_btn01_02.png", 170, 60, red, "RESET",
               iconOf(iconRetry, kInk));
    out.png("ui/mission/cup/cup_bg_01.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                roundPlate(cr, w / 2, h / 2, 52, rgb(0xFFB300), 4);
            }));
    out.png("ui/mission/cup/cup_bg_02.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                roundPlate(cr, w / 2, h / 2, 52, rgb(0x78909C), 4);
            }));
    // Covers laid over the opponent's face: current, lost, won, locked.
    out.png("ui/mission/cup/cup_cover_01.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                // With a radius of 54 and a 6-pixel line, this ring covers 51 to 57 from the
                // centre. The middle stays clear, so the face remains visible.
                circle(cr, w / 2, h / 2, 54);
                stroke(cr, rgb(0xFFEB3B), 6);
            }));
    out.png("ui/mission/cup/cup_cover_02.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 50);
                // At alpha 0.45 the disc dims the face but leaves it recognisable. The locked
                // cover uses 0.75 and hides more of it.
                fill(cr, rgb(0x000000, 0.45));
                iconCross(cr, w / 2, h / 2, 70, rgb(0xE53935));
            }));
    out.png("ui/mission/cup/cup_cover_03.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 54);
                stroke(cr, rgb(0x43A047), 6);
                // The tick sits in the lower right, centred at 90, 90, so that it leaves most of
                // the face free.
                iconCheck(cr, w - 30, h - 30, 40, rgb(0x43A047));
            }));
    out.png("ui/mission/cup/cup_cover_04.png", picture(120, 120, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 50);
                fill(cr, rgb(0x263238, 0.75));
                iconLock(cr, w / 2, h / 2, 60);
            }));
    // Bracket lines, stretched to each segment's length.
    out.png("ui/mission/cup/cup_line_01.png", picture(32, 12, [](cairo_t* cr, double w, double h) {
                // The bar fills the full width so that neighbouring segments can meet without a
                // gap. It is 8 pixels high, and the corner value of 4 rounds its ends. The second
                // line differs only in colour.
                roundedRect(cr, 0, 2, w, h - 4, 4);
                fill(cr, rgb(0x90A4AE));
            }));
    out.png("ui/mission/cup/cup_line_02.png", picture(32, 12, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 0, 2, w, h - 4, 4);
                fill(cr, rgb(0xFFC107));
            }));
    out.png("ui/mission/cup/cup_box.png",
            picture(64, 64, [](cairo_t* cr, double w, double h) { iconGift(cr, w / 2, h / 2, 56); }));
    out.png("ui/mission/cup/cup_final_icon.png", picture(160, 180, [](cairo_t* cr, double w, double h) {
                // A glow of radius 80 reaches exactly to the sides of the 160-pixel picture and
                // ends 10 short of the top and bottom.
                glow(cr, w / 2, h / 2, 80, rgb(0xFFF59D, 0.6));
                iconCup(cr, w / 2, h / 2, 150);
            }));
    // The rounds' names are the game's, in the player's language.
    out.png("ui/gift/gift_shinning.png", picture(200, 200, [](cairo_t* cr, double w, double h) {
                // Ten rays, 36 degrees apart and 0.2 radians wide, about 11.5 degrees. They are
                // built like the rays behind the avatar, as slices from the centre.
                for (int i = 0; i < 10; ++i) {
                    double a = i * M_PI / 5;
                    cairo_move_to(cr, w / 2, h / 2);
                    cairo_arc(cr, w / 2, h / 2, w / 2, a, a + 0.2);
                    cairo_close_path(cr);
                    // Both stops have the same yellow and only the alpha falls, from 0.85 to 0, so
                    // a ray fades out at the rim without changing colour or ending in a hard edge.
                    fillRadial(cr, {w / 2, h / 2}, 0, w / 2, {{0, rgb(0xFFF59D, 0.85)}, {1, rgb(0xFFF59D, 0)}});
                }
            }));
}

} // namespace

// Runs each group once, and all of them write to the same output. No group hands a result to
// another, so a new one can be added without regard to the rest, as long as its file paths are its
// own.
void drawScreens(const Job& job) {
    missions(job.out);
    team(job.out);
    itemsAndShops(job.out);
    checkin(job.out);
    rank(job.out);
    moreAndAbout(job.out);
    cup(job.out);
}

} // namespace assetgen
