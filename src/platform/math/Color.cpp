/*
 * Converts colours between float and byte channels, between RGB and HSV, and to and from hex text.
 * Everything that turns floats into bytes goes through ToByte, so ToHex gets its clamping and
 * rounding by first building a Color32. FromHex runs the other way, from digit pairs to bytes to
 * floats. The HSV pair treats hue as a fraction of a full turn, split into six sectors.
 */
#include "platform/math/Color.h"

#include <cmath>

#include "platform/math/MathFormat.h"

namespace engine {
namespace {

// The negated test also catches NaN, so the final cast only sees values strictly between 0 and 1.
// Adding 0.5 before truncation rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
    t = Mathf::Clamp01(t);
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // The subtraction is done in int, so a falling channel gives a negative difference instead
        // of wrapping: 200 to 100 at t = 0.25 is 175.
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a)};
}

Color Color::HSVToRGB(float h, float s, float v) {
    float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    int index = static_cast<int>(sector);
    // The fraction drives the one channel that ramps within a sector. Hue 0.25 with full s and v
    // gives sector 1.5, so q is 0.5 and the result is (0.5, 1, 0).
    float fraction = sector - static_cast<float>(index);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * fraction);
    float t = v * (1.0f - s * (1.0f - fraction));
    switch (index % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float max = Mathf::Max({rgb.r, rgb.g, rgb.b});
    float min = Mathf::Min({rgb.r, rgb.g, rgb.b});
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, so 0 is reported and the divisions by delta below are never reached with
    // zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (max == rgb.g) {
        sector = (rgb.b - rgb.r) / delta + 2.0f;
    } else {
        sector = (rgb.r - rgb.g) / delta + 4.0f;
    }
    // When red is largest the sector can be negative. Magenta gives -1, and wrapping -1/6 yields
    // 5/6.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // The length is odd here, so i + 2 stays in range. Six digits leave the preset alpha of 255 in
    // place.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

std::string Color::ToHex(bool includeAlpha) const {
    static constexpr char digits[] = "0123456789ABCDEF";
    Color32 c(*this);
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::string text = "#";
    for (int i = 0; i < (includeAlpha ? 4 : 3); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string Color::ToString() const {
    const float values[] = {r, g, b, a};
    return "RGBA" + detail::FormatTuple(values, 4);
}

}  // namespace engine
