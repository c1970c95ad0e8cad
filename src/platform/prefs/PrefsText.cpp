#include "platform/prefs/PrefsText.h"

#include "platform/core/Log.h"
#include "platform/text/Format.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace {

using Json = nlohmann::json;

// The shortest text that reads back to the same float, with ".0" so readers see a float and not an integer.
void AppendFloat(std::string& out, float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, size_t(result.ptr - buffer));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// JSON string text, UTF-8 kept as is. Invalid UTF-8 cannot be written, so it becomes U+FFFD and is reported.
std::string QuoteText(std::string_view text, bool* invalid = nullptr) {
    Json value = std::string(text);
    try {
        return value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error&) {
        if (invalid) *invalid = true;
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

bool IsUtf8(std::string_view text) {
    bool invalid = false;
    QuoteText(text, &invalid);
    return !invalid;
}

// Decimal -> double -> float can round twice; going back through the double's shortest text rounds once.
std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number_unsigned()) return float(value.get<std::uint64_t>());
    if (value.is_number_integer()) return float(value.get<std::int64_t>());
    if (!value.is_number_float()) return std::nullopt;
    double number = value.get<double>();
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    float result = 0.0f;
    auto read = std::from_chars(buffer, written.ptr, result);
    if (read.ec == std::errc::result_out_of_range) {
        // Too small for a float is just zero (or a subnormal); too large is not a float at all.
        if (std::fabs(number) < 1.0) return float(number);
        return std::nullopt;
    }
    if (read.ec != std::errc()) return std::nullopt;
    return result;
}

std::string EntryFault(std::string_view key, std::string_view what) {
    return "entry " + QuoteText(key) + std::string(what);
}

// The reason the entry is unusable, or empty when it was read into out.
std::string ReadEntry(const std::string& key, const Json& entry, PrefValue& out) {
    auto fault = [&key](std::string_view what) { return EntryFault(key, what); };
    if (!entry.is_object() || entry.size() != 1) {
        return fault(" is not an object with exactly one of \"int\", \"float\", \"string\"");
    }
    const std::string& kind = entry.begin().key();
    const Json& value = entry.begin().value();
    if (kind == "int") {
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())) {
                return fault(" has an int out of range");
            }
            out = int(value.get<std::uint64_t>());
            return {};
        }
        if (!value.is_number_integer()) return fault(" has an int that is not an integer");
        std::int64_t number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return fault(" has an int out of range");
        }
        out = int(number);
        return {};
    }
    if (kind == "float") {
        if (!value.is_number()) return fault(" has a float that is not a number");
        std::optional<float> number = FloatFromJson(value);
        if (!number) return fault(" has a float out of range");
        out = *number;
        return {};
    }
    if (kind == "string") {
        if (!value.is_string()) return fault(" has a string that is not text");
        out = value.get<std::string>();
        return {};
    }
    return fault(" has the unknown kind " + QuoteText(kind));
}

// Finds the members of the top-level object by its quotes and brackets alone, judging no key or value, so that
// what one member holds cannot hide where the next one starts.
class MemberScanner {
public:
    struct Member {
        std::string_view key;  // with its quotes
        std::string_view value;
    };

    explicit MemberScanner(std::string_view text) : text(text) {}

    // False when the text does not start with an object that closes; position() is where it broke.
    bool Scan(std::vector<Member>& members) {
        SkipBlanks();
        if (!Take('{')) return false;
        SkipBlanks();
        if (Take('}')) return true;
        for (;;) {
            SkipBlanks();
            const size_t keyStart = pos;
            if (!At('"') || !SkipString()) return false;
            std::string_view key = text.substr(keyStart, pos - keyStart);
            SkipBlanks();
            if (!Take(':')) return false;
            SkipBlanks();
            const size_t valueStart = pos;
            if (!SkipValue()) return false;
            members.push_back({key, text.substr(valueStart, pos - valueStart)});
            SkipBlanks();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    // After a scan: whether anything but blanks follows, with position() at its first byte.
    bool MoreFollows() {
        SkipBlanks();
        return pos < text.size();
    }

    size_t position() const { return std::min(pos, text.size()); }

private:
    bool At(char c) const { return pos < text.size() && text[pos] == c; }
    bool Take(char c) {
        if (!At(c)) return false;
        ++pos;
        return true;
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Anything but blanks and JSON's punctuation can be part of a bare word.
    static bool InWord(char c) { return !IsBlank(c) && std::string_view(",:{}[]\"").find(c) == std::string_view::npos; }
    void SkipBlanks() {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    }

    // From the opening quote past the closing one; a backslash always takes the next byte with it.
    bool SkipString() {
        for (++pos; pos < text.size(); ++pos) {
            if (text[pos] == '\\') {
                ++pos;
            } else if (text[pos] == '"') {
                ++pos;
                return true;
            }
        }
        return false;
    }

    // One value: a string, an object or array with everything inside it, or a bare word (a number, true, false,
    // null, or something that is none of those and fails when the value is read).
    bool SkipValue() {
        if (At('"')) return SkipString();
        if (!At('{') && !At('[')) {
            const size_t start = pos;
            while (pos < text.size() && InWord(text[pos])) ++pos;
            return pos > start;
        }
        std::string closers;
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == '"') {
                if (!SkipString()) return false;
                continue;
            }
            if (c == '{' || c == '[') {
                closers += c == '{' ? '}' : ']';
            } else if (c == '}' || c == ']') {
                if (c != closers.back()) return false;
                closers.pop_back();
                if (closers.empty()) {
                    ++pos;
                    return true;
                }
            }
            ++pos;
        }
        return false;
    }

    std::string_view text;
    size_t pos = 0;
};

// Reads one member into entries; the reason it was left out, or empty.
std::string ReadMember(const MemberScanner::Member& member, PrefsStore::EntryMap& entries) {
    Json key;
    try {
        key = Json::parse(member.key);
    } catch (const Json::exception&) {
        // Named as written in the file, between its quotes.
        std::string_view rawKey = member.key.substr(1, member.key.size() - 2);
        return EntryFault(rawKey, IsUtf8(rawKey) ? " has a key that is not valid JSON text"
                                                 : " holds text that is not valid UTF-8");
    }
    const std::string name = key.get<std::string>();
    Json entry;
    try {
        entry = Json::parse(member.value);
    } catch (const Json::parse_error&) {
        return EntryFault(name, IsUtf8(member.value) ? " is not valid JSON" : " holds text that is not valid UTF-8");
    } catch (const Json::exception&) {
        // A number too large for a double lands here.
        return EntryFault(name, " holds a number out of range");
    }
    PrefValue value;
    std::string reason = ReadEntry(name, entry, value);
    if (reason.empty()) entries.insert_or_assign(name, std::move(value));
    return reason;
}

}  // namespace

std::string QuotedKey(std::string_view key) { return QuoteText(key); }

std::string WritePrefsText(const PrefsStore::EntryMap& entries) {
    if (entries.empty()) return "{}\n";
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) out += ",\n";
        first = false;
        bool invalid = false;
        out += "  ";
        out += QuoteText(key, &invalid);
        out += ": {\n    ";
        if (const int* i = std::get_if<int>(&value)) {
            out += "\"int\": ";
            out += ToInvariant(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out += "\"float\": ";
            AppendFloat(out, *f);
        } else {
            out += "\"string\": ";
            out += QuoteText(std::get<std::string>(value), &invalid);
        }
        out += "\n  }";
        if (invalid) {
            Debug::LogWarning("Preference " + QuoteText(key) +
                              " holds text that is not valid UTF-8; saved with replacement characters");
        }
    }
    out += "\n}\n";
    return out;
}

PrefsText ReadPrefsText(std::string_view text) {
    PrefsText result;
    if (text.empty()) {
        result.unreadable = "the file is empty";
        return result;
    }
    MemberScanner scanner(text);
    std::vector<MemberScanner::Member> members;
    if (!scanner.Scan(members)) {
        const bool otherJson = scanner.position() == text.find_first_not_of(" \t\n\r") && Json::accept(text);
        result.unreadable =
            otherJson ? "not a JSON object" : "not valid JSON at byte " + ToInvariant(scanner.position() + 1);
        return result;
    }
    for (const MemberScanner::Member& member : members) {
        std::string reason = ReadMember(member, result.entries);
        if (!reason.empty()) result.leftOut.push_back(std::move(reason));
    }
    if (scanner.MoreFollows()) {
        result.leftOut.push_back("text after the end of the JSON object at byte " +
                                 ToInvariant(scanner.position() + 1));
    }
    return result;
}

}  // namespace engine
