/*
 * Pins down how float colours turn into bytes, hex text and HSV and back, and how colour
 * arithmetic treats values outside 0..1. Conversions to bytes clamp and round, while sums and
 * unclamped blends keep values above 1. Round trips are checked in both directions, so a change to
 * one converter usually needs a matching change to its partner.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "MathTestSupport.h"
#include "platform/math/Color.h"

namespace engine {
namespace {

TEST(MathColor, Color32RoundTripsEveryByteValue) {
    // The counter is an int because a byte would wrap from 255 to 0 and never end the loop. The
    // channels get different values, so swapped channels fail for nearly every input.
    for (int value = 0; value < 256; ++value) {
        auto byte = static_cast<std::uint8_t>(value);
        Color32 packed(byte, static_cast<std::uint8_t>(255 - value), byte, static_cast<std::uint8_t>(value / 2));
        Color color(packed);
        EXPECT_NEAR(color.r, value / 255.0f, 1e-6f);
        EXPECT_EQ(Color32(color), packed) << value;
    }
}

TEST(MathColor, Color32ConversionClampsAndRounds) {
    // Rounding goes to the nearest byte: 0.5 * 255 is 127.5 and gives 128, where truncation would
    // give 127. Out-of-range input clamps, and NaN becomes 0.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},           {1.0f, 255},
        {0.2f, 51},          {0.5f, 128},
        {-1.0f, 0},          {2.0f, 255},
        {0.4f / 255, 0},     {0.6f / 255, 1},
        {254.4f / 255, 254}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [value, byte] : cases) {
        Color32 c(Color(value, 0, 0, value));
        EXPECT_EQ(c.r, byte) << value;
        EXPECT_EQ(c.a, byte) << value;
    }
}

TEST(MathColor, HexParsesBothLengthsAndRoundTrips) {
    struct Case {
        const char* text;
        Color32 color;
        const char* canonical;
    };
    // Six digits imply an alpha of 255. Output is upper case with alpha included, whatever the
    // input looked like, so "#0a1B2c3D" (10, 27, 44, 61) returns as "#0A1B2C3D".
    const Case cases[] = {
        {"#FF8000", {255, 128, 0, 255}, "#FF8000FF"},
        {"#ff800080", {255, 128, 0, 128}, "#FF800080"},
        {"#000000", {0, 0, 0, 255}, "#000000FF"},
        {"#0a1B2c3D", {10, 27, 44, 61}, "#0A1B2C3D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> parsed = Color::FromHex(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(Color32(*parsed), c.color);
        EXPECT_EQ(parsed->ToHex(), c.canonical);
        EXPECT_EQ(Color::FromHex(parsed->ToHex()), parsed);
    }
    // Passing false leaves the alpha out: 0.2, 0.4 and 0.6 become 51, 102 and 153, which are 33,
    // 66 and 99 in hex.
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.5f).ToHex(false), "#336699");
}

TEST(MathColor, HexRejectsMalformedText) {
    // Several entries have an accepted length, so a length check alone is not enough. Signs and
    // spaces matter because general number parsers such as strtol would accept them.
    const char* bad[] = {"",        "#",       "#12345",  "#1234567", "#123456789", "FF8000",   "FF800080", "#GG0000",
                         "#12 456", "#-12345", "#+12345", "0x123456", "#FF8000 ",   " #FF8000", "FF80000",  "XFF8000"};
    for (const char* text : bad) EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
}

TEST(MathColor, HsvConversionsRoundTrip) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // Hue runs from 0 to 1 for a full turn. For (0.25, 0.5, 0.8) the largest channel is 0.8 and
    // the smallest is 0.8 * (1 - 0.5) = 0.4; the hue lies halfway between yellow and green, so red
    // is 0.6. Gray has no hue of its own and must report 0.
    const Case cases[] = {
        {0, 1, 1, Color::red()},         {1.0f / 3, 1, 1, Color::green()},
        {2.0f / 3, 1, 1, Color::blue()}, {1.0f / 6, 1, 1, {1, 1, 0}},
        {0.5f, 1, 1, Color::cyan()},     {5.0f / 6, 1, 1, Color::magenta()},
        {0, 0, 0.5f, Color::gray()},     {0.25f, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.s << ", " << c.v);
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb);
        // Starting outside the valid range makes an output that is never written fail the checks.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
    }
    // Hue wraps instead of clamping: 1 is red again, and -1/3 is the same as 2/3, blue.
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red());
    EXPECT_EQ(Color::HSVToRGB(-1.0f / 3, 1, 1), Color::blue());
}

TEST(MathColor, ArithmeticLerpAndGrayscale) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Going twice the way from clear to red doubles alpha as well as red; nothing is clamped until
    // conversion to bytes.
    EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color::red(), 2.0f), Color(2, 0, 0, 2));
    EXPECT_EQ(Color::red() * Color(0.5f, 1, 1, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color::green().grayscale(), 0.587f);
    // Byte blending rounds as well: half of 255 is 127.5 and becomes 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(128, 50, 5, 128));
}

}  // namespace
}  // namespace engine
