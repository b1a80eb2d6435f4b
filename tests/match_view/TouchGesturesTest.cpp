#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_view/TouchGestures.h"

namespace {

// One finger's history: presses, reported moves, the time going by and releases, each point an
// offset in window points from where the finger first went down.
struct Step {
    enum Kind { press, move, wait, release } kind;
    float x = 0, y = 0; // for moves and releases
    double seconds = 0; // for waits
};
Step Press() {
    return {Step::press};
}
Step Move(float x, float y = 0) {
    return {Step::move, x, y};
}
Step Wait(double s) {
    return {Step::wait, 0, 0, s};
}
Step Up(float x = 0, float y = 0) {
    return {Step::release, x, y};
}

// Plays the steps and writes what each release was ("tap", "double", "line", "-") and what each
// move did to the preview ("show", "hide", or nothing), in order.
std::string Play(const std::vector<Step>& steps) {
    TouchGestures g;
    const Vector2 origin(400, 300);
    Vector2 start = origin;
    std::string out;
    auto say = [&](const char* s) { out += out.empty() ? s : std::string(" ") + s; };
    for (const Step& s : steps) {
        const Vector2 at = origin + Vector2(s.x, s.y);
        switch (s.kind) {
        case Step::press:
            g.press();
            start = origin;
            break;
        case Step::move: {
            const TouchGestures::Preview p = g.move(start, at, true);
            if (p.kind == TouchGestures::Preview::show)
                say("show");
            else if (p.kind == TouchGestures::Preview::hide)
                say("hide");
            break;
        }
        case Step::wait:
            // A frame at a time, as the scene advances it.
            for (double t = 0; t + 1e-9 < s.seconds; t += 1.0 / 60)
                g.advance(1.0 / 60);
            break;
        case Step::release: {
            const TouchGestures::Release r = g.release(start, at);
            say(r.kind == TouchGestures::Release::tap    ? (r.doubleTap ? "double" : "tap")
                : r.kind == TouchGestures::Release::line ? "line"
                                                         : "-");
            break;
        }
        }
    }
    return out;
}

} // namespace

// The recogniser's timings and distances, a row per finger history.
TEST(TouchGestures, TimingsAndDistancesSortTouchesIntoTapsLinesOrNothing) {
    struct Row {
        const char* what;
        std::vector<Step> steps;
        const char* result;
    };
    const Row rows[] = {
        {"a quick press and release", {Press(), Wait(0.1), Up()}, "tap"},
        {"let go of within 0.5 s with no move reported: a tap wherever it ends",
         {Press(), Wait(0.2), Up(0, 80)},
         "tap"},
        {"held 0.7 s and let go of where it began", {Press(), Wait(0.7), Up()}, "-"},
        {"moved 60 and let go of after 0.3 s: no tap, too short for a line",
         {Press(), Move(60), Wait(0.3), Up(60)},
         "hide -"},
        {"a flick: past the slop, then past the line length",
         {Press(), Move(50), Move(120), Wait(0.1), Up(120)},
         "hide show line"},
        {"a slow drag of 150", {Press(), Wait(0.8), Move(150), Up(150)}, "show line"},
        {"a line dragged back under its length loses its preview",
         {Press(), Move(150), Move(90), Up(90)},
         "show hide -"},
        {"two taps 0.3 s apart and 30 points apart",
         {Press(), Wait(0.05), Up(), Wait(0.3), Press(), Wait(0.05), Up(30)},
         "tap double"},
        {"two taps 50 points apart", {Press(), Up(), Wait(0.2), Press(), Up(50)}, "tap tap"},
        {"two taps past the window", {Press(), Up(), Wait(0.6), Press(), Up()}, "tap tap"},
        {"the window counts only the time no finger is down",
         {Press(), Up(), Wait(0.3), Press(), Wait(0.4), Up()},
         "tap double"},
        {"a third tap after a double starts again", {Press(), Up(), Press(), Up(), Press(), Up()}, "tap double tap"},
        {"a line between two taps breaks the double",
         {Press(), Up(), Press(), Move(120), Up(120), Press(), Up()},
         "tap show line tap"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Play(r.steps), r.result) << r.what;
}

// The preview's rotation turns it from the press toward the finger: clockwise degrees in (0, 360].
TEST(TouchGestures, ThePreviewPointsFromThePressToTheFinger) {
    struct Row {
        Vector2 to;
        float rotation;
    };
    // Window points: y grows upward.
    const Row rows[] = {{{0, 150}, 270}, {{-150, 0}, 180}, {{0, -150}, 90}, {{150, 150}, 315}, {{150, -150}, 45}};
    for (const Row& r : rows) {
        TouchGestures g;
        g.press();
        const Vector2 start(400, 300);
        const TouchGestures::Preview p = g.move(start, start + r.to, true);
        ASSERT_EQ(p.kind, TouchGestures::Preview::show);
        EXPECT_NEAR(p.rotation, r.rotation, 1e-3f) << r.to.x << "," << r.to.y;
    }
    // With lines switched off a drag shows nothing.
    TouchGestures g;
    g.press();
    EXPECT_EQ(g.move({0, 0}, {150, 0}, false).kind, TouchGestures::Preview::keep);
}
