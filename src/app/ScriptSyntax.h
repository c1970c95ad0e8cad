#pragma once
// The script runner's words: a line cut into tokens, an expression cut into its dotted parts, and numbers read
// from either. Every function throws ScriptError for text it cannot read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace citydrive::script {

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

// `what` names the value in the message, as in "the wait must be a number, not 'x'".
double ParseNumber(const std::string& text, const char* what);
float ParseFloat(const std::string& text, const char* what);
int ParseInteger(const std::string& text, const char* what, int minimum);

}  // namespace citydrive::script
