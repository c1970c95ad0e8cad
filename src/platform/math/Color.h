/*
 * Defines two RGBA value types, one with float channels for arithmetic and one with byte channels
 * that compares exactly. The float operators work on all four channels and never clamp, so results
 * may leave 0..1 until they are converted to bytes. Conversions between the two are explicit
 * because going to bytes loses precision.
 */
#pragma once
// Linear float colour (components nominally 0..1) and its packed 8-bit form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Mathf.h"

namespace engine {

// Declared early because a Color constructor takes it by reference before its definition appears.
struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Gives transparent black, the same as clear(), while the constructor below defaults to
    // opaque.
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Each byte divided by 255.
    explicit Color(const Color32& c);

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Perceptual luminance of the rgb part.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out, and the result can exceed 1 for overbright colours.
    constexpr float maxColorComponent() const { return Mathf::Max({r, g, b}); }

    // Alpha is summed too, so adding two opaque colours gives an alpha of 2.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Componentwise tint.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha as well: halving an opaque colour also makes its alpha 0.5. To dim only the rgb
    // part, restore alpha afterwards.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(float s) { return *this = *this * s; }
    constexpr Color& operator/=(float s) { return *this = *this / s; }
    // Compares squared distance across all four channels, so colours closer than about 1e-5 are
    // equal. One byte step is about 0.0039, so neighbouring byte values still differ. A NaN
    // channel makes a colour unequal even to itself.
    constexpr bool operator==(const Color& o) const {
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // A t outside 0..1 extrapolates: a channel going from 0.2 to 0.6 reaches 1.0 at t = 2.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }

    // Hue, saturation and value all in [0, 1]; hue wraps. Alpha is 1.
    static Color HSVToRGB(float h, float s, float v);
    // Alpha is not returned, so a caller going back through HSVToRGB must carry it separately.
    // Value is the largest channel and exceeds 1 for overbright input.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    // "#RRGGBB" or "#RRGGBBAA", hex digits in either case; nothing for anything else.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBBAA" in upper case (or "#RRGGBB"), through Color32 rounding.
    std::string ToHex(bool includeAlpha = true) const;
    // Prints the raw floats, so out-of-range channels stay visible, unlike in ToHex.
    std::string ToString() const;
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
    // Clamps to [0, 1] and rounds to the nearest byte; NaN becomes 0.
    explicit Color32(const Color& c);

    // Exact byte comparison, with no tolerance as in Color.
    constexpr bool operator==(const Color32&) const = default;

    // Clamps t and rounds each channel, alpha included, to the nearest byte.
    static Color32 Lerp(const Color32& x, const Color32& y, float t);
};

}  // namespace engine
