#pragma once

#include <string>
#include <vector>

// A byte string with the formatting and comparison helpers the game's text handling uses.
class SmartString {
  public:
    SmartString() = default;
    SmartString(std::string text) : text_(std::move(text)) {}
    SmartString(const char* text) : text_(text ? text : "") {}
    explicit SmartString(int value);
    explicit SmartString(long value);
    explicit SmartString(float value); // two decimals

    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }

    SmartString& appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    SmartString& appendInt(int value);
    SmartString& appendFloat(float value, int decimals);

    // The leading decimal integer after blanks, with its sign; 0 when there is none. Beyond the
    // int range it saturates.
    int convertToInt() const;
    float convertToFloat() const;
    double convertToDouble() const;

    // Form encoding: letters, digits and "-_.~" stay, a blank becomes "+", every other byte "%XX"
    // (upper-case hex).
    std::string UrlEncode() const;

    // ASCII letters only; both change the value and return it.
    std::string toLower();
    std::string toUpper();

    bool beginWith(const std::string& text, bool caseSensitive = true) const;
    bool endWith(const std::string& text, bool caseSensitive = true) const;
    bool contains(const std::string& text) const;

    // Replaces every occurrence, the search resuming after each inserted text; changes the value
    // and returns it. An empty `from` changes nothing.
    std::string replaceAll(const std::string& from, const std::string& to);

    // The pieces between separators, in order; an empty piece between two separators is kept,
    // nothing follows a trailing separator.
    std::vector<std::string> split(char separator) const;

    bool operator==(const SmartString& other) const { return text_ == other.text_; }

  private:
    std::string text_;
};
