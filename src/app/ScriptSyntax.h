#pragma once
// The script runner's words: a line cut into tokens, an expression cut into its dotted parts, and numbers and
// values read from either. Every function throws ScriptError for text it cannot read.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace citydrive::script {

// How far a script may push the game, so that no command overflows a clock or leaves a number in the game NaN or
// infinite; docs/scripting.md lists them.
//
// The largest magnitude of a number handed to the game (call and set values, positions, axes, preference floats):
// far beyond any distance, speed, mass or force in the game, and small enough that the product of four of them
// is still a finite float.
inline constexpr double MaxMagnitude = 1e9;
// One wait, or the real time one steps command takes: a day.
inline constexpr double MaxSeconds = 24 * 60 * 60;
// One frames or steps command: a day of 1/60 s frames.
inline constexpr int MaxFrames = 24 * 60 * 60 * 60;
inline constexpr double MaxTimeScale = 100;
// The largest screen side, in pixels.
inline constexpr int MaxScreenSide = 16384;

// One word of a script line. Double quotes may wrap all or part of it to hold spaces, dots or '#'.
struct Token {
    std::string raw;   // as written, quotes included
    std::string text;  // quotes removed, \" and \\ resolved
    bool quoted = false;
    std::size_t begin = 0, end = 0;  // in the line
};

struct Line {
    std::string_view text;
    std::vector<Token> tokens;
    int number = 0;

    std::size_t size() const { return tokens.size(); }
    const std::string& operator[](std::size_t i) const { return tokens[i].text; }
};

// Splits at blanks outside quotes; a '#' outside quotes starts a comment.
std::vector<Token> Tokenize(std::string_view line);

// "object.\"Main Camera\".position" -> {"object", "Main Camera", "position"}: dots inside quotes do not split.
std::vector<std::string> SplitExpression(std::string_view raw);

// parts[from, to) joined with dots again.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t from, std::size_t to);

// CLASS.MEMBER split at its first dot; both parts must be there.
struct MemberName {
    std::string className, member;
};
MemberName SplitMember(const std::string& text, const char* usage);

// Numbers are finite (never NaN or Infinity) and within their bounds. `what` names the value in the message, as
// in "the wait must be a number, not 'x'".
double ParseNumber(const std::string& text, std::string_view what, double minimum = -MaxMagnitude,
                   double maximum = MaxMagnitude);
float ParseFloat(const std::string& text, std::string_view what);  // within +-MaxMagnitude
int ParseInteger(const std::string& text, std::string_view what, int minimum,
                 int maximum = std::numeric_limits<int>::max());
// A call's argument or a field's value of `kind`: ints whole, floats, doubles and the components of vectors and
// colours finite and within +-MaxMagnitude; bools and text are left to the class's own conversion.
engine::Value ParseValue(const std::string& text, engine::ValueKind kind, std::string_view what);

}  // namespace citydrive::script
