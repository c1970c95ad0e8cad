/*
 * Checks number formatting, number parsing and the small string helpers, mostly through tables
 * whose failure message prints the input. FormatN and FormatFixed produce display text: they round
 * halves away from zero on the shortest decimal digits of the value and take separators from a
 * culture. ToInvariant produces text that the invariant parsers read back to the same bits.
 * Parsers report bad input through an empty optional, while FormatFixed logs a bad pattern and
 * still returns text.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "platform/core/Log.h"

namespace engine {
namespace {

// These are filled during static initialization, before any test runs, so ForLanguage cannot
// depend on set-up done by a test.
const CultureInfo kEnglish = CultureInfo::ForLanguage(SystemLanguage::English);
const CultureInfo kRussian = CultureInfo::ForLanguage(SystemLanguage::Russian);
const CultureInfo kGerman = CultureInfo::ForLanguage(SystemLanguage::German);
// Built by hand, because an apostrophe is not among the group separators that the language table
// may use. It shows that FormatN takes the separator from the culture it is given.
const CultureInfo kApostrophe{"de-CH", "'", "."};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounding works on the shortest decimal text that identifies the value, not on its exact binary
// value. The double written 1.005 is stored slightly below that, so exact rounding to two places
// would give 1.00, while rounding the digits 1.005 gives the expected 1.01.
TEST(TextFormatN, GroupsRoundsAndUsesTheCulture) {
    struct Case {
        double value;
        int decimals;
        const CultureInfo* culture;
        const char* expected;
    };
    // Grouping follows rounding: 999.95 with one decimal becomes 1000.0 first and only then gains
    // its separator. A negative value that rounds to zero loses its sign, so -0.4 gives 0 while
    // -0.5 gives -1. A negative decimal count acts as 0, and NaN and the infinities keep the same
    // words in the Russian culture.
    const Case cases[] = {
        {12500, 0, &kEnglish, "12,500"},
        {12500, 0, &kRussian, "12 500"},
        {12500, 0, &kGerman, "12.500"},
        {1234.56, 1, &kEnglish, "1,234.6"},
        {1234.56, 1, &kRussian, "1 234,6"},
        {1234567.891, 2, &kApostrophe, "1'234'567.89"},
        {100, 0, &kEnglish, "100"},
        {1000, 0, &kEnglish, "1,000"},
        {999.95, 1, &kEnglish, "1,000.0"},
        {999999.5, 0, &kEnglish, "1,000,000"},
        {-1234.5, 0, &kEnglish, "-1,235"},
        {0.5, 0, &kEnglish, "1"},
        {1.5, 0, &kEnglish, "2"},
        {2.5, 0, &kEnglish, "3"},
        {-2.5, 0, &kEnglish, "-3"},
        {2.25, 1, &kEnglish, "2.3"},
        {-2.25, 1, &kEnglish, "-2.3"},
        {2.675, 2, &kEnglish, "2.68"},  // the nearest double is 2.67499999999999982236431605997495353221893310546875
        {1.005, 2, &kEnglish, "1.01"},
        {9.995, 2, &kEnglish, "10.00"},
        {0.0006, 3, &kEnglish, "0.001"},
        {0.000001, 2, &kEnglish, "0.00"},
        {0.1 + 0.2, 2, &kEnglish, "0.30"},
        {3, 2, &kEnglish, "3.00"},
        {-0.4, 0, &kEnglish, "0"},
        {-0.04, 1, &kEnglish, "0.0"},
        {-0.0, 2, &kEnglish, "0.00"},
        {-0.5, 0, &kEnglish, "-1"},
        {1e21, 0, &kEnglish, "1,000,000,000,000,000,000,000"},
        {1.5, -3, &kEnglish, "2"},
        {kNaN, 2, &kEnglish, "NaN"},
        {kInf, 0, &kEnglish, "Infinity"},
        {-kInf, 0, &kRussian, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatN(c.value, c.decimals, *c.culture), c.expected) << c.value << " N" << c.decimals;
}

TEST(TextFormatN, FloatsRoundOnTheirOwnDigits) {
    // 1.15f is 1.14999997615814208984375 and 0.45f is 0.449999988079071044921875: the player saw "1.15".
    EXPECT_EQ(FormatN(1.15f, 1, kEnglish), "1.2");
    EXPECT_EQ(FormatN1(0.45f, kEnglish), "0.5");
    // The cast picks the double overload, which sees digits beginning 1.1499999 and rounds down to
    // 1.1. The float overload must therefore not widen its argument before taking the digits.
    EXPECT_EQ(FormatN(double(1.15f), 1, kEnglish), "1.1");
    EXPECT_EQ(FormatN0(12500.4f, kRussian), "12 500");
}

// Integers must not pass through double, which has 53 bits of precision: 9007199254740993 is 2^53
// + 1 and would come out ending in 992.
TEST(TextFormatN, IntegersAreExactAtEveryMagnitude) {
    EXPECT_EQ(FormatN0(0, kEnglish), "0");
    EXPECT_EQ(FormatN0(-1234567, kEnglish), "-1,234,567");
    // The smallest long long has no positive counterpart in its own type, so plain negation would
    // overflow before the digits are written.
    EXPECT_EQ(FormatN0(std::numeric_limits<long long>::min(), kEnglish), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatN0(std::numeric_limits<unsigned long long>::max(), kRussian), "18 446 744 073 709 551 615");
    EXPECT_EQ(FormatN0(9007199254740993LL, kEnglish), "9,007,199,254,740,993");  // not representable as double
    // An integer has nothing to round, so the requested decimals are filled with zeros.
    EXPECT_EQ(FormatN(5, 2, kGerman), "5,00");
    EXPECT_EQ(FormatN1(-7, kEnglish), "-7.0");
    EXPECT_EQ(FormatN0(1234.5, kEnglish), "1,235");
}

// Captures the log so that tests can count the errors FormatFixed reports. The echo flag is
// global, so TearDown turns it back on for the tests that follow.
class TextFormatFixed : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEcho(false); }
    void TearDown() override { Debug::SetEcho(true); }
    LogCapture log;
};

// Zeros before the point set a minimum number of integer digits: 5 with "00" gives 05, but 1234
// with "000" keeps all four. Zeros after the point set the exact number of decimals. The sign is
// not counted in the padding, so -5 gives -05, and digits are never grouped.
TEST_F(TextFormatFixed, PadsIntegerDigitsAndFixesDecimals) {
    struct Case {
        double value;
        const char* pattern;
        const CultureInfo* culture;
        const char* expected;
    };
    // Padding follows rounding, so 99.5 with "00" becomes 100 and not 99. As in FormatN, a result
    // of zero carries no minus sign.
    const Case cases[] = {
        {5, "00", &kEnglish, "05"},
        {-5, "00", &kEnglish, "-05"},
        {7, "000", &kEnglish, "007"},
        {1234, "000", &kEnglish, "1234"},
        {1234567, "0", &kEnglish, "1234567"},
        {99.5, "00", &kEnglish, "100"},
        {2.5, "0", &kEnglish, "3"},
        {-2.5, "0", &kEnglish, "-3"},
        {0.4, "0", &kEnglish, "0"},
        {-0.4, "0", &kEnglish, "0"},
        {2.25, "0.0", &kEnglish, "2.3"},
        {2.25, "0.0", &kRussian, "2,3"},
        {3, "0.0", &kEnglish, "3.0"},
        {0.95, "0.0", &kEnglish, "1.0"},
        {1.005, "0.00", &kEnglish, "1.01"},
        {-0.001, "0.00", &kEnglish, "0.00"},
        {0.05, "00.000", &kEnglish, "00.050"},
        {kNaN, "0.0", &kEnglish, "NaN"},
        {-kInf, "00", &kEnglish, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.pattern, *c.culture), c.expected) << c.value << " \"" << c.pattern << '"';
    // These calls take the float and integer paths. The 12-digit value does not fit in 32 bits, so
    // it also shows that wide integers are not cut.
    EXPECT_EQ(FormatFixed(0.45f, "0.0", kEnglish), "0.5");
    EXPECT_EQ(FormatFixed(5, "00", kEnglish), "05");
    EXPECT_EQ(FormatFixed(-3, "0.00", kRussian), "-3,00");
    EXPECT_EQ(FormatFixed(123456789012LL, "0", kEnglish), "123456789012");
    // None of the patterns above, nor NaN or infinity, may be reported as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A valid pattern is one or more zeros, optionally followed by one point and one or more zeros.
// Anything else gives the unrounded value with the culture's decimal separator, so 2.5 becomes 2,5
// in Russian.
TEST_F(TextFormatFixed, OtherPatternsAreLoggedAndFallBackToPlainText) {
    // "0." and ".0" lack zeros on one side of the point, "0.0.0" has a second point, and " 0" and
    // "00 " show that spaces are not trimmed.
    const char* rejected[] = {"", "#.##", "0.", ".0", "0,0", "N2", "0.0.0", "0#", " 0", "00 "};
    for (const char* pattern : rejected) {
        // Cleared on each pass so that the count of 1 belongs to this pattern alone.
        log.Clear();
        EXPECT_EQ(FormatFixed(2.5, pattern, kRussian), "2,5") << '"' << pattern << '"';
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << '"' << pattern << '"';
        EXPECT_TRUE(log.Contains(std::string("\"") + pattern + "\""));
    }
    log.Clear();
    // A null pattern is rejected like any other, and the fallback switches to exponent form for
    // large values just as ToInvariant does.
    EXPECT_EQ(FormatFixed(1e20, nullptr, kEnglish), "1E+20");
    EXPECT_EQ(FormatFixed(42, "x", kEnglish), "42");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Plain digits are used from 1e-5 up to, but not including, 1e15, and exponent form outside that
// range: 1e14 is written out while 1e15 becomes 1E+15, and 0.00001234 stays while 0.000001 becomes
// 1E-06. The exponent has a sign and at least two digits. Negative zero keeps its sign here,
// unlike in FormatN, because the text must read back to the same bits.
TEST(TextInvariant, ShortestTextInFixedOrExponentForm) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {3, "3"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "-0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e14, "100000000000000"},
        {123456789012345.6, "123456789012345.6"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {-1.5e20, "-1.5E+20"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001234, "0.00001234"},
        {0.000001, "1E-06"},
        {1.5e-7, "1.5E-07"},
        {1e-300, "1E-300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToInvariant(c.value), c.expected);

    // A float needs only enough digits to tell it from other floats. Widened to double first, 0.1f
    // would print as 0.10000000149011612.
    EXPECT_EQ(ToInvariant(0.1f), "0.1");
    EXPECT_EQ(ToInvariant(16777216.0f), "16777216");
    EXPECT_EQ(ToInvariant(std::numeric_limits<float>::max()), "3.4028235E+38");
    EXPECT_EQ(ToInvariant(std::numeric_limits<float>::denorm_min()), "1E-45");
    EXPECT_EQ(ToInvariant(-std::numeric_limits<float>::infinity()), "-Infinity");
    // Integers are written in full, with no exponent even at 19 digits.
    EXPECT_EQ(ToInvariant(-42), "-42");
    EXPECT_EQ(ToInvariant(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

// Every bit pattern must survive text and back: values, signs of zero, subnormals.
TEST(TextInvariant, RoundTripsArbitraryBitPatterns) {
    // The fixed seed makes a failing pattern come up again on the next run. Raw bits spread the
    // values over the whole exponent range, which evenly spread numbers would not.
    std::mt19937_64 bits(20240611);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(uint32_t(bits()));
        std::optional<double> readD = ParseDoubleInvariant(ToInvariant(d));
        std::optional<float> readF = ParseFloatInvariant(ToInvariant(f));
        ASSERT_TRUE(readD) << ToInvariant(d);
        ASSERT_TRUE(readF) << ToInvariant(f);
        // The text NaN carries neither sign nor payload, so only being NaN is checked. Other
        // values are compared as bits, because == would accept 0 in place of -0.
        if (std::isnan(d))
            EXPECT_TRUE(std::isnan(*readD));
        else
            ASSERT_EQ(std::bit_cast<uint64_t>(*readD), std::bit_cast<uint64_t>(d)) << ToInvariant(d);
        if (std::isnan(f))
            EXPECT_TRUE(std::isnan(*readF));
        else
            ASSERT_EQ(std::bit_cast<uint32_t>(*readF), std::bit_cast<uint32_t>(f)) << ToInvariant(f);
    }
}

TEST(TextParse, DoubleAcceptsPointExponentsAndNamedValues) {
    struct Case {
        const char* text;
        double expected;
    };
    // Space around the number is skipped, digits may be absent on one side of the point, and the
    // named values ignore case.
    const Case cases[] = {
        {"0.1", 0.1}, {"+2.5", 2.5}, {"-2.5", -2.5}, {"1E+20", 1e20}, {"1e20", 1e20}, {"1e-5", 1e-5},
        {" 3 ", 3}, {"\t-7.25\n", -7.25}, {".5", 0.5}, {"5.", 5}, {"007", 7}, {"-0", -0.0},
        {"Infinity", kInf}, {"-Infinity", -kInf}, {"+infinity", kInf},
        {"5E-324", std::numeric_limits<double>::denorm_min()},
    };
    for (const Case& c : cases) {
        std::optional<double> parsed = ParseDoubleInvariant(c.text);
        ASSERT_TRUE(parsed) << '"' << c.text << '"';
        EXPECT_EQ(*parsed, c.expected) << '"' << c.text << '"';
        // -0.0 == 0.0 is true, so the sign needs its own check.
        EXPECT_EQ(std::signbit(*parsed), std::signbit(c.expected)) << '"' << c.text << '"';
    }
    // NaN is not equal to itself and so cannot be a row of the table.
    ASSERT_TRUE(ParseDoubleInvariant("NaN"));
    EXPECT_TRUE(std::isnan(*ParseDoubleInvariant("NaN")));
    EXPECT_TRUE(std::isnan(*ParseDoubleInvariant("nan")));
}

// The whole text must be a decimal number or one of the full names. The C function strtod would
// accept "0x10", "inf" and "nan(1)", so its rules are too loose here. Values out of range are
// refused too: 1e400 does not become infinity, nor 1e-400 zero.
TEST(TextParse, FloatingRejectsJunkCommasAndOutOfRange) {
    const char* rejected[] = {"", " ", "1,5", "1.2.3", "abc", "1e", "+-1", "--1", "- 1", "0x10", "inf", "-inf",
                              "nan(1)", "NaNa", "1e400", "-1e400", "1e-400", "1 2", "+", "-", ".", "e5", "1.5f",
                              "1_000"};
    for (const char* text : rejected) {
        EXPECT_FALSE(ParseDoubleInvariant(text)) << '"' << text << '"';
        EXPECT_FALSE(ParseFloatInvariant(text)) << '"' << text << '"';
    }
    // Range is judged by the target type: 1e39 is above the largest float, about 3.4e38, but fits
    // easily in a double.
    EXPECT_FALSE(ParseFloatInvariant("1e39"));
    EXPECT_FALSE(ParseFloatInvariant("1e-50"));
    EXPECT_EQ(ParseDoubleInvariant("1e39"), 1e39);
}

TEST(TextParse, FloatIsRoundedOnceFromTheText) {
    EXPECT_EQ(ParseFloatInvariant("0.1"), 0.1f);
    EXPECT_EQ(ParseFloatInvariant("3.4028235E+38"), std::numeric_limits<float>::max());
    // Just above the halfway point between 1 and the next float: through double it would land exactly on the
    // halfway point and round to even, giving 1.
    EXPECT_EQ(ParseFloatInvariant("1.0000000596046447753906251"), std::nextafter(1.0f, 2.0f));
}

// Overflow gives an empty result instead of wrapping or clamping: 2147483647 is read and
// 2147483648 is not. One sign is allowed, space is accepted only around the number, and anything
// left over after the digits rejects the whole text.
TEST(TextParse, IntIsThirtyTwoBitAndStrict) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"007", 7},
        {" 7 ", 7},
        {"\t-3\n", -3},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12a", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        {"-+1", std::nullopt},
        {"++1", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1 2", std::nullopt},
        {"0x1F", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, CaseTrimSplitReplaceJoin) {
    // The last two bytes are one UTF-8 letter outside ASCII. They must pass through unchanged,
    // since altering a single byte would corrupt the character.
    EXPECT_EQ(ToLowerAscii("MiXeD 123 \xC3\x84"), "mixed 123 \xC3\x84");
    // '@' and '[' sit directly before 'A' and after 'Z', so they catch a range check that is off
    // by one.
    EXPECT_EQ(ToUpperAscii("mixed z@[ \xC3\xA4"), "MIXED Z@[ \xC3\xA4");
    EXPECT_TRUE(EqualsIgnoreCaseAscii("Russian", "rUSSIAN"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("Russian", "Russia"));
    // These two differ only in bit 0x20, just as upper and lower case letters do, so a comparison
    // that merely masks that bit would call them equal.
    EXPECT_FALSE(EqualsIgnoreCaseAscii("@", "`"));

    EXPECT_EQ(Trim(" \t\r\n\v\fa b\t "), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("x"), "x");

    using Fields = std::vector<std::string>;
    // There is always one more field than there are separators, and empty fields are kept. That is
    // why an empty text gives one empty field, and why Join can rebuild the input exactly.
    EXPECT_EQ(Split("a,,b,", ','), (Fields{"a", "", "b", ""}));
    EXPECT_EQ(Split(",", ','), (Fields{"", ""}));
    EXPECT_EQ(Split("", ','), (Fields{""}));
    EXPECT_EQ(Split("no separator", ','), (Fields{"no separator"}));

    // Inserted text is not searched again, or replacing "a" with "aa" would never end. Matches are
    // taken from the left without overlap, so "aaaa" holds two of "aa".
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Replace("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(Replace("a.b.c", ".", ""), "abc");
    // An empty search text would match at every position, so it leaves the input as it is.
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abc", "abcd", "x"), "abc");

    EXPECT_EQ(Join(Fields{"a", "", "b"}, ", "), "a, , b");
    EXPECT_EQ(Join(Fields{}, ","), "");
    EXPECT_EQ(Join(Split("x:y::z", ':'), ":"), "x:y::z");
}

}  // namespace
}  // namespace engine
