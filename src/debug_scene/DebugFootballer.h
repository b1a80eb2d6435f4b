#pragma once

#include <string>
#include <vector>

#include "engine/core/Armature.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// A footballer of the generated art standing on its shadow, going through every movement of the
// footballer armature one after another, the name of the current one written under its feet. The
// node's position is the feet.
class DebugFootballer : public engine::Node {
  public:
    // Body "01".."06" dressed in head "01".."17"; null (logged) when its sheets or armature are missing.
    static engine::RefPtr<DebugFootballer> create(const std::string& body, const std::string& head, bool facingLeft,
                                                  std::size_t firstMovement);

    // Every movement of the footballer armature, in the order the cycle plays them.
    static const std::vector<std::string>& Movements();

    // Plays one movement now; the cycle goes on after it.
    void playOnce(const std::string& movement);
    const std::string& currentMovement() const { return current_; }
    int movementsStarted() const { return started_; }
    bool isFacingLeft() const { return facingLeft_; }
    engine::Armature* getArmature() const { return armature_; }
    engine::Label* getLabel() const { return label_; }

  private:
    DebugFootballer() = default;
    bool init(const std::string& body, const std::string& head, bool facingLeft, std::size_t firstMovement);
    void play(const std::string& movement);
    void next();
    void onMovementEvent(engine::MovementEventType type);

    engine::Armature* armature_ = nullptr;
    engine::Label* label_ = nullptr;
    bool facingLeft_ = false;
    std::size_t index_ = 0; // in Movements(), of the movement the cycle is on
    std::string current_;
    int loopsLeft_ = 0;
    int started_ = 0;
};
