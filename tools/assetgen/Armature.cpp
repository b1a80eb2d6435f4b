/*
 * Keys bone offsets by frame, exports bones and movements as JSON, and draws one frame of them
 * with cairo. Each bone's offsets sit in a track sorted by frame; drawing samples the tracks at a
 * possibly fractional frame, combines the result with the bone's setup values and chains the
 * matrices from parent to child. bonePoint and renderPose share that path, so a computed point
 * agrees with the drawn picture. Bones must be listed parents first. Bone space is y-up and the
 * canvas y-down, and screenOf makes that flip.
 */
#include "assetgen/Armature.h"

#include "assetgen/Output.h"
#include "assetgen/Sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

// The loop walks all, so a bone that p holds but all lacks is ignored. A bone found in p takes its
// display from there; displays is consulted just for bones the pose leaves out.
void Movement::pose(int frame, const Pose& p, const std::vector<std::string>& all,
                    const std::map<std::string, int>& displays) {
    for (const auto& bone : all) {
        Offset o;
        if (auto it = p.find(bone); it != p.end()) {
            o = it->second;
        } else if (auto d = displays.find(bone); d != displays.end()) {
            o.display = d->second;
        }
        auto& track = tracks[bone];
        // Dropping an existing key at this frame makes a repeated call replace it, and the sort
        // below lets key frames be posed in any order. sample depends on that order.
        track.erase(std::remove_if(track.begin(), track.end(), [&](const auto& k) { return k.first == frame; }),
                    track.end());
        track.emplace_back(frame, o);
        std::sort(track.begin(), track.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
}

// The first bone with the name wins. The reference points into the bones vector, so adding a bone
// afterwards can invalidate it.
Bone& Armature::bone(const std::string& n) {
    for (auto& b : bones)
        if (b.name == n)
            return b;
    throw std::logic_error("no bone " + n);
}

// An unknown name gives null, where bone throws; toJson uses this to raise its own error.
const Bone* Armature::findBone(const std::string& n) const {
    for (const auto& b : bones)
        if (b.name == n)
            return &b;
    return nullptr;
}

const Movement* Armature::findMovement(const std::string& n) const {
    for (const auto& m : movements)
        if (m.name == n)
            return &m;
    return nullptr;
}

Json::Value Armature::toJson() const {
    Json::Value doc = document("kb-armature");
    doc["name"] = name;
    Json::Value& jb = doc["bones"] = Json::Value(Json::arrayValue);
    for (const auto& b : bones) {
        Json::Value v(Json::objectValue);
        v["name"] = b.name;
        v["parent"] = b.parent;
        v["x"] = tidy(b.x);
        v["y"] = tidy(b.y);
        v["rotation"] = tidy(b.rotation);
        v["scaleX"] = tidy(b.scaleX);
        v["scaleY"] = tidy(b.scaleY);
        v["z"] = b.z;
        Json::Value& ds = v["displays"] = Json::Value(Json::arrayValue);
        for (const auto& d : b.displays) {
            Json::Value dv(Json::objectValue);
            dv["frame"] = d.frame;
            Json::Value pivot(Json::arrayValue);
            pivot.append(tidy(d.pivotX));
            pivot.append(tidy(d.pivotY));
            dv["pivot"] = pivot;
            ds.append(dv);
        }
        // With an empty list no index is valid, so -1 is written whatever b.display holds; its
        // default is 0.
        v["display"] = b.displays.empty() ? -1 : b.display;
        jb.append(v);
    }
    Json::Value& jm = doc["movements"] = Json::Value(Json::arrayValue);
    for (const auto& m : movements) {
        Json::Value v(Json::objectValue);
        v["name"] = m.name;
        v["frames"] = m.frames;
        v["fps"] = m.fps;
        v["loop"] = m.loop;
        Json::Value& tracks = v["bones"] = Json::Value(Json::objectValue);
        for (const auto& [bone, keys] : m.tracks) {
            const Bone* b = findBone(bone);
            // A track for a misspelled bone stops the export here. Drawing would pass over it
            // silently, because pose looks tracks up by the names of existing bones.
            if (!b)
                throw std::logic_error("movement " + m.name + " keys unknown bone " + bone);
            bool shows = !b->displays.empty();
            Json::Value& t = tracks[bone] = Json::Value(Json::arrayValue);
            for (const auto& [frame, o] : keys) {
                Json::Value k(Json::objectValue);
                k["frame"] = frame;
                k["x"] = tidy(o.x);
                k["y"] = tidy(o.y);
                k["rotation"] = tidy(o.rotation);
                k["scaleX"] = tidy(o.scaleX);
                k["scaleY"] = tidy(o.scaleY);
                k["display"] = shows ? o.display : -1; // a bone without displays shows nothing
                t.append(k);
            }
        }
        Json::Value& ev = v["events"] = Json::Value(Json::arrayValue);
        for (const auto& [frame, name] : m.events) {
            Json::Value e(Json::objectValue);
            e["frame"] = frame;
            e["name"] = name;
            ev.append(e);
        }
        jm.append(v);
    }
    return doc;
}

namespace {

// y-up affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The right-hand transform applies first: parent * local takes a point from bone space into
    // the parent's space and then outward, so the operands can't be swapped.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

// Translate, then rotate (degrees, clockwise positive), then scale: the bone's local transform.
Affine local(double x, double y, double rotation, double sx, double sy) {
    double r = -rotation * M_PI / 180.0; // clockwise on a y-up plane
    double cs = std::cos(r), sn = std::sin(r);
    // Rotation 90 with unit scale gives cs 0 and sn -1, so (0, 1) maps to (1, 0): up turns to the
    // right.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// Outside the keyed range the first or last key holds. In between, rotation is blended as a plain
// number, so going from 350 to 10 degrees turns back through 180 instead of crossing 0.
Offset sample(const std::vector<std::pair<int, Offset>>& keys, double frame) {
    if (keys.empty())
        return {};
    if (frame <= keys.front().first)
        return keys.front().second;
    if (frame >= keys.back().first)
        return keys.back().second;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& [f0, o0] = keys[i];
        const auto& [f1, o1] = keys[i + 1];
        if (frame >= f0 && frame < f1) {
            // Keys at frames 0 and 10 with x 0 and 20 give t 0.5 and x 10 at frame 5. The test
            // above implies f0 < f1, so the divisor is not zero.
            double t = (frame - f0) / static_cast<double>(f1 - f0);
            Offset o;
            o.x = o0.x + (o1.x - o0.x) * t;
            o.y = o0.y + (o1.y - o0.y) * t;
            o.rotation = o0.rotation + (o1.rotation - o0.rotation) * t;
            o.scaleX = o0.scaleX + (o1.scaleX - o0.scaleX) * t;
            o.scaleY = o0.scaleY + (o1.scaleY - o0.scaleY) * t;
            // An index can't be blended, so the picture switches when the next key is reached.
            o.display = o0.display;
            return o;
        }
    }
    return keys.back().second;
}

} // namespace

namespace {

struct Posed {
    std::map<std::string, Affine> world;
    std::map<std::string, int> display;
};

Posed pose(const Armature& arm, const Movement* mv, double frame) {
    Posed p;
    for (const Bone& b : arm.bones) {
        double x = b.x, y = b.y, rot = b.rotation, sx = b.scaleX, sy = b.scaleY;
        int display = b.display;
        if (mv) {
            if (auto it = mv->tracks.find(b.name); it != mv->tracks.end() && !it->second.empty()) {
                Offset o = sample(it->second, frame);
                x += o.x;
                y += o.y;
                rot += o.rotation;
                sx *= o.scaleX;
                sy *= o.scaleY;
                // The key's display replaces the setup display, so a default Offset shows display
                // 0 even on a bone whose setup hides it with -1.
                display = o.display;
            }
        }
        // A root bone keeps the identity. For others, at throws std::out_of_range when the parent
        // has not been posed yet, which is why parents come first.
        Affine parent;
        if (!b.parent.empty())
            parent = p.world.at(b.parent);
        p.world[b.name] = parent * local(x, y, rot, sx, sy);
        p.display[b.name] = display;
    }
    return p;
}

// With scale 2 at (100, 200), the point (10, 30) lands on (120, 140), or on (80, 140) when
// mirrored.
Affine screenOf(const Placement& where) {
    return {where.mirror ? -where.scale : where.scale, 0, 0, -where.scale, where.x, where.y};
}

} // namespace

Point bonePoint(const Armature& arm, const Movement* mv, double frame, const std::string& bone, Point q,
                const Placement& where) {
    Posed p = pose(arm, mv, frame);
    // An unknown bone makes at throw std::out_of_range.
    Affine m = screenOf(where) * p.world.at(bone);
    return {m.a * q.x + m.c * q.y + m.tx, m.b * q.x + m.d * q.y + m.ty};
}

Movement stillPose(const Pose& pose, const std::map<std::string, int>& displays) {
    Movement m;
    m.name = "still";
    m.frames = 1;
    std::vector<std::string> bones;
    for (const auto& [b, o] : pose)
        bones.push_back(b);
    // The count test keeps a bone present in both maps from being listed twice. Bones in neither
    // map get no track and stay in their setup pose.
    for (const auto& [b, d] : displays)
        if (!pose.count(b))
            bones.push_back(b);
    m.pose(0, pose, bones, displays);
    return m;
}

void renderPose(cairo_t* cr, const Armature& arm, const FrameLibrary& frames, const Movement* mv, double frame,
                const Placement& where) {
    struct Drawn {
        int z;
        size_t order;
        Affine world;
        const Display* display;
    };
    Posed p = pose(arm, mv, frame);
    std::vector<Drawn> drawn;
    for (size_t i = 0; i < arm.bones.size(); ++i) {
        const Bone& b = arm.bones[i];
        int display = p.display.at(b.name);
        // An index outside the list, -1 included, draws nothing, yet the bone's transform still
        // moves its children.
        if (display >= 0 && display < static_cast<int>(b.displays.size()))
            drawn.push_back({b.z, i, p.world.at(b.name), &b.displays[display]});
    }
    // Lower z is painted first and so ends up behind; equal z falls back to the order of the
    // bones.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const Drawn& a, const Drawn& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; });
    Affine screen = screenOf(where);
    for (const auto& d : drawn) {
        const Canvas* img = frames.find(d.display->frame);
        if (!img)
            continue;
        double w = img->width(), h = img->height();
        // Image pixels (u right, v down) into the display's y-up space, pivot on the origin.
        Affine pixels{1, 0, 0, -1, -d.display->pivotX * w, (1 - d.display->pivotY) * h};
        // Read from right to left: pixels, bone, canvas. For a 40 by 20 picture with pivot (0.5,
        // 0.5), pixels sends the top-left corner to (-20, 10); pivotY counts from the bottom edge.
        Affine m = screen * d.world * pixels;
        Saved s(cr);
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        // This multiplies into the current matrix, so a transform the caller has set on cr still
        // applies.
        cairo_transform(cr, &cm);
        cairo_set_source_surface(cr, img->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
}

} // namespace assetgen
