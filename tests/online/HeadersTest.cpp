/*
 * Checks how raw HTTP header text becomes an ordered list of name and value pairs, and how a
 * request turns its own headers into lines. The first test feeds a table of raw blocks to the
 * HTTPResponse constructor and compares whole lists, so order and dropped duplicates count as much
 * as the text. The second looks values up by name on parsed, unparsed and re-parsed objects. The
 * last covers the sending side, where setting a name again replaces its value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "online/EzHttp.h"
#include "online/HTTPResponse.h"

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(HTTPResponse, ParsesHeaderBlocks) {
    struct Case {
        const char* name;
        std::string raw;
        Headers expected;
    };
    // Folding is driven by a comma at the end of a value, not by leading blanks on the next line:
    // "a," takes in "b,", which takes in "c", giving "a,b,c". The space before "b" in the Vary row
    // is kept, hence "a, b, c".
    const Case cases[] = {
        {"status line skipped, values trimmed",
         "HTTP/1.1 200 OK\r\nContent-Type:  text/plain\r\nX-A:b \r\n\r\n",
         {{"Content-Type", "text/plain"}, {"X-A", "b"}}},
        {"split at the first colon",
         "HTTP/1.1 200 OK\r\nLocation: http://h:3000/x\r\n\r\n",
         {{"Location", "http://h:3000/x"}}},
        {"a folded list is joined as it stands",
         "HTTP/1.1 200 OK\r\nVary: a,\r\n b, c\r\nX: 1\r\n\r\n",
         {{"Vary", "a, b, c"}, {"X", "1"}}},
        {"folding twice", "H\r\nL: a,\r\nb,\r\nc\r\n\r\n", {{"L", "a,b,c"}}},
        {"the first of a name wins, in any case",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\ncontent-encoding: deflate\r\n\r\n",
         {{"Content-Encoding", "gzip"}}},
        {"bare line feeds", "HTTP/1.1 200 OK\nA: 1\nB: 2\n\n", {{"A", "1"}, {"B", "2"}}},
        {"the block ends at the first empty line", "HTTP/1.1 200 OK\r\nA: 1\r\n\r\nB: 2\r\n\r\n", {{"A", "1"}}},
        {"a last line without a break is not read", "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2", {{"A", "1"}}},
        {"a line without a colon is noise", "HTTP/1.1 200 OK\r\nnoise\r\nA: 1\r\n\r\n", {{"A", "1"}}},
        {"empty value", "H\r\nX-Empty:\r\n\r\n", {{"X-Empty", ""}}},
        {"nothing", "", {}},
        {"only line breaks", "\r\n\r\n", {}},
        // A value ending in "," as the last header used to fold into the empty line forever.
        {"trailing comma on the last header",
         "HTTP/1.1 200 OK\r\nA: 1\r\nX-List: a,\r\n\r\n",
         {{"A", "1"}, {"X-List", "a,"}}},
        {"trailing comma at the end of the bytes", "HTTP/1.1 200 OK\r\nX-List: a,\r\n", {{"X-List", "a,"}}},
        {"trailing comma, no line break at all", "X-List: a,", {}},
    };
    for (const Case& c : cases) {
        // Every row fails at the same EXPECT line, so the trace is what tells them apart.
        SCOPED_TRACE(c.name);
        const HTTPResponse r(c.raw);
        EXPECT_EQ(r.headers(), c.expected);
    }
}

TEST(HTTPResponse, LooksNamesUpWithoutRegardToCase) {
    // Only the name is matched without case; the value comes back as sent, here in capitals.
    const HTTPResponse r("HTTP/1.1 200 OK\r\nCONTENT-ENCODING: GZIP\r\n\r\n");
    EXPECT_EQ(r.getHeaderValue("content-encoding"), "GZIP");
    EXPECT_EQ(r.getHeaderValue("Content-Encoding"), "GZIP");
    // An absent name gives an empty string rather than an error.
    EXPECT_EQ(r.getHeaderValue("content-length"), "");
    EXPECT_EQ(HTTPResponse().getHeaderValue("content-encoding"), ""); // never parsed

    // Parsing again replaces what was there.
    HTTPResponse again("A: 1\r\n\r\n");
    // This block has no status line, yet B is found: a first line is not dropped merely for coming
    // first.
    again.parseHeaders("B: 2\r\n\r\n");
    EXPECT_EQ(again.getHeaderValue("A"), "");
    EXPECT_EQ(again.getHeaderValue("B"), "2");
}

TEST(EzHttpRequest, HeadersAreLowerCaseNamesInNameOrder) {
    EzHttpRequest r(engine::HttpMethod::Post);
    EXPECT_EQ(r.getHeadersRawString(), (std::vector<std::string>{"accept-encoding: deflate"}));
    r.setHeaderValue("Content-Type", "application/x-www-form-urlencoded");
    // Names are folded to lower case before storing. Without that, this would add a second entry
    // beside the default one.
    r.setHeaderValue("Accept-Encoding", "gzip"); // replaces the default entry
    r.setHeaderValue("X-B", "2");
    EXPECT_EQ(r.getHeadersRawString(),
              (std::vector<std::string>{"accept-encoding: gzip", "content-type: application/x-www-form-urlencoded",
                                        "x-b: 2"}));
}
