// Pictures of the match overlays (pause, win, loss, reward), the home clubhouse, the loading and
// versus screen, and the dialogs and small widgets. Buttons show what they do: a pictogram and a
// word.

#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/Fx.h"
#include "assetgen/art/Icons.h"
#include "assetgen/art/People.h"
#include "assetgen/art/Widgets.h"

#include <cmath>
#include <string>

namespace assetgen {

namespace {

using namespace palette;

// Paints the menu, overlay and widget pictures with cairo and hands them to the job's Output under
// fixed relative paths. drawMenus runs the drawers one after another. A drawer gets a canvas from
// picture(), which takes a size and a drawing lambda, or from a shared button, title or panel
// helper, and passes it straight to out.png or out.jpg. The drawers share the Output, the palette
// and the two colours below, and none reads a picture that another has drawn, so their order
// carries no data. Where shapes are scattered at random, the Rng is keyed by a fixed string.
const Color kInk = rgb(0xFFFFFF), kLine = rgb(0x2B1B0E);

// Builds the on and off states of the sound controls from the same calls with a flag or colour
// changed, so both states of a control come out the same size and can replace each other in place.
void pauseOverlay(Output& out) {
    // Returns a second lambda that has the shape roundButton expects of an icon, with the flag
    // bound in. It captures by value because the inner lambda outlives the parameter it was made
    // from.
    auto speaker = [](bool on) {
        return [on](cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x, y, s, on); };
    };
    auto note = [](bool on) { return [on](cairo_t* cr, double x, double y, double s) { iconMusic(cr, x, y, s, on); }; };
    out.png("ui/music/eff_on.png", roundButton(80, blue, speaker(true), false));
    out.png("ui/music/eff_off.png", roundButton(80, grey, speaker(false), false));
    out.png("ui/music/msc_on.png", roundButton(80, purple, note(true), false));
    out.png("ui/music/msc_off.png", roundButton(80, grey, note(false), false));
    out.png("ui/music/bg.png", picture(160, 58, [](cairo_t* cr, double w, double h) {
                // The box is h - 4 = 54 high and the radius h / 2 - 2 = 27 is half of that, so the
                // ends are full half circles. Change the inset and the radius together to keep the
                // pill shape.
                roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x263238)}, {1, rgb(0x455A64)}}, true);
                stroke(cr, rgb(0x102027), 3);
            }));
    auto knob = [](const char* text, const Color& c) {
        // The capture copies the colour but takes just the pointer of the text, so callers must
        // pass strings that stay alive while the picture is drawn, as the literals below do.
        return picture(78, 46, [=](cairo_t* cr, double w, double h) {
            roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
            fillLinear(cr, {0, 0}, {0, h}, {{0, c.shade(0.35)}, {1, c.shade(-0.25)}}, true);
            stroke(cr, c.shade(-0.6), 2.5);
            drawText(cr, text, w / 2, h / 2, labelStyle(20, kInk, c.shade(-0.7)));
        });
    };
    out.png("ui/music/on.png", knob("ON", green));
    out.png("ui/music/off.png", knob("OFF", grey));
    out.png("ui/team/dlg/close.png", roundButton(60, red, iconOf(iconCross, kInk), false));
    out.png("ui/team/dlg/close_hl.png", roundButton(60, red, iconOf(iconCross, kInk), true));
    buttonPair(out, "ui/resume.png", "ui/resume_hl.png", 200, 70, green, "RESUME", iconOf(iconPlay, kInk));
    buttonPair(out, "ui/exit.png", "ui/exit_hl.png", 200, 70, red, "QUIT", iconOf(iconHome, kInk));
}

// The win screen's cheerleader, from the goal-celebration dancer's look.
Canvas cheerleader() {
    // Works in a space with its origin between the feet and y growing downwards, so the figure's
    // heights are negative. Parts are painted back to front, and a later shape hides the joins of
    // the earlier ones.
    return picture(200, 300, [](cairo_t* cr, double w, double h) {
        Saved s(cr);
        cairo_translate(cr, w / 2, h - 6);
        double k = 0.62;
        // The highest strands end at -392 - 44 = -436, which becomes about 270 pixels above the
        // feet at this scale. The feet stand at y = 294, so some 24 pixels remain free above; a
        // larger k soon cuts the pompoms off.
        cairo_scale(cr, k, k);
        // Legs, skirt, body, arms up with pompoms, head: a simple front view.
        for (int side : {-1, 1}) {
            // A leg is 24 wide and centred on 22 either side of the middle, so it covers 10 to 34
            // and its outer edge lines up with the skirt's waist at 34. Its top, at -170, is later
            // covered by the skirt, which hangs to -150.
            roundedRect(cr, side * 22 - 12, -170, 24, 168, 10);
            fillKeep(cr, rgb(0xF3C6A0));
            stroke(cr, rgb(0x8D5524), 3);
            roundedRect(cr, side * 22 - 16, -40, 32, 40, 10);
            fillKeep(cr, rgb(0xFFFFFF));
            stroke(cr, rgb(0x9E9E9E), 3);
        }
        polygon(cr, {{-34, -200}, {34, -200}, {62, -150}, {-62, -150}});
        fillKeep(cr, rgb(0xFFFFFF));
        stroke(cr, rgb(0x9E9E9E), 3);
        // The body reaches down to -310 + 116 = -194, six units below the skirt's waist at -200,
        // so no gap shows between them.
        roundedRect(cr, -36, -310, 72, 116, 22);
        fillKeep(cr, rgb(0xE53935));
        stroke(cr, rgb(0x7F0000), 3);
        star(cr, 0, -258, 20, 9, 5);
        fill(cr, rgb(0xFFEB3B));
        for (int side : {-1, 1}) {
            // An arm is the same line stroked twice: 22 wide in the dark colour, then 16 wide in
            // the skin colour, which leaves a 3-unit outline on both sides. The path is laid again
            // because the first stroke uses it up.
            cairo_move_to(cr, side * 30, -296);
            cairo_line_to(cr, side * 70, -380);
            stroke(cr, rgb(0x8D5524), 22);
            cairo_move_to(cr, side * 30, -296);
            cairo_line_to(cr, side * 70, -380);
            stroke(cr, rgb(0xF3C6A0), 16);
            // The two hands have different keys, so the pompoms are not copies of one another, and
            // a change to the number of strands on one side does not shift the other.
            Rng rng(side < 0 ? "pom-l" : "pom-r");
            for (int i = 0; i < 40; ++i) {
                // The angle is drawn before the length. Swapping the two, or adding another draw
                // between them, changes the whole pompom.
                double a = rng.range(0, 2 * M_PI), d = rng.range(10, 44);
                cairo_move_to(cr, side * 74, -392);
                cairo_line_to(cr, side * 74 + std::cos(a) * d, -392 + std::sin(a) * d);
                // Multiples of 3 are red and the rest yellow: of the 40 strands, 14 are red and 26
                // yellow.
                stroke(cr, i % 3 ? rgb(0xFFD54F) : rgb(0xE53935), 6);
            }
        }
        // The hair goes down first as a larger ellipse, and the face then covers its middle,
        // leaving hair around the sides and top.
        ellipse(cr, 0, -360, 54, 58);
        fill(cr, rgb(0xFFB300));
        ellipse(cr, 0, -352, 42, 46);
        fillKeep(cr, rgb(0xF3C6A0));
        stroke(cr, rgb(0x8D5524), 3);
        for (int side : {-1, 1}) {
            // In cairo angles grow from the right towards the bottom, so the sweep from pi to 2 pi
            // passes over the top and gives an arched, smiling eye. The path must be empty here,
            // or cairo_arc would first draw a line from the current point.
            cairo_arc(cr, side * 15, -356, 6, M_PI, 2 * M_PI);
            stroke(cr, rgb(0x3E2723), 4);
        }
        // The control points lie 14 units below the corners, which bends the lower lip down, and
        // closing the path draws the straight upper edge.
        cairo_move_to(cr, -14, -334);
        cairo_curve_to(cr, -6, -320, 6, -320, 14, -334);
        cairo_close_path(cr);
        fill(cr, rgb(0xC62828));
        // Two curves between the same end points enclose the fringe, the upper rising towards -412
        // and the lower towards -390. It has to come after the face, since it lies over the
        // forehead.
        cairo_move_to(cr, -46, -368);
        cairo_curve_to(cr, -40, -412, 40, -412, 46, -368);
        cairo_curve_to(cr, 20, -390, -20, -390, -46, -368);
        fill(cr, rgb(0xFFB300));
    });
}

void winScreen(Output& out) {
    // 748 x 557: the win screen places its pieces at fractions of this size.
    out.png("ui/score/score_bg.png", picture(748, 557, [](cairo_t* cr, double w, double h) {
                // The panel is painted before the clip is set, so its border stays whole; the clip
                // then keeps the rays 14 pixels inside the panel's edges.
                panel(cr, 0, 30, w, h - 30, 30, rgb(0x1565C0), rgb(0x0D2A5C));
                Saved s(cr);
                roundedRect(cr, 14, 44, w - 28, h - 58, 20);
                cairo_clip(cr);
                // Sixteen steps of pi / 8 make a full turn, and a ray fills pi / 16 of its step,
                // so rays and gaps are equally wide. Ray 1, for example, runs from 22.5 to 33.75
                // degrees.
                for (int i = 0; i < 16; ++i) {
                    double a = i * M_PI / 8;
                    cairo_move_to(cr, w * 0.45, h * 0.55);
                    // cairo_arc joins the centre to the start of the arc by a line, and closing
                    // the path completes the wedge. The radius of 748 goes beyond the farthest
                    // corner, about 482 away, so the rays end at the clip and not at a visible
                    // arc.
                    cairo_arc(cr, w * 0.45, h * 0.55, w, a, a + M_PI / 16);
                    cairo_close_path(cr);
                    fill(cr, rgb(0xFFFFFF, 0.04));
                }
            }));
    out.png("ui/score/score_mode_bg.png", title("", 380, 96, kInk, kLine, true, rgb(0xFFB300)));
    out.png("ui/score/score_girl.png", cheerleader());
    out.png("ui/score/score_bot.png", picture(720, 120, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 10, w - 8, h - 14, 24);
                fillLinear(cr, {0, 10}, {0, h}, {{0, rgb(0x0D47A1)}, {1, rgb(0x072046)}}, true);
                stroke(cr, rgb(0x041330), 3);
            }));
    // The normal and highlighted pictures differ in the last argument alone. Keep size, colour and
    // icon the same in both calls, or the button will jump when its state changes.
    out.png("ui/score/score_share.png", roundButton(80, orange, iconOf(iconShare, kInk), false));
    out.png("ui/score/score_share_hl.png", roundButton(80, orange, iconOf(iconShare, kInk), true));
    buttonPair(out, "ui/rate_r.png", "ui/rate_r_hl.png", 170, 64, rgb(0xEC407A), "RATE", iconOf(iconThumb, kInk));
    buttonPair(out, "ui/more.png", "ui/more_hl.png", 170, 64, purple, "MORE", iconOf(iconGrid, kInk));
    // iconArrow takes an angle between the size and the colour, so a lambda fills it in here where
    // other buttons use iconOf. The angle is 0 for this button and 180 for the back buttons in
    // home.
    buttonPair(out, "ui/score/continue.png", "ui/score/continue_hl.png", 220, 70, green, "NEXT",
               [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, 0, rgb(0xFFFFFF)); });
    out.png("ui/score/score_star_bg.png", picture(280, 100, [](cairo_t* cr, double w, double h) {
                // The body is h - 20 = 80 high and the radius is half of that, giving round ends.
                // The low alpha lets whatever lies behind show through.
                roundedRect(cr, 4, 12, w - 8, h - 20, (h - 20) / 2);
                fillKeep(cr, rgb(0x000000, 0.35));
                stroke(cr, rgb(0xFFFFFF, 0.25), 2);
            }));
    // The empty and the filled star share canvas, centre and size, so one can cover or replace the
    // other exactly.
    out.png("ui/score/star0.png",
            picture(78, 74, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2, 72, false); }));
    out.png("ui/score/star1.png",
            picture(78, 74, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2, 72, true); }));
    out.png("ui/score/score_frame.png", picture(340, 58, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 2, w - 4, h - 4, 14);
                fillKeep(cr, rgb(0x000000, 0.35));
                stroke(cr, rgb(0x64B5F6, 0.6), 2);
            }));
    out.png("ui/score/score_ko.png", picture(52, 52, [](cairo_t* cr, double w, double h) {
                fx::burst(cr, w / 2, h / 2, 25, 0.3, rgb(0xFFEB3B), rgb(0xFF7043, 0.5), 9, 3);
                drawText(cr, "KO", w / 2, h / 2, labelStyle(18, kInk, rgb(0xB71C1C)));
            }));
    out.png("ui/score/score_combo.png", word("COMBO", 86, 40, 22, rgb(0xFFEB3B), rgb(0x8D3B00)));
    out.png("ui/score/score_rate.png", picture(52, 52, [](cairo_t* cr, double w, double h) {
                iconBall(cr, w / 2 - 4, h / 2, 38);
                // The ring starts at the top, -pi / 2, and runs clockwise to 0.8 pi, a sweep of
                // 234 degrees or 65 percent of a circle. With radius 23 and a 5-pixel line its
                // outer edge is at 25.5, just inside the 26 available.
                cairo_arc(cr, w / 2, h / 2, 23, -M_PI / 2, M_PI * 0.8);
                stroke(cr, rgb(0x76FF03), 5);
            }));
    out.png("ui/score/score_pct.png", word("%", 36, 40, 30, kInk, kLine));
    out.png("ui/score/score_coins.png",
            picture(52, 52, [](cairo_t* cr, double w, double h) { iconCoin(cr, w / 2, h / 2, 46); }));
    out.png("ui/score/score_football.png",
            picture(70, 70, [](cairo_t* cr, double w, double h) { iconBall(cr, w / 2, h / 2, 64); }));
    out.png("ui/loading_cup.png", picture(180, 200, [](cairo_t* cr, double w, double h) {
                // The glow is painted first so that it stays behind the cup, and is centred at 0.4
                // of the height, a little above the cup's own centre.
                glow(cr, w / 2, h * 0.4, 90, rgb(0xFFF59D, 0.6));
                iconCup(cr, w / 2, h / 2, 170);
            }));
}

// Plates and their texts are separate pictures. The three text lines are set in 280 x 110, smaller
// than their 310 x 130 plate, which leaves 15 pixels at the sides and 10 above and below when
// centred.
void lossScreen(Output& out) {
    // 754 x 430: the loss screen and the lesson cards place their pieces inside it.
    out.png("ui/dialog_bg.png", framePanel(754, 430, 34, rgb(0x1E88E5), rgb(0xFFF8E7)));
    out.png("ui/fail/fail_title.png", title("", 380, 90, kInk, rgb(0x3E2723), true, rgb(0x546E7A)));
    out.png("ui/fail/fail_textbg_01.png", plateOnly(310, 130, 18, rgb(0xFFE0B2)));
    out.png("ui/fail/fail_text_01.png",
            lines({"So close!", "Train your team", "and try again."}, 280, 110, 24, rgb(0x5D4037), rgb(0xFFF3E0)));
    out.png("ui/fail/fail_textbg_02.png", plateOnly(120, 60, 16, rgb(0xB3E5FC)));
    // The numbers in these names stand for states: as in the other buttonPair calls, the first
    // path gets the normal picture and the second the highlighted one.
    buttonPair(out, "ui/fail/fail_btn_01.png", "ui/fail/fail_btn_02.png", 200, 70, orange, "TEAM",
               iconOf(iconShirt, rgb(0xE53935)));
}

// Coins, diamonds and buffs are drawn a few pixels smaller than their canvas, for example 54 in
// 60, to keep a margin round the icon.
void rewardOverlay(Output& out) {
    out.png("ui/mission/act_inf_dlg_title.png", title("", 340, 84, kInk, kLine, true, rgb(0x8E24AA)));
    out.png("ui/mission/act_inf_dlg_cnt.png",
            lines({"A reward for your next match"}, 460, 50, 26, rgb(0x4E342E), rgb(0xFFF3E0)));
    out.png("ui/mission/item_got_bg.png", framePanel(260, 160, 24, rgb(0xFFB300), rgb(0xFFFDE7)));
    buttonPair(out, "ui/mission/item_got.png", "ui/mission/item_got_hl.png", 200, 70, green, "GOT IT",
               iconOf(iconCheck, kInk));
    out.png("ui/diamond.png",
            picture(60, 60, [](cairo_t* cr, double w, double h) { iconDiamond(cr, w / 2, h / 2, 54); }));
    out.png("ui/coin.png", picture(60, 60, [](cairo_t* cr, double w, double h) { iconCoin(cr, w / 2, h / 2, 54); }));
    out.png("ui/gdiamond.png",
            picture(40, 40, [](cairo_t* cr, double w, double h) { iconDiamond(cr, w / 2, h / 2, 36); }));
    // The bound is inclusive, so this writes eight files, buff0 to buff7. The same number goes
    // into the file name and selects the drawing in iconBuff, so renumbering one means renumbering
    // the other.
    for (int b = 0; b <= 7; ++b)
        out.png("ui/mission/buff" + std::to_string(b) + ".png",
                picture(66, 66, [b](cairo_t* cr, double w, double h) { iconBuff(cr, w / 2, h / 2, 62, b); }));
    // Chapter acts: the title pictures and their icons.
    const std::pair<const char*, const char*> titles[] = {{"ui/mission/act_t0.png", "FREE ITEMS"},
                                                          {"ui/mission/act_t1.png", "STAR GUEST"},
                                                          {"ui/mission/act_t2.png", "HEAD START"},
                                                          {"ui/mission/act_t5.png", "FEWER RIVALS"},
                                                          {"ui/mission/act_t8.png", "DOUBLE POWER"}};
    // The files are numbered 0, 1, 2, 5 and 8, so the list pairs each path with its text; a
    // counter in place of the list would give wrong names.
    for (const auto& [file, text] : titles)
        out.png(file, word(text, 260, 50, 32, rgb(0xFFEB3B), rgb(0x4A148C)));
    // The icons of the acts are larger drawings of buffs, and the numbers do not match throughout:
    // act0 and act1 use buffs 0 and 1, but act2 uses buff 7.
    out.png("ui/mission/act0.png",
            picture(90, 90, [](cairo_t* cr, double w, double h) { iconBuff(cr, w / 2, h / 2, 84, 0); }));
    out.png("ui/mission/act1.png",
            picture(90, 90, [](cairo_t* cr, double w, double h) { iconBuff(cr, w / 2, h / 2, 84, 1); }));
    out.png("ui/mission/act2.png",
            picture(90, 90, [](cairo_t* cr, double w, double h) { iconBuff(cr, w / 2, h / 2, 84, 7); }));
}

void tutorialPieces(Output& out) {
    // Nine-patches with 3-pixel borders (insets 3, 3, 60, 60), drawn 870 x 60.
    auto board = [](const Color& fillColor, const Color& edge) {
        // The canvas size follows from the insets: 3 + 60 + 3 = 66 both ways. If the canvas or the
        // border changes, the insets noted above must change with it.
        return picture(66, 66, [=](cairo_t* cr, double w, double h) {
            roundedRect(cr, 1, 1, w - 2, h - 2, 3);
            fillLinear(cr, {0, 0}, {0, h}, {{0, fillColor.shade(0.2)}, {1, fillColor.shade(-0.15)}}, true);
            stroke(cr, edge, 2);
        });
    };
    // Both fills are slightly transparent, at alpha 0.88 and 0.95, while the edges are opaque.
    out.png("tutorial/tut_bg_01.png", board(rgb(0x0D47A1, 0.88), rgb(0x90CAF9)));
    out.png("tutorial/tut_bg_02.png", board(rgb(0xFFE082, 0.95), rgb(0xFF8F00)));
    wordlessButtonPair(out, "tutorial/tut_btn_01.png", "tutorial/tut_btn_02.png", 190, 66, green,
                       iconOf(iconCheck, kInk));
    // The home tip bubble: insets 5, 5, 50, 50.
    out.png("tutorial/tutorial_text_bg.png", picture(60, 60, [](cairo_t* cr, double w, double h) {
                // Here too the canvas matches its insets, 5 + 50 + 5 = 60. The 2-pixel line is
                // centred 1 pixel in, so it covers exactly the outer two pixels and is not cut by
                // the canvas.
                roundedRect(cr, 1, 1, w - 2, h - 2, 5);
                fillKeep(cr, rgb(0x263238, 0.85));
                stroke(cr, rgb(0xFFD54F), 2);
            }));
}

// ---- the clubhouse ----

Canvas clubhouse() {
    // The room the home screen pans across: the rank corner with its trophies on the left, the
    // door and the window on the stadium in the middle, the team corner's lockers on the right.
    return picture(1700, 1000, [](cairo_t* cr, double w, double h) {
        // The line where wall meets floor, at y = 680. The wall, the floorboards and the rug are
        // all placed from it, while the window and furniture use fixed heights and would not move
        // with it. Things are painted from the back of the room forwards.
        double floor = h * 0.68;
        cairo_rectangle(cr, 0, 0, w, floor);
        fillLinear(cr, {0, 0}, {0, floor}, {{0, rgb(0x5D4037)}, {1, rgb(0x8D6E63)}});
        // A seam every 85 pixels splits the 1700-pixel wall into 20 equal boards. Another width
        // that does not divide the wall evenly would leave a narrower last board.
        for (double x = 0; x < w; x += 85) {
            cairo_rectangle(cr, x, 0, 3, floor);
            fill(cr, rgb(0x3E2723, 0.35));
        }
        cairo_rectangle(cr, 0, floor, w, h - floor);
        fillLinear(cr, {0, floor}, {0, h}, {{0, rgb(0xA1887F)}, {1, rgb(0x6D4C41)}});
        // The seams are 30 apart at the wall and 150 apart at the front edge, which gives the
        // floor its depth: extended upwards, they all meet at one point 80 pixels above the floor
        // line. The outer ones run off the sides, for example i = 12 goes from x = 1210 to 2650.
        for (int i = -12; i <= 12; ++i) {
            cairo_move_to(cr, w / 2 + i * 30, floor);
            cairo_line_to(cr, w / 2 + i * 150, h);
            stroke(cr, rgb(0x4E342E, 0.5), 3);
        }
        // Window onto the pitch.
        double wx = w * 0.55 - 260, wy = 110;
        // The window is 520 wide and centred on 55 percent of the room, x = 935, so it starts at x
        // = 675. The rug below uses the same centre.
        roundedRect(cr, wx, wy, 520, 300, 12);
        // Sky turns to grass between the stops 0.5 and 0.52, only 6 of the 300 pixels, so the
        // horizon looks sharp. It lies at y = 260 to 266.
        fillLinear(cr, {0, wy}, {0, wy + 300},
                   {{0, rgb(0x81D4FA)}, {0.5, rgb(0xB3E5FC)}, {0.52, rgb(0x66BB6A)}, {1, rgb(0x388E3C)}}, true);
        stroke(cr, rgb(0x3E2723), 12);
        // Faint mowing stripes start at wy + 156, where the grass colour begins, and reach the
        // lower edge of the glass 144 pixels further down. They are painted before the window bars
        // so that the bars stay clean.
        for (int i = 0; i < 8; ++i) {
            cairo_rectangle(cr, wx + i * 65, wy + 156, 32, 144);
            fill(cr, rgb(0xFFFFFF, 0.06));
        }
        // Both bars go into one path and share one stroke. The horizontal bar at wy + 150 also
        // covers most of the narrow blend at the horizon.
        cairo_move_to(cr, wx + 260, wy);
        cairo_line_to(cr, wx + 260, wy + 300);
        cairo_move_to(cr, wx, wy + 150);
        cairo_line_to(cr, wx + 520, wy + 150);
        stroke(cr, rgb(0x3E2723), 8);
        // Trophy cabinet (rank corner).
        roundedRect(cr, 70, 150, 360, 460, 10);
        fillKeep(cr, rgb(0x4E342E));
        stroke(cr, rgb(0x2E1B14), 6);
        // Shelves lie at y = 290, 430 and 570. The last one ends at 582, still inside the cabinet,
        // whose bottom is at 610; a fourth at this spacing would fall out of it.
        for (int shelf = 0; shelf < 3; ++shelf) {
            double y = 290 + shelf * 140;
            cairo_rectangle(cr, 80, y, 340, 12);
            fill(cr, rgb(0x8D6E63));
            for (int k = 0; k < 3; ++k) {
                Color metals[] = {rgb(0xFFC107), rgb(0xB0BEC5), rgb(0xD7A86E)};
                // Adding the shelf number rotates the metals, so cups above one another differ:
                // the top shelf shows gold, silver, bronze and the second silver, bronze, gold.
                // The cups stand at x = 140, 250 and 360, even about the cabinet's middle.
                iconCup(cr, 140 + k * 110, y - 52, 90, metals[(k + shelf) % 3]);
            }
        }
        // Lockers with shirts (team corner).
        for (int i = 0; i < 4; ++i) {
            // Lockers start at x = 1230, 1335, 1440 and 1545, 96 wide with gaps of 9. The last
            // ends at 1641, which leaves 59 pixels of wall.
            double x = w - 470 + i * 105;
            roundedRect(cr, x, 160, 96, 460, 6);
            fillLinear(cr, {x, 0}, {x + 96, 0}, {{0, rgb(0x455A64)}, {1, rgb(0x263238)}}, true);
            stroke(cr, rgb(0x102027), 4);
            // Indexed by the locker number, so the list needs at least as many colours as the loop
            // has lockers.
            const Color shirts[] = {rgb(0xE53935), rgb(0xD32F2F), rgb(0xF44336), rgb(0xB71C1C)};
            iconShirt(cr, x + 48, 320, 80, shirts[i]);
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, x + 20, 190 + k * 8, 56, 3);
                fill(cr, rgb(0x000000, 0.4));
            }
        }
        // Pennants strung across the wall.
        cairo_move_to(cr, 0, 60);
        cairo_curve_to(cr, w / 3, 110, 2 * w / 3, 110, w, 60);
        stroke(cr, rgb(0xEEEEEE), 3);
        for (int i = 0; i < 24; ++i) {
            // t is the middle of one of 24 equal slots, so the pennants keep half a slot free at
            // both ends: the first is centred at x = 35 and the last at 1665. The slots are about
            // 71 wide and the pennants 44, so they do not touch.
            double t = (i + 0.5) / 24, x = t * w, y = 60 + 50 * std::sin(t * M_PI) * 1.2;
            polygon(cr, {{x - 22, y - 2}, {x + 22, y - 2}, {x, y + 40}});
            fill(cr, i % 2 ? rgb(0xE53935) : rgb(0xFFFFFF));
        }
        // A rug in front of the door.
        ellipse(cr, w * 0.55, floor + 130, 380, 90);
        fill(cr, rgb(0xC62828, 0.8));
        // The gold ring has the same centre as the rug but is smaller by 60 across and 20 down,
        // which keeps the border flat like the rug itself.
        ellipse(cr, w * 0.55, floor + 130, 320, 70);
        stroke(cr, rgb(0xFFC107), 6);
    });
}

void home(Output& out) {
    // JPEG has no transparency. That does no harm here because the wall and floor rectangles
    // together cover the whole canvas; the layers in front of it need see-through parts and are
    // written as PNG.
    out.jpg("ui/home_bg.jpg", clubhouse(), 88);
    // The door layer: the clubhouse front with its doorway (home_bg_3) and the pillars at its sides.
    out.png("ui/home_bg_3.png", picture(1000, 640, [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 80, w, h - 80);
                fillLinear(cr, {0, 80}, {0, h}, {{0, rgb(0x795548)}, {1, rgb(0x4E342E)}});
                for (double y = 110; y < h; y += 44) {
                    cairo_move_to(cr, 0, y);
                    cairo_line_to(cr, w, y);
                    stroke(cr, rgb(0x3E2723, 0.5), 3);
                }
                // The roof runs 20 pixels past both sides so that its lower corners and their
                // outline fall outside the picture. The wall starts at y = 80, above the roof's
                // base at 90, so the two overlap.
                polygon(cr, {{-20, 90}, {w / 2, 0}, {w + 20, 90}});
                fillKeep(cr, rgb(0xC62828));
                stroke(cr, rgb(0x7F0000), 6);
                // The doorway, 360 wide about the middle, is painted over the finished wall at
                // alpha 0.7. The wall and its board lines therefore stay faintly visible in it; it
                // is not a hole in the layer.
                roundedRect(cr, w / 2 - 180, 220, 360, h - 220, 20);
                fillKeep(cr, rgb(0x1B0F0A, 0.7));
                stroke(cr, rgb(0xFFC107), 8);
            }));
    out.png("ui/home_bg_1.png", picture(220, 720, [](cairo_t* cr, double w, double h) {
                // This pillar and the next are mirror images: margins of 60 and 20 pixels here, 20
                // and 60 there, with the gradient reversed. Their icons are moved 20 pixels to the
                // right and left of the canvas centre to sit on the pillar's own middle.
                roundedRect(cr, 60, 40, w - 80, h - 40, 20);
                fillLinear(cr, {60, 0}, {w - 20, 0}, {{0, rgb(0x6D4C41)}, {1, rgb(0x3E2723)}}, true);
                stroke(cr, rgb(0x2E1B14), 6);
                iconBall(cr, w / 2 + 20, h - 80, 90);
            }));
    out.png("ui/home_bg_2.png", picture(220, 720, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 20, 40, w - 80, h - 40, 20);
                fillLinear(cr, {20, 0}, {w - 60, 0}, {{0, rgb(0x3E2723)}, {1, rgb(0x6D4C41)}}, true);
                stroke(cr, rgb(0x2E1B14), 6);
                iconGoalNet(cr, w / 2 - 20, h - 100, 100);
            }));
    out.png("ui/home_btn_bg.png", picture(230, 230, [](cairo_t* cr, double w, double h) {
                // Three circles of shrinking radius on one centre: the glow at 115, the plate at
                // 99 and the pale ring at 85. The glow must come first or it would wash over the
                // plate.
                glow(cr, w / 2, h / 2, w / 2, rgb(0xFFF59D, 0.4));
                roundPlate(cr, w / 2, h / 2, w / 2 - 16, rgb(0x1E88E5), 5);
                circle(cr, w / 2, h / 2, w / 2 - 30);
                stroke(cr, rgb(0xFFFFFF, 0.5), 3);
            }));
    // The icons of the door's side buttons (their words are the game's): the left one opens the
    // more-games panel, the right one about.
    out.png("ui/home_help_ico.png",
            picture(110, 110, [](cairo_t* cr, double w, double h) { iconGrid(cr, w / 2, h / 2, 90, rgb(0xFFA726)); }));
    out.png("ui/home_about_ico.png", picture(110, 110, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 44);
                fillKeep(cr, rgb(0x26C6DA));
                stroke(cr, rgb(0x00606B), 5);
                iconInfo(cr, w / 2, h / 2, 70, kInk);
            }));
    out.png(
        "ui/exit_game.png",
        roundButton(
            84, red, [](cairo_t* cr, double x, double y, double s) { iconDoor(cr, x, y, s, rgb(0xFFFFFF)); }, false));
    out.png("ui/rate.png", roundButton(84, rgb(0xEC407A), iconOf(iconThumb, kInk), false));
    out.png("ui/share_1.png", roundButton(84, orange, iconOf(iconShare, kInk), false));
    out.png("ui/logo.png", picture(560, 210, [](cairo_t* cr, double w, double h) {
                glow(cr, w / 2, h / 2, 260, rgb(0xFFF59D, 0.35));
                TextStyle st = labelStyle(96, kInk, rgb(0x7F0000));
                // Outline, shadow and gradient are set before fitText is given the style, so that
                // the style it returns for drawing is based on the final look.
                st.outline = 14;
                st.shadow = 6;
                st.gradient = {{0, rgb(0xFFF176)}, {0.5, rgb(0xFFB300)}, {1, rgb(0xE65100)}};
                drawText(cr, "KICKBRAWL", w / 2, h / 2 - 8, fitText("KICKBRAWL", st, w - 70));
                // The ball and speed lines are painted after the word, so they lie on top where
                // they meet it.
                iconBall(cr, w - 34, 38, 56);
                fx::speedLines(cr, 10, h - 50, w - 20, 36, 0.2, rgb(0xFFFFFF, 0.6), 9, 5);
            }));
    auto backArrow = [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, 180, rgb(0xFFFFFF)); };
    // The same arrow button is written under two paths, and a change to one call should be made to
    // the other if the screens are to keep matching.
    out.png("ui/back.png", button(120, 70, blue, "", backArrow, false));
    out.png("ui/team/back.png", button(120, 70, blue, "", backArrow, false));
    // Inside the room: the two mode frames, the counters, the corners' buttons.
    auto modeFrame = [](bool hl) {
        // Both states use the same canvas and place the panel at the same 8-pixel inset, so
        // highlighting does not move it. The glow's radius of 186 is larger than half the width,
        // 150, so it shows in the margin round the panel.
        return picture(300, 340, [hl](cairo_t* cr, double w, double h) {
            if (hl)
                glow(cr, w / 2, h / 2, w * 0.62, rgb(0xFFF59D, 0.6));
            panel(cr, 8, 8, w - 16, h - 16, 26, hl ? rgb(0xFFB300) : rgb(0x1E88E5), hl ? rgb(0xFFF8E1) : rgb(0xE3F2FD));
        });
    };
    out.png("ui/frame.png", modeFrame(false));
    out.png("ui/frame_hl.png", modeFrame(true));
    out.png("ui/mode_pro_ico.png", picture(180, 180, [](cairo_t* cr, double w, double h) {
                // The podium is moved 20 pixels down to make room for the star, which is centred
                // 34 pixels from the top.
                iconPodium(cr, w / 2, h / 2 + 20, 150);
                star(cr, w / 2, 34, 22, 9, 5);
                fillKeep(cr, rgb(0xFFEB3B));
                stroke(cr, rgb(0x8D5A00), 3);
            }));
    // The cards' and the corners' words are the game's, in the player's language.
    out.png("ui/mode_cup_ico.png",
            picture(180, 180, [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2, 160); }));
    // Despite the suffix, the two locks differ in size, 80 and 56 pixels, and not in a highlight,
    // so one cannot stand in for the other at the same scale.
    out.png("ui/lock.png", picture(80, 80, [](cairo_t* cr, double w, double h) { iconLock(cr, w / 2, h / 2, 74); }));
    out.png("ui/lock_hl.png", picture(56, 56, [](cairo_t* cr, double w, double h) { iconLock(cr, w / 2, h / 2, 52); }));
    out.png("ui/music.png",
            roundButton(
                84, purple, [](cairo_t* cr, double x, double y, double s) { iconMusic(cr, x, y, s, true); }, false));
    out.png("ui/share.png", roundButton(84, orange, iconOf(iconShare, kInk), false));
    out.png("ui/settings.png", roundButton(84, blue, iconOf(iconGear, kInk), false));
    out.png("ui/settings_hl.png", roundButton(84, blue, iconOf(iconGear, kInk), true));
    out.png("ui/frame_num.png", picture(220, 56, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
                fillKeep(cr, rgb(0x000000, 0.55));
                stroke(cr, rgb(0xFFD54F), 3);
            }));
    out.png("ui/add.png", roundButton(48, green, iconOf(iconPlus, kInk), false));
    out.png("ui/add_hl.png", roundButton(48, green, iconOf(iconPlus, kInk), true));
    // The corner buttons leave their foot (centred 22 above the bottom) for their word.
    auto corner = [](const Color& c, const IconFn& icon, bool hl) {
        // The plate is centred at y = 73 with radius 62 and so ends at 135, leaving 35 pixels for
        // the word, whose centre is at 148. A larger plate or a smaller shift would run into the
        // word.
        return picture(170, 170, [=](cairo_t* cr, double w, double h) {
            if (hl)
                glow(cr, w / 2, h / 2, w / 2, rgb(0xFFF59D, 0.7));
            roundPlate(cr, w / 2, h / 2 - 12, 62, hl ? c.shade(0.2) : c, 4);
            icon(cr, w / 2, h / 2 - 14, 76);
        });
    };
    IconFn shirt = iconOf(iconShirt, rgb(0xE53935));
    IconFn podium = iconOf(iconPodium);
    out.png("ui/team.png", corner(orange, shirt, false));
    out.png("ui/team_hl.png", corner(orange, shirt, true));
    out.png("ui/rank.png", corner(blue, podium, false));
    out.png("ui/rank_hl.png", corner(blue, podium, true));
    // Balances: 11 cells, digit d in cell d + 1 (the first cell, "x", is never drawn by the counters).
    TextStyle digits = labelStyle(30, kInk, kLine);
    // The order of the characters matters because a digit is found by its position: 7 is the
    // character at index 8, counting from 0. Dropping the leading x would shift all the digits by
    // one.
    out.png("ui/nums.png", strip("x0123456789", 24, 38, digits));
}

void loading(Output& out) {
    // Half of the loading backdrop: the game puts its right edge at the screen centre and mirrors it.
    out.jpg(
        "ui/loading-bg.jpg",
        picture(
            720, 720,
            [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                // The light is centred on the right edge, halfway down, so the two mirrored halves
                // meet at the brightest point without a seam. The radius of 864 exceeds the
                // distance to the far corners, about 805, so the gradient spans the whole canvas.
                fillRadial(cr, {w, h / 2}, 0, w * 1.2, {{0, rgb(0x1E88E5)}, {0.6, rgb(0x0D2A5C)}, {1, rgb(0x050B1E)}});
                for (int i = 0; i < 14; ++i) {
                    // Fourteen rays go from 90 to 270 degrees, straight down, round the left side
                    // and up, about 13.8 degrees apart. A ray is 0.08 radians wide, about 4.6
                    // degrees, and its length of 1400 carries its end well outside the canvas.
                    double a = M_PI / 2 + i * M_PI / 13;
                    cairo_move_to(cr, w, h / 2);
                    cairo_line_to(cr, w + std::cos(a) * 1400, h / 2 + std::sin(a) * 1400);
                    cairo_line_to(cr, w + std::cos(a + 0.08) * 1400, h / 2 + std::sin(a + 0.08) * 1400);
                    cairo_close_path(cr);
                    fill(cr, rgb(0xFFFFFF, 0.06));
                }
                Rng rng("loading-crowd");
                for (int i = 0; i < 500; ++i) {
                    // The crowd fills the lowest 160 pixels with half-transparent discs, which
                    // darken where they overlap. The position is drawn before the radius, so
                    // changing the order of the draws or the key moves the whole crowd.
                    double x = rng.range(0, w), y = h - rng.range(0, 160);
                    circle(cr, x, y, rng.range(4, 8));
                    fill(cr, rgb(0x000000, 0.45));
                }
            }),
        88);
    out.png("ui/loading-1.png", word("LOADING...", 320, 64, 40, kInk, rgb(0x0D2A5C)));
    out.png("ui/vs.png", picture(240, 170, [](cairo_t* cr, double w, double h) {
                fx::burst(cr, w / 2, h / 2, 84, 0.35, rgb(0xFF7043), rgb(0xFFEB3B, 0.6), 12, 4);
                TextStyle st = labelStyle(110, kInk, rgb(0x7F0000));
                st.outline = 12;
                st.gradient = {{0, rgb(0xFFF59D)}, {1, rgb(0xFF6F00)}};
                drawText(cr, "VS", w / 2, h / 2, st);
            }));
    out.png("ui/we.png", word("YOU", 170, 54, 40, rgb(0xFFEB3B), rgb(0xB71C1C)));
    out.png("ui/they.png", word("RIVAL", 170, 54, 40, rgb(0xBBDEFB), rgb(0x0D47A1)));
    const char* names[] = {"POWER", "SKILL", "SPEED", "SHOT"};
    const char* files[] = {"ui/team/body.png", "ui/team/tech.png", "ui/team/speed.png", "ui/team/shoot.png"};
    // The index ties three orders together: the word, the file and the attribute that
    // iconAttribute draws. Entry 0 is POWER in body.png, for example; reorder one list and a label
    // ends up with the wrong file or icon.
    for (int i = 0; i < 4; ++i)
        out.png(files[i], picture(150, 40, [i, &names](cairo_t* cr, double w, double h) {
                    // The icon is centred at x = 20, and the word takes the space from 44 to 150,
                    // so its centre is 97. Fitting it to w - 50 = 100 leaves 3 pixels on either
                    // side.
                    iconAttribute(cr, 20, h / 2, 36, i);
                    TextStyle st = labelStyle(22, kInk, kLine);
                    drawText(cr, names[i], (44 + w) / 2, h / 2, fitText(names[i], st, w - 50));
                }));
    // Attribute bars: the empty bar (insets 11, 0, 180, 27), its fill (insets 6, 0, 176, 13) and the
    // marker at the fill's end.
    out.png("ui/team/bar0.png", picture(202, 27, [](cairo_t* cr, double w, double h) {
                // The widths match the insets: 11 + 180 + 11 = 202 here and 6 + 176 + 6 = 188 for
                // the fill. The round ends lie in the fixed parts, so they keep their shape when
                // the middle is stretched.
                roundedRect(cr, 1, 1, w - 2, h - 2, 10);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x102027)}, {1, rgb(0x37474F)}}, true);
                stroke(cr, rgb(0x000000), 2);
            }));
    out.png("ui/team/bar1.png", picture(188, 13, [](cairo_t* cr, double w, double h) {
                // The half-pixel inset puts a 1-pixel line exactly on the outermost row of pixels;
                // on whole coordinates it would straddle two rows and look blurred.
                roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5.5);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0xB2FF59)}, {0.5, rgb(0x64DD17)}, {1, rgb(0x33691E)}}, true);
                stroke(cr, rgb(0x1B5E20), 1);
            }));
    out.png("ui/team/bar_fg.png", picture(14, 27, [](cairo_t* cr, double w, double h) {
                // The marker's canvas is 27 high like the empty bar, so both can share a top edge.
                roundedRect(cr, 2, 1, w - 4, h - 2, 4);
                fillKeep(cr, rgb(0xFFFFFF));
                stroke(cr, rgb(0x33691E), 1.5);
            }));
}

void controls(Output& out) {
    out.png("ui/team/page_dot.png", picture(20, 20, [](cairo_t* cr, double w, double h) {
                // The active dot has radius 8 instead of 7 but uses the same 20-pixel canvas, so
                // dots keep their spacing when the page changes.
                circle(cr, w / 2, h / 2, 7);
                fillKeep(cr, rgb(0x90A4AE, 0.8));
                stroke(cr, rgb(0x37474F), 2);
            }));
    out.png("ui/team/page_dot_hl.png", picture(20, 20, [](cairo_t* cr, double w, double h) {
                circle(cr, w / 2, h / 2, 8);
                fillKeep(cr, rgb(0xFFD54F));
                stroke(cr, rgb(0x8D5A00), 2);
            }));
    // The message box's coach: the default footballer's face and a whistle.
    out.png("ui/msg_avatar.png", picture(150, 170, [](cairo_t* cr, double w, double h) {
                Canvas head = drawHead("01", 'a', 3.0);
                // Centres the head and stands it on the bottom edge, whatever size drawHead
                // returns. A head higher than 170 pixels gets a negative offset and loses its top,
                // so take care when raising the scale of 3.0.
                cairo_set_source_surface(cr, head.surface(), (w - head.width()) / 2, h - head.height());
                cairo_paint(cr);
                circle(cr, w - 26, h - 36, 10);
                fillKeep(cr, rgb(0xB0BEC5));
                stroke(cr, rgb(0x37474F), 2);
            }));
    buttonPair(out, "ui/cancel.png", "ui/cancel_hl.png", 160, 66, red, "CANCEL", iconOf(iconCross, kInk));
    buttonPair(out, "ui/ok.png", "ui/ok_hl.png", 160, 66, green, "OK", iconOf(iconCheck, kInk));
    out.png("ui/toast_bg.png", picture(60, 60, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 1, 1, w - 2, h - 2, 18);
                fillKeep(cr, rgb(0x000000, 0.72));
                stroke(cr, rgb(0xFFFFFF, 0.4), 2);
            }));
    // The shared nine-slice frame: 40-pixel borders all round (cap insets 40, 40, 40, 40). Dark inside:
    // dialogs write white text on it.
    out.png("ui/team/frame_bg.png", framePanel(120, 120, 40, rgb(0x1E88E5), rgb(0x17375E)));
}

// The settings screen: plates the screen writes its own (translated) words on, cut as nine-slices
// with 12-pixel insets, a volume track and its knob, and round minus and plus buttons.
void settingsScreen(Output& out) {
    auto cell = [](const Color& base, const Color& rim, double rimWidth) {
        // With insets of 12, a 24 x 16 middle is left to stretch. The corners end at 2 + 9 = 11,
        // inside the fixed border, so they stay round; a radius above 10 would reach into the
        // stretched part.
        return picture(48, 40, [=](cairo_t* cr, double w, double h) {
            roundedRect(cr, 2, 2, w - 4, h - 4, 9);
            fillLinear(cr, {0, 0}, {0, h}, {{0, base.shade(0.15)}, {1, base.shade(-0.2)}}, true);
            stroke(cr, rim, rimWidth);
        });
    };
    out.png("ui/settings/cell.png", cell(rgb(0x263238), rgb(0x607D8B), 2));
    // The rim is centred 2 pixels inside the canvas, so at 4 wide it just reaches the edge. A
    // wider one would be cut off.
    out.png("ui/settings/cell_hl.png", cell(rgb(0x37474F), rgb(0xFFD54F), 4));
    out.png("ui/settings/tab.png", cell(rgb(0x1565C0), rgb(0x0D2A4F), 2.5));
    out.png("ui/settings/tab_on.png", cell(rgb(0xFB8C00), rgb(0x8D3B00), 3));
    out.png("ui/settings/button.png", cell(green, green.shade(-0.6), 2.5));
    out.png("ui/settings/button_hl.png", cell(green.shade(0.3), rgb(0xFFD54F), 3.5));
    out.png("ui/settings/track.png", picture(400, 24, [](cairo_t* cr, double w, double h) {
                // The track's body is h - 8 = 16 high, the same as the canvas of the fill picture
                // below, so the fill can lie on it without being scaled in height.
                roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
                fillKeep(cr, rgb(0x102027));
                stroke(cr, rgb(0x607D8B), 2);
            }));
    out.png("ui/settings/fill.png", picture(24, 16, [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0x9CCC65)}, {1, rgb(0x33691E)}}, true);
            }));
    out.png("ui/settings/knob.png", picture(40, 40, [](cairo_t* cr, double w, double h) {
                // With half of its line the knob reaches 17.5 pixels from its centre, inside the
                // 20 available, and stands out above and below the 16-pixel track.
                circle(cr, w / 2, h / 2, 16);
                fillLinear(cr, {0, 0}, {0, h}, {{0, rgb(0xFFF59D)}, {1, rgb(0xF9A825)}}, true);
                stroke(cr, rgb(0x5D4037), 3);
            }));
    out.png("ui/settings/minus.png", roundButton(52, blue, iconOf(iconMinus, kInk), false));
    out.png("ui/settings/minus_hl.png", roundButton(52, blue, iconOf(iconMinus, kInk), true));
    out.png("ui/settings/plus.png", roundButton(52, blue, iconOf(iconPlus, kInk), false));
    out.png("ui/settings/plus_hl.png", roundButton(52, blue, iconOf(iconPlus, kInk), true));
}

} // namespace

// Declared outside the unnamed namespace on purpose: inside it, this would name a separate
// function local to this source file, and the call in drawMenus would have no definition to link
// to.
void drawScreens(const Job& job);

// Entry point for this group of pictures. The drawers above need just the Output, while
// drawScreens is given the whole job. The calls run in sequence, so an exception in one would
// leave the pictures of the later ones undrawn.
void drawMenus(const Job& job) {
    pauseOverlay(job.out);
    winScreen(job.out);
    lossScreen(job.out);
    rewardOverlay(job.out);
    tutorialPieces(job.out);
    home(job.out);
    loading(job.out);
    controls(job.out);
    settingsScreen(job.out);
    drawScreens(job);
}

} // namespace assetgen
