#include <gtest/gtest.h>

#include <string>

#include "OnlineSupport.h"
#include "online/Base64.h"
#include "online/CheckinContent.h"
#include "online/ServerRespVerifier.h"

using namespace testing_online;

namespace {

std::string Envelope(const std::string& content64, const std::string& signature64) {
    return R"({"content":")" + content64 + R"(","signature":")" + signature64 + R"("})";
}

} // namespace

TEST(ServerRespVerifier, AcceptsWhatOpensslSignedUnderRsaOf2048BitsOrMoreOnly) {
    const std::string content = R"({"seq":"12","checkinDays":2,"awards":[]})";
    for (const TestKey* key : {&Rsa2048(), &Rsa3072()}) {
        const ServerRespVerifier v(key->publicPem);
        ASSERT_TRUE(v.keyLoaded());
        std::string out;
        EXPECT_TRUE(v.verify(SignedEnvelope(*key, content), out));
        EXPECT_EQ(out, content);
    }
    // A 1024-bit key can be factored: it loads as no key and verifies nothing, even its own answer.
    const ServerRespVerifier shortKey(Rsa1024().publicPem);
    EXPECT_FALSE(shortKey.keyLoaded());
    std::string out = "untouched";
    EXPECT_FALSE(shortKey.verify(SignedEnvelope(Rsa1024(), content), out));
    EXPECT_EQ(out, "untouched");
}

TEST(ServerRespVerifier, RefusesAnythingButTheSignedTextUnderItsOwnKey) {
    const TestKey& key = Rsa2048();
    const ServerRespVerifier v(key.publicPem);
    const std::string content64 = base64_encode(std::string(R"({"seq":"1"})"));
    const std::string sig64 = OpensslSign(key, content64);
    std::string flipped = base64_decode(sig64);
    flipped[flipped.size() / 2] ^= 0x01;

    // "QQ==" and "QR==" decode to the same byte; the signature covers the text, not the bytes.
    const std::string q = OpensslSign(key, "QQ==");
    std::string out;
    ASSERT_TRUE(v.verify(Envelope("QQ==", q), out));
    EXPECT_EQ(out, "A");

    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"a flipped signature byte", Envelope(content64, base64_encode(flipped))},
        {"re-encoded content, same bytes", Envelope("QR==", q)},
        {"text after the padding", Envelope("QQ==x", q)},
        {"the signature of another text", Envelope(content64, q)},
        {"signed by another key", Envelope(content64, OpensslSign(OtherRsa2048(), content64))},
        {"no signature", R"({"content":")" + content64 + R"("})"},
        {"nothing at all", "{}"},
        {"not JSON", "<html>502</html>"},
        {"a JSON array", "[1,2]"},
        {"a JSON number", "5"},
        {"a JSON string", R"("abc")"},
        {"JSON null", "null"},
        {"content an object", R"({"content":{"seq":"1"},"signature":")" + sig64 + R"("})"},
        {"content a number", R"({"content":5,"signature":")" + sig64 + R"("})"},
        {"signature an array", R"({"content":")" + content64 + R"(","signature":[1]})"},
        {"empty body", ""},
        {"nested past the reader's limit", std::string(5000, '[')}, // the reader throws there
        {"text after the document", Envelope(content64, sig64) + "<html>"},
        {"a second document after the first", Envelope(content64, sig64) + Envelope(content64, sig64)},
    };
    for (const Case& c : cases) {
        std::string kept = "untouched";
        EXPECT_FALSE(v.verify(c.body, kept)) << c.name;
        EXPECT_EQ(kept, "untouched") << c.name;
    }
    // Blanks around the one document are still one document.
    EXPECT_TRUE(v.verify(" \r\n" + Envelope(content64, sig64) + "\r\n \t", out));
}

TEST(ServerRespVerifier, EscapesInTheJsonStringAreReadBeforeVerifying) {
    // A server's JSON writer may send "/" as "\/"; the signature covers the string as parsed.
    std::string content64;
    for (int i = 0; content64.find('/') == std::string::npos; ++i)
        content64 = base64_encode(R"({"seq":")" + std::to_string(i) + R"(","pad":"??>??>"})");
    const std::string sig64 = OpensslSign(Rsa2048(), content64);
    std::string escaped;
    for (char c : content64)
        escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    const ServerRespVerifier v(Rsa2048().publicPem);
    std::string out;
    EXPECT_TRUE(v.verify(Envelope(escaped, sig64), out));
    EXPECT_EQ(out, base64_decode(content64));
}

TEST(ServerRespVerifier, AKeyThatDoesNotLoadVerifiesNothing) {
    TempDir dir;
    const auto ec = dir.file("ec.pem"), ecPub = dir.file("ec.pub.pem");
    ASSERT_EQ(testing_online::Run(
                  {"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", ec}),
              0);
    ASSERT_EQ(testing_online::Run({"openssl", "pkey", "-in", ec, "-pubout", "-out", ecPub}), 0);
    std::string truncated = Rsa2048().publicPem;
    truncated.resize(truncated.size() / 2);
    const std::string body = SignedEnvelope(Rsa2048(), R"({"seq":"1"})");
    for (const std::string& pem :
         {std::string(), std::string("not a key"), truncated, ReadFile(ecPub), ReadFile(Rsa2048().privatePem)}) {
        const ServerRespVerifier v(pem);
        EXPECT_FALSE(v.keyLoaded()) << pem;
        std::string out;
        EXPECT_FALSE(v.verify(body, out));
    }
}

TEST(CheckinContent, ReadsWellFormedContentAndRefusesEveryWrongType) {
    CheckinContent c;
    ASSERT_EQ(readCheckinContent(R"({"seq":"77","checkinDays":3,"date":"2024-05-01","did":"d1",
        "awards":[{"itemId":"100","itemCount":250,"prompt":"x"},{"itemId":"7","itemCount":1.0}]})",
                                 c),
              checkin_ok);
    EXPECT_EQ(c.seq, "77");
    EXPECT_EQ(c.checkinDays, 3);
    EXPECT_EQ(c.date, "2024-05-01");
    EXPECT_EQ(c.did, "d1");
    ASSERT_EQ(c.awards.size(), 2u);
    EXPECT_EQ(c.awards[0].itemId, "100");
    EXPECT_EQ(c.awards[0].itemCount, 250);
    EXPECT_EQ(c.awards[1].itemCount, 1);

    CheckinContent bare;
    ASSERT_EQ(readCheckinContent(R"(/* comments are allowed */ {"seq":""})", bare), checkin_ok);
    EXPECT_EQ(bare.checkinDays, 0);
    EXPECT_TRUE(bare.awards.empty());
    EXPECT_FALSE(bare.date.has_value());

    const std::pair<std::string, int> refused[] = {
        {"", checkin_bad_content},
        {"not json", checkin_bad_content},
        {R"({"seq":"1"} trailing)", checkin_bad_content},
        {"[]", checkin_bad_content},
        {"5", checkin_bad_content},
        {R"("seq")", checkin_bad_content},
        {R"({"checkinDays":1})", checkin_bad_seq},
        {R"({"seq":5})", checkin_bad_seq},
        {R"({"seq":null})", checkin_bad_seq},
        {R"({"seq":["1"]})", checkin_bad_seq},
        {R"({"seq":"1","checkinDays":"3"})", checkin_bad_content},
        {R"({"seq":"1","checkinDays":2.5})", checkin_bad_content},
        {R"({"seq":"1","checkinDays":1e20})", checkin_bad_content},
        {R"({"seq":"1","awards":{}})", checkin_bad_content},
        {R"({"seq":"1","awards":[5]})", checkin_bad_content},
        {R"({"seq":"1","awards":[{"itemId":100,"itemCount":1}]})", checkin_bad_content},
        {R"({"seq":"1","awards":[{"itemId":"100","itemCount":"1"}]})", checkin_bad_content},
        {R"({"seq":"1","awards":[{"itemId":"100"}]})", checkin_bad_content},
        {R"({"seq":"1","awards":[{"itemId":"100","itemCount":4294967296}]})", checkin_bad_content},
        {R"({"seq":"1","date":20240501})", checkin_bad_content},
        {R"({"seq":"1","did":{}})", checkin_bad_content},
        {std::string(5000, '[') + std::string(5000, ']'), checkin_bad_content},
    };
    for (const auto& [text, code] : refused) {
        CheckinContent out;
        out.seq = "kept";
        EXPECT_EQ(readCheckinContent(text, out), code) << text;
        EXPECT_EQ(out.seq, "kept");
    }
}
