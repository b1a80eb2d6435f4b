// Any bytes as a recording file (`replay FILE`): reading must not crash, a refusal names its line,
// and a recording it accepts must write back to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "match/Replay.h"

namespace {

// Uses a trap rather than assert, so a failed check still stops the run when NDEBUG is defined.
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

bool SameMatch(const RecordedMatch& a, const RecordedMatch& b) {
    // The sizes are compared first because the loops below index b with a's bounds. Race is
    // compared by presence alone, and gestures further down by frame alone, so true does not mean
    // equal in every field.
    if (a.seed != b.seed || a.matchSeconds != b.matchSeconds || a.items != b.items || a.hazards != b.hazards ||
        a.frames != b.frames || a.stateHash != b.stateHash || a.gestures.size() != b.gestures.size() ||
        a.events.size() != b.events.size() || a.race.has_value() != b.race.has_value())
        return false;
    for (std::size_t i = 0; i < a.gestures.size(); ++i)
        if (a.gestures[i].frame != b.gestures[i].frame)
            return false;
    for (std::size_t i = 0; i < a.events.size(); ++i)
        if (a.events[i].frame != b.events[i].frame || a.events[i].kind != b.events[i].kind ||
            a.events[i].value != b.events[i].value)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the input instead of ending the text at the first
    // one.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<RecordedMatch> matches;
    std::string error;
    if (!ReadReplay(in, matches, error)) {
        Check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    std::ostringstream out;
    // An accepted input with no matches writes back as the header alone, and that must read as
    // zero matches too.
    WriteReplayHeader(out);
    for (const RecordedMatch& m : matches)
        WriteRecordedMatch(out, m);
    std::istringstream back(out.str());
    std::vector<RecordedMatch> again;
    Check(ReadReplay(back, again, error));
    // Must come before the loop, which indexes again by the size of matches.
    Check(again.size() == matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i)
        Check(SameMatch(matches[i], again[i]));
    return 0;
}
