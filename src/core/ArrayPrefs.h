#pragma once
// Arrays and booleans kept in the plain preference store.
//
// A boolean is the integer 1 or 0 under its key, so the same key also reads as an integer. An array is one text
// value: the Base64 of a kind byte (0 float, 1 integer, 5 3-vector) followed by its elements, every component a
// 4-byte little-endian value. A damaged array reads as empty, with an error line in the log.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace citydrive {

enum class ArrayKind : uint8_t { Float = 0, Int = 1, Vector3 = 5 };

struct ArrayPrefs {
    static void SetIntArray(std::string_view key, std::span<const int> values);
    static std::vector<int> GetIntArray(std::string_view key);
    static void SetFloatArray(std::string_view key, std::span<const float> values);
    static std::vector<float> GetFloatArray(std::string_view key);
    static void SetVector3Array(std::string_view key, std::span<const engine::Vector3> values);
    static std::vector<engine::Vector3> GetVector3Array(std::string_view key);

    static void SetBool(std::string_view key, bool value);
    // True only for the integer 1; an absent key gives `defaultValue`.
    static bool GetBool(std::string_view key, bool defaultValue = false);
};

}  // namespace citydrive
