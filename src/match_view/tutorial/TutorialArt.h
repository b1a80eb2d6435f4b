#pragma once

#include <string>

#include "base/Vector2.h"
#include "engine/core/Animation.h"

// The pictures the tutorials, the lesson cards and the tip overlay share.
namespace tutorial_art {

constexpr const char* kSheet = "tutorial/tutorial.plist";
constexpr const char* kHandFrame = "tut_hand_01.png";
constexpr const char* kHandFramePattern = "tut_hand_%02d.png";
constexpr const char* kCircleFramePattern = "tut_circle_%02d.png";
constexpr const char* kCircleAnimation = "tut_circle";
// Where the hand picture points: the tip of its finger.
constexpr Vector2 kHandAnchor{0.096f, 0.7407407f};

// Puts the tutorial sheet into the running director's frame cache unless its frames are there
// already; false when it cannot be read.
bool LoadSheet();

// Loads a sheet unless `probeFrame` is in the frame cache already.
bool LoadSheetOnce(const std::string& sheet, const std::string& probeFrame);

// The tapping hand: its two frames, `secondsPerFrame` each; back on the first at the end when
// `backToFirst`, else it stays pressed (played backwards, it lifts). Built for its caller alone, so
// the shared animation cache keeps the match's own "tut_hand".
engine::AnimationPtr HandAnimation(float secondsPerFrame, bool backToFirst = true);

// The ring where a tap lands ("tut_circle", 0.1 s a frame), registered in the shared cache.
engine::AnimationPtr CircleAnimation();

} // namespace tutorial_art
