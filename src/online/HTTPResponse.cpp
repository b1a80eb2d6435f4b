#include "online/HTTPResponse.h"

namespace {

bool LineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// A line is what comes before the next CR or LF; up to two line-break characters after it are
// consumed. Text that runs to the end of the bytes without a line break is not a line: the read
// position stays put and the line is empty.
std::string HTTPResponse::getLine() {
    std::size_t end = pos_;
    while (end < raw_.size() && !LineBreak(raw_[end]))
        ++end;
    if (end == raw_.size())
        return {};
    std::string line(raw_.substr(pos_, end - pos_));
    pos_ = end;
    for (int i = 0; i < 2 && pos_ < raw_.size() && LineBreak(raw_[pos_]); ++i)
        ++pos_;
    return line;
}

void HTTPResponse::addHeader(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) // the status line, or noise
        return;
    const std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    for (const auto& [known, ignored] : headers_)
        if (SameName(known, name))
            return;
    headers_.emplace_back(std::string(name), std::string(value));
}

void HTTPResponse::parseHeaders(std::string_view raw) {
    raw_ = raw;
    pos_ = 0;
    headers_.clear();
    std::string line = getLine();
    bool more = !line.empty();
    while (more) {
        // A folded value is continued on the next line; an empty line ends the fold and the
        // whole header block, so a block whose last value ends in "," still terminates.
        while (!line.empty() && line.back() == ',') {
            const std::string next = getLine();
            if (next.empty()) {
                more = false;
                break;
            }
            line += next;
        }
        addHeader(line);
        if (more) {
            line = getLine();
            more = !line.empty();
        }
    }
    raw_ = {};
}

std::string HTTPResponse::getHeaderValue(std::string_view name) const {
    for (const auto& [known, value] : headers_)
        if (SameName(known, name))
            return value;
    return {};
}
