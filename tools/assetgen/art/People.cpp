/*
 * Draws the footballers' looks with cairo: looks up a kit by body id, paints one body part per
 * canvas, and paints heads by id. Callers of drawPart pass a Part and a Kit; the size comes from
 * partInfo, the context is scaled, and a per-part routine then draws in unscaled points. Heads go
 * through paintHead, which picks colours and style, hands the shared work to plainHead or
 * maskHead, and paints extras before or after it. Later paint covers earlier paint, so the order
 * of calls decides what is visible. Apart from constant tables built on first use, no state is
 * kept between calls.
 */
#include "assetgen/art/People.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace assetgen {

// ---- kits ----

const std::vector<std::string>& bodyIds() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for callers that hold on to it.
    static const std::vector<std::string> ids = {"01", "02", "03", "04", "05", "06", "07"};
    return ids;
}

// The list has gaps: "02" and "06" are absent. paintHead can still draw "02", but it throws for
// "06", so an id added here needs a branch there first.
const std::vector<std::string>& headIds() {
    static const std::vector<std::string> ids = {"01", "03", "04", "05", "07", "08", "09", "10",
                                                 "11", "12", "13", "14", "15", "16", "17"};
    return ids;
}

const Kit& kitFor(const std::string& id) {
    // Each literal row lists the Kit members in declaration order: id, shirt, trim, shorts, socks,
    // sock band, boots, glove, pattern. The seven colours share one type, so swapping two members
    // in Kit would repaint the kits without a compile error. Skin is left out of the rows and
    // keeps its default.
    static const std::map<std::string, Kit> kits = [] {
        std::map<std::string, Kit> k;
        // Every body but "02" and "07" plays for the red side; "02" is the blue side's, "07" blue's
        // in a versus match (body 01's build and jab in the blue kit).
        k["01"] = {"01",          rgb(0xE53935), rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xE53935),
                   rgb(0xFFFFFF), rgb(0x222222), rgb(0x76FF03), Pattern::Plain};
        k["02"] = {"02",          rgb(0x1E63D6), rgb(0xFFFFFF), rgb(0x14306E), rgb(0x1E63D6),
                   rgb(0xFFFFFF), rgb(0xF5F5F5), rgb(0xFF9100), Pattern::Plain};
        // The copy brings the id "02" along with the colours, so the id has to be set again on the
        // next line. Inserting the new key does not disturb the "02" entry, because std::map nodes
        // stay where they are.
        k["07"] = k["02"];
        k["07"].id = "07";
        k["03"] = {"03",          rgb(0xD32F2F), rgb(0x1B1B1B), rgb(0x1B1B1B),   rgb(0x1B1B1B),
                   rgb(0xD32F2F), rgb(0xD32F2F), rgb(0xFFEA00), Pattern::Stripes};
        k["04"] = {"04",          rgb(0xB71C1C), rgb(0xFFC107), rgb(0x6D4C41), rgb(0xB71C1C),
                   rgb(0xFFC107), rgb(0x5D4037), rgb(0xFFC107), Pattern::Sash};
        k["05"] = {"05",          rgb(0xF44336), rgb(0xFFFFFF), rgb(0xC62828), rgb(0xFFFFFF),
                   rgb(0xF44336), rgb(0xFF6D00), rgb(0x00E5FF), Pattern::Hoops};
        k["06"] = {"06",          rgb(0xE53935), rgb(0xFFD54F), rgb(0x7F0000),  rgb(0x7F0000),
                   rgb(0xFFD54F), rgb(0xFFD54F), rgb(0xE040FB), Pattern::Halves};
        return k;
    }();
    // A lookup with find, not operator[], so an unknown id raises an error here and does not add
    // an empty kit to the table.
    auto it = kits.find(id);
    if (it == kits.end())
        throw std::invalid_argument("no kit " + id);
    return it->second;
}

// ---- parts ----

const PartInfo& partInfo(Part p) {
    // The pivots must agree with the coordinates in the draw routines. Pivot fractions count from
    // the bottom, while the drawings count y from the top. For the shin, 0.3 * 21 = 6.3 across and
    // 0.9 * 25 = 22.5 up, which is 2.5 from the top: exactly where drawShin starts its tube. Move
    // one without the other and the joint drifts off the limb.
    static const std::map<Part, PartInfo> info = {
        {Part::Torso, {"body", 30, 32, 0.5, 0.06}},         {Part::Shorts, {"shorts", 28, 15, 0.5, 0.72}},
        {Part::ThighFront, {"thigh-f", 14, 20, 0.5, 0.86}}, {Part::ThighBack, {"thigh-b", 14, 20, 0.5, 0.86}},
        {Part::ShinFront, {"shin-f", 21, 25, 0.3, 0.9}},    {Part::ShinBack, {"shin-b", 21, 25, 0.3, 0.9}},
        {Part::ArmFront, {"arm-f", 10, 17, 0.5, 0.85}},     {Part::ArmBack, {"arm-b", 10, 17, 0.5, 0.85}},
        {Part::HandFront, {"hand-f", 11, 19, 0.5, 0.88}},   {Part::HandBack, {"hand-b", 11, 19, 0.5, 0.88}},
        {Part::GloveFront, {"glove-f", 14, 21, 0.5, 0.88}}, {Part::GloveBack, {"glove-b", 14, 21, 0.5, 0.88}},
    };
    // at() throws std::out_of_range for a part without a row, so a new Part value needs an entry
    // in this table.
    return info.at(p);
}

const std::vector<Part>& allParts() {
    // Kept by hand beside the enum: a new Part has to be added here as well as to partInfo and to
    // the switch in drawPart. Bare hands and gloves are separate parts, and both kinds are listed.
    static const std::vector<Part> parts = {Part::Torso,     Part::Shorts,   Part::ThighFront, Part::ThighBack,
                                            Part::ShinFront, Part::ShinBack, Part::ArmFront,   Part::ArmBack,
                                            Part::HandFront, Part::HandBack, Part::GloveFront, Part::GloveBack};
    return parts;
}

namespace {

// In points, not pixels: the context is scaled before drawing, so the contour thickens along with
// the part.
constexpr double kLine = 1.1; // the dark contour every part is drawn with

Color outlineOf(const Color& c) {
    return c.shade(-0.6);
}

// Paints plain rectangles and bands over the whole w by h box and knows nothing of the shirt's
// shape. The caller must have clipped to the shirt first, or the pattern spills over the frame.
void shirtPattern(cairo_t* cr, const Kit& kit, double w, double h, bool back) {
    Color trim = back ? kit.trim.shade(-0.25) : kit.trim;
    switch (kit.pattern) {
    case Pattern::Plain:
        break;
    case Pattern::Stripes:
        // Bands 3.2 wide every 7 points, leaving 3.8 of shirt colour between them. With w = 30
        // they start at x = 2, 9, 16 and 23; the next would be 30, which the strict comparison
        // rejects.
        for (double x = 2; x < w; x += 7) {
            cairo_rectangle(cr, x, 0, 3.2, h);
            fill(cr, trim);
        }
        break;
    case Pattern::Hoops:
        for (double y = 6; y < h; y += 7) {
            cairo_rectangle(cr, 0, y, w, 3.2);
            fill(cr, trim);
        }
        break;
    case Pattern::Sash:
        // A slanted band from the top right to the bottom left. For the 30 wide torso it covers x
        // = 22.5 to 30 at the top edge and 1.5 to 10.5 at the bottom.
        cairo_move_to(cr, w * 0.75, 0);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w * 0.35, h);
        cairo_line_to(cr, w * 0.05, h);
        cairo_close_path(cr);
        fill(cr, trim);
        break;
    case Pattern::Halves:
        // The left part only. The figure faces right, so the trim colour falls on the back half of
        // the shirt, up to x = 14.4 on the torso.
        cairo_rectangle(cr, 0, 0, w * 0.48, h);
        fill(cr, trim);
        break;
    }
}

// A limb segment: a rounded tube from (cx, top) down to (cx, bottom), narrowing slightly.
void tube(cairo_t* cr, double cx, double top, double bottom, double w0, double w1) {
    // Only builds the path; the caller fills and strokes it. The bottom cap is a half circle of
    // radius w1 / 2, so the tube reaches past `bottom`: the sock, with bottom = 17.5 and w1 = 7,
    // ends at y = 21.
    cairo_move_to(cr, cx - w0 / 2, top);
    cairo_line_to(cr, cx + w0 / 2, top);
    cairo_line_to(cr, cx + w1 / 2, bottom);
    cairo_arc(cr, cx, bottom, w1 / 2, 0, M_PI);
    cairo_line_to(cr, cx - w0 / 2, top);
    cairo_arc_negative(cr, cx, top, w0 / 2, M_PI, 0);
    cairo_close_path(cr);
}

void drawTorso(cairo_t* cr, const Kit& kit) {
    const double w = 30, h = 32;
    // Kept as a lambda because the same outline is needed twice: once to fill and clip, and again
    // for the contour.
    auto body = [&] {
        cairo_move_to(cr, 4.5, 7);
        cairo_curve_to(cr, 5.5, 2.5, 10.5, 1.5, 15, 1.5);
        cairo_curve_to(cr, 20.5, 1.5, 25, 2.5, 26.8, 6.5);
        cairo_curve_to(cr, 29.2, 11, 29, 18, 26.5, 22);
        cairo_curve_to(cr, 25.2, 25, 24.8, 28, 24.8, 30.8);
        cairo_line_to(cr, 6.2, 30.8);
        cairo_curve_to(cr, 5.6, 26, 3, 20, 3, 14);
        cairo_curve_to(cr, 3, 11, 3.5, 9, 4.5, 7);
        cairo_close_path(cr);
    };
    body();
    fillKeep(cr, kit.shirt);
    {
        // Confines the pattern and shading to the shirt. cairo_clip also consumes the current
        // path, which is why body() is called again after this block. The contour is stroked once
        // the clip is gone, since otherwise its outer half would be cut away.
        Saved s(cr);
        cairo_clip(cr);
        shirtPattern(cr, kit, w, h, false);
        // Round shading: light on the chest, shadow down the back.
        cairo_rectangle(cr, 0, 0, w, h);
        // The stops run from x = 4 to x = 28, so the darkening fades out at 4 + 0.45 * 24 = 14.8
        // and the highlight peaks at 23.2, on the chest side. It goes over the pattern, so stripes
        // and sash are shaded with the cloth.
        fillLinear(cr, {4, 0}, {28, 0},
                   {{0, rgb(0x000000, 0.28)},
                    {0.45, rgb(0x000000, 0.0)},
                    {0.8, rgb(0xFFFFFF, 0.14)},
                    {1, rgb(0x000000, 0.1)}});
        // A darker strip along the hem, from y = 26 down, still inside the clip so that it follows
        // the shirt's edges.
        cairo_rectangle(cr, 0, 26, w, 6);
        fill(cr, rgb(0x000000, 0.12));
    }
    body();
    stroke(cr, outlineOf(kit.shirt), kLine);
    // Collar and a little crest on the chest.
    cairo_move_to(cr, 12, 2.6);
    cairo_curve_to(cr, 14, 6.5, 18, 6.5, 21.5, 3.2);
    stroke(cr, kit.trim, 2.2);
    circle(cr, 21, 11.5, 2.3);
    fillKeep(cr, kit.trim);
    stroke(cr, outlineOf(kit.shirt), 0.6);
    (void)h;
}

void drawShorts(cairo_t* cr, const Kit& kit) {
    // As with the torso, the outline is rebuilt after clipping, since the clip uses up the first
    // path. The notch up to (14, 9.5) separates the two legs.
    auto shape = [&] {
        cairo_move_to(cr, 3, 2);
        cairo_line_to(cr, 25, 2);
        cairo_curve_to(cr, 26.5, 6, 27, 10, 26.5, 13.5);
        cairo_line_to(cr, 16.5, 13.5);
        cairo_line_to(cr, 14, 9.5);
        cairo_line_to(cr, 11.5, 13.5);
        cairo_line_to(cr, 1.5, 13.5);
        cairo_curve_to(cr, 1, 10, 1.5, 6, 3, 2);
        cairo_close_path(cr);
    };
    shape();
    fillKeep(cr, kit.shorts);
    {
        Saved s(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, 28, 15);
        fillLinear(cr, {0, 0}, {28, 0}, {{0, rgb(0x000000, 0.25)}, {0.6, rgb(0x000000, 0)}, {1, rgb(0xFFFFFF, 0.1)}});
        // The waistband is painted after the gradient, so it keeps one even colour across the
        // width. The clip trims its ends to the slanting sides.
        cairo_rectangle(cr, 0, 2, 28, 2.2);
        fill(cr, kit.trim.mix(kit.shorts, 0.3));
    }
    shape();
    stroke(cr, outlineOf(kit.shorts), kLine);
}

void drawThigh(cairo_t* cr, const Kit& kit, bool back) {
    // The limb on the far side is darkened so that it reads as being behind the body. Only the
    // fills change; the contours below are taken from the unshaded kit colours, so front and back
    // limbs get matching outlines.
    Color skin = back ? kit.skin.shade(-0.22) : kit.skin;
    Color shorts = back ? kit.shorts.shade(-0.22) : kit.shorts;
    tube(cr, 7, 3, 17, 11.5, 9);
    fillKeep(cr, skin);
    stroke(cr, outlineOf(kit.skin), kLine);
    // The shorts leg over the top of the thigh.
    tube(cr, 7, 3, 9.5, 13, 12.5);
    fillKeep(cr, shorts);
    stroke(cr, outlineOf(kit.shorts), kLine);
}

void drawShin(cairo_t* cr, const Kit& kit, bool back) {
    // One shade amount for the sock, band and boot, so the far leg darkens evenly; the front leg
    // uses 0.
    double k = back ? -0.22 : 0;
    Color sock = kit.socks.shade(k), band = kit.sockBand.shade(k), boot = kit.boots.shade(k);
    // Sock from the knee down to the ankle.
    tube(cr, 6.3, 2.5, 17.5, 9, 7);
    fillKeep(cr, sock);
    stroke(cr, outlineOf(kit.socks), kLine);
    // Placed to fit the tapering sock. The sock narrows from 9 to 7 over 15 points, so at y = 5.5
    // it is 8.6 wide, from x = 2.0 to 10.6, and the band's 1.9 to 10.7 just spans it. A change to
    // the tube's widths calls for a new width here.
    cairo_rectangle(cr, 1.9, 5.5, 8.8, 2.2);
    fill(cr, band);
    // Boot, toe forward.
    auto shoe = [&] {
        cairo_move_to(cr, 2.2, 16.5);
        cairo_curve_to(cr, 2.2, 15, 4, 14.5, 6, 15);
        cairo_curve_to(cr, 9, 15.5, 12, 17, 16.5, 18);
        cairo_curve_to(cr, 19.5, 18.6, 20, 21, 19, 22);
        cairo_line_to(cr, 2.6, 22.4);
        cairo_curve_to(cr, 1.8, 21, 1.8, 18, 2.2, 16.5);
        cairo_close_path(cr);
    };
    // Painted after the sock, whose rounded end at y = 21 disappears inside the boot. The sole and
    // the lace line then go on top of the boot's contour.
    shoe();
    fillKeep(cr, boot);
    stroke(cr, outlineOf(kit.boots.shade(-0.2)), kLine);
    cairo_rectangle(cr, 2.6, 21.6, 16.4, 1.4);
    fill(cr, rgb(0x000000, 0.55));
    cairo_move_to(cr, 8, 17);
    cairo_line_to(cr, 14, 18.4);
    stroke(cr, kit.trim.alpha(0.8), 1);
}

void drawArm(cairo_t* cr, const Kit& kit, bool back) {
    Color skin = back ? kit.skin.shade(-0.22) : kit.skin;
    Color shirt = back ? kit.shirt.shade(-0.22) : kit.shirt;
    tube(cr, 5, 3, 14, 7.6, 6.2);
    fillKeep(cr, skin);
    stroke(cr, outlineOf(kit.skin), kLine);
    // The sleeve goes on after the bare arm and is wider (9.2 against 7.6), so it hides the skin
    // and its contour at the shoulder.
    tube(cr, 5, 3, 8.5, 9.2, 8.8);
    fillKeep(cr, shirt);
    stroke(cr, outlineOf(kit.shirt), kLine);
}

void drawHand(cairo_t* cr, const Kit& kit, bool back, bool glove) {
    Color skin = back ? kit.skin.shade(-0.22) : kit.skin;
    // The middle of the frame: gloves are 14 wide and bare hands 11. Both part rows use a pivot x
    // of 0.5, so the forearm stays on the joint whichever frame is used.
    double cx = glove ? 7 : 5.5;
    tube(cr, cx, 2.5, 12, 6.4, 5.6);
    fillKeep(cr, skin);
    stroke(cr, outlineOf(kit.skin), kLine);
    if (glove) {
        Color g = back ? kit.glove.shade(-0.2) : kit.glove;
        // The cuff goes over the forearm and the glove over the cuff, so each layer hides the end
        // of the one before. The glove's circle ends at 15 + 5.2 = 20.2, and half the contour
        // brings it to 20.75, just within the 21 point frame.
        roundedRect(cr, cx - 4.2, 9, 8.4, 3.2, 1.2);
        fillKeep(cr, rgb(0xFFFFFF).shade(back ? -0.2 : 0));
        stroke(cr, outlineOf(g), 0.8);
        circle(cr, cx, 15, 5.2);
        fillKeep(cr, g);
        stroke(cr, outlineOf(g), kLine);
        cairo_move_to(cr, cx - 2.5, 13.5);
        cairo_line_to(cr, cx + 2.5, 13.5);
        stroke(cr, outlineOf(g).alpha(0.6), 0.8);
    } else {
        // Same fill as the forearm, painted last so that it covers the tube's rounded end and its
        // contour.
        circle(cr, cx, 14.2, 3.9);
        fillKeep(cr, skin);
        stroke(cr, outlineOf(kit.skin), kLine);
    }
}

} // namespace

// Renders one part on its own canvas, cut to the part's frame. Throws if partInfo has no row for
// the part.
Canvas drawPart(Part p, const Kit& kit, double scale) {
    const PartInfo& info = partInfo(p);
    // Rounded up so that a fractional scale does not lose the last row or column: the 21 x 25 shin
    // at scale 1.5 needs 31.5 x 37.5 and gets 32 x 38 pixels.
    Canvas c(static_cast<int>(std::ceil(info.width * scale)), static_cast<int>(std::ceil(info.height * scale)));
    cairo_t* cr = c.cr();
    // From here on the draw routines work in points and need not know the scale.
    cairo_scale(cr, scale, scale);
    // There is no default case, so compilers that check enum switches can point out a Part that is
    // not handled. Front and back share a routine and differ only in the flag passed.
    switch (p) {
    case Part::Torso:
        drawTorso(cr, kit);
        break;
    case Part::Shorts:
        drawShorts(cr, kit);
        break;
    case Part::ThighFront:
    case Part::ThighBack:
        drawThigh(cr, kit, p == Part::ThighBack);
        break;
    case Part::ShinFront:
    case Part::ShinBack:
        drawShin(cr, kit, p == Part::ShinBack);
        break;
    case Part::ArmFront:
    case Part::ArmBack:
        drawArm(cr, kit, p == Part::ArmBack);
        break;
    case Part::HandFront:
    case Part::HandBack:
        drawHand(cr, kit, p == Part::HandBack, false);
        break;
    case Part::GloveFront:
    case Part::GloveBack:
        drawHand(cr, kit, p == Part::GloveBack, true);
        break;
    }
    return c;
}

// ---- heads ----
//
// Drawn in a 46 x 48 box, facing right in three-quarter view: the skull centred at (22, 22),
// the face turned to the right, the neck at the bottom near x = 19.

namespace {

// The choices that plainHead works from. The defaults are the complete look of head "01"; other
// heads override only what differs. `hair` matters even for Bald and None, because the eyebrows
// are derived from it.
struct Face {
    Color skin = rgb(0xE9B48C);
    Color hair = rgb(0x5D3A1A);
    enum Hair { Short, Spiky, Bald, Mohawk, Afro, Slick, None } hairStyle = Short;
    bool beard = false;
    Color beardColor = rgb(0x3E2723);
    Color eyes = rgb(0x263238);
};

// Centre and nominal radius of the skull. Features, masks and accessories are placed relative to
// these, though the neck and the 46 x 48 frame are not, so changing them shifts the head against
// its neck.
const double HX = 22, HY = 22, HR = 17;

// Leaves a closed path for the caller to fill or clip with. The right side bulges past the radius
// for the face, while the back stays at x = 6, that is HX - HR + 1.
void skull(cairo_t* cr) {
    cairo_move_to(cr, HX - HR + 1, HY);
    cairo_curve_to(cr, HX - HR + 1, HY - HR * 1.05, HX + HR * 0.9, HY - HR * 1.1, HX + HR, HY - 2);
    cairo_curve_to(cr, HX + HR + 2.5, HY + 3, HX + HR + 1, HY + 8, HX + HR - 1, HY + 10); // nose side
    cairo_curve_to(cr, HX + HR - 3, HY + HR - 1, HX + 4, HY + HR + 2, HX - 3, HY + HR);
    cairo_curve_to(cr, HX - 10, HY + HR - 2, HX - HR + 1, HY + 9, HX - HR + 1, HY);
    cairo_close_path(cr);
}

// Has to be painted before the skull: it starts at y = 34, above the chin, and relies on the skull
// to cover its top.
void neck(cairo_t* cr, const Color& skin) {
    roundedRect(cr, 15, 34, 9, 12, 3);
    fillKeep(cr, skin.shade(-0.18));
    stroke(cr, skin.shade(-0.6), kLine);
}

void ear(cairo_t* cr, const Color& skin) {
    ellipse(cr, HX - 4, HY + 3, 3.6, 4.6);
    fillKeep(cr, skin.shade(-0.05));
    stroke(cr, skin.shade(-0.6), kLine);
    ellipse(cr, HX - 4, HY + 3, 1.5, 2.4);
    fill(cr, skin.shade(-0.3));
}

// Draws the hurt face for 'b' and the normal one for any other character. Both place the eyes 7
// points apart around the same centres, so the features stay put when a head switches expression.
void eyesAndMouth(cairo_t* cr, const Face& f, char expression) {
    double ex = HX + 9, ey = HY - 1;
    if (expression == 'b') {
        // Hurt: screwed-up eyes and an open wail.
        for (double dx : {0.0, 7.0}) {
            cairo_move_to(cr, ex + dx - 2.6, ey - 2.4);
            cairo_line_to(cr, ex + dx + 2.6, ey + 1.6);
            cairo_move_to(cr, ex + dx + 2.6, ey - 2.4);
            cairo_line_to(cr, ex + dx - 2.6, ey + 1.6);
            stroke(cr, f.eyes, 1.4);
        }
        ellipse(cr, HX + 11.5, HY + 9.5, 3.2, 2.6);
        fillKeep(cr, rgb(0x5D1A1A));
        stroke(cr, f.skin.shade(-0.6), 0.8);
        return;
    }
    // White of the eyes, pupils looking ahead, brows set with intent.
    ellipse(cr, ex, ey, 2.6, 3.2);
    fillKeep(cr, rgb(0xFFFFFF));
    stroke(cr, f.skin.shade(-0.6), 0.7);
    // The far eye is slightly smaller and its pupil too, in keeping with the three-quarter view.
    // Both pupils sit about a point right of centre, so the gaze follows the direction the figure
    // faces.
    ellipse(cr, ex + 7, ey, 2.2, 3.0);
    fillKeep(cr, rgb(0xFFFFFF));
    stroke(cr, f.skin.shade(-0.6), 0.7);
    circle(cr, ex + 1.1, ey + 0.4, 1.4);
    fill(cr, f.eyes);
    circle(cr, ex + 8, ey + 0.4, 1.25);
    fill(cr, f.eyes);
    cairo_move_to(cr, ex - 2.8, ey - 4.8);
    cairo_line_to(cr, ex + 2.6, ey - 3.6);
    cairo_move_to(cr, ex + 5.2, ey - 3.6);
    cairo_line_to(cr, ex + 9.6, ey - 4.8);
    // The brows take their colour from the hair, so a head with a helmet or a bald head still has
    // to carry a sensible hair colour.
    stroke(cr, f.hair.shade(-0.3), 1.5);
    // Grin.
    cairo_move_to(cr, HX + 8, HY + 9);
    cairo_curve_to(cr, HX + 10, HY + 11.5, HX + 13, HY + 11.5, HX + 15, HY + 8.5);
    stroke(cr, f.skin.shade(-0.65), 1.2);
}

void nose(cairo_t* cr, const Color& skin) {
    // An open curve, stroked but not filled, so the nose blends into the face without a line along
    // its base.
    cairo_move_to(cr, HX + 15.5, HY + 1);
    cairo_curve_to(cr, HX + 19.5, HY + 4, HX + 19, HY + 6, HX + 15.5, HY + 6);
    stroke(cr, skin.shade(-0.45), 1.0);
}

// Each style only builds a path; the fill and contour at the end are shared. Bald and None return
// early because they have no path to paint.
void hair(cairo_t* cr, const Face& f) {
    Color c = f.hair, line = f.hair.shade(-0.55);
    switch (f.hairStyle) {
    case Face::Short:
        cairo_move_to(cr, HX - HR, HY + 4);
        cairo_curve_to(cr, HX - HR - 2, HY - HR, HX + 4, HY - HR - 6, HX + HR - 1, HY - 9);
        cairo_curve_to(cr, HX + HR + 2, HY - 7, HX + 12, HY - 6, HX + 8, HY - 8);
        cairo_curve_to(cr, HX + 2, HY - 6, HX - 4, HY - 4, HX - 7, HY + 2);
        cairo_curve_to(cr, HX - 10, HY + 1, HX - 12, HY + 4, HX - HR, HY + 4);
        cairo_close_path(cr);
        break;
    case Face::Spiky: {
        std::vector<Point> pts = {{HX - HR, HY + 5},  {HX - HR - 5, HY - 6}, {HX - HR + 2, HY - 8}, {HX - HR, HY - 18},
                                  {HX - 6, HY - 14},  {HX - 3, HY - 26},     {HX + 3, HY - 17},     {HX + 12, HY - 24},
                                  {HX + 11, HY - 14}, {HX + 22, HY - 13},    {HX + 14, HY - 8},     {HX + 6, HY - 7},
                                  {HX - 2, HY - 4},   {HX - 7, HY + 2}};
        polygon(cr, pts);
        break;
    }
    case Face::Mohawk:
        for (int i = 0; i < 6; ++i) {
            // Six spikes from 0.95 to 1.45 pi. With y pointing down, angles past pi lie above the
            // centre, so the crest climbs from the back of the head and stops just short of the
            // top. Each tip lies 10 points further out along its angle, plus 3 up.
            double a = M_PI * (0.95 + i * 0.1);
            double x = HX + std::cos(a) * HR * 0.7 + 6, y = HY + std::sin(a) * HR * 0.8;
            cairo_move_to(cr, x - 3, y + 3);
            cairo_line_to(cr, x + std::cos(a) * 10, y + std::sin(a) * 10 - 3);
            cairo_line_to(cr, x + 3, y + 3);
            cairo_close_path(cr);
        }
        break;
    case Face::Afro:
        for (int i = 0; i < 9; ++i) {
            // Nine puffs from 0.8 to 2.16 pi, more than half a turn, so the hair also comes down a
            // little below the centre on both sides. The big circle after the loop fills the
            // middle; plainHead paints the face over it.
            double a = M_PI * (0.8 + i * 0.17);
            circle(cr, HX - 1 + std::cos(a) * HR * 0.95, HY - 2 + std::sin(a) * HR * 0.95, 7.5);
        }
        circle(cr, HX - 2, HY - 6, HR * 0.95);
        break;
    case Face::Slick:
        cairo_move_to(cr, HX - HR, HY + 6);
        cairo_curve_to(cr, HX - HR - 3, HY - HR - 2, HX + 10, HY - HR - 5, HX + HR + 1, HY - 6);
        cairo_curve_to(cr, HX + 6, HY - 10, HX - 6, HY - 8, HX - 9, HY + 3);
        cairo_close_path(cr);
        break;
    case Face::Bald:
    case Face::None:
        return;
    }
    fillKeep(cr, c);
    stroke(cr, line, kLine);
}

void beard(cairo_t* cr, const Face& f) {
    // Painted before the eyes and mouth, so a grin or an open mouth stays visible over it.
    cairo_move_to(cr, HX - 6, HY + 6);
    cairo_curve_to(cr, HX - 4, HY + 17, HX + 4, HY + 22, HX + 12, HY + 19);
    cairo_curve_to(cr, HX + 17, HY + 17, HX + 18, HY + 12, HX + 17, HY + 9);
    cairo_curve_to(cr, HX + 14, HY + 12, HX + 8, HY + 12, HX + 6, HY + 8);
    cairo_curve_to(cr, HX + 2, HY + 10, HX - 2, HY + 9, HX - 6, HY + 6);
    cairo_close_path(cr);
    fillKeep(cr, f.beardColor);
    stroke(cr, f.beardColor.shade(-0.5), kLine);
}

// A plain face: skull, ear, features, hair.
void plainHead(cairo_t* cr, const Face& f, char expression) {
    neck(cr, f.skin);
    // An afro surrounds the head, so it goes behind the skull; the other styles are painted last,
    // over the forehead and ear. The two opposite tests make sure that hair is drawn once per
    // head.
    if (f.hairStyle == Face::Afro)
        hair(cr, f);
    skull(cr);
    fillKeep(cr, f.skin);
    {
        Saved s(cr);
        // The clip limits the shading to the skull. The new path drops the skull outline, so that
        // only the rectangle is filled with the gradient.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, kHeadW, kHeadH);
        fillLinear(cr, {HX - HR, 0}, {HX + HR, 0},
                   {{0, rgb(0x000000, 0.22)}, {0.5, rgb(0x000000, 0)}, {1, rgb(0xFFFFFF, 0.1)}});
    }
    stroke(cr, f.skin.shade(-0.6), kLine);
    ear(cr, f.skin);
    nose(cr, f.skin);
    if (f.beard)
        beard(cr, f);
    eyesAndMouth(cr, f, expression);
    if (f.hairStyle != Face::Afro)
        hair(cr, f);
}

// A full mask over the skull, with eye holes where the face looks out.
void maskHead(cairo_t* cr, const Color& base, const Color& trim, char expression,
              const std::function<void(cairo_t*)>& decorate) {
    Face f;
    f.skin = base;
    f.eyes = rgb(0x111111);
    // The neck stays skin coloured whatever the mask's colour, since the mask covers the head
    // only.
    neck(cr, rgb(0xE9B48C));
    skull(cr);
    fillKeep(cr, base);
    {
        Saved s(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        // Runs with the skull as clip, so a decoration may overshoot the edge and is trimmed to
        // it. It must fill or stroke every path it makes, because a path left over would join the
        // rectangle below and be shaded too. The shading follows, so the decoration is darkened
        // along with the mask.
        decorate(cr);
        cairo_rectangle(cr, 0, 0, kHeadW, kHeadH);
        fillLinear(cr, {HX - HR, 0}, {HX + HR, 0},
                   {{0, rgb(0x000000, 0.25)}, {0.5, rgb(0x000000, 0)}, {1, rgb(0xFFFFFF, 0.12)}});
    }
    stroke(cr, base.shade(-0.6), kLine);
    // Eye holes framed in the trim colour.
    for (double dx : {0.0, 7.0}) {
        // Painted after the decoration, so stripes and bands cannot run across the eyes.
        ellipse(cr, HX + 9 + dx, HY - 1, dx == 0 ? 3.8 : 3.2, 4.2);
        fillKeep(cr, trim);
        stroke(cr, trim.shade(-0.5), 0.7);
    }
    Face eyesOnly = f;
    eyesOnly.hair = trim.shade(-0.4);
    eyesOnly.skin = rgb(0xE9B48C);
    if (expression == 'b') {
        for (double dx : {0.0, 7.0}) {
            cairo_move_to(cr, HX + 9 + dx - 2.4, HY - 3.4);
            cairo_line_to(cr, HX + 9 + dx + 2.4, HY + 1.4);
            cairo_move_to(cr, HX + 9 + dx + 2.4, HY - 3.4);
            cairo_line_to(cr, HX + 9 + dx - 2.4, HY + 1.4);
            stroke(cr, rgb(0x111111), 1.4);
        }
    } else {
        for (double dx : {0.0, 7.0}) {
            ellipse(cr, HX + 9 + dx, HY - 1, 2.0, 2.6);
            fill(cr, rgb(0xFFFFFF));
            circle(cr, HX + 10 + dx, HY - 0.6, 1.2);
            fill(cr, rgb(0x111111));
        }
    }
    // Mouth opening.
    ellipse(cr, HX + 11.5, HY + 9.5, expression == 'b' ? 3.2 : 3.6, expression == 'b' ? 2.6 : 1.6);
    fillKeep(cr, expression == 'b' ? rgb(0x5D1A1A) : trim);
    stroke(cr, trim.shade(-0.5), 0.7);
}

void earPair(cairo_t* cr, Point a, Point b, double w, double len, double tilt, const Color& outer, const Color& inner,
             bool pointed = false) {
    // Each ear is drawn upwards from its own base point, which is the origin after the
    // translation, so the tilt turns it about its root. Saved undoes the transform before the next
    // ear.
    for (const Point& p : {a, b}) {
        Saved s(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rotate(cr, tilt * M_PI / 180);
        if (pointed) {
            polygon(cr, {{-w, 0}, {0, -len}, {w, 0}});
            fillKeep(cr, outer);
            stroke(cr, outer.shade(-0.6), kLine);
            polygon(cr, {{-w * 0.5, -1}, {0, -len * 0.7}, {w * 0.5, -1}});
            fill(cr, inner);
        } else {
            ellipse(cr, 0, -len / 2, w, len / 2);
            fillKeep(cr, outer);
            stroke(cr, outer.shade(-0.6), kLine);
            // The lining's height radius is len / 2 - 3, so a rounded ear needs len above 6. The
            // tiger's 8 leaves a radius of 1, the rabbit's 20 leaves 7.
            ellipse(cr, 0, -len / 2 + 1, w * 0.5, len / 2 - 3);
            fill(cr, inner);
        }
        // In degrees, clockwise. The second ear leans 18 further than the first: starting at -20,
        // the pair stands at -20 and -2.
        tilt += 18;
    }
}

} // namespace

// Paints in the context's current coordinates, with the head's box at the origin, so position and
// scale are up to the caller. Ids are matched exactly, and an unknown one throws before anything
// is painted. Accessories painted after the shared head routine lie on top of it and are not
// clipped to the skull.
void paintHead(cairo_t* cr, const std::string& id, char e) {
    Face f;
    if (id == "01") { // the default footballer
        plainHead(cr, f, e);
    } else if (id == "02") {
        f.hair = rgb(0x1A1A1A);
        f.skin = rgb(0xD9A066);
        plainHead(cr, f, e);
    } else if (id == "03") { // spiky golden hair and a headband
        f.hair = rgb(0xFFCA28);
        f.hairStyle = Face::Spiky;
        plainHead(cr, f, e);
        cairo_move_to(cr, HX - HR + 1, HY - 4);
        cairo_curve_to(cr, HX - 4, HY - 10, HX + 8, HY - 11, HX + HR, HY - 6);
        stroke(cr, rgb(0xD50000), 3);
    } else if (id == "04") { // horned helmet and a braided red beard
        f.hair = rgb(0xD84315);
        // No hair path, as the helmet takes its place; the hair colour set above still shows in
        // the eyebrows.
        f.hairStyle = Face::None;
        f.beard = true;
        f.beardColor = rgb(0xE65100);
        plainHead(cr, f, e);
        cairo_move_to(cr, HX - HR - 1, HY - 1);
        cairo_curve_to(cr, HX - HR - 1, HY - HR - 4, HX + HR + 1, HY - HR - 5, HX + HR + 1, HY - 3);
        cairo_close_path(cr);
        fillKeep(cr, rgb(0x9E9E9E));
        stroke(cr, rgb(0x424242), kLine);
        // Laid along the helmet's straight lower edge, so the gold rim covers the contour there.
        cairo_move_to(cr, HX - HR - 1, HY - 2);
        cairo_line_to(cr, HX + HR + 1, HY - 3);
        stroke(cr, rgb(0xFFC107), 2.6);
        // The sign s puts one horn on each side and mirrors its outward bend: the bases are
        // centred on x = 12 and x = 32.
        for (int s : {-1, 1}) {
            double bx = HX + s * 10, by = HY - 12;
            cairo_move_to(cr, bx - 3, by);
            cairo_curve_to(cr, bx + s * 8, by - 2, bx + s * 12, by - 8, bx + s * 10, by - 16);
            cairo_curve_to(cr, bx + s * 6, by - 10, bx + s * 2, by - 7, bx + 3, by - 4);
            cairo_close_path(cr);
            fillKeep(cr, rgb(0xFFF8E1));
            stroke(cr, rgb(0x8D6E63), kLine);
        }
    } else if (id == "05") { // rabbit hood
        // Ears go before the mask, here and for the cat and tiger, so that the hood hides their
        // roots.
        earPair(cr, {HX - 6, HY - 12}, {HX + 2, HY - 14}, 4.2, 20, -20, rgb(0xFAFAFA), rgb(0xF8BBD0));
        // An empty lambda, not a null function: maskHead calls the decoration unconditionally, and
        // calling an empty std::function throws.
        maskHead(cr, rgb(0xFAFAFA), rgb(0xF8BBD0), e, [](cairo_t*) {});
        circle(cr, HX + 18, HY + 4, 1.8);
        fill(cr, rgb(0xEC407A));
    } else if (id == "07") { // wrestler's mask
        maskHead(cr, rgb(0x7B1FA2), rgb(0xFFEB3B), e, [](cairo_t* c) {
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(c, HX - 14 + i * 4, HY - 16);
                cairo_curve_to(c, HX - 6 + i * 4, HY - 8, HX - 10 + i * 4, HY + 4, HX - 4 + i * 4, HY + 12);
                stroke(c, rgb(0xFFEB3B), 1.6);
            }
        });
    } else if (id == "08") { // cat
        earPair(cr, {HX - 8, HY - 11}, {HX + 6, HY - 13}, 5.5, 13, -25, rgb(0xFF9800), rgb(0xFFE0B2), true);
        maskHead(cr, rgb(0xFF9800), rgb(0xFFE0B2), e, [](cairo_t* c) {
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(c, HX - 10 + i * 5, HY - 17);
                cairo_line_to(c, HX - 8 + i * 5, HY - 9);
                stroke(c, rgb(0xE65100), 2);
            }
        });
        ellipse(cr, HX + 17.5, HY + 4.5, 1.8, 1.3);
        fill(cr, rgb(0xD81B60));
        for (double dy : {-1.0, 1.5}) {
            cairo_move_to(cr, HX + 12, HY + 6 + dy);
            cairo_line_to(cr, HX + 24, HY + 5 + dy * 2.5);
            stroke(cr, rgb(0x3E2723), 0.7);
        }
    } else if (id == "09") { // ninja hood with a red band
        // With skin as the trim colour, the framed eye holes look like openings onto the face. The
        // headband and its loose tail follow outside the mask's clip, so the tail can trail behind
        // the head.
        maskHead(cr, rgb(0x263238), rgb(0xE9B48C), e, [](cairo_t*) {});
        cairo_move_to(cr, HX - HR, HY - 6);
        cairo_line_to(cr, HX + HR, HY - 8);
        stroke(cr, rgb(0xD50000), 3);
        cairo_move_to(cr, HX - HR + 1, HY - 6);
        cairo_curve_to(cr, HX - HR - 6, HY - 4, HX - HR - 8, HY + 4, HX - HR - 5, HY + 8);
        stroke(cr, rgb(0xD50000), 2.4);
    } else if (id == "10") { // knight's helmet with a plume
        maskHead(cr, rgb(0xB0BEC5), rgb(0x37474F), e, [](cairo_t* c) {
            // The visor band is 20 wide and runs past the front of the face; the clip in maskHead
            // cuts it to the helmet's edge.
            cairo_rectangle(c, HX + 2, HY - 4, 20, 6);
            fill(c, rgb(0x37474F));
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(c, HX + 6 + i * 4, HY + 6, 1.4, 6);
                fill(c, rgb(0x546E7A));
            }
        });
        cairo_move_to(cr, HX - 4, HY - HR + 1);
        cairo_curve_to(cr, HX - 14, HY - HR - 10, HX - 22, HY - 6, HX - 20, HY + 2);
        cairo_curve_to(cr, HX - 16, HY - 8, HX - 10, HY - 12, HX - 2, HY - HR + 4);
        fillKeep(cr, rgb(0xE53935));
        stroke(cr, rgb(0x7F0000), kLine);
    } else if (id == "11") { // tiger
        earPair(cr, {HX - 9, HY - 12}, {HX + 5, HY - 14}, 4.2, 8, -20, rgb(0xFFA000), rgb(0xFFF3E0));
        maskHead(cr, rgb(0xFFA000), rgb(0xFFF8E1), e, [](cairo_t* c) {
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(c, HX - 15 + i * 6, HY - 16);
                cairo_line_to(c, HX - 12 + i * 6, HY - 6);
                cairo_line_to(c, HX - 15 + i * 6, HY + 2);
                stroke(c, rgb(0x212121), 2.2);
            }
        });
    } else if (id == "12") { // robot helmet with a visor
        maskHead(cr, rgb(0xCFD8DC), rgb(0x00E5FF), e, [](cairo_t* c) {
            cairo_rectangle(c, HX - HR, HY + 12, 2 * HR, 3);
            fill(c, rgb(0x90A4AE));
        });
        cairo_move_to(cr, HX - 2, HY - HR + 1);
        cairo_line_to(cr, HX - 4, HY - HR - 8);
        stroke(cr, rgb(0x607D8B), 1.5);
        circle(cr, HX - 4, HY - HR - 9, 2.4);
        fill(cr, rgb(0xFF1744));
    } else if (id == "13") { // golden winged mask
        maskHead(cr, rgb(0xFFC107), rgb(0xFFF59D), e, [](cairo_t* c) {
            star(c, HX - 6, HY - 6, 6, 2.6, 5);
            fill(c, rgb(0xFFF59D));
        });
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, HX - 12, HY - 4 + i * 3);
            cairo_curve_to(cr, HX - 20, HY - 10 + i * 3, HX - 24, HY - 14 + i * 4, HX - 26 + i * 2, HY - 20 + i * 5);
            stroke(cr, rgb(0xFFFFFF), 2.2);
        }
    } else if (id == "14") { // bald bruiser
        f.hairStyle = Face::Bald;
        f.skin = rgb(0xC68642);
        f.beard = true;
        f.beardColor = rgb(0x1B1B1B);
        plainHead(cr, f, e);
        cairo_move_to(cr, HX + 5, HY - 8);
        cairo_line_to(cr, HX + 9, HY - 2);
        stroke(cr, rgb(0x8D5524), 1.2);
    } else if (id == "15") { // punk with a green crest
        f.hairStyle = Face::Mohawk;
        f.hair = rgb(0x76FF03);
        f.skin = rgb(0xF1C27D);
        plainHead(cr, f, e);
        circle(cr, HX - 3, HY + 8, 1.4);
        stroke(cr, rgb(0xB0BEC5), 0.9);
    } else if (id == "16") { // afro with a headband and shades
        f.hairStyle = Face::Afro;
        f.hair = rgb(0x2D1B0E);
        f.skin = rgb(0x8D5524);
        plainHead(cr, f, e);
        cairo_move_to(cr, HX - HR, HY - 7);
        cairo_curve_to(cr, HX - 4, HY - 12, HX + 8, HY - 12, HX + HR + 1, HY - 7);
        stroke(cr, rgb(0xFFEB3B), 3);
        // The shades are left off the hurt face, where they would hide the crossed eyes.
        if (e != 'b') {
            roundedRect(cr, HX + 5, HY - 4, 14, 5.5, 2);
            fill(cr, rgb(0x111111));
            cairo_move_to(cr, HX + 7, HY - 3);
            cairo_line_to(cr, HX + 10, HY - 3);
            stroke(cr, rgb(0xFFFFFF, 0.7), 0.8);
        }
    } else if (id == "17") { // the last boss: red, horned, goateed
        f.hairStyle = Face::Slick;
        f.hair = rgb(0x111111);
        f.skin = rgb(0xE53935);
        f.eyes = rgb(0xFFEB3B);
        plainHead(cr, f, e);
        for (int s : {-1, 1}) {
            double bx = HX + s * 7 + 2, by = HY - 14;
            cairo_move_to(cr, bx - 3, by + 2);
            cairo_curve_to(cr, bx, by - 4, bx + s * 2, by - 8, bx + s * 4, by - 11);
            cairo_curve_to(cr, bx + s * 4, by - 4, bx + 3, by, bx + 3, by + 2);
            cairo_close_path(cr);
            fillKeep(cr, rgb(0xFFF8E1));
            stroke(cr, rgb(0x5D4037), kLine);
        }
        // The goatee is a separate triangle on the chin, painted over the finished face, so the
        // `beard` flag stays off for this head.
        cairo_move_to(cr, HX + 9, HY + 13);
        cairo_line_to(cr, HX + 12, HY + 21);
        cairo_line_to(cr, HX + 15, HY + 13);
        fill(cr, rgb(0x111111));
    } else {
        throw std::invalid_argument("no head " + id);
    }
}

// Same rounding up as in drawPart: at scale 1.5 the 46 x 48 box becomes 69 x 72 pixels. An unknown
// id throws out of paintHead, and no canvas is returned.
Canvas drawHead(const std::string& id, char expression, double scale) {
    Canvas c(static_cast<int>(std::ceil(kHeadW * scale)), static_cast<int>(std::ceil(kHeadH * scale)));
    cairo_scale(c.cr(), scale, scale);
    paintHead(c.cr(), id, expression);
    return c;
}

} // namespace assetgen
