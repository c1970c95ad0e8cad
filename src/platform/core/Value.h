#pragma once
// A dynamically typed value for calls and fields by name (scripts, UI bindings, the inspector).
#include <optional>
#include <string>
#include <variant>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, double, std::string, Vector3, Color>;

enum class ValueKind { None, Bool, Int, Float, Double, Text, Vector3, Color };

ValueKind KindOf(const Value& v);
const char* KindName(ValueKind kind);

// Text of a value as scripts print it: numbers in invariant form, vectors as "[x, y, z]".
std::string ToText(const Value& v);

// Converts a value to the asked kind where that loses nothing that matters (int <-> float <-> double, bool from
// 0/1, numbers from text); nullopt when it cannot.
std::optional<Value> ConvertTo(const Value& v, ValueKind kind);

template <class T>
constexpr ValueKind KindFor() {
    if constexpr (std::is_same_v<T, bool>) return ValueKind::Bool;
    else if constexpr (std::is_same_v<T, int>) return ValueKind::Int;
    else if constexpr (std::is_same_v<T, float>) return ValueKind::Float;
    else if constexpr (std::is_same_v<T, double>) return ValueKind::Double;
    else if constexpr (std::is_same_v<T, std::string>) return ValueKind::Text;
    else if constexpr (std::is_same_v<T, Vector3>) return ValueKind::Vector3;
    else if constexpr (std::is_same_v<T, Color>) return ValueKind::Color;
    else return ValueKind::None;
}

}  // namespace engine
