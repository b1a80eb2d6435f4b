/*
 * Reduces a match world to one 64-bit number and turns that number into text and back. StateHash
 * walks both teams, the ball, the score and the clock and feeds every value to a single running
 * hash. The order of those calls is part of the result: moving, adding or dropping one gives other
 * hashes, so recorded ones no longer compare. Nothing in the pitch is changed on the way.
 */
#include "match/StateHash.h"

#include <cstdio>
#include <cstring>

#include "players/FieldPlayer.h"
#include "players/GoalKeeper.h"
#include "world/SoccerBall.h"
#include "world/SoccerPitch.h"
#include "world/SoccerTeam.h"

namespace {

// FNV-1a over the raw bits: the hash must see the exact floats, not rounded text.
class Fnv1a {
  public:
    // The xor comes before the multiplication, as FNV-1a requires, and the product wraps modulo
    // 2^64. Zero bytes leave the hash as it was.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // Hashing bits rather than values means 0.0f and -0.0f count as different, although they
    // compare equal.
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Vec(Vector2 v) {
        Float(v.x);
        Float(v.y);
    }
    // Every integer is widened to eight bytes, so its source type does not alter the byte count.
    void Int(int64_t i) { Bytes(&i, sizeof i); }
    void Text(const char* s) { Bytes(s, std::strlen(s) + 1); } // the terminator keeps "ab"+"c" apart from "a"+"bc"

    uint64_t Value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

// A field player's state wins; the goalkeeper's is looked up only when that gives none. With no
// state at all the name is empty, never null, as Text needs.
const char* StateName(const PlayerBase* p) {
    const State<FieldPlayer>* fs = nullptr;
    if (const auto* fp = dynamic_cast<const FieldPlayer*>(p))
        fs = fp->GetFSM()->CurrentState();
    if (fs)
        return fs->Name();
    if (const auto* gk = dynamic_cast<const GoalKeeper*>(p))
        if (const State<GoalKeeper>* ks = gk->GetFSM()->CurrentState())
            return ks->Name();
    return "";
}

} // namespace

uint64_t StateHash(const SoccerPitch& pitch) {
    Fnv1a h;
    for (const SoccerTeam* team : {pitch.RedTeam(), pitch.BlueTeam()}) {
        // The count marks where one team ends, so the same players split differently between the
        // teams hash differently.
        h.Int(static_cast<int64_t>(team->Members().size()));
        for (const PlayerBase* p : team->Members()) {
            h.Vec(p->Pos());
            h.Vec(p->Velocity());
            h.Int(p->Face());
            h.Text(StateName(p));
            h.Int(p->CurrentAction());
            h.Float(p->getActionReleaseTime());
            h.Int(p->Steering());
            h.Vec(p->SteerTarget());
            for (const auto& [buff, left] : p->Buffers()) {
                h.Int(buff);
                h.Float(left);
            }
        }
    }
    const SoccerBall* ball = pitch.Ball();
    h.Vec(ball->Pos());
    h.Float(ball->Height());
    h.Vec(ball->Velocity());
    h.Int(pitch.RightGoal()->NumGoalsScored());
    h.Int(pitch.LeftGoal()->NumGoalsScored());
    h.Int(static_cast<int64_t>(pitch.MatchTicks()));
    h.Int(static_cast<int64_t>(pitch.TickCount()));
    h.Int(pitch.GameOn());
    const State<SoccerPitch>* flow = pitch.GetFSM()->CurrentState();
    // A missing state still feeds one byte, the terminator.
    h.Text(flow ? flow->Name() : "");
    h.Int(static_cast<int64_t>(pitch.Rng().State()));
    return h.Value();
}

std::string StateHashText(uint64_t hash) {
    // Sixteen digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The caller's hash is written only on success; a rejected text leaves it untouched.
bool ParseStateHash(const std::string& text, uint64_t& hash) {
    if (text.size() != 16)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Each digit shifts in four bits: "1f" gives 1, then 1 * 16 + 15 = 31. Sixteen digits fill
        // the 64 bits exactly, so none is pushed out.
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    hash = v;
    return true;
}
