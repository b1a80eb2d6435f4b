// The footballers: one body sheet per kit, one head sheet per head, one armature file per body
// with every movement the sprites play, and the pictures of footballers the menus show.
//
// The skeleton faces right, feet at the origin, about 106 points tall. Limbs hang down from their
// joints, so a positive (clockwise) rotation swings a leg or an arm backwards and a negative one
// forwards; on the torso and head a positive rotation leans forwards.

#include "assetgen/Armature.h"
#include "assetgen/Output.h"
#include "assetgen/Rng.h"
#include "assetgen/Sheet.h"
#include "assetgen/art/Art.h"
#include "assetgen/art/People.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// The twelve bone names handed over with every pose below. They match the bones that
// playerArmature adds, parents before children, so renaming or adding a bone there means changing
// this list and the poses too.
const std::vector<std::string> kBones = {"root",    "hip",     "torso",   "head",    "arm_b_u", "arm_b_l",
                                         "leg_b_u", "leg_b_l", "leg_f_u", "leg_f_l", "arm_f_u", "arm_f_l"};

// Both the armature's displays and the sheets build their frame names here, which is how a bone
// finds its picture. For body "02" and a part whose suffix is "x" the result is "man02-x.png".
std::string frameName(const std::string& body, Part p) {
    return "man" + body + "-" + partInfo(p).suffix + ".png";
}

// Name and pivot come from the same part entry. The pivot is the point of the picture that sits on
// the joint, so it has to agree with the place where the part's drawing has that joint.
Display display(const std::string& body, Part p) {
    const PartInfo& i = partInfo(p);
    return {frameName(body, p), i.pivotX, i.pivotY};
}

// Turns a bone on its joint without moving it: x and y keep their defaults, so the bone stays
// where playerArmature put it.
Offset r(double deg) {
    Offset o;
    o.rotation = deg;
    return o;
}

// Moves a bone as well as turning it. Positive y is up and positive x is forwards, so crouches use
// a negative y on the hip, leaps a positive one, and a stagger backwards a negative x on the root.
Offset xyr(double x, double y, double deg = 0) {
    Offset o;
    o.x = x;
    o.y = y;
    o.rotation = deg;
    return o;
}

// Postures shared by several movements.
Pose standing() {
    // The neutral stance, one leg a little ahead of the other. Apart from the run and the two
    // keeper movements, every movement starts and ends on it, which lets them follow one another
    // without a jump. A change here therefore shifts the first and last keys of all of those.
    return {{"torso", r(3)},   {"head", r(-2)},     {"leg_f_u", r(-7)},  {"leg_f_l", r(9)},  {"leg_b_u", r(9)},
            {"leg_b_l", r(7)}, {"arm_f_u", r(-12)}, {"arm_f_l", r(-28)}, {"arm_b_u", r(14)}, {"arm_b_l", r(-24)}};
}

// Both keeper movements start and end here, so a save flows back into the keeper's stance. The hip
// drops from 35 to 28 above the ground, and the bent knees take up the difference.
Pose keeperReady() {
    // A low crouch, both knees forward, gloves up in front of the chest.
    return {{"hip", xyr(0, -7)}, {"torso", r(12)},    {"head", r(-10)},   {"leg_f_u", r(-34)},
            {"leg_f_l", r(48)},  {"leg_b_u", r(-8)},  {"leg_b_l", r(44)}, {"arm_f_u", r(-72)},
            {"arm_f_l", r(-58)}, {"arm_b_u", r(-58)}, {"arm_b_l", r(-70)}};
}

// Replaces the whole offset of each bone named in the changes; nothing is added up. A change to
// the hip must therefore repeat any x, y or rotation that should stay, as the flying kick does
// when it gives its hip both a new height and a new tilt. The base is taken by value, so the
// caller's pose stays as it was.
Pose with(Pose base, const Pose& changes) {
    for (const auto& [bone, o] : changes)
        base[bone] = o;
    return base;
}

// Switches the picture on keys that already exist, from "from" up to but not including "to", so it
// has to run after the poses are set. The default end, 1 << 20, lies far beyond the longest
// movement here, which has 48 frames. A range that falls between two keys changes nothing.
void setDisplay(Movement& m, const std::string& bone, int display, int from = 0, int to = 1 << 20) {
    for (auto& [frame, o] : m.tracks[bone])
        if (frame >= from && frame < to)
            o.display = display;
}

// Display 1 of the head is its "-tou-b" picture, the second entry that playerArmature gives the
// head bone.
void hurtFace(Movement& m, int from, int to) {
    setDisplay(m, "head", 1, from, to);
}

// Display 1 of each lower arm is the glove, listed after the bare hand in playerArmature. Without
// a range it applies to all keys, so the gloves stay on for the whole movement.
void gloves(Movement& m) {
    setDisplay(m, "arm_b_l", 1);
    setDisplay(m, "arm_f_l", 1);
}

// Keys run from 0 up to and including the frame count: a movement of 24 frames has its last key at
// 24. The length in seconds is frames / fps, so 12 frames at 20 fps last 0.6 s.
Movement movement(const char* name, int frames, int fps, bool loop) {
    Movement m;
    m.name = name;
    m.frames = frames;
    m.fps = fps;
    m.loop = loop;
    return m;
}

Movement stand() {
    Movement m = movement("man-d", 24, 24, true);
    Pose a = standing();
    // The breath: the hip sinks by 0.9 while the knees, elbows and torso bend a few degrees more.
    // The changes name every bone that standing() sets, so nothing of the first pose is left over.
    Pose b = with(a, {{"hip", xyr(0, -0.9)},
                      {"torso", r(5)},
                      {"head", r(-4)},
                      {"leg_f_u", r(-9)},
                      {"leg_f_l", r(13)},
                      {"leg_b_u", r(11)},
                      {"leg_b_l", r(11)},
                      {"arm_f_u", r(-16)},
                      {"arm_f_l", r(-34)},
                      {"arm_b_u", r(18)},
                      {"arm_b_l", r(-30)}});
    m.pose(0, a, kBones);
    m.pose(12, b, kBones);
    // The last key repeats the first one, so the loop closes without a visible jump.
    m.pose(24, a, kBones);
    return m;
}

Movement run() {
    // One full cycle of two strides takes 12 frames at 24 fps, half a second. It is made of four
    // poses three frames apart, and the first returns at frame 12 to close the loop.
    Movement m = movement("man-p", 12, 24, true);
    Pose contact = {{"hip", xyr(0, -1)}, {"torso", r(14)},    {"head", r(-8)},    {"leg_f_u", r(-42)},
                    {"leg_f_l", r(18)},  {"leg_b_u", r(34)},  {"leg_b_l", r(62)}, {"arm_f_u", r(42)},
                    {"arm_f_l", r(-65)}, {"arm_b_u", r(-44)}, {"arm_b_l", r(-72)}};
    // The legs cross here, so the hip is at its highest, 2.5 up against 1 down at the contacts.
    // That difference gives the run its bounce. The knee of the leg swinging through is bent by 88
    // degrees to lift its foot.
    Pose pass = {{"hip", xyr(0, 2.5)}, {"torso", r(12)},    {"head", r(-6)},    {"leg_f_u", r(2)},
                 {"leg_f_l", r(28)},   {"leg_b_u", r(-16)}, {"leg_b_l", r(88)}, {"arm_f_u", r(5)},
                 {"arm_f_l", r(-70)},  {"arm_b_u", r(-5)},  {"arm_b_l", r(-70)}};
    // The first contact with the front and back limbs exchanged: the front leg takes the back
    // leg's 34 and 62, the back leg the front's -42 and 18, and the arms swap in the same way.
    // Edit both poses together, or the runner will limp.
    Pose contact2 = {{"hip", xyr(0, -1)}, {"torso", r(14)},    {"head", r(-8)},    {"leg_f_u", r(34)},
                     {"leg_f_l", r(62)},  {"leg_b_u", r(-42)}, {"leg_b_l", r(18)}, {"arm_f_u", r(-44)},
                     {"arm_f_l", r(-72)}, {"arm_b_u", r(42)},  {"arm_b_l", r(-65)}};
    // The same exchange for the crossing pose: the bent 88-degree knee is now on the front leg.
    // Hip, torso and head stay as in the first crossing, so both strides bob alike.
    Pose pass2 = {{"hip", xyr(0, 2.5)}, {"torso", r(12)},  {"head", r(-6)},    {"leg_f_u", r(-16)},
                  {"leg_f_l", r(88)},   {"leg_b_u", r(2)}, {"leg_b_l", r(28)}, {"arm_f_u", r(-5)},
                  {"arm_f_l", r(-70)},  {"arm_b_u", r(5)}, {"arm_b_l", r(-70)}};
    m.pose(0, contact, kBones);
    m.pose(3, pass, kBones);
    m.pose(6, contact2, kBones);
    m.pose(9, pass2, kBones);
    m.pose(12, contact, kBones);
    return m;
}

Movement dodge() { // 0.5 s: duck away and hop back
    Movement m = movement("man-gr", 12, 24, false);
    m.pose(0, standing(), kBones);
    // The duck: the hip drops 7 and the torso tips 24 degrees back, away from whatever comes from
    // the right, while the bent knees load the hop.
    m.pose(3,
           {{"root", xyr(-3, 0)},
            {"hip", xyr(0, -7)},
            {"torso", r(-24)},
            {"head", r(-14)},
            {"leg_f_u", r(-48)},
            {"leg_f_l", r(62)},
            {"leg_b_u", r(22)},
            {"leg_b_l", r(56)},
            {"arm_f_u", r(-80)},
            {"arm_f_l", r(-40)},
            {"arm_b_u", r(70)},
            {"arm_b_l", r(-20)}},
           kBones);
    // Top of the hop: the hip goes from 7 below its rest height to 7 above it, and the root is now
    // 9 back. The knees fold to 70 and 80 degrees so the feet leave the ground with the body.
    m.pose(6,
           {{"root", xyr(-9, 0)},
            {"hip", xyr(0, 7)},
            {"torso", r(-18)},
            {"head", r(-6)},
            {"leg_f_u", r(-35)},
            {"leg_f_l", r(70)},
            {"leg_b_u", r(5)},
            {"leg_b_l", r(80)},
            {"arm_f_u", r(-95)},
            {"arm_f_l", r(-20)},
            {"arm_b_u", r(95)},
            {"arm_b_l", r(-10)}},
           kBones);
    // The landing is taken on bent knees, still 8 behind the start. The step back to the origin
    // happens only in the last three frames.
    m.pose(9,
           with(standing(), {{"root", xyr(-8, 0)},
                             {"hip", xyr(0, -5)},
                             {"leg_f_u", r(-30)},
                             {"leg_f_l", r(45)},
                             {"leg_b_u", r(20)},
                             {"leg_b_l", r(40)},
                             {"torso", r(8)}}),
           kBones);
    m.pose(12, standing(), kBones);
    return m;
}

Movement pass() { // 0.6 s: a side-foot pass
    Movement m = movement("man-ch", 12, 20, false);
    m.pose(0, standing(), kBones);
    // Backswing of the front leg, the one that kicks. The arms swing against it, front arm
    // forwards and back arm backwards, and the supporting leg bends a little under the lowered
    // hip.
    m.pose(4,
           with(standing(), {{"hip", xyr(0, -1.5)},
                             {"torso", r(-6)},
                             {"leg_f_u", r(38)},
                             {"leg_f_l", r(52)},
                             {"leg_b_u", r(-6)},
                             {"leg_b_l", r(14)},
                             {"arm_f_u", r(-50)},
                             {"arm_f_l", r(-30)},
                             {"arm_b_u", r(45)}}),
           kBones);
    // The leg passes from 38 behind to 48 in front in three frames, 0.15 s at 20 fps, and the shin
    // straightens from 52 to 6. The arms change sides with it.
    m.pose(7,
           with(standing(), {{"torso", r(9)},
                             {"leg_f_u", r(-48)},
                             {"leg_f_l", r(6)},
                             {"leg_b_u", r(8)},
                             {"arm_f_u", r(30)},
                             {"arm_b_u", r(-38)}}),
           kBones);
    // Follow-through: the leg drifts only 8 degrees further than at frame 7, so the kick slows
    // down before he returns to the stance.
    m.pose(9,
           with(standing(),
                {{"torso", r(10)}, {"leg_f_u", r(-56)}, {"leg_f_l", r(2)}, {"arm_f_u", r(25)}, {"arm_b_u", r(-30)}}),
           kBones);
    m.pose(12, standing(), kBones);
    return m;
}

Movement shoot() { // 1.1 s: a full wind-up and a volley at the goal
    Movement m = movement("man-dt", 22, 20, false);
    m.pose(0, standing(), kBones);
    // The wind-up takes six frames, twice as long as the swing that follows. With the thigh 62
    // degrees back and the knee bent by 88, the heel comes up behind him.
    m.pose(6,
           {{"hip", xyr(0, -3)},
            {"torso", r(-14)},
            {"head", r(-4)},
            {"leg_f_u", r(62)},
            {"leg_f_l", r(88)},
            {"leg_b_u", r(-12)},
            {"leg_b_l", r(22)},
            {"arm_f_u", r(-75)},
            {"arm_f_l", r(-30)},
            {"arm_b_u", r(65)},
            {"arm_b_l", r(-15)}},
           kBones);
    // The thigh sweeps from 62 to -78, 140 degrees in three frames or 0.15 s, while the shin opens
    // from 88 to 2. Moving this key closer to or further from frame 6 changes the force of the
    // shot more than changing the angles does.
    m.pose(9,
           {{"hip", xyr(0, 1)},
            {"torso", r(16)},
            {"head", r(4)},
            {"leg_f_u", r(-78)},
            {"leg_f_l", r(2)},
            {"leg_b_u", r(12)},
            {"leg_b_l", r(10)},
            {"arm_f_u", r(45)},
            {"arm_f_l", r(-25)},
            {"arm_b_u", r(-62)},
            {"arm_b_l", r(-20)}},
           kBones);
    // The leg carries on to -98, just above the horizontal, and the torso leans further into it.
    // The supporting leg tilts back to 16 as the weight goes over it.
    m.pose(12,
           {{"hip", xyr(0, 2)},
            {"torso", r(22)},
            {"head", r(6)},
            {"leg_f_u", r(-98)},
            {"leg_f_l", r(-4)},
            {"leg_b_u", r(16)},
            {"leg_b_l", r(8)},
            {"arm_f_u", r(55)},
            {"arm_f_l", r(-20)},
            {"arm_b_u", r(-70)},
            {"arm_b_l", r(-15)}},
           kBones);
    m.pose(16, with(standing(), {{"torso", r(8)}, {"leg_f_u", r(-24)}, {"leg_f_l", r(24)}, {"arm_f_u", r(10)}}),
           kBones);
    m.pose(22, standing(), kBones);
    return m;
}

// The strike; its length follows the attack time of the body (1.3 s for "02", 0.9 s for "03" and
// "04", 0.5 s for the others), its style too: a jab, an overhead chop, a charged double push.
Movement attack(const std::string& body) {
    // All three variants carry the same name, "man-s", so a caller asks for one movement whatever
    // the body is. Only the key times and poses differ.
    if (body == "02") {
        Movement m = movement("man-s", 26, 20, false);
        m.pose(0, standing(), kBones);
        Pose charge = {{"hip", xyr(0, -6)},  {"torso", r(-10)},  {"head", r(-4)},     {"leg_f_u", r(-40)},
                       {"leg_f_l", r(55)},   {"leg_b_u", r(30)}, {"leg_b_l", r(50)},  {"arm_f_u", r(70)},
                       {"arm_f_l", r(-100)}, {"arm_b_u", r(80)}, {"arm_b_l", r(-100)}};
        m.pose(6, charge, kBones);
        // The charge is held from frame 6 to 12 with just a slight sinking and leaning back, so
        // the figure gathers strength without freezing.
        m.pose(12, with(charge, {{"hip", xyr(0, -7)}, {"torso", r(-14)}}), kBones);
        // Both arms shoot out together, from behind the body to about -90, with the elbows going
        // from -100 to nearly straight. The root moves 10 forwards so that the whole body follows
        // the push.
        Pose push = {{"root", xyr(10, 0)}, {"hip", xyr(0, -2)}, {"torso", r(26)},    {"head", r(6)},
                     {"leg_f_u", r(-50)},  {"leg_f_l", r(30)},  {"leg_b_u", r(38)},  {"leg_b_l", r(18)},
                     {"arm_f_u", r(-92)},  {"arm_f_l", r(-4)},  {"arm_b_u", r(-84)}, {"arm_b_l", r(-6)}};
        m.pose(15, push, kBones);
        // The push is held for five frames while the root creeps 2 further, which keeps the hands
        // out long enough to be seen.
        m.pose(20, with(push, {{"root", xyr(12, 0)}}), kBones);
        m.pose(26, standing(), kBones);
        return m;
    }
    if (body == "03" || body == "04") {
        Movement m = movement("man-s", 18, 20, false);
        m.pose(0, standing(), kBones);
        // The front arm is raised almost straight up, 165 degrees from hanging, with the torso
        // leaning back under it. The back arm goes the other way for balance.
        m.pose(5,
               {{"hip", xyr(0, -2)},
                {"torso", r(-18)},
                {"head", r(-8)},
                {"leg_f_u", r(-20)},
                {"leg_f_l", r(20)},
                {"leg_b_u", r(20)},
                {"leg_b_l", r(20)},
                {"arm_f_u", r(-165)},
                {"arm_f_l", r(-20)},
                {"arm_b_u", r(40)},
                {"arm_b_l", r(-30)}},
               kBones);
        // The chop: the arm falls from -165 to -55, 110 degrees in three frames, while the torso
        // goes from 18 back to 30 forwards and adds its own turn to the blow.
        Pose chop = {{"root", xyr(8, 0)}, {"hip", xyr(0, -4)}, {"torso", r(30)},   {"head", r(10)},
                     {"leg_f_u", r(-50)}, {"leg_f_l", r(40)},  {"leg_b_u", r(35)}, {"leg_b_l", r(25)},
                     {"arm_f_u", r(-55)}, {"arm_f_l", r(-5)},  {"arm_b_u", r(60)}, {"arm_b_l", r(-20)}};
        m.pose(8, chop, kBones);
        // Only the upper arm moves on, sinking from -55 to -40. The other bones hold the lunge
        // until he straightens up.
        m.pose(12, with(chop, {{"arm_f_u", r(-40)}}), kBones);
        m.pose(18, standing(), kBones);
        return m;
    }
    Movement m = movement("man-s", 10, 20, false);
    m.pose(0, standing(), kBones);
    // The elbow is cocked behind the body with the forearm folded by 100 degrees, so the jab can
    // straighten the whole arm in two frames.
    m.pose(3,
           {{"hip", xyr(0, -3)},
            {"torso", r(-12)},
            {"head", r(-6)},
            {"leg_f_u", r(-25)},
            {"leg_f_l", r(22)},
            {"leg_b_u", r(20)},
            {"leg_b_l", r(18)},
            {"arm_f_u", r(55)},
            {"arm_f_l", r(-100)},
            {"arm_b_u", r(-30)},
            {"arm_b_l", r(-60)}},
           kBones);
    Pose jab = {{"root", xyr(9, 0)}, {"hip", xyr(0, -2)}, {"torso", r(26)},   {"head", r(6)},
                {"leg_f_u", r(-46)}, {"leg_f_l", r(30)},  {"leg_b_u", r(36)}, {"leg_b_l", r(20)},
                {"arm_f_u", r(-96)}, {"arm_f_l", r(-2)},  {"arm_b_u", r(42)}, {"arm_b_l", r(-50)}};
    m.pose(5, jab, kBones);
    // The same pose is keyed twice, which holds the fist out from frame 5 to 7. With a single key
    // the arm would start back at once.
    m.pose(7, jab, kBones);
    m.pose(10, standing(), kBones);
    return m;
}

Movement flyingKick() { // 1.1 s: crouch, leap with the leg out, land
    Movement m = movement("man-t", 22, 20, false);
    m.pose(0, standing(), kBones);
    m.pose(4,
           {{"hip", xyr(0, -8)},
            {"torso", r(16)},
            {"head", r(-6)},
            {"leg_f_u", r(-55)},
            {"leg_f_l", r(75)},
            {"leg_b_u", r(25)},
            {"leg_b_l", r(70)},
            {"arm_f_u", r(50)},
            {"arm_f_l", r(-40)},
            {"arm_b_u", r(60)},
            {"arm_b_l", r(-40)}},
           kBones);
    // The tilt is on the hip, from which torso and legs hang, so the whole body leans back 24
    // degrees at once. Raised by 28, the hip stands 63 above the ground.
    Pose air = {{"root", xyr(6, 0)}, {"hip", xyr(0, 28, -24)}, {"torso", r(-6)},   {"head", r(10)},
                {"leg_f_u", r(-82)}, {"leg_f_l", r(2)},        {"leg_b_u", r(8)},  {"leg_b_l", r(110)},
                {"arm_f_u", r(-70)}, {"arm_f_l", r(-20)},      {"arm_b_u", r(95)}, {"arm_b_l", r(-10)}};
    m.pose(8, air, kBones);
    // The flight drifts on to 12 forwards while the hip sinks by 6 and tilts 4 degrees more. Being
    // replaced whole, the hip needs its height and its tilt given together.
    m.pose(13, with(air, {{"root", xyr(12, 0)}, {"hip", xyr(0, 22, -28)}}), kBones);
    // He lands where the flight ended, at 12 in front, with the tilt gone and the knees folded to
    // take the weight. The root comes back only on the way to the last pose.
    m.pose(17,
           {{"root", xyr(12, 0)},
            {"hip", xyr(0, -8)},
            {"torso", r(18)},
            {"head", r(-4)},
            {"leg_f_u", r(-60)},
            {"leg_f_l", r(80)},
            {"leg_b_u", r(28)},
            {"leg_b_l", r(70)},
            {"arm_f_u", r(-40)},
            {"arm_f_l", r(-40)},
            {"arm_b_u", r(50)},
            {"arm_b_l", r(-30)}},
           kBones);
    m.pose(22, standing(), kBones);
    return m;
}

Movement knockedDown() { // 2.0 s: thrown on the back, lies dazed, gets up
    Movement m = movement("man-sw1", 48, 24, false);
    m.pose(0, standing(), kBones);
    // Thrown off his feet: the hip rises 4 and tilts 25 degrees back, and both arms fly up. The
    // fall to the ground comes in the next two keys.
    m.pose(4,
           {{"root", xyr(-6, 0)},
            {"hip", xyr(0, 4, -25)},
            {"torso", r(-15)},
            {"head", r(-22)},
            {"leg_f_u", r(-30)},
            {"leg_f_l", r(20)},
            {"leg_b_u", r(10)},
            {"leg_b_l", r(30)},
            {"arm_f_u", r(-130)},
            {"arm_f_l", r(-20)},
            {"arm_b_u", r(-110)},
            {"arm_b_l", r(-30)}},
           kBones);
    m.pose(10,
           {{"root", xyr(-16, 0)},
            {"hip", xyr(0, -12, -72)},
            {"torso", r(-10)},
            {"head", r(-10)},
            {"leg_f_u", r(-45)},
            {"leg_f_l", r(30)},
            {"leg_b_u", r(-25)},
            {"leg_b_l", r(40)},
            {"arm_f_u", r(-150)},
            {"arm_f_l", r(-10)},
            {"arm_b_u", r(-140)},
            {"arm_b_l", r(-10)}},
           kBones);
    // A hip turned by -90 lays the entire figure on its back. It is lowered by 27 too, to 8 above
    // the ground instead of 35, because the turn alone would leave him floating at standing
    // height.
    Pose lying = {{"root", xyr(-20, 0)}, {"hip", xyr(0, -27, -90)}, {"torso", r(-2)},   {"head", r(-8)},
                  {"leg_f_u", r(-8)},    {"leg_f_l", r(14)},        {"leg_b_u", r(4)},  {"leg_b_l", r(22)},
                  {"arm_f_u", r(-40)},   {"arm_f_l", r(-20)},       {"arm_b_u", r(30)}, {"arm_b_l", r(-20)}};
    m.pose(14, lying, kBones);
    // A small bounce on impact: 4 up and 4 degrees off the ground, then down again at frame 18.
    m.pose(16, with(lying, {{"hip", xyr(0, -23, -86)}}), kBones);
    m.pose(18, lying, kBones);
    // Twelve frames, half a second, in which only the head stirs.
    m.pose(30, with(lying, {{"head", r(-2)}}), kBones);
    // He sits up: the hip turns from -90 to -15 but stays low at 13 above the ground, with both
    // knees drawn up in front of him. Standing up straight from the lying pose would swing him
    // round stiffly like a board.
    m.pose(36,
           {{"root", xyr(-16, 0)},
            {"hip", xyr(0, -22, -15)},
            {"torso", r(30)},
            {"head", r(8)},
            {"leg_f_u", r(-85)},
            {"leg_f_l", r(95)},
            {"leg_b_u", r(-75)},
            {"leg_b_l", r(110)},
            {"arm_f_u", r(-30)},
            {"arm_f_l", r(-20)},
            {"arm_b_u", r(40)},
            {"arm_b_l", r(-10)}},
           kBones);
    m.pose(42,
           with(standing(), {{"root", xyr(-8, 0)},
                             {"hip", xyr(0, -9)},
                             {"torso", r(22)},
                             {"leg_f_u", r(-45)},
                             {"leg_f_l", r(70)},
                             {"leg_b_u", r(20)},
                             {"leg_b_l", r(55)}}),
           kBones);
    m.pose(48, standing(), kBones);
    // Covers the keys from frame 4 to 36. The keys at 0, 42 and 48 keep the ordinary face, so he
    // has recovered by the time he is nearly upright.
    hurtFace(m, 2, 40);
    return m;
}

Movement hitA() { // 1.6 s: struck in the face, staggers back, shakes it off
    Movement m = movement("man-sw2", 32, 20, false);
    m.pose(0, standing(), kBones);
    // The blow lands within two frames, 0.1 s. The head snaps back further than the torso, and
    // both arms are flung up in front.
    m.pose(2,
           {{"root", xyr(-4, 0)},
            {"hip", xyr(0, 1)},
            {"torso", r(-22)},
            {"head", r(-32)},
            {"leg_f_u", r(-20)},
            {"leg_f_l", r(10)},
            {"leg_b_u", r(15)},
            {"leg_b_l", r(10)},
            {"arm_f_u", r(-130)},
            {"arm_f_l", r(-30)},
            {"arm_b_u", r(-115)},
            {"arm_b_l", r(-30)}},
           kBones);
    m.pose(6,
           {{"root", xyr(-11, 0)},
            {"hip", xyr(0, -2)},
            {"torso", r(-26)},
            {"head", r(-20)},
            {"leg_f_u", r(-32)},
            {"leg_f_l", r(20)},
            {"leg_b_u", r(30)},
            {"leg_b_l", r(30)},
            {"arm_f_u", r(-90)},
            {"arm_f_l", r(-20)},
            {"arm_b_u", r(-70)},
            {"arm_b_l", r(-20)}},
           kBones);
    // Dazed: the arms hang limp and the head drops forwards on slack knees. The next two keys
    // start from this pose and tip the head back and then nearly level, which makes the shake.
    Pose wobble = {{"root", xyr(-14, 0)}, {"hip", xyr(0, -5)}, {"torso", r(-8)},   {"head", r(16)},
                   {"leg_f_u", r(-20)},   {"leg_f_l", r(35)},  {"leg_b_u", r(18)}, {"leg_b_l", r(35)},
                   {"arm_f_u", r(8)},     {"arm_f_l", r(-5)},  {"arm_b_u", r(-6)}, {"arm_b_l", r(-5)}};
    m.pose(12, wobble, kBones);
    m.pose(18, with(wobble, {{"torso", r(6)}, {"head", r(-12)}}), kBones);
    m.pose(24, with(wobble, {{"root", xyr(-8, 0)}, {"torso", r(2)}, {"head", r(4)}, {"hip", xyr(0, -2)}}), kBones);
    m.pose(32, standing(), kBones);
    // Takes in the keys from 2 to 24, so the ordinary face is back only with the last key, at 32.
    hurtFace(m, 1, 26);
    return m;
}

Movement hitB() { // 1.6 s: jolted (a blow or lightning), slumps to a knee, rises
    Movement m = movement("man-sw3", 32, 20, false);
    m.pose(0, standing(), kBones);
    Pose jolt = {{"hip", xyr(0, 2)},  {"torso", r(-6)},    {"head", r(-12)},  {"leg_f_u", r(-26)},
                 {"leg_f_l", r(6)},   {"leg_b_u", r(26)},  {"leg_b_l", r(6)}, {"arm_f_u", r(-150)},
                 {"arm_f_l", r(-10)}, {"arm_b_u", r(150)}, {"arm_b_l", r(10)}};
    Pose jolt2 = with(jolt, {{"hip", xyr(0, 0)},
                             {"torso", r(2)},
                             {"head", r(-2)},
                             {"arm_f_u", r(-138)},
                             {"arm_b_u", r(160)},
                             {"leg_f_u", r(-20)},
                             {"leg_b_u", r(20)}});
    // Keys at 1, 3, 5, 7, 9 and 11. Half of the odd frame counts 0, 1, 2 and so on, so the two
    // poses alternate: jolt at 1, 5 and 9, jolt2 at 3, 7 and 11. At two frames a pose, 0.1 s, this
    // reads as shaking.
    for (int f = 1; f <= 12; f += 2)
        m.pose(f, (f / 2) % 2 ? jolt2 : jolt, kBones);
    // The hip falls by 15 to 20 above the ground. The back thigh is 15 long and almost upright, so
    // its knee comes down to about 5, near the ground, while the front leg stays bent in front.
    Pose kneel = {{"hip", xyr(0, -15)}, {"torso", r(26)},   {"head", r(22)},     {"leg_f_u", r(-75)},
                  {"leg_f_l", r(80)},   {"leg_b_u", r(8)},  {"leg_b_l", r(100)}, {"arm_f_u", r(4)},
                  {"arm_f_l", r(-10)},  {"arm_b_u", r(-4)}, {"arm_b_l", r(-10)}};
    m.pose(17, kneel, kBones);
    m.pose(24, with(kneel, {{"head", r(10)}, {"torso", r(20)}}), kBones);
    m.pose(32, standing(), kBones);
    hurtFace(m, 1, 28);
    return m;
}

Movement keeperStand() {
    Movement m = movement("man-sm-d", 24, 24, true);
    Pose a = keeperReady();
    // Shifts 2 forwards, dips slightly and lifts the gloves. Its counterpart below goes 2
    // backwards, and the ready pose between them makes the keeper sway around the origin.
    Pose b = with(
        a, {{"root", xyr(2, 0)}, {"hip", xyr(0, -8.5)}, {"arm_f_u", r(-80)}, {"arm_b_u", r(-64)}, {"head", r(-6)}});
    Pose c = with(a, {{"root", xyr(-2, 0)}, {"hip", xyr(0, -8.5)}, {"arm_f_u", r(-76)}, {"arm_b_u", r(-54)}});
    m.pose(0, a, kBones);
    m.pose(6, b, kBones);
    m.pose(12, a, kBones);
    m.pose(18, c, kBones);
    m.pose(24, a, kBones);
    // Has to come after the last pose, since it changes only keys that are already there. The same
    // holds in the save.
    gloves(m);
    return m;
}

Movement keeperSave() { // 0.7 s: springs up, gathers the ball to the chest
    Movement m = movement("man-sm-s2", 14, 20, false);
    m.pose(0, keeperReady(), kBones);
    // Full stretch after 0.15 s: the hip springs from 7 below its rest height to 12 above it, and
    // both arms reach nearly straight up.
    m.pose(3,
           {{"hip", xyr(0, 12)},
            {"torso", r(-6)},
            {"head", r(-14)},
            {"leg_f_u", r(-12)},
            {"leg_f_l", r(20)},
            {"leg_b_u", r(10)},
            {"leg_b_l", r(40)},
            {"arm_f_u", r(-158)},
            {"arm_f_l", r(-8)},
            {"arm_b_u", r(-150)},
            {"arm_b_l", r(-8)}},
           kBones);
    // Still in the air, the upper arms come down and the elbows fold by 85 and 95 degrees,
    // bringing the gloves in to the chest.
    m.pose(6,
           {{"hip", xyr(0, 7)},
            {"torso", r(10)},
            {"head", r(4)},
            {"leg_f_u", r(-30)},
            {"leg_f_l", r(50)},
            {"leg_b_u", r(15)},
            {"leg_b_l", r(50)},
            {"arm_f_u", r(-55)},
            {"arm_f_l", r(-85)},
            {"arm_b_u", r(-45)},
            {"arm_b_l", r(-95)}},
           kBones);
    // He comes down into the ready crouch but keeps the arms folded, so the ball stays held for a
    // moment before the last key opens them again.
    m.pose(
        10,
        with(
            keeperReady(),
            {{"hip", xyr(0, -7)}, {"arm_f_u", r(-50)}, {"arm_f_l", r(-90)}, {"arm_b_u", r(-40)}, {"arm_b_l", r(-100)}}),
        kBones);
    m.pose(14, keeperReady(), kBones);
    gloves(m);
    return m;
}

} // namespace

// Builds the skeleton and all twelve movements for one body. Only the picture names and the strike
// depend on the body; the joints and the other eleven movements are the same for everyone.
Armature playerArmature(const std::string& body) {
    Armature a;
    a.name = "player_animation";
    auto add = [&](const char* name, const char* parent, double x, double y, int z, std::vector<Display> displays) {
        Bone b;
        b.name = name;
        b.parent = parent;
        b.x = x;
        b.y = y;
        b.z = z;
        b.displays = std::move(displays);
        // -1 means that the bone shows nothing, which is the case for the root. The test looks at
        // b.displays because the parameter has just been moved from.
        b.display = b.displays.empty() ? -1 : 0;
        a.bones.push_back(b);
    };
    // Head displays name head 01's frames; the game re-skins them by head id (the "-tou" rule).
    add("root", "", 0, 0, 0, {});
    // Joint positions are relative to the parent. The hip stands 35 above the feet, a shoulder 24
    // above that at 59, and the elbow 12 below the shoulder at 47. The z numbers run from the back
    // arm, 0 and 1, through the back leg, front leg, shorts, torso and head to the front arm, 10
    // and 11.
    add("hip", "root", 0, 35, 6, {display(body, Part::Shorts)});
    add("torso", "hip", 0, 0, 7, {display(body, Part::Torso)});
    add("head", "torso", 1.5, 28, 9,
        {{"man01-tou-a.png", kHeadPivotX, kHeadPivotY}, {"man01-tou-b.png", kHeadPivotX, kHeadPivotY}});
    add("arm_b_u", "torso", -1.5, 24, 1, {display(body, Part::ArmBack)});
    // The order of the displays is a contract with gloves(): 0 is the bare hand, 1 the glove. The
    // head relies on its order in the same way through hurtFace().
    add("arm_b_l", "arm_b_u", 0, -12, 0, {display(body, Part::HandBack), display(body, Part::GloveBack)});
    add("leg_b_u", "hip", -3, 0, 3, {display(body, Part::ThighBack)});
    add("leg_b_l", "leg_b_u", 0, -15, 2, {display(body, Part::ShinBack)});
    add("leg_f_u", "hip", 3, 0, 5, {display(body, Part::ThighFront)});
    add("leg_f_l", "leg_f_u", 0, -15, 4, {display(body, Part::ShinFront)});
    add("arm_f_u", "torso", 2, 24, 11, {display(body, Part::ArmFront)});
    add("arm_f_l", "arm_f_u", 0, -12, 10, {display(body, Part::HandFront), display(body, Part::GloveFront)});
    a.movements = {stand(),      run(),         dodge(), pass(), shoot(),       attack(body),
                   flyingKick(), knockedDown(), hitA(),  hitB(), keeperStand(), keeperSave()};
    return a;
}

namespace {

Sheet bodySheet(const std::string& body) {
    // The sheet's path is "players/man_" and the body, while its frames carry the names from
    // frameName, as the armature of that body expects them.
    Sheet s("players/man_" + body + "_body.plist");
    const Kit& kit = kitFor(body);
    for (Part p : allParts())
        s.add(frameName(body, p), drawPart(p, kit));
    return s;
}

Sheet headSheet(const std::string& head) {
    Sheet s("players/man_" + head + "_head.plist");
    s.add("man" + head + "-tou-a.png", drawHead(head, 'a'));
    s.add("man" + head + "-tou-b.png", drawHead(head, 'b'));
    return s;
}

// Parts drawn afresh at a larger scale, so menu pictures stay sharp; named like the match frames.
Sheet scaledFigure(const std::string& body, const std::string& head, double scale) {
    Sheet s("preview");
    const Kit& kit = kitFor(body);
    for (Part p : allParts())
        s.add(frameName(body, p), drawPart(p, kit, scale));
    // Whatever head is asked for is stored under head 01's names, because those are the names the
    // armature looks for. Under its own name the picture would not be found.
    s.add("man01-tou-a.png", drawHead(head, 'a', scale));
    s.add("man01-tou-b.png", drawHead(head, 'b', scale));
    return s;
}

Armature scaledArmature(const Armature& arm, double scale) {
    // Works on a copy and scales lengths only, the joints here and the offsets of the movements
    // below. Angles are the same at any size.
    Armature big = arm;
    for (auto& b : big.bones) {
        b.x *= scale;
        b.y *= scale;
    }
    for (auto& m : big.movements)
        m = scaledMovement(m, scale);
    return big;
}

void drawStandingFigure(cairo_t* cr, const std::string& body, const std::string& head, double x, double feetY,
                        double scale, bool mirror = false) {
    // The armature stays in a local variable because the movement is looked up in it and used by
    // pointer until the drawing is done.
    Armature arm = playerArmature(body);
    drawFigure(cr, body, head, arm.findMovement("man-d"), 0, {x, feetY, 1, mirror}, scale);
}

// Head pictures of the mission cards and the versus screen.
Canvas portrait(const std::string& head) {
    const double s = 2.4;
    Canvas c(static_cast<int>(kHeadW * s) + 4, static_cast<int>(kHeadH * s) + 4);
    // Shifting before scaling keeps the margin at 2 real pixels. The other way round it would grow
    // to 2 × 2.4 = 4.8, and the 4 extra pixels of the canvas would no longer cover both sides.
    cairo_translate(c.cr(), 2, 2);
    cairo_scale(c.cr(), s, s);
    paintHead(c.cr(), head, 'a');
    return c;
}

// The blue side's shoulders under a head picture: the neck opening is at the top centre.
Canvas bust(const Kit& kit) {
    Canvas c(132, 78);
    cairo_t* cr = c.cr();
    // The outline is symmetrical about x = 66, the middle of the 132 wide canvas: 6 answers to
    // 126, 16 to 116 and 50 to 82. Move points in pairs to keep the shoulders even.
    auto shape = [&] {
        cairo_move_to(cr, 6, 78);
        cairo_curve_to(cr, 4, 40, 16, 16, 50, 10);
        cairo_line_to(cr, 82, 10);
        cairo_curve_to(cr, 116, 16, 128, 40, 126, 78);
        cairo_close_path(cr);
    };
    shape();
    fillKeep(cr, kit.shirt);
    {
        Saved s(cr);
        // The gradient rectangle covers the whole canvas, so it is clipped to the shirt. Dark at
        // both sides and light in the middle, it makes the shoulders look round.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 132, 78);
        fillLinear(cr, {0, 0}, {132, 0}, {{0, rgb(0x000000, 0.3)}, {0.5, rgb(0xFFFFFF, 0.1)}, {1, rgb(0x000000, 0.3)}});
    }
    stroke(cr, kit.shirt.shade(-0.6), 2.5);
    cairo_move_to(cr, 48, 11);
    cairo_curve_to(cr, 56, 28, 76, 28, 84, 11);
    stroke(cr, kit.trim, 5);
    circle(cr, 96, 44, 7);
    fillKeep(cr, kit.trim);
    stroke(cr, kit.shirt.shade(-0.6), 1.5);
    return c;
}

Canvas bustWithHead(const std::string& head) {
    Canvas b = bust(kitFor("02"));
    Canvas p = portrait(head);
    // The head overlaps the shoulders by 16 pixels, so the canvas is that much lower than the two
    // pictures together.
    Canvas c(std::max(b.width(), p.width()), b.height() + p.height() - 16);
    c.blit(b, (c.width() - b.width()) / 2.0, c.height() - b.height());
    // Drawn after the shoulders so that the head covers the neck opening, and set 6 pixels left of
    // the centre.
    c.blit(p, (c.width() - p.width()) / 2.0 - 6, 0);
    return c;
}

// A body card: the footballer standing in his kit, with the head that goes with the body.
Canvas bodyCard(const std::string& body, const std::string& head) {
    Canvas c(104, 137);
    // At 1.22 the 106 points of the figure become about 129 pixels. With the feet at 132 the top
    // of the head comes to about 3, so it just fits the height of 137.
    drawStandingFigure(c.cr(), body, head, 50, 132, 1.22);
    return c;
}

void writePreviews(const Job& job) {
    // Needs job.previews to be set; drawFootballers checks that before calling.
    Output out(*job.previews);
    // Every movement, sampled in eight steps, for a red and (keeper moves) a blue footballer.
    const std::vector<std::string> moves = {"man-d", "man-p",   "man-gr",  "man-ch",  "man-dt",   "man-s",
                                            "man-t", "man-sw1", "man-sw2", "man-sw3", "man-sm-d", "man-sm-s2"};
    const int steps = 8;
    const double cell = 150;
    Canvas strip(static_cast<int>(cell * steps + 130), static_cast<int>(moves.size() * 150));
    cairo_t* cr = strip.cr();
    cairo_rectangle(cr, 0, 0, strip.width(), strip.height());
    fill(cr, rgb(0x4CAF50));
    Armature red = playerArmature("01"), blue = playerArmature("02");
    for (size_t i = 0; i < moves.size(); ++i) {
        // True for names that begin with "man-sm". The strike, "man-s", is shorter and does not
        // match, so it is shown by the red footballer.
        bool keeper = moves[i].rfind("man-sm", 0) == 0;
        const Armature& arm = keeper ? blue : red;
        // The result is used without a check, so each name in the list above must be one that
        // playerArmature adds.
        const Movement* mv = arm.findMovement(moves[i]);
        TextStyle label;
        label.size = 16;
        drawText(cr, moves[i], 60, i * 150 + 75, label);
        for (int s = 0; s < steps; ++s) {
            // Dividing by steps - 1 makes the eight samples include both ends: a movement of 24
            // frames is drawn at 0, about 3.4, about 6.9 and so on up to 24.
            double frame = mv->frames * s / static_cast<double>(steps - 1);
            drawFigure(cr, keeper ? "02" : "01", keeper ? "08" : "01", mv, frame,
                       {130 + cell * s + 70, i * 150.0 + 140, 1, false}, 1.2);
        }
    }
    out.jpg("poses.jpg", strip, 85);

    // The kits and heads side by side.
    Canvas line(1400, 330);
    cr = line.cr();
    cairo_rectangle(cr, 0, 0, 1400, 330);
    fill(cr, rgb(0x4CAF50));
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"01", "01"}, {"03", "03"}, {"04", "04"}, {"05", "08"}, {"06", "05"}, {"02", "01"},
        {"02", "14"}, {"02", "15"}, {"02", "16"}, {"02", "17"}, {"01", "07"}, {"01", "09"}};
    // Twelve figures, 112 pixels apart, so the last stands at 60 + 11 × 112 = 1292 of 1400. Blue
    // ones are mirrored and face left.
    for (size_t i = 0; i < pairs.size(); ++i)
        drawStandingFigure(cr, pairs[i].first, pairs[i].second, 60 + i * 112, 150, 1.3, pairs[i].first == "02");
    const auto& heads = headIds();
    for (size_t i = 0; i < heads.size(); ++i) {
        // Heads in even places, counted from 0, show the 'b' face and the others the 'a' face, so
        // one row samples both.
        Canvas h = drawHead(heads[i], i % 2 ? 'a' : 'b', 1.7);
        line.blit(h, 10 + i * 92, 180);
    }
    out.jpg("footballers.jpg", line, 88);
}

} // namespace

// Returns a copy with the shifts of all keys scaled. Rotations and chosen displays are left alone,
// since they do not depend on size.
Movement scaledMovement(const Movement& m, double scale) {
    Movement out = m;
    for (auto& [bone, keys] : out.tracks)
        for (auto& [f, o] : keys) {
            o.x *= scale;
            o.y *= scale;
        }
    return out;
}

// Takes the movement at its normal size and scales it here, together with the joints and freshly
// drawn parts; one that is already scaled would grow twice. Without a movement the bare skeleton
// is posed.
void drawFigure(cairo_t* cr, const std::string& body, const std::string& head, const Movement* mv, double frame,
                Placement where, double scale) {
    Armature big = scaledArmature(playerArmature(body), scale);
    Sheet parts = scaledFigure(body, head, scale);
    FrameLibrary lib;
    lib.addSheet(parts);
    Movement scaled;
    if (mv)
        scaled = scaledMovement(*mv, scale);
    where.scale = 1;
    renderPose(cr, big, lib, mv ? &scaled : nullptr, frame, where);
}

// Finds where a point of a bone ends up in a picture made by drawFigure with the same arguments.
// It repeats the same scaling steps, so the two functions must be changed together. The point is
// given at normal size: {0, -12} at scale 2 is looked up as {0, -24}.
Point figurePoint(const std::string& body, const Movement* mv, double frame, const std::string& bone, Point q,
                  Placement where, double scale) {
    Armature big = scaledArmature(playerArmature(body), scale);
    Movement scaled;
    if (mv)
        scaled = scaledMovement(*mv, scale);
    where.scale = 1;
    return bonePoint(big, mv ? &scaled : nullptr, frame, bone, {q.x * scale, q.y * scale}, where);
}

void drawFootballers(const Job& job) {
    // Sheet and armature are written per body, because the armature names that body's frames.
    for (const auto& body : bodyIds()) {
        bodySheet(body).write(job.out);
        job.out.json("players/man_" + body + ".json", playerArmature(body).toJson());
    }
    for (const auto& head : headIds())
        headSheet(head).write(job.out);

    // Pictures of footballers in the menus.
    for (const auto& head : headIds())
        job.out.png("ui/mission/logo/tou-" + head + ".png", portrait(head));
    job.out.png("ui/mission/logo/tou-02.png", portrait("02"));
    job.out.png("ui/mission/logo/shenti-02.png", bust(kitFor("02")));
    for (const char* boss : {"14", "15", "16", "17"})
        job.out.png(std::string("ui/mission/logo/") + boss + ".png", bustWithHead(boss));
    // Body cards, in the catalogue's picture order: 001 "03", 002 "06", 003 "05", 004 "04", 005 "01".
    const std::vector<std::pair<const char*, std::pair<const char*, const char*>>> cards = {{"001", {"03", "03"}},
                                                                                            {"002", {"06", "05"}},
                                                                                            {"003", {"05", "08"}},
                                                                                            {"004", {"04", "04"}},
                                                                                            {"005", {"01", "01"}}};
    // Each entry holds the body first and the head second; they are not always equal, as in card
    // "002" with body "06" and head "05".
    for (const auto& [file, look] : cards)
        job.out.png(std::string("ui/team/ava/") + file + ".png", bodyCard(look.first, look.second));
    // Mask pictures by head id.
    const std::vector<std::pair<const char*, const char*>> masks = {
        {"default", "01"}, {"te", "03"}, {"virgin", "04"}, {"miao", "08"}, {"rabbit", "05"}, {"8", "07"},
        {"7", "09"},       {"4", "10"},  {"5", "11"},      {"2", "12"},    {"1", "13"}};
    for (const auto& [file, head] : masks) {
        // A new canvas for each mask, since the scaling below would otherwise build up: the second
        // head would come out at 2.1 × 2.1 = 4.41.
        Canvas c(100, 104);
        cairo_scale(c.cr(), 2.1, 2.1);
        paintHead(c.cr(), head, 'a');
        job.out.png(std::string("ui/team/mask/") + file + ".png", c);
    }
    if (job.previews)
        writePreviews(job);
}

} // namespace assetgen
