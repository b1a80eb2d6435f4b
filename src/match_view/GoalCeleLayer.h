#pragma once

#include <functional>
#include <vector>

#include "engine/core/Armature.h"
#include "engine/core/Sprite.h"
#include "widgets/NoTouchLayer.h"

// The goal celebration. After a red goal six dancers rise in three pairs; once every one of them
// has stopped on her "readyToHandsUp" frame the layer waits a second, lets them dance on, and
// swaps the old red score for the new one; after a blue goal a mask darkens the pitch and the
// blue score is swapped. Then the completion callback runs and the layer goes. It swallows every
// touch meanwhile and takes no tap outside as a close. Between two people (`cheerEither`) a blue
// goal gets the dancers too, and the blue score is the one swapped.
class GoalCeleLayer : public NoTouchLayer {
  public:
    std::string screenName() const override { return "goal"; }
    static engine::RefPtr<GoalCeleLayer> create(int oldRed, int oldBlue, int newRed, int newBlue,
                                                std::function<void()> done, bool cheerEither = false);

    void willAutoExit() override {}
    bool isRedGoal() const { return red_; }
    int dancersWaiting() const { return waiting_; }
    const std::vector<engine::RefPtr<engine::Armature>>& getDancers() const { return dancers_; }
    bool isDone() const { return done_; }

    // A dancer that never reaches her frame would hold the match for ever: past this the layer
    // logs it and goes on as if all had.
    static constexpr float kDancerTimeoutSeconds = 10.0f;

  private:
    GoalCeleLayer() = default;
    bool init(int oldRed, int oldBlue, int newRed, int newBlue, std::function<void()> done, bool cheerEither);
    void addDancerPair(float scale, float outward, int pair);
    void onDancerReady(engine::Armature* dancer);
    void handleGirlsReady();
    void handleBgExpanded();
    // The new score takes the old one's place: it fades in from five times its size while the
    // old one fades out; 1.5 s later the layer is done.
    void swapScore(engine::Node* oldScore, int newScore);
    void handleExit();

    std::function<void()> done_cb_;
    bool red_ = false;
    bool cheer_ = false; // the dancers' celebration (red's goal, or anyone's between two people)
    int newRed_ = 0, newBlue_ = 0;
    engine::RefPtr<engine::Node> oldRedNode_, oldBlueNode_, separator_;
    engine::RefPtr<engine::Sprite> cup_;
    std::vector<engine::RefPtr<engine::Armature>> dancers_;
    int waiting_ = 0;
    bool ready_ = false;
    bool done_ = false;
};
