/*
 * Turns bytes from a connection into one HTTP/1.x request, piece by piece, and builds the bytes of
 * an answer. feed() passes input to the head or the body step according to state_, and each step
 * reports how many bytes it used, so input may be cut anywhere. line_ carries an unfinished line
 * between calls and serves head lines, chunk size lines and trailers in turn. The blank line after
 * the headers makes headEnded() choose how the body is measured: in chunks, by length, or not at
 * all. A broken rule goes through fail(), which stops the reading until reset().
 */
#include "online/HttpRequestReader.h"

#include <algorithm>

namespace {

// Size lines are not charged to headBytes_, so this is what bounds line_ while no LF arrives. The
// count includes the line ending.
constexpr std::size_t kMaxChunkLine = 1024; // a size line with its extensions

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// The sizes are compared first because std::equal takes its length from a alone and would
// otherwise read past a shorter b.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// A NUL byte is refused too, since the view made from the literal leaves out its terminator.
bool IsTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Whether a comma-separated header value lists `item` (case-insensitive).
bool ListHas(std::string_view value, std::string_view item) {
    // For "TE, close" and the item "close", the first pass tests "TE" and drops three characters,
    // then the second trims " close" and matches.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (EqualsNoCase(Trim(value.substr(0, comma)), item))
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

// The comparison is exact, so lowerName must already be in lower case. The pointer leads into
// headers and dies when that vector changes or the reader is reset.
const std::string* HttpRequest::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName)
            return &value;
    return nullptr;
}

// Without a '?' find gives npos and substr keeps the whole target. The view points into target, so
// it must not outlive it.
std::string_view HttpRequest::path() const {
    const std::string_view t = target;
    return t.substr(0, t.find('?'));
}

// HTTP/1.0 closes unless the client asks to keep the connection, HTTP/1.1 keeps it unless the
// client asks to close.
bool HttpRequest::keepAlive() const {
    const std::string* connection = header("connection");
    if (minorVersion == 0)
        return connection && ListHas(*connection, "keep-alive");
    return !(connection && ListHas(*connection, "close"));
}

void HttpRequestReader::reset() {
    *this = HttpRequestReader(limits_);
}

// The request read so far stays, but line_ is emptied, so a caller holding a view into it must
// return at once.
void HttpRequestReader::fail(int status) {
    state_ = State::failed;
    error_ = status;
    line_.clear();
    line_.shrink_to_fit();
}

// This stays true while the body is coming in, so it does not tell whether the interim answer was
// already sent. A length of 0 goes straight to done and gives false.
bool HttpRequestReader::wantsContinue() const {
    if (state_ != State::body || request_.minorVersion == 0)
        return false;
    const std::string* expect = request_.header("expect");
    return expect && EqualsNoCase(Trim(*expect), "100-continue");
}

// One call may run from the head through the body. With a length of 5 and 8 body bytes at hand,
// the last 3 are not counted in the result. Each step uses at least one byte, so the loop ends.
std::size_t HttpRequestReader::feed(std::string_view bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && (state_ == State::head || state_ == State::body)) {
        if (!bytes.empty())
            started_ = true;
        used += state_ == State::head ? feedHead(bytes.substr(used)) : feedBody(bytes.substr(used));
    }
    return used;
}

// A CR and its LF may come in different calls: the CR waits in line and is stripped only once the
// LF is there.
bool HttpRequestReader::takeLine(std::string_view bytes, std::size_t& used, std::string& line) {
    const std::size_t lf = bytes.find('\n');
    const std::size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
    // The bytes are charged before they are stored, so line cannot outgrow the budget. With a
    // limit of 8192 and 8190 already counted, 3 more make 8193 and fail.
    headBytes_ += take;
    if (headBytes_ > limits_.maxHeadBytes) {
        fail(431);
        used = take;
        return false;
    }
    line.append(bytes.substr(0, take));
    used = take;
    if (lf == std::string_view::npos)
        return false;
    line.pop_back(); // LF
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::size_t HttpRequestReader::feedHead(std::string_view bytes) {
    std::size_t used = 0;
    if (!takeLine(bytes, used, line_))
        return used;
    // Swapping leaves line_ empty for the next line while this one is parsed.
    std::string line;
    line.swap(line_);
    if (!sawRequestLine_) {
        // These blank lines still count towards the head budget, so an endless run of them ends in
        // 431.
        if (line.empty()) // blank lines before a request are allowed
            return used;
        if (parseRequestLine(line))
            sawRequestLine_ = true;
        return used;
    }
    if (line.empty())
        headEnded();
    else
        parseHeaderLine(line);
    return used;
}

// Exactly two spaces are required. In "GET /echo HTTP/1.1" a is 3 and b is 9, which leaves "GET",
// "/echo" and "HTTP/1.1".
bool HttpRequestReader::parseRequestLine(const std::string& line) {
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string::npos ? std::string::npos : line.find(' ', a + 1);
    if (b == std::string::npos || line.find(' ', b + 1) != std::string::npos) {
        fail(400);
        return false;
    }
    const std::string_view method = std::string_view(line).substr(0, a);
    const std::string_view target = std::string_view(line).substr(a + 1, b - a - 1);
    const std::string_view version = std::string_view(line).substr(b + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), IsTokenChar) || target.empty()) {
        fail(400);
        return false;
    }
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            fail(400);
            return false;
        }
    if (version == "HTTP/1.1") {
        request_.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        request_.minorVersion = 0;
    } else {
        // "HTTP/2.0" gets 505, while a third word that is not an HTTP version at all gets 400.
        fail(version.starts_with("HTTP/") ? 505 : 400);
        return false;
    }
    request_.method = method;
    request_.target = target;
    return true;
}

bool HttpRequestReader::parseHeaderLine(const std::string& line) {
    // A folded line (starting with a blank) is obsolete and refused, as is a blank before the colon.
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos || line[0] == ' ' || line[0] == '\t') {
        fail(400);
        return false;
    }
    const std::string_view name = std::string_view(line).substr(0, colon);
    if (!std::all_of(name.begin(), name.end(), IsTokenChar)) {
        fail(400);
        return false;
    }
    const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    for (char c : value)
        if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7f) {
            fail(400);
            return false;
        }
    // Checked before adding, so exactly maxHeaders fit and the next one fails.
    if (request_.headers.size() >= limits_.maxHeaders) {
        fail(431);
        return false;
    }
    request_.headers.emplace_back(LowerCopy(name), std::string(value));
    return true;
}

void HttpRequestReader::headEnded() {
    const std::string* length = nullptr;
    const std::string* coding = nullptr;
    for (const auto& [name, value] : request_.headers) {
        if (name == "content-length") {
            // Several lengths must agree, and a length with a transfer coding is a smuggling attempt.
            if (length && *length != value)
                return fail(400);
            // Lengths are compared as text, so "5" and "05" do not agree. The pointer holds
            // because the loop leaves headers unchanged.
            length = &value;
        } else if (name == "transfer-encoding") {
            if (coding)
                return fail(501);
            coding = &value;
        }
    }
    if (coding) {
        if (length)
            return fail(400);
        if (!EqualsNoCase(Trim(*coding), "chunked"))
            return fail(501);
        chunked_ = true;
        chunk_ = Chunk::size;
        state_ = State::body;
        return;
    }
    if (length) {
        if (length->empty() || length->size() > 19 ||
            !std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail(400);
        // Nineteen digits stay below the 64-bit maximum of about 1.8e19, so stoull cannot overflow
        // here. The cap is tested before the cast to size_t.
        const unsigned long long n = std::stoull(*length);
        if (n > limits_.maxBodyBytes)
            return fail(413);
        bodyLeft_ = static_cast<std::size_t>(n);
    }
    line_.shrink_to_fit();
    // With no length, or a length of 0, bodyLeft_ is 0 and the request is complete here.
    state_ = bodyLeft_ > 0 ? State::body : State::done;
    if (bodyLeft_ > 0)
        request_.body.reserve(bodyLeft_);
}

std::size_t HttpRequestReader::feedBody(std::string_view bytes) {
    if (chunked_)
        return feedChunked(bytes);
    const std::size_t take = std::min(bytes.size(), bodyLeft_);
    request_.body.append(bytes.substr(0, take));
    bodyLeft_ -= take;
    if (bodyLeft_ == 0)
        state_ = State::done;
    return take;
}

// Each call handles one stage: size, data, dataEnd, then size again, until a size of 0 leads to
// the trailers. feed() calls again for the remaining bytes.
std::size_t HttpRequestReader::feedChunked(std::string_view bytes) {
    std::size_t used = 0;
    switch (chunk_) {
    case Chunk::size: {
        const std::size_t lf = bytes.find('\n');
        const std::size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
        if (line_.size() + take > kMaxChunkLine) {
            fail(400);
            return take;
        }
        line_.append(bytes.substr(0, take));
        if (lf == std::string_view::npos)
            return take;
        // This view looks into line_, so the failures below return immediately and line_ is
        // cleared only after the digits are read.
        std::string_view size = line_;
        size.remove_suffix(1);
        if (!size.empty() && size.back() == '\r')
            size.remove_suffix(1);
        // Extensions after ';' are ignored: "1a;x=1" leaves "1a", which is 26 bytes.
        size = Trim(size.substr(0, size.find(';')));
        std::size_t n = 0;
        if (size.empty()) {
            fail(400);
            return take;
        }
        for (char c : size) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0) {
                fail(400);
                return take;
            }
            // With a cap of 16384 and an empty body, "4000" runs through 4, 64, 1024 and 16384 and
            // passes, while "4001" ends at 16385 and fails.
            n = n * 16 + static_cast<std::size_t>(digit);
            // Past the cap already: no need to read on (and no overflow).
            if (request_.body.size() + n > limits_.maxBodyBytes) {
                fail(413);
                return take;
            }
        }
        line_.clear();
        if (n == 0) {
            chunk_ = Chunk::trailers;
        } else {
            bodyLeft_ = n;
            chunk_ = Chunk::data;
        }
        return take;
    }
    case Chunk::data: {
        const std::size_t take = std::min(bytes.size(), bodyLeft_);
        request_.body.append(bytes.substr(0, take));
        bodyLeft_ -= take;
        if (bodyLeft_ == 0)
            chunk_ = Chunk::dataEnd;
        return take;
    }
    case Chunk::dataEnd: {
        // CRLF (or a bare LF) after the data.
        const std::size_t lf = bytes.find('\n');
        const std::size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
        line_.append(bytes.substr(0, take));
        // A lone CR is accepted because its LF may come in the next call; the stage changes only
        // when the LF is seen.
        if (line_ != "\r" && line_ != "\r\n" && line_ != "\n") {
            fail(400);
            return take;
        }
        if (lf != std::string_view::npos) {
            line_.clear();
            chunk_ = Chunk::size;
        }
        return take;
    }
    case Chunk::trailers: {
        // Trailer fields are read within the head budget and dropped.
        if (!takeLine(bytes, used, line_))
            return used;
        // An empty line ends the request, even directly after the zero chunk.
        const bool last = line_.empty();
        line_.clear();
        if (last)
            state_ = State::done;
        return used;
    }
    }
    return bytes.size();
}

// Unlisted codes still get a text, so HttpAnswer() can append the result without a null check.
const char* HttpReason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

std::string HttpAnswer(int status, std::string_view contentType, std::string_view body, bool keepAlive,
                       const std::vector<std::pair<std::string, std::string>>& extraHeaders) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + HttpReason(status) + "\r\n";
    if (!contentType.empty())
        out.append("Content-Type: ").append(contentType).append("\r\n");
    // Written for an empty body as well, so a client on a kept connection knows where the answer
    // ends.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto& [name, value] : extraHeaders)
        out.append(name).append(": ").append(value).append("\r\n");
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out.append(body);
    return out;
}
