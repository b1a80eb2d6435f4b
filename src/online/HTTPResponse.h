#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The headers of one HTTP answer, parsed from its raw header bytes. Names are kept as they came;
// looking one up ignores letter case, and the first of several headers with one name wins.
class HTTPResponse {
  public:
    HTTPResponse() = default;
    explicit HTTPResponse(std::string_view raw) { parseHeaders(raw); }

    // Replaces what was parsed before. Stops at the first empty line or at the end of the bytes,
    // whichever comes first; a line ending in "," continues on the next (a folded list).
    void parseHeaders(std::string_view raw);

    // "" when there is no such header.
    std::string getHeaderValue(std::string_view name) const;

    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

  private:
    std::string getLine();
    void addHeader(std::string_view line);

    std::string_view raw_;
    std::size_t pos_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
};
