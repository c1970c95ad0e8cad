/*
 * Cuts script text into words and dotted parts and reads bounded numbers from them.
 * SplitExpression works on text that still has its quotes, as in a token's raw form, because the
 * quotes show which dots not to split at. The number readers build on each other: ParseValue picks
 * one by kind, ParseFloat narrows what ParseNumber accepts, and RequireWithin does the range check
 * for ints and doubles alike. No state is kept between calls.
 */
#include "app/ScriptSyntax.h"

#include <cmath>

#include "app/ScriptValue.h"
#include "platform/text/Format.h"

namespace citydrive::script {

std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        Token token;
        token.begin = i;
        bool inQuotes = false;
        // Quotes toggle inside a word rather than ending it, so a"b c"d is one token with the text
        // ab cd, and "" is a token with empty text. The loop stops on a blank or '#' without
        // consuming it and leaves it to the outer loop: wait 5#x gives wait and 5.
        for (; i < line.size(); ++i) {
            ch = line[i];
            if (!inQuotes && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '#')) break;
            if (ch == '"') {
                inQuotes = !inQuotes;
                token.quoted = true;
                continue;
            }
            // Stepping over the escaped character keeps an escaped quote from ending the quoted
            // stretch. Any other backslash, and one outside quotes, stays in the text as it is.
            if (inQuotes && ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                token.text += line[++i];
                continue;
            }
            token.text += ch;
        }
        if (inQuotes) throw ScriptError("a quote is not closed");
        token.end = i;
        token.raw = std::string(line.substr(token.begin, token.end - token.begin));
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<std::string> SplitExpression(std::string_view raw) {
    // Starting with one part keeps back() valid. Empty parts are kept: a..b gives three parts, and
    // empty text gives one.
    std::vector<std::string> parts(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char ch = raw[i];
        if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes && ch == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
            parts.back() += raw[++i];
        } else if (ch == '.' && !inQuotes) {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    if (inQuotes) throw ScriptError("a quote is not closed");
    return parts;
}

// Quotes are not put back, so a dot that was inside a part looks like a separator in the result.
// `to` must not exceed parts.size().
std::string JoinParts(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += '.';
        out += parts[i];
    }
    return out;
}

MemberName SplitMember(const std::string& text, const char* usage) {
    std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw ScriptError(std::string("usage: ") + usage);
    return {text.substr(0, dot), text.substr(dot + 1)};
}

namespace {

// Both bounds are inclusive. NaN fails both comparisons and would pass as in range, so a caller
// must reject it first, as ParseNumber does.
void RequireWithin(double number, double minimum, double maximum, std::string_view what, const std::string& text) {
    std::string bound;
    if (number < minimum)
        bound = minimum == 0 ? "must not be negative" : "must be at least " + engine::ToInvariant(minimum);
    else if (number > maximum)
        bound = "must be at most " + engine::ToInvariant(maximum);
    else
        return;
    throw ScriptError(std::string(what) + " " + bound + ", not " + text);
}

}  // namespace

double ParseNumber(const std::string& text, std::string_view what, double minimum, double maximum) {
    auto number = engine::ParseDoubleInvariant(text);
    if (!number || !std::isfinite(*number))
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    RequireWithin(*number, minimum, maximum, what, text);
    return *number;
}

// The range check comes before the narrowing; 1e9 is far below the largest float, so the cast
// can't give infinity.
float ParseFloat(const std::string& text, std::string_view what) { return float(ParseNumber(text, what)); }

int ParseInteger(const std::string& text, std::string_view what, int minimum, int maximum) {
    auto number = engine::ParseInt(text);
    if (!number) throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
    RequireWithin(*number, minimum, maximum, what, text);
    return *number;
}

engine::Value ParseValue(const std::string& text, engine::ValueKind kind, std::string_view what) {
    using engine::ValueKind;
    switch (kind) {
        // The explicit minimum opens the whole int range; MaxMagnitude limits only the
        // floating-point kinds.
        case ValueKind::Int: return ParseInteger(text, what, std::numeric_limits<int>::min());
        case ValueKind::Float: return ParseFloat(text, what);
        case ValueKind::Double: return ParseNumber(text, what);
        case ValueKind::Vector3:
        case ValueKind::Color: {
            std::optional<engine::Value> value = engine::ConvertTo(engine::Value(text), kind);
            if (!value)
                throw ScriptError(std::string(what) + " is " + engine::KindName(kind) + " and can't take '" + text +
                                  "'");
            for (double n : NumbersOf(*value))
                if (!(std::fabs(n) <= MaxMagnitude))  // also true for NaN
                    throw ScriptError(std::string(what) + " must be made of numbers from " +
                                      engine::ToInvariant(-MaxMagnitude) + " to " +
                                      engine::ToInvariant(MaxMagnitude) + ", not " + text);
            return *value;
        }
        default: return text;
    }
}

}  // namespace citydrive::script
