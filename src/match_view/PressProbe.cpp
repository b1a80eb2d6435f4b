#include "match_view/PressProbe.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "base/Geometry.h"
#include "engine/core/Director.h"
#include "match/MatchSession.h"
#include "match_view/SoccerPitchSprite.h"
#include "match_view/SoccerScene.h"
#include "players/ControlledPlayerStates.h"
#include "players/FieldPlayer.h"
#include "simulation/StateMachine.h"
#include "simulation/Telegram.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// The part of the screen a ready point is picked in: clear of the score board and the pause button
// above and of the skill and item buttons below.
constexpr float kLeft = 0.15f, kRight = 0.85f, kBottom = 0.25f, kTop = 0.70f;
constexpr int kColumns = 8, kRows = 5;
// A ready point keeps this far (window points) from every footballer's body, so that nobody walks
// under it before the press comes; the body stands above the feet.
constexpr float kClearance = 150.0f, kBodyLift = 60.0f;
// A tap there must be a new order: this far (pitch units) from the footballer and from where he is
// already going.
constexpr float kMinMove = 100.0f, kMinNewTarget = 40.0f;

struct MoveKey {
    const char* name;
    Vector2 dir; // as the match's controls move for it
};
constexpr MoveKey kMoveKeys[] = {{"right", {1, 0}}, {"left", {-1, 0}}, {"up", {0, 1}}, {"down", {0, -1}}};

} // namespace

PressProbe::PressProbe(engine::Director& director, std::ostream& out, std::function<Vector2(Vector2)> toWindow)
    : director_(director), out_(out), toWindow_(std::move(toWindow)) {}

PressProbe::~PressProbe() = default;

void PressProbe::setMatch(SoccerScene* match) {
    if (match_)
        match_->session().Gestures().SetSentHook(nullptr);
    match_ = match;
    phase_ = Phase::idle;
    if (match_)
        match_->session().Gestures().SetSentHook(
            [this](const PlayerBase* from, int msg, const void* extra) { sent(from, msg, extra); });
}

void PressProbe::pressed(Kind kind, double at, double readAt, bool byServer) {
    // Only the press asked for is timed.
    if (phase_ != Phase::ready || !match_)
        return;
    press_ = Press();
    press_.kind = kind;
    press_.at = at;
    press_.readAt = readAt;
    press_.byServer = byServer;
    // Read before the frame that takes it in starts.
    press_.readFrame = director_.getFrameCount() + 1;
    phase_ = Phase::pressed;
}

void PressProbe::sent(const PlayerBase* from, int msg, const void* extra) {
    if (phase_ != Phase::pressed || press_.given)
        return;
    press_.given = true;
    press_.givenFrame = director_.getFrameCount();
    press_.to = from;
    press_.move = (msg == msg_ctrl_move_to || msg == msg_ctrl_rush_to) && extra;
    if (press_.move)
        press_.target = *static_cast<const Vector2*>(extra);
}

bool PressProbe::shows(const Press& p) const {
    const auto* f = dynamic_cast<const FieldPlayer*>(p.to);
    return f && f->GetFSM()->IsInState(*ControlledPlayerMoving::Instance()) &&
           f->Steering() == PlayerBase::steer_arrive && f->SteerTarget() == p.target;
}

void PressProbe::presented(double at) {
    presents_.push_back(at);
    while (presents_.size() > 64)
        presents_.pop_front();
    if (phase_ == Phase::pressed) {
        ++press_.waited;
        if (press_.given && !press_.move)
            report(false, "the press made no move order", at);
        else if (press_.given && shows(press_))
            report(true, nullptr, at);
        else if (press_.waited >= kPresentsToWait)
            report(false, press_.given ? "the footballer did not take the order" : "no order reached the footballer",
                   at);
    } else if (phase_ == Phase::ready && ++readyFor_ >= kPresentsReadyLasts) {
        phase_ = Phase::idle;
    }
    if (phase_ == Phase::idle && announce()) {
        phase_ = Phase::ready;
        readyFor_ = 0;
    }
}

bool PressProbe::announce() {
    if (!match_ || !match_->acceptsGestures() || !match_->session().Gestures().TapsEnabled())
        return false;
    SoccerPitch& pitch = match_->pitch();
    SoccerPitchSprite* view = match_->pitchView();
    PlayerBase* c = pitch.ControlledPlayer();
    // What the footballer needs to take a move order at all.
    if (!view || !c || c->IsGoalKeeper() || !pitch.GameOn() || !pitch.IsControlEnabled() || !c->isActionDone())
        return false;

    const Vector2 screen = match_->getContentSize();
    const int cells = kColumns * kRows;
    for (int i = 0; i < cells; ++i) {
        // A different cell first each time, so the footballer runs all over.
        const int cell = int((nextPoint_ + unsigned(i) * 7u) % unsigned(cells));
        const Vector2 w(screen.x * (kLeft + (kRight - kLeft) * (float(cell % kColumns) + 0.5f) / kColumns),
                        screen.y * (kBottom + (kTop - kBottom) * (float(cell / kColumns) + 0.5f) / kRows));
        if (view->getTouchedPlayer(w))
            continue;
        bool clear = true;
        for (SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()})
            for (const PlayerBase* f : team->Members()) {
                const Vector2 body = view->viewToWindow(view->Mapping().ToView(f->Pos())) + Vector2(0, kBodyLift);
                clear = clear && Vec2DDistance(body, w) > kClearance;
            }
        const Vector2 p = view->windowToPitch(w);
        if (!clear || !(pitch.ClampIntoPlayerBounds(p) == p) || Vec2DDistance(p, c->Pos()) < kMinMove ||
            Vec2DDistance(p, c->SteerTarget()) < kMinNewTarget)
            continue;
        nextPoint_ = unsigned(cell) + 7;
        // The move key that heads for the middle of the pitch.
        const Vector2 middle(float(pitch.cxClient()) / 2, float(pitch.cyClient()) / 2);
        const Vector2 toMiddle = middle - c->Pos();
        const MoveKey* best = &kMoveKeys[0];
        for (const MoveKey& k : kMoveKeys)
            if (k.dir.Dot(toMiddle) > best->dir.Dot(toMiddle))
                best = &k;
        const Vector2 at = toWindow_ ? toWindow_(w) : w;
        out_ << "match: press ready click " << std::lround(at.x) << "," << std::lround(at.y) << " key " << best->name
             << std::endl;
        return true;
    }
    return false;
}

void PressProbe::report(bool taken, const char* why, double presentAt) {
    phase_ = Phase::idle;
    out_ << "match: press " << KindName(press_.kind);
    if (!taken) {
        out_ << " not taken (" << why << ")" << std::endl;
        return;
    }
    // The presents from the press on, this one included, and how soon the first came.
    int frames = 0;
    double first = presentAt;
    for (double t : presents_)
        if (t >= press_.at) {
            if (frames == 0)
                first = t;
            ++frames;
        }
    char text[200];
    std::snprintf(
        text, sizeof text,
        " taken after %d frames %.2f ms (%s; read %.2f ms after it; given +%lld frames; first present %.2f ms "
        "after it)",
        frames, (presentAt - press_.at) * 1000.0, press_.byServer ? "window-system stamp" : "read-time stamp",
        (press_.readAt - press_.at) * 1000.0,
        static_cast<long long>(press_.givenFrame) - static_cast<long long>(press_.readFrame),
        (first - press_.at) * 1000.0);
    out_ << text << std::endl;
}
