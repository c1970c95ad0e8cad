/*
 * Joins floats into a parenthesised, comma-separated list.
 */
#include "platform/math/MathFormat.h"

#include <charconv>

namespace engine::detail {

std::string FormatTuple(const float* values, int count) {
    std::string text = "(";
    // The shortest form of any float fits well within 32 characters, so to_chars cannot run out of
    // room.
    char buffer[32];
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), values[i]);
        text.append(buffer, result.ptr);
    }
    text += ')';
    return text;
}

}  // namespace engine::detail
