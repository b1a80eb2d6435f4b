#pragma once

// Skeletal armatures in our kb-armature format (docs/formats.md): bones with their displays,
// movements authored as whole poses at key frames, and a renderer that composes a pose from
// sheet frames exactly as the format defines it, for previews and portrait pictures.

#include "assetgen/Paint.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

namespace assetgen {

class FrameLibrary;

struct Display {
    std::string frame;
    double pivotX = 0.5, pivotY = 0.5;
};

struct Bone {
    std::string name, parent;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
    std::vector<Display> displays;
    int display = 0; // -1: nothing shown in the setup pose
};

// One bone's offset from its setup at a key frame: added (x, y, rotation), multiplied (scale).
struct Offset {
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int display = 0;
};

using Pose = std::map<std::string, Offset>;

struct Movement {
    std::string name;
    int frames = 24;
    int fps = 24;
    bool loop = false;
    std::map<std::string, std::vector<std::pair<int, Offset>>> tracks;
    std::vector<std::pair<int, std::string>> events;

    // Keys every listed bone at frame; bones of `all` missing from the pose get a neutral key
    // with display `defaultDisplay(bone)`, so poses never blend with stale values.
    void pose(int frame, const Pose& p, const std::vector<std::string>& all,
              const std::map<std::string, int>& displays = {});
    double seconds() const { return static_cast<double>(frames) / fps; }
};

struct Armature {
    std::string name;
    std::vector<Bone> bones;
    std::vector<Movement> movements;

    Bone& bone(const std::string& name);
    const Bone* findBone(const std::string& name) const;
    const Movement* findMovement(const std::string& name) const;
    Json::Value toJson() const;
};

// Where to put the armature on a canvas: its origin (the feet) at (x, y) in canvas pixels,
// engine points scaled by `scale`, mirrored for a footballer facing left.
struct Placement {
    double x = 0, y = 0, scale = 1;
    bool mirror = false;
};

// Where a point given in a bone's own space lands on the canvas, for a pose as renderPose draws it.
Point bonePoint(const Armature& arm, const Movement* movement, double frame, const std::string& bone, Point local,
                const Placement& where);

// A one-pose movement, for pictures of a posture that no movement of the game holds.
Movement stillPose(const Pose& pose, const std::map<std::string, int>& displays = {});

// Draws the armature at a frame of a movement (none: the setup pose). Frames are taken from the
// library; a display with a frame it lacks is skipped.
void renderPose(cairo_t* cr, const Armature& arm, const FrameLibrary& frames, const Movement* movement, double frame,
                const Placement& where);

} // namespace assetgen
