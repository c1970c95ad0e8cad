#pragma once
// How the script runner compares and reports values: the comparison rules of `expect` and the JSON form of
// `print` and `expect` output.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace citydrive {

// A mistake in the script (not a failed expectation): it stops the script with exit status 2.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

std::optional<CompareOp> ParseCompareOp(std::string_view text);

// Numbers are equal within a relative tolerance of 1e-4: |a - b| <= 1e-4 * max(1, |a|, |b|).
bool NearlyEqual(double a, double b);

// Compares an expression's value with the script's text for the expected value. Numbers and bools need a number
// or true/false, vectors and colours compare component-wise when the text is a list ("[1, 2, 3]") and as text
// otherwise, text compares exactly, null equals only "null"; `contains` is a substring test on the text form.
// Throws ScriptError when the text does not fit the value or the operator does not apply.
bool Compare(const engine::Value& actual, CompareOp op, std::string_view expected);

// The numbers a value holds: one for a number, the components of a vector or colour, none for anything else.
std::vector<double> NumbersOf(const engine::Value& value);

// Numbers as JSON numbers (a float keeps its shortest digits: 0.1f is 0.1), bools, text, vectors and colours as
// arrays, nothing as null.
nlohmann::ordered_json ToJson(const engine::Value& value);

}  // namespace citydrive
