#pragma once

#include <functional>

#include "base/Vector2.h"

namespace engine {
class Sprite;
}

// The home scene's camera: the clubhouse picture, panned and zoomed under the scene's screens. It
// knows where the picture stands for each view and runs the one move between them; the scene
// decides when to move and what fades or slides in with it.
class HomeCamera {
  public:
    static constexpr float kMoveSeconds = 0.4f;
    static constexpr float kZoom = 1.3f;
    // How far the picture slides at most for a side panel of the door.
    static constexpr float kDoorSlide = 200;

    // Sizes the picture to the window (200 points taller than it) and stands it at the door.
    HomeCamera(engine::Sprite& picture, const Vector2& window);

    // At once, as a scene built inside shows it: zoomed in on the room's centre.
    void standInRoom();

    // The moves; `done` runs when the picture has arrived.
    void toDoor(std::function<void()> done);
    // Beside a side panel of the door: the picture slides away from the panel coming in.
    void toDoorSide(bool leftPanel, std::function<void()> done);
    void toRoom(std::function<void()> done);
    // Into a corner, the team's on the right and the rank's on the left, from the room's centre or
    // straight from the door.
    void toCorner(bool team, bool fromDoor, std::function<void()> done);

  private:
    Vector2 doorPosition() const;
    Vector2 roomPosition(float anchorX) const;
    float doorSlide(bool towardsLeft) const;
    float roomScale() const { return baseScale_ * kZoom; }
    void move(const Vector2& anchor, const Vector2& position, float scale, std::function<void()> done);

    engine::Sprite& picture_;
    Vector2 window_;
    float baseScale_ = 1;
};
