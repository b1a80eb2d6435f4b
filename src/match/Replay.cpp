/*
 * Writes recorded matches as JSON lines, reads them back with every field checked, and plays one
 * headless. Reading passes each line to a Reader, which opens a match at its "match" record, adds
 * the records that follow to it and hands it to the caller's list at its "end" record. Writing
 * puts a match's records in an order the Reader accepts: match, race, events, gestures, end.
 * Playback rebuilds the game from the recorded setup and feeds both sides' gestures to a session
 * through queues.
 */
#include "match/Replay.h"

#include <json/json.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>

#include "match/MatchSession.h"
#include "match/StateHash.h"

namespace {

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
    // A null is not numeric to the reader, so a record holding one is refused by Coordinate or
    // RealIn.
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

// A state machine over the lines: the header must come first, then matches that each run from a
// "match" to an "end" record. The first failure ends the reading, with the reason in the caller's
// error string.
class Reader {
  public:
    Reader(std::vector<RecordedMatch>& matches, std::string& error) : matches_(matches), error_(error) {}

    bool Line(int number, const std::string& text);
    bool Finish(int lines);

  private:
    // Returns false so that a check can set the reason and leave in one statement.
    bool Fail(const std::string& why) {
        error_ = "line " + std::to_string(line_) + ": " + why;
        return false;
    }
    bool Header(const Json::Value& v);
    bool Match(const Json::Value& v);
    bool GestureRecord(const Json::Value& v);
    bool RaceRecord(const Json::Value& v);
    bool EventRecord(const Json::Value& v);
    bool Frame(const Json::Value& v, uint64_t& out);
    bool End(const Json::Value& v);
    bool Coordinate(const Json::Value& v, const char* key, float& out);

    std::vector<RecordedMatch>& matches_;
    std::string& error_;
    int line_ = 0;
    bool header_ = false;
    int version_ = 0;
    // True between a "match" record and its "end"; the other records of a match are refused while
    // it is false.
    bool open_ = false;
    // The match being built. It reaches matches_ only when its end record has passed, so the list
    // holds whole matches.
    RecordedMatch current_;
};

bool Reader::Line(int number, const std::string& text) {
    line_ = number;
    Json::CharReaderBuilder builder;
    // Strict mode makes jsoncpp refuse comments, repeated keys and text after the value, so a line
    // holds exactly one record.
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
    // The object test comes first because a lookup by name needs an object. A missing key gives a
    // null value, which fails the type test just as a wrong type does; the checks further down
    // rely on this too.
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
    // In a version 1 recording "race" and "event" fall through to the unknown type message.
    if (type == "race" && version_ >= 2)
        return RaceRecord(v);
    if (type == "event" && version_ >= 2)
        return EventRecord(v);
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
    if (version.asInt() < 1 || version.asInt() > kReplayVersion)
        return Fail("recording version " + std::to_string(version.asInt()) + "; this build plays versions 1 to " +
                    std::to_string(kReplayVersion));
    // Kept for the whole recording, since the record types and keys that are accepted depend on
    // it.
    version_ = version.asInt();
    header_ = true;
    return true;
}

bool Reader::Match(const Json::Value& v) {
    // matches_ counts the finished matches, so the open one is the next: with two finished, the
    // message names match 3.
    if (open_)
        return Fail("a new match before the end of match " + std::to_string(matches_.size() + 1));
    // Filled aside and moved into current_ at the end, which also drops whatever gestures, events
    // or race current_ held.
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
    // The switch lists are tried on a throwaway PitchParam, so a bad name is reported with its
    // line number here and not when the match is played.
    PitchParam probe;
    std::string bad;
    if (!v["items"].isString() || !ApplyItemSwitches(probe, v["items"].asString(), bad))
        return Fail("\"items\" must be a list of item names");
    if (!v["hazards"].isString() || !ApplyHazardSwitches(probe, v["hazards"].asString(), bad))
        return Fail("\"hazards\" must be a list of hazard names");
    m.items = v["items"].asString();
    m.hazards = v["hazards"].asString();
    if (v.isMember("input")) {
        if (!v["input"].isString())
            return Fail("\"input\" must be a name");
        m.input = v["input"].asString();
    }
    // Before version 3 the key is ignored and the match stays one-sided. In the same way
    // "blue_input" is read only for a versus match.
    if (version_ >= 3 && v.isMember("versus")) {
        if (!v["versus"].isBool())
            return Fail("\"versus\" must be true or false");
        m.versus = v["versus"].asBool();
    }
    if (m.versus && v.isMember("blue_input")) {
        if (!v["blue_input"].isString())
            return Fail("\"blue_input\" must be a name");
        m.blueInput = v["blue_input"].asString();
    }
    current_ = std::move(m);
    open_ = true;
    return true;
}

bool Reader::Coordinate(const Json::Value& v, const char* key, float& out) {
    const Json::Value& n = v[key];
    // The range is tested on the double before it is narrowed to float. Both ends count as inside,
    // so 1000000 and -1000000 pass.
    if (!n.isNumeric() || !std::isfinite(n.asDouble()) || std::fabs(n.asDouble()) > kMaxCoordinate) {
        Fail(std::string("\"") + key + "\" must be a number within " +
             std::to_string(static_cast<long>(kMaxCoordinate)));
        return false;
    }
    out = static_cast<float>(n.asDouble());
    return true;
}

bool Reader::Frame(const Json::Value& v, uint64_t& out) {
    const Json::Value& frame = v["frame"];
    // isUInt64 refuses negative and fractional numbers, so what is left to test is the upper
    // limit.
    if (!frame.isUInt64() || frame.asUInt64() > kMaxFrame)
        return Fail("\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
    out = frame.asUInt64();
    return true;
}

// Small whole numbers: attributes, ids, counts. Anything else is no recording of ours.
bool WholeIn(const Json::Value& v, int lo, int hi, int& out) {
    // isInt is tested before asInt, which throws for a value that does not fit an int. Both limits
    // are allowed values, and `out` is left alone on failure.
    if (!v.isInt() || v.asInt() < lo || v.asInt() > hi)
        return false;
    out = v.asInt();
    return true;
}

// The counterpart of WholeIn for real numbers, with both limits allowed; whole numbers in the JSON
// pass as well.
bool RealIn(const Json::Value& v, double lo, double hi, float& out) {
    if (!v.isNumeric() || !std::isfinite(v.asDouble()) || v.asDouble() < lo || v.asDouble() > hi)
        return false;
    out = static_cast<float>(v.asDouble());
    return true;
}

// The id stays text so that a leading zero survives: "07" passes and is kept as "07", while "7"
// and the number 7 are refused.
bool TwoDigits(const Json::Value& v, std::string& out) {
    if (!v.isString() || v.asString().size() != 2 || !isdigit(static_cast<unsigned char>(v.asString()[0])) ||
        !isdigit(static_cast<unsigned char>(v.asString()[1])))
        return false;
    out = v.asString();
    return true;
}

// Takes up to 16 whole numbers from 0 to `hi`; an empty array is fine. On failure `out` may hold
// the numbers read so far, so the caller must drop it.
bool Numbers(const Json::Value& v, int hi, std::vector<int>& out) {
    if (!v.isArray() || v.size() > 16)
        return false;
    out.clear();
    for (const Json::Value& n : v) {
        int x = 0;
        if (!WholeIn(n, 0, hi, x))
            return false;
        out.push_back(x);
    }
    return true;
}

bool Reader::RaceRecord(const Json::Value& v) {
    if (!open_)
        return Fail("a race outside a match");
    if (current_.race)
        return Fail("a second race for one match");
    // Built aside, so that current_ gets a race only when every part has passed.
    RecordedRace r;
    const Json::Value& st = v["stage"];
    const Json::Value& pr = v["profile"];
    if (!WholeIn(v["mode"], 1, 2, r.mode))
        return Fail("\"mode\" must be 1 (mission) or 2 (cup)");
    // The chain stops at the first failure, so st is known to be an object before its keys are
    // looked up. One message covers the whole stage and does not tell which field was wrong.
    if (!st.isObject() || !WholeIn(st["id"], 0, 999, r.stage.id) ||
        !RealIn(st["attr_scale"], 0, 1000, r.stage.attrScale) ||
        !WholeIn(st["opp_body"], 0, 1000000, r.stage.oppBody) ||
        !WholeIn(st["opp_speed"], 0, 1000000, r.stage.oppSpeed) ||
        !WholeIn(st["opp_tech"], 0, 1000000, r.stage.oppTech) ||
        !WholeIn(st["opp_shoot"], 0, 1000000, r.stage.oppShoot) ||
        !WholeIn(st["opp_attr5"], 0, 1000000, r.stage.oppAttr5) ||
        !WholeIn(st["reward_level"], 0, 1000, r.stage.rewardLevel) || !WholeIn(st["scene"], 0, 99, r.stage.sceneId) ||
        !WholeIn(st["time_limit"], kMinMatchSeconds, kMaxMatchSeconds, r.stage.timeLimit) ||
        !Numbers(st["heads"], 99, r.stage.heads) || !Numbers(st["hazards"], 9, r.stage.hazards) ||
        !Numbers(st["pickups"], 9, r.stage.pickups))
        return Fail("the race's \"stage\" is not a stage");
    if (!pr.isObject() || !RealIn(pr["body"], 0, 1e6, r.profile.body) ||
        !RealIn(pr["speed"], 0, 1e6, r.profile.speed) || !RealIn(pr["tech"], 0, 1e6, r.profile.tech) ||
        !RealIn(pr["shoot"], 0, 1e6, r.profile.shoot) || !TwoDigits(pr["body_id"], r.profile.bodyId) ||
        !TwoDigits(pr["head_id"], r.profile.displayHeadId) || !TwoDigits(pr["ball_id"], r.profile.ballId))
        return Fail("the race's \"profile\" is not a footballer");
    if (!WholeIn(v["buff"], 0, 5, r.levelBuff))
        return Fail("\"buff\" must be 0 to 5");
    // The item may be left out; itemId then stays empty, which stands for none.
    if (v.isMember("item") && !TwoDigits(v["item"], r.itemId))
        return Fail("\"item\" must be an item id");
    if (v.isMember("item_count") && !WholeIn(v["item_count"], 0, 99, r.itemCount))
        return Fail("\"item_count\" must be 0 to 99");
    const Json::Value& skills = v["skills"];
    // Unlike the item, the list is required: a race without skills must still carry an empty
    // array.
    if (!skills.isArray() || skills.size() > 8)
        return Fail("\"skills\" must be a list of skill ids");
    for (const Json::Value& id : skills) {
        std::string s;
        if (!TwoDigits(id, s))
            return Fail("\"skills\" must be a list of skill ids");
        r.skills.push_back(s);
    }
    current_.race = std::move(r);
    return true;
}

bool Reader::EventRecord(const Json::Value& v) {
    if (!open_)
        return Fail("an event outside a match");
    SceneEvent e;
    if (!Frame(v, e.frame))
        return false;
    // Equal frames are allowed, as several presses can come before the same frame; their order in
    // the file is kept.
    if (!current_.events.empty() && e.frame < current_.events.back().frame)
        return Fail("frame " + std::to_string(e.frame) + " comes after frame " +
                    std::to_string(current_.events.back().frame));
    // A kind that is missing or not text becomes an empty string and ends as an unknown event.
    const std::string kind = v["kind"].isString() ? v["kind"].asString() : std::string();
    if (kind == "cast") {
        e.kind = SceneEvent::Kind::cast;
        if (!WholeIn(v["skill"], 4, 7, e.value))
            return Fail("a cast names a skill from 4 to 7");
    } else if (kind == "item") {
        // An item use carries no number, so e.value keeps its 0.
        e.kind = SceneEvent::Kind::item;
    } else if (kind == "card") {
        e.kind = SceneEvent::Kind::card;
        if (!WholeIn(v["step"], 0, 99, e.value))
            return Fail("a card names its tutorial step");
    } else {
        return Fail("unknown event '" + kind + "'");
    }
    current_.events.push_back(e);
    return true;
}

bool Reader::GestureRecord(const Json::Value& v) {
    if (!open_)
        return Fail("a gesture outside a match");
    uint64_t f = 0;
    if (!Frame(v, f))
        return false;
    bool blue = false;
    // Without a side the gesture is red's. Before version 3 the key is not looked at, so there too
    // it goes to red.
    if (version_ >= 3 && v.isMember("side")) {
        const std::string side = v["side"].isString() ? v["side"].asString() : std::string();
        if (side != "red" && side != "blue")
            return Fail("\"side\" must be \"red\" or \"blue\"");
        blue = side == "blue";
        if (blue && !current_.versus)
            return Fail("a blue gesture in a match that is not a versus match");
    }
    // Each side's frames must not go back, but the two sides are not compared with each other: red
    // 10, blue 12, red 11 is accepted.
    std::vector<GestureQueue::Entry>& into = blue ? current_.blueGestures : current_.gestures;
    if (!into.empty() && f < into.back().frame)
        return Fail("frame " + std::to_string(f) + " comes after frame " + std::to_string(into.back().frame));
    if (!v["kind"].isString())
        return Fail("the gesture needs a \"kind\"");
    const auto kind = GestureKindFromName(v["kind"].asString());
    if (!kind)
        return Fail("unknown gesture '" + v["kind"].asString() + "'");
    Gesture g;
    g.kind = *kind;
    // A tap carries a point and perhaps a footballer, other gestures a direction; the writer makes
    // the same split.
    if (g.IsTap()) {
        if (!Coordinate(v, "x", g.point.x) || !Coordinate(v, "y", g.point.y))
            return false;
        if (v.isMember("footballer")) {
            const Json::Value& who = v["footballer"];
            // With the limit of 8 the indices run from 0 to 7, and -1 is let through as well.
            if (!who.isInt() || who.asInt() < -1 || who.asInt() >= kMaxFootballers)
                return Fail("\"footballer\" must be -1 or a footballer index below " + std::to_string(kMaxFootballers));
            g.footballer = who.asInt();
        }
    } else if (!Coordinate(v, "dx", g.dir.x) || !Coordinate(v, "dy", g.dir.y)) {
        return false;
    }
    // Reached only after all checks, so a refused gesture leaves the list as it was.
    into.push_back({f, g});
    return true;
}

bool Reader::End(const Json::Value& v) {
    if (!open_)
        return Fail("an end without a match");
    const Json::Value& frames = v["frames"];
    if (!frames.isUInt64() || frames.asUInt64() > kMaxFrame)
        return Fail("\"frames\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
    current_.frames = frames.asUInt64();
    // The lists are in frame order, so testing the last entry is enough. Frames count from 0: in a
    // match of 600 frames the last gesture can be at 599.
    for (const auto* list : {&current_.gestures, &current_.blueGestures})
        if (!list->empty() && list->back().frame >= current_.frames)
            return Fail("a gesture at frame " + std::to_string(list->back().frame) + " is past the match's last frame");
    // An event may equal the frame count, because it is stamped with the frame it came before:
    // after 600 frames a press is stamped 600 though that frame never ran.
    if (!current_.events.empty() && current_.events.back().frame > current_.frames)
        return Fail("an event at frame " + std::to_string(current_.events.back().frame) +
                    " is past the match's last frame");
    if (!v["state_hash"].isString() || !ParseStateHash(v["state_hash"].asString(), current_.stateHash))
        return Fail("\"state_hash\" must be 16 hex digits");
    matches_.push_back(std::move(current_));
    // A moved-from match keeps its plain numbers and flags, so a fresh one takes its place.
    current_ = RecordedMatch();
    open_ = false;
    return true;
}

// Called once after the last line, for faults that only show when the input is over. These concern
// the recording as a whole, so their messages carry no line number.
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

// Passes on the mode, stage, item id and buff. The profile, item count and skills are not part of
// the result and have to be taken from the record itself.
RaceParams RecordedRace::Params() const {
    RaceParams p;
    p.mode = mode;
    p.stage = stage;
    p.selectedItemId = itemId;
    p.levelBuff = levelBuff;
    return p;
}

// Both switch lists and the length are always set, so a replay does not lean on the defaults for
// them.
MatchSetup RecordedMatch::Setup() const {
    MatchSetup s;
    s.matchSeconds = matchSeconds;
    s.items = items;
    s.hazards = hazards;
    s.versus = versus;
    return s;
}

void GestureRecorder::OnGesture(const Gesture& g) {
    // Entries are added in the order of the calls. The recorder holds references, so the session
    // and the list must outlive it.
    into_.push_back({session_.CurrentFrame(), g});
}

void WriteReplayHeader(std::ostream& out) {
    // The current version is written whatever the matches hold, so the reader applies the current
    // rules to all of them.
    out << "{\"type\":" << Quoted(kFormatName) << ",\"version\":" << kReplayVersion << "}\n";
}

void WriteRecordedMatch(std::ostream& out, const RecordedMatch& m) {
    out << "{\"type\":\"match\",\"seed\":" << m.seed << ",\"match_seconds\":" << m.matchSeconds
        << ",\"items\":" << Quoted(m.items) << ",\"hazards\":" << Quoted(m.hazards) << ",\"input\":" << Quoted(m.input);
    // Left out for a single-player match; the reader then keeps versus false and blue's input at
    // "none".
    if (m.versus)
        out << ",\"versus\":true,\"blue_input\":" << Quoted(m.blueInput);
    out << "}\n";
    // The race has to stand between the match and end records, as the reader refuses it outside an
    // open match.
    if (m.race) {
        const RecordedRace& r = *m.race;
        // Gives a JSON array: 3 and 5 become "[3,5]", and no numbers become "[]".
        auto list = [](const std::vector<int>& v) {
            std::string s = "[";
            for (size_t i = 0; i < v.size(); ++i)
                s += (i ? "," : "") + std::to_string(v[i]);
            return s + "]";
        };
        out << "{\"type\":\"race\",\"mode\":" << r.mode << ",\"stage\":{\"id\":" << r.stage.id
            << ",\"attr_scale\":" << Number(r.stage.attrScale) << ",\"opp_body\":" << r.stage.oppBody
            << ",\"opp_speed\":" << r.stage.oppSpeed << ",\"opp_tech\":" << r.stage.oppTech
            << ",\"opp_shoot\":" << r.stage.oppShoot << ",\"opp_attr5\":" << r.stage.oppAttr5
            << ",\"reward_level\":" << r.stage.rewardLevel << ",\"scene\":" << r.stage.sceneId
            << ",\"time_limit\":" << r.stage.timeLimit << ",\"heads\":" << list(r.stage.heads)
            << ",\"hazards\":" << list(r.stage.hazards) << ",\"pickups\":" << list(r.stage.pickups)
            << "},\"profile\":{\"body\":" << Number(r.profile.body) << ",\"speed\":" << Number(r.profile.speed)
            << ",\"tech\":" << Number(r.profile.tech) << ",\"shoot\":" << Number(r.profile.shoot)
            << ",\"body_id\":" << Quoted(r.profile.bodyId) << ",\"head_id\":" << Quoted(r.profile.displayHeadId)
            << ",\"ball_id\":" << Quoted(r.profile.ballId) << "},\"buff\":" << r.levelBuff;
        if (!r.itemId.empty())
            out << ",\"item\":" << Quoted(r.itemId) << ",\"item_count\":" << r.itemCount;
        out << ",\"skills\":[";
        for (size_t i = 0; i < r.skills.size(); ++i)
            out << (i ? "," : "") << Quoted(r.skills[i]);
        out << "]}\n";
    }
    // Events go out before all gestures, even those of earlier frames. The reader checks the order
    // of each list by itself, so the frame inside the record is what places it in time.
    for (const SceneEvent& e : m.events) {
        out << "{\"type\":\"event\",\"frame\":" << e.frame;
        switch (e.kind) {
        case SceneEvent::Kind::cast:
            out << ",\"kind\":\"cast\",\"skill\":" << e.value;
            break;
        case SceneEvent::Kind::item:
            out << ",\"kind\":\"item\"";
            break;
        case SceneEvent::Kind::card:
            out << ",\"kind\":\"card\",\"step\":" << e.value;
            break;
        }
        out << "}\n";
    }
    // Both sides' gestures in frame order (red's first within a frame, as the session gives them).
    size_t r = 0, b = 0;
    while (r < m.gestures.size() || b < m.blueGestures.size()) {
        // Blue goes first only with a strictly smaller frame. Red at 5 and 9 with blue at 5 and 7
        // gives red 5, blue 5, blue 7, red 9. Testing for the end of red's list first keeps the
        // comparison from reading past it.
        const bool blue =
            r == m.gestures.size() || (b < m.blueGestures.size() && m.blueGestures[b].frame < m.gestures[r].frame);
        const GestureQueue::Entry& e = blue ? m.blueGestures[b++] : m.gestures[r++];
        const Gesture& g = e.gesture;
        out << "{\"type\":\"gesture\",\"frame\":" << e.frame;
        if (blue)
            out << ",\"side\":\"blue\"";
        out << ",\"kind\":" << Quoted(GestureKindName(g.kind));
        if (g.IsTap()) {
            out << ",\"x\":" << Number(g.point.x) << ",\"y\":" << Number(g.point.y);
            // Index 0 is a footballer and is written; a negative value is left out.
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

bool ReadReplay(std::istream& in, std::vector<RecordedMatch>& matches, std::string& error) {
    // The list starts empty. After a failure it may hold the matches that were finished before the
    // bad line, so the result must be checked before it is used.
    matches.clear();
    Reader reader(matches, error);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted too, so that the number in a message is the line's place in the
        // file.
        ++number;
        // A carriage return left by Windows line ends counts as blank here, and after a record it
        // is plain whitespace to JSON.
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!reader.Line(number, text))
            return false;
    }
    // A failed read also ends the loop. It is told apart before Finish, which would otherwise
    // report the recording as empty or cut short.
    if (in.bad()) {
        error = "could not read the recording";
        return false;
    }
    return reader.Finish(number);
}

// Plays the gestures alone: the race and the scene events are not used here, so a match for which
// IsScene is true needs the scene instead.
MatchSummary PlayRecordedMatch(const RecordedMatch& m) {
    GameParam game;
    std::string error;
    // The result is not looked at: for a match from ReadReplay both switch lists have already been
    // parsed once, so this cannot fail.
    PrepareMatch(m.Setup(), game, error);
    MatchSession session(game, m.seed);
    // The session is given pointers to these queues, so they have to live until Run returns.
    // Blue's stays empty for a match read without versus, since the reader refuses blue gestures
    // there.
    GestureQueue queue, blueQueue;
    for (const GestureQueue::Entry& e : m.gestures)
        queue.Push(e.frame, e.gesture);
    for (const GestureQueue::Entry& e : m.blueGestures)
        blueQueue.Push(e.frame, e.gesture);
    session.SetInput(&queue);
    session.SetBlueInput(&blueQueue);
    return session.Run();
}
