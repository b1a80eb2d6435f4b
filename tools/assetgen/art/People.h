#pragma once

// The footballers' looks, shared by the match sheets and every picture of a footballer in the
// menus: the kit of each body id, the head of each head id, and the part drawings. Parts are
// drawn facing right, in a frame of fixed point size, at any scale.

#include "assetgen/Armature.h"
#include "assetgen/Paint.h"

#include <string>
#include <vector>

namespace assetgen {

enum class Pattern { Plain, Stripes, Hoops, Sash, Halves };

struct Kit {
    std::string id;
    Color shirt, trim, shorts, socks, sockBand, boots, glove;
    Pattern pattern = Pattern::Plain;
    Color skin = rgb(0xE9B48C);
};

const Kit& kitFor(const std::string& bodyId);
const std::vector<std::string>& bodyIds(); // "01".."07"
const std::vector<std::string>& headIds(); // the heads with a match sheet

enum class Part {
    Torso,
    Shorts,
    ThighFront,
    ThighBack,
    ShinFront,
    ShinBack,
    ArmFront,
    ArmBack,
    HandFront,
    HandBack,
    GloveFront,
    GloveBack
};

struct PartInfo {
    const char* suffix;    // frame name "manBB-<suffix>.png"
    int width, height;     // points
    double pivotX, pivotY; // the joint, as fractions (0,0 bottom-left)
};

const PartInfo& partInfo(Part p);
const std::vector<Part>& allParts();
Canvas drawPart(Part p, const Kit& kit, double scale = 1.0);

// Heads: "a" the normal face, "b" hurt.
constexpr int kHeadW = 46, kHeadH = 48;
constexpr double kHeadPivotX = 0.42, kHeadPivotY = 0.1;
Canvas drawHead(const std::string& headId, char expression, double scale = 1.0);
// Draws the head into an existing context, its 46 x 48 box at the origin.
void paintHead(cairo_t* cr, const std::string& headId, char expression);

// The footballer's armature of a body (its man-s movement is timed for that body).
Armature playerArmature(const std::string& body);
// Draws a footballer at a movement frame (a still pose works too) with parts drawn afresh at
// `scale`, feet at (where.x, where.y); where.scale is ignored.
void drawFigure(cairo_t* cr, const std::string& body, const std::string& head, const Movement* movement, double frame,
                Placement where, double scale);
// Where a point in a bone's space lands for the same call.
Point figurePoint(const std::string& body, const Movement* movement, double frame, const std::string& bone, Point local,
                  Placement where, double scale);
Movement scaledMovement(const Movement& movement, double scale);

} // namespace assetgen
