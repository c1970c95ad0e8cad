/*
 * Turns script text into words, expression parts and numbers, and throws ScriptError for what it
 * cannot read. Tokenize and SplitExpression follow the same quoting rules but run at different
 * stages: the first cuts a line at blanks and keeps each word both as written and unquoted, the
 * second cuts a word as written at its dots. The functions share no state.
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
        // Counting '\r' as a blank makes lines with Windows endings read like any others.
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        Token token;
        token.begin = i;
        bool inQuotes = false;
        for (; i < line.size(); ++i) {
            ch = line[i];
            // A '#' ends a word even without a blank before it: `a#b` gives "a", and the outer
            // loop then stops at the '#'.
            if (!inQuotes && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '#')) break;
            // Quotes may open and close in mid-word: `x"a b"y` is one token with the text `xa by`,
            // marked as quoted.
            if (ch == '"') {
                inQuotes = !inQuotes;
                token.quoted = true;
                continue;
            }
            // A backslash escapes only a quote or another backslash, and only inside quotes.
            // Anywhere else it is an ordinary character.
            if (inQuotes && ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                token.text += line[++i];
                continue;
            }
            token.text += ch;
        }
        if (inQuotes) throw ScriptError("a quote is not closed");
        // One past the last character, closing quote included, so end - begin is the length of the
        // raw text.
        token.end = i;
        token.raw = std::string(line.substr(token.begin, token.end - token.begin));
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<std::string> SplitExpression(std::string_view raw) {
    // Starts with one empty part, so the result is never empty; "a..b" gives "a", "" and "b".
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

// Quotes are not put back: {"object", "Main Camera", "x"} from 1 to 3 becomes "Main Camera.x".
// `to` must not exceed parts.size(), and an empty range gives an empty string.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += '.';
        out += parts[i];
    }
    return out;
}

double ParseNumber(const std::string& text, const char* what) {
    auto number = engine::ParseDoubleInvariant(text);
    // Infinity and NaN count as unreadable, so callers need to check only the range of what they
    // get.
    if (!number || !std::isfinite(*number))
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    return *number;
}

float ParseFloat(const std::string& text, const char* what) {
    auto number = engine::ParseFloatInvariant(text);
    if (!number || !std::isfinite(*number))
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    return *number;
}

int ParseInteger(const std::string& text, const char* what, int minimum) {
    auto number = engine::ParseInt(text);
    if (!number) throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
    // The minimum itself is allowed.
    if (*number < minimum)
        throw ScriptError(std::string(what) + " must be at least " + std::to_string(minimum) + ", not " + text);
    return *number;
}

}  // namespace citydrive::script
