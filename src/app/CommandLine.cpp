/*
 * Turns command-line text into checked numbers, file contents and usable folders for the program's
 * commands. A numeric option's text goes through the same parser twice: first in a validator,
 * which refuses bad syntax or range, then in the callback that stores it. The storing code
 * therefore dereferences the parse result without testing it, and depends on the validator being
 * attached. The file and folder helpers report failure as false plus one line on the error stream,
 * and leave the exit code to the caller.
 */
#include "app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "data/store/SafeFile.h"
#include "platform/DesktopPlatform.h"
#include "platform/FileUtil.h"

std::optional<long long> ParseDecimalInteger(std::string_view text) {
    // from_chars takes no '+', blanks or base prefix, and reads "010" as ten.
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, 10);
    // The three tests catch different input: "12x" stops early at the x, and
    // "99999999999999999999" overflows and sets the error code. Nothing partly read is returned.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return v;
}

std::optional<double> ParseDecimalReal(std::string_view text) {
    // Only digits, a point, a sign and an exponent: from_chars would take "inf" and "nan" too.
    if (text.empty() || text.find_first_not_of("0123456789.-eE+") != std::string_view::npos)
        return std::nullopt;
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    // The character filter lets through shapes that are not one number: "1-2" parses as 1 and
    // stops at the second sign, so the end pointer refuses it. "1e999" has valid syntax but comes
    // back as out of range.
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

std::string Number(double v) {
    std::string s = std::to_string(v);
    // to_string always writes six decimals, so 0.5 arrives as "0.500000" and becomes "0.5". 100
    // arrives as "100.000000"; the trimming stops at the point, which keeps the zeros of the whole
    // part, and the point goes next.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// CLI11 takes an empty string from a validator as acceptance and any other string as the error
// text, so the lambda returns "" on success.
CLI::Validator IntegerCheck(long long lo, long long hi) {
    return CLI::Validator(
        [lo, hi](const std::string& v) {
            const std::optional<long long> n = ParseDecimalInteger(v);
            if (n && *n >= lo && *n <= hi)
                return std::string();
            return "expected a whole decimal number from " + std::to_string(lo) + " to " + std::to_string(hi);
        },
        "");
}

CLI::Validator RealCheck(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](const std::string& v) {
            const std::optional<double> n = ParseDecimalReal(v);
            if (n && *n >= lo && *n <= hi)
                return std::string();
            // When either bound is infinite the message names no range, though the comparison
            // above still applies both bounds.
            if (std::isfinite(lo) && std::isfinite(hi))
                return "expected a decimal number from " + Number(lo) + " to " + Number(hi);
            return std::string("expected a finite decimal number");
        },
        "");
}

template <typename T> void StoreInteger(T& into, const std::string& v) {
    into = static_cast<T>(*ParseDecimalInteger(v));
}
// The more specialised overload, chosen for optional targets. The optional stays empty when the
// option is not given, which lets a command tell "not given" from any real value. The cast is
// lossless only while the caller's range fits T.
template <typename T> void StoreInteger(std::optional<T>& into, const std::string& v) {
    into = static_cast<T>(*ParseDecimalInteger(v));
}

// The callback keeps a reference to `into`, so the target must outlive the parsing of `app`.
template <typename T>
CLI::Option* AddIntegerOf(CLI::App& app, const std::string& name, T& into, long long lo, long long hi,
                          const std::string& help) {
    // The value is checked before the callback runs, so the parse there cannot fail.
    return app
        .add_option_function<std::string>(
            name, [&into](const std::string& v) { StoreInteger(into, v); }, help)
        ->check(IntegerCheck(lo, hi))
        ->type_name("INT");
}

} // namespace

CLI::Option* AddInteger(CLI::App& app, const std::string& name, int& into, long long lo, long long hi,
                        const std::string& help) {
    return AddIntegerOf(app, name, into, lo, hi, help);
}

CLI::Option* AddInteger(CLI::App& app, const std::string& name, std::optional<int>& into, long long lo, long long hi,
                        const std::string& help) {
    return AddIntegerOf(app, name, into, lo, hi, help);
}

// Seeds need this wider target: kMaxSeed, 4294967295, does not fit in an int.
CLI::Option* AddInteger(CLI::App& app, const std::string& name, std::optional<long>& into, long long lo, long long hi,
                        const std::string& help) {
    return AddIntegerOf(app, name, into, lo, hi, help);
}

CLI::Option* AddReal(CLI::App& app, const std::string& name, double& into, double lo, double hi,
                     const std::string& help) {
    // RealCheck runs first and refuses any text that would leave the parse result empty, so the
    // dereference in the callback has a value.
    return app
        .add_option_function<std::string>(
            name, [&into](const std::string& v) { into = *ParseDecimalReal(v); }, help)
        ->check(RealCheck(lo, hi))
        ->type_name("NUMBER");
}

CLI::Option* AddReal(CLI::App& app, const std::string& name, std::optional<double>& into, double lo, double hi,
                     const std::string& help) {
    return app
        .add_option_function<std::string>(
            name, [&into](const std::string& v) { into = *ParseDecimalReal(v); }, help)
        ->check(RealCheck(lo, hi))
        ->type_name("NUMBER");
}

CLI::Option* AddSeed(CLI::App& app, std::optional<long>& into, const std::string& help) {
    return AddInteger(app, "--seed", into, kMinSeed, kMaxSeed, help);
}

CLI::Option* AddCount(CLI::App& app, const std::string& name, int& into, const std::string& help) {
    // The limits are those of a positive 32-bit int, so 0 is refused and the later cast cannot
    // truncate. The second type_name call replaces the "INT" set by AddIntegerOf in the help.
    return AddInteger(app, name, into, 1, INT32_MAX, help)->type_name("COUNT");
}

CLI::Option* AddCount(CLI::App& app, const std::string& name, std::optional<int>& into, const std::string& help) {
    return AddInteger(app, name, into, 1, INT32_MAX, help)->type_name("COUNT");
}

bool ReadArgumentFile(const std::string& path, std::size_t maxBytes, std::string& out, std::ostream& err,
                      std::string_view who) {
    const ReadStatus status = ReadWholeFile(path, out, ReadLimits{maxBytes, true});
    if (status == ReadStatus::ok)
        return true;
    err << who << ": cannot read " << path << ": ";
    // The size case is worded here because the message has to name this caller's limit.
    if (status == ReadStatus::tooLarge)
        err << "larger than " << maxBytes << " bytes";
    else
        err << ReadStatusText(status);
    err << "\n";
    return false;
}

bool UsableDataDir(const std::string& dataDir, std::ostream& err) {
    const std::string dir = DesktopPlatform::resolveWritableDir(dataDir);
    struct stat st {};
    if (!FileUtil::createDirs(dir)) {
        // errno is copied at once, since writing to the stream may change it before the reason is
        // chosen.
        const int error = errno;
        err << "kickbrawl: cannot use " << dir << " as the data directory: "
            << (error == EEXIST || error == ENOTDIR ? "a file is in the way" : std::strerror(error)) << "\n";
        return false;
    }
    // The folder may have existed before, so a successful createDirs does not show that it can be
    // used. Making files in a directory takes both write and search permission, hence the two
    // access bits.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.c_str(), W_OK | X_OK) != 0) {
        err << "kickbrawl: cannot use " << dir << " as the data directory: " << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

bool GameAssetsPresent(const std::string& assetsRoot, std::ostream& err) {
    std::string root = assetsRoot.empty() ? DesktopPlatform::defaultAssetsRoot() : assetsRoot;
    // Both "assets" and "assets/" end up as "assets/", so the relative path can simply be
    // appended.
    if (root.back() != '/')
        root += '/';
    // The language files come first at every launch; without them nothing the game shows exists.
    struct stat st {};
    // This one regular file stands for the whole asset tree; nothing else under the root is looked
    // at.
    if (::stat((root + "phone-en/lang/en.txt").c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        err << "kickbrawl: no game assets in " << root << " (phone-en/ is missing or incomplete; --assets DIR)\n";
        return false;
    }
    return true;
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    // Breaks have already become spaces, so this also drops a final line ending: "bad\r\n" turns
    // into "bad" plus two spaces, then "bad". A message of nothing but breaks comes out empty.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
