/*
 * Names, prints and converts the dynamically typed value. ConvertTo hands back a value already of
 * the asked kind, and otherwise picks a route by target: numbers pass through a double that must
 * be finite, vectors and colours are read only from text, and text comes from ToText. A conversion
 * that does not fit gives nullopt instead of a nearby value, except that narrowing to float
 * rounds.
 */
#include "platform/core/Value.h"

#include <cmath>
#include <limits>

#include "platform/text/Format.h"

namespace engine {

// The cast works because ValueKind lists its kinds in the order of the variant's alternatives, so
// a new type must go into both at the same place.
ValueKind KindOf(const Value& v) { return ValueKind(v.index()); }

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return "nothing";
        case ValueKind::Bool: return "a bool";
        case ValueKind::Int: return "an int";
        case ValueKind::Float: return "a float";
        case ValueKind::Double: return "a double";
        case ValueKind::Text: return "text";
        case ValueKind::Vector3: return "a vector";
        case ValueKind::Color: return "a colour";
    }
    // Reached only by a number cast to ValueKind that matches no enumerator.
    return "nothing";
}

std::string ToText(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return ToInvariant(f); }
        std::string operator()(double d) const { return ToInvariant(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Vector3& p) const { return List({p.x, p.y, p.z}); }
        std::string operator()(const Color& c) const { return List({c.r, c.g, c.b, c.a}); }
        static std::string List(std::initializer_list<float> values) {
            std::string out = "[";
            for (float v : values) {
                // The text starts as "[", so a length above 1 means a number is already there and
                // needs a separator.
                if (out.size() > 1) out += ", ";
                out += ToInvariant(v);
            }
            out += ']';
            return out;
        }
    };
    return std::visit(Visitor{}, v);
}

namespace {
// Reads a bool as 1 or 0 and text through the parser; an empty value, a vector or a colour has no
// number.
std::optional<double> AnyNumber(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (auto* i = std::get_if<int>(&v)) return double(*i);
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* s = std::get_if<std::string>(&v)) return ParseDoubleInvariant(*s);
    return std::nullopt;
}

// A conversion never makes a non-number (NaN, infinity) out of a value of another kind.
std::optional<double> AsNumber(const Value& v) {
    // A NaN float asked for as a double ends here as nullopt, while asked for as a float it never
    // gets this far and is returned unchanged.
    std::optional<double> n = AnyNumber(v);
    if (n && !std::isfinite(*n)) return std::nullopt;
    return n;
}

// "[1, 2, 3]", "1 2 3" or "1,2,3".
std::optional<std::vector<float>> ParseList(std::string_view text) {
    std::string cleaned;
    // Brackets and commas turn into spaces, so "[1, 2]" becomes " 1  2 ". Neighbouring spaces
    // leave empty parts, which the loop skips. Where the brackets stand is not checked, and blank
    // text gives an empty list, so callers must test the size.
    for (char ch : text) cleaned += (ch == '[' || ch == ']' || ch == ',') ? ' ' : ch;
    std::vector<float> out;
    for (const std::string& part : Split(cleaned, ' ')) {
        if (part.empty()) continue;
        auto f = ParseFloatInvariant(part);
        if (!f || !std::isfinite(*f)) return std::nullopt;
        out.push_back(*f);
    }
    return out;
}
}  // namespace

std::optional<Value> ConvertTo(const Value& v, ValueKind kind) {
    if (KindOf(v) == kind) return v;
    switch (kind) {
        case ValueKind::None: return Value{};
        case ValueKind::Bool: {
            // The two words must match exactly; other text goes on to the number test, where 0 and
            // 1 pass and 0.5 does not.
            if (auto* s = std::get_if<std::string>(&v)) {
                if (*s == "true") return Value(true);
                if (*s == "false") return Value(false);
            }
            auto n = AsNumber(v);
            if (!n || (*n != 0 && *n != 1)) return std::nullopt;
            return Value(*n != 0);
        }
        case ValueKind::Int: {
            // Text goes to the integer parser first; what that refuses may still pass as a double
            // with no fraction.
            if (auto* s = std::get_if<std::string>(&v)) {
                if (auto i = ParseInt(*s)) return Value(*i);
            }
            auto n = AsNumber(v);
            // No silent truncation, and nothing outside what an int holds (converting that is undefined).
            if (!n || *n < double(std::numeric_limits<int>::min()) || *n > double(std::numeric_limits<int>::max()) ||
                *n != std::trunc(*n))
                return std::nullopt;
            return Value(int(*n));
        }
        case ValueKind::Float: {
            auto n = AsNumber(v);
            // Tested before the cast because a double such as 1e39 lies outside the float range.
            // Within it, digits a float cannot hold are rounded away.
            if (!n || std::fabs(*n) > double(std::numeric_limits<float>::max())) return std::nullopt;
            return Value(float(*n));
        }
        case ValueKind::Double: {
            auto n = AsNumber(v);
            return n ? std::optional<Value>(Value(*n)) : std::nullopt;
        }
        // Succeeds for every kind; an empty value becomes "null".
        case ValueKind::Text: return Value(ToText(v));
        case ValueKind::Vector3: {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return std::nullopt;
            auto list = ParseList(*s);
            if (!list || list->size() != 3) return std::nullopt;
            return Value(Vector3{(*list)[0], (*list)[1], (*list)[2]});
        }
        case ValueKind::Color: {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return std::nullopt;
            // Hex is tried before the list, so text that reads as a hex colour is never taken for
            // numbers.
            if (auto hex = Color::FromHex(*s)) return Value(*hex);
            auto list = ParseList(*s);
            if (!list || (list->size() != 3 && list->size() != 4)) return std::nullopt;
            // Three numbers leave alpha at 1: "0.5 0 0" is an opaque dark red. The numbers are not
            // clamped to 0 to 1 here.
            return Value(Color{(*list)[0], (*list)[1], (*list)[2], list->size() == 4 ? (*list)[3] : 1.0f});
        }
    }
    return std::nullopt;
}

}  // namespace engine
