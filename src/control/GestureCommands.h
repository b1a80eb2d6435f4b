#pragma once

#include <functional>

#include "base/Vector2.h"
#include "control/Gesture.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"

class PlayerBase;

// Sees every gesture the commands are given, before it is acted on (a recorder).
class GestureObserver {
  public:
    virtual ~GestureObserver() = default;
    virtual void OnGesture(const Gesture& g) = 0;
};

// The one copy of the rules that turn a finished gesture into the telegram the controlled
// footballer sends itself: a tap on an opponent attacks it, a tap elsewhere moves there (a double
// tap rushes while the rush skill is ready), a line with the ball passes, shoots or kicks into
// space, a line without it hits or dashes. The match view's touch handler, the autopilot and
// replays all go through here, so a gesture means the same whoever makes it. One per person:
// each steers its side's controlled footballer (red's, or blue's in a versus match).
class GestureCommands {
  public:
    static constexpr int kNoCommand = -1;

    explicit GestureCommands(SoccerPitch& pitch, SoccerPitch::side who = SoccerPitch::kRed)
        : pitch_(pitch), side_(who) {}

    // Each returns the message sent, or kNoCommand when the gesture did nothing. The footballer
    // under a tap may be null (open ground); keepers have no touch box and count as open ground.
    int Tap(Vector2 pitchPoint, PlayerBase* touched, bool doubleTap);
    int Line(Vector2 dir);
    // A recorded or queued gesture; its footballer index is read on this pitch.
    int Give(const Gesture& g);

    // The tutorials switch taps and lines off and on; both are on in a normal match.
    void SetTapsEnabled(bool on) { tapsEnabled_ = on; }
    void SetLinesEnabled(bool on) { linesEnabled_ = on; }
    bool TapsEnabled() const { return tapsEnabled_; }
    bool LinesEnabled() const { return linesEnabled_; }

    void SetObserver(GestureObserver* o) { observer_ = o; }
    // Sees every telegram the commands send, as it is sent (its payload lives only for the call).
    using SentHook = std::function<void(const PlayerBase* from, int msg, const void* extra)>;
    void SetSentHook(SentHook hook) { sent_ = std::move(hook); }
    // Telegrams sent so far.
    int CommandsSent() const { return commands_; }

    // Where a tap on `point` sends the footballer: the point clamped into the footballers' bounds.
    Vector2 TapTarget(Vector2 point) const;

    SoccerPitch& Pitch() const { return pitch_; }
    SoccerPitch::side Side() const { return side_; }

  private:
    int Send(PlayerBase* c, int msg, void* extra);
    void Observe(const Gesture& g) {
        if (observer_)
            observer_->OnGesture(g);
    }

    SoccerPitch& pitch_;
    SoccerPitch::side side_;
    GestureObserver* observer_ = nullptr;
    SentHook sent_;
    bool tapsEnabled_ = true;
    bool linesEnabled_ = true;
    int commands_ = 0;
};
