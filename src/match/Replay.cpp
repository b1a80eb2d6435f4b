/*
 * Writes recorded matches as one JSON object per line, reads them back with strict checks, and
 * plays one again headless. ReadReplay() passes each non-blank line to a Reader, which expects a
 * header, then for each match a match record, its gestures and an end record. A match joins the
 * result when its end record is accepted. PlayRecordedMatch() rebuilds the parameters from the
 * recorded switches and feeds the gestures to a new session through a queue, each at its recorded
 * frame.
 */
#include "match/Replay.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>

#include "match/MatchSession.h"
#include "match/StateHash.h"

namespace {

// Serves as the header record's "type", so changing it makes existing recordings unreadable.
constexpr const char* kFormatName = "kickbrawl-replay";
// Pitch points and line directions beyond this are no finger's doing.
constexpr double kMaxCoordinate = 1e6;
// A frame number beyond this would be a match of more than a year.
constexpr uint64_t kMaxFrame = 2'000'000'000ull;
// The seeds a match can have (the generator takes 32 bits).
constexpr int64_t kMinReplaySeed = 0;
constexpr int64_t kMaxReplaySeed = 4294967295LL;
// Footballer indices: both sides' keeper and field players.
constexpr int kMaxFootballers = 8;

// Nine significant digits give back the same float; JSON has no word for a non-finite number.
std::string Number(float v) {
    if (!std::isfinite(v))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Names here are ours (switch names, fixed words), never user text, so they need no escaping.
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Holds the reading state between lines: `header_` is set once the header has passed, and `open_`
// is true between a match record and its end record. `current_` collects the open match. Both
// references belong to the caller and must outlive the reader.
class Reader {
  public:
    Reader(std::vector<RecordedMatch>& matches, std::string& error) : matches_(matches), error_(error) {}

    bool Line(int number, const std::string& text);
    bool Finish(int lines);

  private:
    // Returns false so that a check can report its reason and give up in one statement.
    bool Fail(const std::string& why) {
        error_ = "line " + std::to_string(line_) + ": " + why;
        return false;
    }
    bool Header(const Json::Value& v);
    bool Match(const Json::Value& v);
    bool GestureRecord(const Json::Value& v);
    bool End(const Json::Value& v);
    bool Coordinate(const Json::Value& v, const char* key, float& out);

    std::vector<RecordedMatch>& matches_;
    std::string& error_;
    int line_ = 0;
    bool header_ = false;
    bool open_ = false;
    RecordedMatch current_;
};

// Checks one line and passes it on by its type. Until a header has been accepted, every other type
// is refused, and afterwards a second header is.
bool Reader::Line(int number, const std::string& text) {
    line_ = number;
    Json::CharReaderBuilder builder;
    // Strict mode also refuses comments, repeated keys and extra text after the object.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value v;
    std::string why;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &v, &why);
    } catch (const Json::Exception&) {
        // The reader throws instead of failing on input nested past its stack limit.
        parsed = false;
    }
    if (!parsed)
        return Fail("not a JSON record (cut short?)");
    // The object test must come first, because JsonCpp does not allow looking up a key in an array
    // or a number.
    if (!v.isObject() || !v["type"].isString())
        return Fail("a record needs a \"type\"");
    const std::string type = v["type"].asString();
    if (!header_) {
        if (type != kFormatName)
            return Fail("not a kickbrawl recording (no \"" + std::string(kFormatName) + "\" header)");
        return Header(v);
    }
    if (type == "match")
        return Match(v);
    if (type == "gesture")
        return GestureRecord(v);
    if (type == "end")
        return End(v);
    if (type == kFormatName)
        return Fail("a second header");
    return Fail("unknown record type '" + type + "'");
}

bool Reader::Header(const Json::Value& v) {
    const Json::Value& version = v["version"];
    if (!version.isInt())
        return Fail("the header has no version");
    if (version.asInt() != kReplayVersion)
        return Fail("recording version " + std::to_string(version.asInt()) + "; this build plays version " +
                    std::to_string(kReplayVersion));
    header_ = true;
    return true;
}

// Fills a local match and moves it into `current_` once every field has passed. In a const value
// JsonCpp gives null for an absent key, so the type tests catch missing fields as well as mistyped
// ones.
bool Reader::Match(const Json::Value& v) {
    if (open_)
        return Fail("a new match before the end of match " + std::to_string(matches_.size() + 1));
    RecordedMatch m;
    const Json::Value& seed = v["seed"];
    if (!seed.isInt64() || seed.asInt64() < kMinReplaySeed || seed.asInt64() > kMaxReplaySeed)
        return Fail("the match needs a whole-number \"seed\" from 0 to 4294967295");
    m.seed = static_cast<long>(seed.asInt64());
    const Json::Value& seconds = v["match_seconds"];
    if (!seconds.isInt() || seconds.asInt() < kMinMatchSeconds || seconds.asInt() > kMaxMatchSeconds)
        return Fail("\"match_seconds\" must be a whole number from " + std::to_string(kMinMatchSeconds) + " to " +
                    std::to_string(kMaxMatchSeconds));
    m.matchSeconds = seconds.asInt();
    // A throwaway target: the lists are applied to it just to test their names, and the match
    // keeps the text itself.
    PitchParam probe;
    std::string bad;
    if (!v["items"].isString() || !ApplyItemSwitches(probe, v["items"].asString(), bad))
        return Fail("\"items\" must be a list of item names");
    if (!v["hazards"].isString() || !ApplyHazardSwitches(probe, v["hazards"].asString(), bad))
        return Fail("\"hazards\" must be a list of hazard names");
    m.items = v["items"].asString();
    m.hazards = v["hazards"].asString();
    // Optional, unlike the other fields; without it the match keeps the default "none".
    if (v.isMember("input")) {
        if (!v["input"].isString())
            return Fail("\"input\" must be a name");
        m.input = v["input"].asString();
    }
    current_ = std::move(m);
    open_ = true;
    return true;
}

// Reports its own error, so callers just return false. The null that Number() writes for a
// non-finite value fails the numeric test here.
bool Reader::Coordinate(const Json::Value& v, const char* key, float& out) {
    const Json::Value& n = v[key];
    if (!n.isNumeric() || !std::isfinite(n.asDouble()) || std::fabs(n.asDouble()) > kMaxCoordinate) {
        Fail(std::string("\"") + key + "\" must be a number within " +
             std::to_string(static_cast<long>(kMaxCoordinate)));
        return false;
    }
    out = static_cast<float>(n.asDouble());
    return true;
}

bool Reader::GestureRecord(const Json::Value& v) {
    if (!open_)
        return Fail("a gesture outside a match");
    const Json::Value& frame = v["frame"];
    if (!frame.isUInt64() || frame.asUInt64() > kMaxFrame)
        return Fail("\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
    const uint64_t f = frame.asUInt64();
    // Equal frames are allowed, since one frame can hold several gestures: 10, 10, 12 is accepted,
    // 12, 10 is not.
    if (!current_.gestures.empty() && f < current_.gestures.back().frame)
        return Fail("frame " + std::to_string(f) + " comes after frame " +
                    std::to_string(current_.gestures.back().frame));
    if (!v["kind"].isString())
        return Fail("the gesture needs a \"kind\"");
    const auto kind = GestureKindFromName(v["kind"].asString());
    if (!kind)
        return Fail("unknown gesture '" + v["kind"].asString() + "'");
    Gesture g;
    g.kind = *kind;
    // The kind decides which keys are required: a tap needs a point and may name a footballer,
    // while the other kinds need a direction.
    if (g.IsTap()) {
        if (!Coordinate(v, "x", g.point.x) || !Coordinate(v, "y", g.point.y))
            return false;
        if (v.isMember("footballer")) {
            const Json::Value& who = v["footballer"];
            if (!who.isInt() || who.asInt() < -1 || who.asInt() >= kMaxFootballers)
                return Fail("\"footballer\" must be -1 or a footballer index below " + std::to_string(kMaxFootballers));
            g.footballer = who.asInt();
        }
    } else if (!Coordinate(v, "dx", g.dir.x) || !Coordinate(v, "dy", g.dir.y)) {
        return false;
    }
    current_.gestures.push_back({f, g});
    return true;
}

bool Reader::End(const Json::Value& v) {
    if (!open_)
        return Fail("an end without a match");
    const Json::Value& frames = v["frames"];
    if (!frames.isUInt64() || frames.asUInt64() > kMaxFrame)
        return Fail("\"frames\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
    current_.frames = frames.asUInt64();
    // `frames` is a count and numbering starts at 0, so with 100 frames a gesture at 99 passes and
    // one at 100 fails. Checking the last gesture is enough because GestureRecord() keeps them in
    // order.
    if (!current_.gestures.empty() && current_.gestures.back().frame >= current_.frames)
        return Fail("a gesture at frame " + std::to_string(current_.gestures.back().frame) +
                    " is past the match's last frame");
    if (!v["state_hash"].isString() || !ParseStateHash(v["state_hash"].asString(), current_.stateHash))
        return Fail("\"state_hash\" must be 16 hex digits");
    matches_.push_back(std::move(current_));
    // A moved-from match has unspecified contents, so it is replaced by a fresh one before the
    // next match.
    current_ = RecordedMatch();
    open_ = false;
    return true;
}

// Catches what no single line can show: a file that stops cleanly between two lines but in the
// middle of a match, or one with a header and nothing after it. A line cut in half has already
// failed in Line().
bool Reader::Finish(int lines) {
    line_ = lines;
    if (!header_) {
        error_ = "empty recording";
        return false;
    }
    if (open_) {
        error_ = "cut short: match " + std::to_string(matches_.size() + 1) + " has no end record";
        return false;
    }
    if (matches_.empty()) {
        error_ = "the recording holds no match";
        return false;
    }
    return true;
}

} // namespace

// Sets all three fields, so the playback does not depend on the defaults for them.
MatchSetup RecordedMatch::Setup() const {
    MatchSetup s;
    s.matchSeconds = matchSeconds;
    s.items = items;
    s.hazards = hazards;
    return s;
}

void GestureRecorder::OnGesture(const Gesture& g) {
    // During a session's frame CurrentFrame() is the number its input source was given, so a queue
    // filled with these entries can hand each gesture back in the same frame.
    into_.push_back({session_.CurrentFrame(), g});
}

void WriteReplayHeader(std::ostream& out) {
    out << "{\"type\":" << Quoted(kFormatName) << ",\"version\":" << kReplayVersion << "}\n";
}

// The keys must match those Reader looks up, and the gestures must already be in frame order, or
// the result can't be read back.
void WriteRecordedMatch(std::ostream& out, const RecordedMatch& m) {
    out << "{\"type\":\"match\",\"seed\":" << m.seed << ",\"match_seconds\":" << m.matchSeconds
        << ",\"items\":" << Quoted(m.items) << ",\"hazards\":" << Quoted(m.hazards) << ",\"input\":" << Quoted(m.input)
        << "}\n";
    for (const GestureQueue::Entry& e : m.gestures) {
        const Gesture& g = e.gesture;
        out << "{\"type\":\"gesture\",\"frame\":" << e.frame << ",\"kind\":" << Quoted(GestureKindName(g.kind));
        if (g.IsTap()) {
            out << ",\"x\":" << Number(g.point.x) << ",\"y\":" << Number(g.point.y);
            // A negative index is left out, and the reader then keeps the gesture's default.
            if (g.footballer >= 0)
                out << ",\"footballer\":" << g.footballer;
        } else {
            out << ",\"dx\":" << Number(g.dir.x) << ",\"dy\":" << Number(g.dir.y);
        }
        out << "}\n";
    }
    out << "{\"type\":\"end\",\"frames\":" << m.frames << ",\"state_hash\":" << Quoted(StateHashText(m.stateHash))
        << "}\n";
}

// On failure `matches` can still hold the matches completed before the bad line, so callers must
// go by the result.
bool ReadReplay(std::istream& in, std::vector<RecordedMatch>& matches, std::string& error) {
    matches.clear();
    Reader reader(matches, error);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted before they are skipped, so "line N" in an error agrees with the
        // file.
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!reader.Line(number, text))
            return false;
    }
    // getline() stops the loop at the end of the file and on a read error alike; this tells the
    // two apart, so a failed read is not reported as a short recording.
    if (in.bad()) {
        error = "could not read the recording";
        return false;
    }
    return reader.Finish(number);
}

// The session is built without an autopilot, so red's gestures come from the queue alone. Nothing
// is compared here: the summary carries the frame count and state hash for the caller to hold
// against the recorded ones.
MatchSummary PlayRecordedMatch(const RecordedMatch& m) {
    GameParam game;
    std::string error;
    // For a match from ReadReplay() the switch names have already passed the same parser in
    // Reader::Match().
    PrepareMatch(m.Setup(), game, error);
    MatchSession session(game, m.seed);
    GestureQueue queue;
    for (const GestureQueue::Entry& e : m.gestures)
        queue.Push(e.frame, e.gesture);
    session.SetInput(&queue);
    return session.Run();
}
