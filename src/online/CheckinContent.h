#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Outcome codes of a check-in. Any other code is the status the HTTP client reported: an HTTP
// status, or one of the engine's negative statuses when no answer came.
enum CheckinOutcome : int {
    checkin_ok = 200,
    checkin_bad_seq = 1000,       // "seq" missing, not a string, or not the request's
    checkin_bad_content = 1001,   // content not JSON, not an object, or a member of the wrong type
    checkin_bad_signature = 1002, // body not a JSON object, or the signature does not verify
    checkin_stale = 1003,         // content signed for another day or another device
};

// The most an award may give: beyond any reward of the game (the largest coin pack is 29,000).
inline constexpr int kMaxAwardCount = 100000;

struct CheckinAward {
    std::string itemId; // "100" coins, "101" diamonds; other ids grant nothing
    int itemCount = 0;
};

// The verified content of an answer:
// {"seq": "...", "checkinDays": int, "awards": [{"itemId": "100", "itemCount": int, "prompt": "..."}],
//  "date": "YYYY-MM-DD", "did": "..."}. "date" and "did" are optional; "prompt" is not used.
struct CheckinContent {
    std::string seq;
    int checkinDays = 0; // the day of the login streak; 0 when absent
    std::vector<CheckinAward> awards;
    std::optional<std::string> date; // the UTC day the answer was signed for
    std::optional<std::string> did;  // the device it was signed for
};

// Reads content text. Returns checkin_ok and fills `out`, or the refusal: checkin_bad_content when
// it is not a JSON object, an award count is outside 0..kMaxAwardCount, or a member has the wrong
// type (checkinDays and itemCount must be whole
// numbers that fit an int, awards an array of objects, itemId, date and did strings),
// checkin_bad_seq when "seq" is missing or not a string. Never throws.
int readCheckinContent(std::string_view text, CheckinContent& out);
