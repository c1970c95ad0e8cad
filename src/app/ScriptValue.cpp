/*
 * Decides whether a value meets an expected text and turns values into JSON. Compare looks at the
 * kind of the actual value first and reads the expected text to suit it, then hands the outcome to
 * Order for numbers or to Equality for the rest. NearlyEqual supplies the tolerance for single
 * numbers and vector components alike, while ToJson takes its own path and applies no tolerance.
 */
#include "app/ScriptValue.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Format.h"

namespace citydrive {
namespace {

using engine::Value;

const char* OpText(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "==";
        case CompareOp::NotEqual: return "!=";
        case CompareOp::Less: return "<";
        case CompareOp::LessEqual: return "<=";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterEqual: return ">=";
        case CompareOp::Contains: return "contains";
    }
    return "?";
}

bool IsEquality(CompareOp op) { return op == CompareOp::Equal || op == CompareOp::NotEqual; }

// `equal` is worked out by the caller before the operator is checked, so an ordering operator on a
// bool, text, null or vector always ends in a ScriptError here.
bool Equality(CompareOp op, bool equal, const char* what) {
    if (!IsEquality(op)) throw ScriptError(std::string(OpText(op)) + " does not apply to " + what);
    return op == CompareOp::Equal ? equal : !equal;
}

// The tolerance applies to the ordering operators too, so that < and >= never both hold. With a =
// 100 and b = 100.005 the gap of 0.005 is within about 0.01, so <= and >= hold while < and > do
// not. NaN satisfies only !=.
bool Order(double a, CompareOp op, double b) {
    bool equal = NearlyEqual(a, b);
    switch (op) {
        case CompareOp::Equal: return equal;
        case CompareOp::NotEqual: return !equal;
        case CompareOp::Less: return a < b && !equal;
        case CompareOp::LessEqual: return a < b || equal;
        case CompareOp::Greater: return a > b && !equal;
        case CompareOp::GreaterEqual: return a > b || equal;
        case CompareOp::Contains: break;
    }
    return false;
}

std::optional<double> NumberOf(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return double(*i);
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

// "[1, 2, 3]" (brackets required, commas or blanks between); nullopt for anything else.
std::optional<std::vector<double>> ParseList(std::string_view text) {
    text = engine::Trim(text);
    // The size test comes first because front() and back() need a non-empty text. "[]" passes and
    // gives an empty list.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::string inner(text.substr(1, text.size() - 2));
    std::replace(inner.begin(), inner.end(), ',', ' ');
    std::vector<double> out;
    for (const std::string& part : engine::Split(inner, ' ')) {
        if (part.empty()) continue;
        auto number = engine::ParseDoubleInvariant(part);
        if (!number) return std::nullopt;
        out.push_back(*number);
    }
    return out;
}

// A different length means unequal, not an error: a colour has four numbers, so == against "[1, 0,
// 0]" is false and != is true.
bool ListEqual(const std::vector<double>& actual, const std::vector<double>& expected) {
    if (actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (!NearlyEqual(actual[i], expected[i])) return false;
    return true;
}

double FloatNumber(float f) {
    // Through the shortest text, so 0.1f reports as 0.1 rather than 0.10000000149011612.
    return engine::ParseDoubleInvariant(engine::ToInvariant(f)).value_or(double(f));
}

nlohmann::ordered_json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    return FloatNumber(f);
}

}  // namespace

// Spellings come from OpText, so a new operator needs both a case there and a place in this list.
std::optional<CompareOp> ParseCompareOp(std::string_view text) {
    for (CompareOp op : {CompareOp::Equal, CompareOp::NotEqual, CompareOp::Less, CompareOp::LessEqual,
                         CompareOp::Greater, CompareOp::GreaterEqual, CompareOp::Contains})
        if (text == OpText(op)) return op;
    return std::nullopt;
}

// The 1.0 in the maximum makes the tolerance absolute for small numbers: 0.00005 equals 0. Above 1
// it grows with the size: 20000 and 20001 differ by 1, within 2.0001, and are equal.
bool NearlyEqual(double a, double b) {
    if (a == b) return true;  // also equal infinities
    return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool Compare(const Value& actual, CompareOp op, std::string_view expected) {
    // Handled before the kinds are told apart, so it works on a value of any kind. An empty
    // expected text is found in everything.
    if (op == CompareOp::Contains) return engine::ToText(actual).find(expected) != std::string::npos;

    if (std::holds_alternative<std::monostate>(actual)) return Equality(op, expected == "null", "null");
    if (auto* b = std::get_if<bool>(&actual)) {
        bool want;
        if (expected == "true" || expected == "1")
            want = true;
        else if (expected == "false" || expected == "0")
            want = false;
        else
            throw ScriptError("the value is a bool; expected true or false, not '" + std::string(expected) + "'");
        return Equality(op, *b == want, "a bool");
    }
    if (auto number = NumberOf(actual)) {
        auto want = engine::ParseDoubleInvariant(expected);
        if (!want) throw ScriptError("the value is a number; '" + std::string(expected) + "' is not");
        return Order(*number, op, *want);
    }
    if (auto* text = std::get_if<std::string>(&actual)) return Equality(op, *text == expected, "text");

    // Only vectors and colours get this far. Text that is not a well-formed list, such as "[1,
    // x]", raises no error but is compared exactly, without tolerance.
    if (auto list = ParseList(expected)) return Equality(op, ListEqual(NumbersOf(actual), *list), "a vector");
    return Equality(op, engine::ToText(actual) == expected, "a vector");
}

std::vector<double> NumbersOf(const Value& value) {
    if (auto number = NumberOf(value)) return {*number};
    if (auto* v = std::get_if<engine::Vector3>(&value)) return {v->x, v->y, v->z};
    if (auto* c = std::get_if<engine::Color>(&value)) return {c->r, c->g, c->b, c->a};
    return {};
}

nlohmann::ordered_json ToJson(const Value& value) {
    using Json = nlohmann::ordered_json;
    struct Visitor {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int i) const { return i; }
        Json operator()(float f) const { return FloatJson(f); }
        // JSON has no NaN or infinity, so they become null, as in FloatJson. Both branches name
        // Json to give the conditional a single type.
        Json operator()(double d) const { return std::isfinite(d) ? Json(d) : Json(nullptr); }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const engine::Vector3& v) const {
            return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
        }
        Json operator()(const engine::Color& c) const {
            return Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace citydrive
