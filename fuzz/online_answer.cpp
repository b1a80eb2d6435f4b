// An answer as it comes off the wire, through everything the game does with it: the header block,
// the decoded body, the signature, the content and the awards. Input: header bytes, a blank line,
// the body. The seed answers are signed with the private half of the key below, which is not kept,
// so mutations that leave the signed text alone still reach the content checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "data/store/GameSettings.h"
#include "online/Base64.h"
#include "online/CheckinAwards.h"
#include "online/CheckinManager.h"

namespace {

constexpr const char* kPublicKey = R"(-----BEGIN PUBLIC KEY-----
MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAnG1UtTSMBF5FQWCvAzbo
petvNJ1bDVZ7xqnrP2a40mDgN8q6qp146zyf+WSqrT2rrb1cGrcGnLiTj+yW0v37
jwvubcMCtSbptYRj2ZwEPpm6QnAjbtgvPcDtDKslMU3CxjXqdK1p9jjbO+DbOvt9
lg3tZfYZXCepc3hxG5V3MCj2i0u4z4VxeH1jHiYEXt5M3QgKmz/4tnwPQkMKXmqY
k41nJg2o3Rt3IQYOq/OStqCkkxoNCo7sHxKQJnkHAEqB8ZYZtydqLgMgjoCP0HEU
bltW51xzHgTVkY0X+YFMWnils6Vw5OEy4xni4wXgx/O2MDskJCHoCMzAZ5arvxKd
+wIDAQAB
-----END PUBLIC KEY-----
)";

const ServerRespVerifier* verifier = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    verifier = new ServerRespVerifier(kPublicKey);
    if (!verifier->keyLoaded())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t split = in.find("\r\n\r\n");
    EzHttpResponse resp;
    resp.status = 200;
    if (split == std::string_view::npos) {
        resp.data = std::string(in);
    } else {
        resp.headers.parseHeaders(in.substr(0, split + 4));
        resp.data = std::string(in.substr(split + 4));
    }
    std::string content, day;
    const CheckinRequestFacts facts{"4242", "fuzz-device", "2024-05-01", "2024-05-01"};
    const int outcome = judgeCheckinAnswer(resp, *verifier, facts, content, day);
    if (outcome != checkin_ok && outcome != checkin_bad_seq && outcome != checkin_bad_content &&
        outcome != checkin_bad_signature && outcome != checkin_stale)
        abort();

    // The signature guards the content; past it the game must still take any text calmly.
    GameSettings settings(SettingsEnvironment{});
    SettingsAwardStore store(settings);
    for (const std::string& text : {content, resp.data, base64_decode(resp.data)}) {
        const CheckinGrant g = applyCheckinAwards(text, store, "2024-05-01");
        if (g.granted && g.outcome != checkin_ok)
            abort();
        if (settings.getCoinsCount() < 0 || settings.getDiamondsCount() < 0)
            abort();
    }
    return 0;
}
