/*
 * Turns numbers into text and back independently of the C locale, and holds a few ASCII string
 * helpers. A finite floating value is formatted in three steps: ShortestDecimal gets the fewest
 * digits that read back as the same value, RoundDecimal rounds those digits as text, and Compose
 * adds padding, separators and sign. Integers go straight to Compose with a fraction of zeros. The
 * invariant functions take no culture and write the shortest digits directly, so the parsers can
 * read them back. Float and double go through the templates as their own types, because widening a
 * float first would bring in extra digits.
 */
#include "platform/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace engine {
namespace {

// FormatN clamps larger requests to this limit, while a fixed pattern asking for more is rejected.
constexpr int kMaxDecimals = 99;

// value = 0.digits x 10^pointPos, so "12345" with pointPos 2 is 12.345. Zero is "0" with pointPos 1.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 1;
};

// Needs a finite value. For 1234.5 the text is "1.2345e+03", which gives digits "12345", exponent
// 3 and pointPos 4. Zero keeps its sign in `negative`.
template <typename T>
Decimal ShortestDecimal(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)ec;  // 64 characters hold any float or double in scientific notation.
    std::string_view text(buffer, size_t(end - buffer));

    Decimal d;
    if (text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    std::string_view exponent = text.substr(e + 1);
    // from_chars accepts a leading minus but not a plus.
    if (exponent.front() == '+') exponent.remove_prefix(1);
    int exp = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
    d.pointPos = d.digits == "0" ? 1 : exp + 1;
    return d;
}

struct FixedParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// Rounds half away from zero at `decimals` places: on the decimal digits that is "round up when the first
// dropped digit is 5 or more", the sign being separate.
FixedParts RoundDecimal(const Decimal& d, int decimals) {
    // Positions outside the stored digits read as '0'. That supplies the trailing zeros of 1e20
    // and the zeros after the point in 0.001, whose single digit has pointPos -2.
    auto digitAt = [&](int pos) { return pos >= 0 && pos < int(d.digits.size()) ? d.digits[size_t(pos)] : '0'; };

    std::string all;
    if (d.pointPos > 0) {
        for (int pos = 0; pos < d.pointPos; ++pos) all += digitAt(pos);
    } else {
        all = "0";
    }
    for (int i = 0; i < decimals; ++i) all += digitAt(d.pointPos + i);

    // The carry runs left through the nines: 9.996 at two places keeps "999", drops the 6, turns
    // to "000" and gains a leading 1, so "1000" splits into 10 and 00. Since the shortest digits
    // are rounded, 1.005 at two places gives 1.01, even though the stored binary value lies
    // slightly below the half.
    if (digitAt(d.pointPos + decimals) >= '5') {
        size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        if (i == 0)
            all.insert(all.begin(), '1');
        else
            ++all[i - 1];
    }

    FixedParts parts;
    // A result of only zeros loses its sign, so -0.004 at two places gives 0.00.
    parts.negative = d.negative && all.find_first_not_of('0') != std::string::npos;
    parts.integer = all.substr(0, all.size() - size_t(decimals));
    parts.fraction = all.substr(all.size() - size_t(decimals));
    return parts;
}

std::string Compose(const FixedParts& parts, size_t minIntegerDigits, bool group, const CultureInfo& culture) {
    std::string integer = parts.integer;
    // Pads only: with three digits asked for, 7 becomes 007, while 1234 stays whole.
    if (integer.size() < minIntegerDigits) integer.insert(0, minIntegerDigits - integer.size(), '0');

    std::string out = parts.negative ? "-" : "";
    if (group) {
        for (size_t i = 0; i < integer.size(); ++i) {
            // A separator goes wherever the digits still to come form whole groups of three: in
            // 1234567 that is before the 2 and before the 5. The test on i keeps one from leading
            // the number.
            if (i > 0 && (integer.size() - i) % 3 == 0) out += culture.groupSeparator;
            out += integer[i];
        }
    } else {
        out += integer;
    }
    if (!parts.fraction.empty()) out += culture.decimalSeparator + parts.fraction;
    return out;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string UnsignedDigits(unsigned long long magnitude) {
    // The largest 64-bit value has 20 digits.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    (void)ec;
    return std::string(buffer, end);
}

template <typename T>
std::string FormatFloatingN(T value, int decimals, const CultureInfo& culture) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    return Compose(RoundDecimal(ShortestDecimal(value), decimals), 1, true, culture);
}

struct FixedPattern {
    size_t integerDigits = 0;
    int decimals = 0;
};

// Accepts only zeros with an optional point that has at least one zero on each side. "00.000"
// gives 2 integer digits and 3 decimals, while "0.", ".0" and "#" give nullopt. A second point
// ends up in the fraction and fails the zero test there.
std::optional<FixedPattern> ParsePattern(std::string_view pattern) {
    size_t point = pattern.find('.');
    std::string_view integer = pattern.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    auto allZeros = [](std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; };
    if (integer.empty() || !allZeros(integer)) return std::nullopt;
    if (point != std::string_view::npos && (fraction.empty() || !allZeros(fraction))) return std::nullopt;
    if (fraction.size() > size_t(kMaxDecimals)) return std::nullopt;
    return FixedPattern{integer.size(), int(fraction.size())};
}

// Validates the pattern, logging the ones it cannot format.
std::optional<FixedPattern> CheckPattern(const char* pattern) {
    if (!pattern) {
        Debug::LogError("FormatFixed: no pattern given");
        return std::nullopt;
    }
    std::optional<FixedPattern> parsed = ParsePattern(pattern);
    if (!parsed) Debug::LogError("FormatFixed: unsupported pattern \"" + std::string(pattern) + "\"");
    return parsed;
}

// Invariant text has at most one point, so replacing the first is enough; whole numbers and
// "Infinity" pass through unchanged.
std::string WithCultureDecimal(std::string invariant, const CultureInfo& culture) {
    size_t point = invariant.find('.');
    if (point != std::string::npos) invariant.replace(point, 1, culture.decimalSeparator);
    return invariant;
}

template <typename T>
std::string FormatFloatingFixed(T value, const char* pattern, const CultureInfo& culture) {
    std::optional<FixedPattern> parsed = CheckPattern(pattern);
    // A pattern that cannot be used still shows the value, in its shortest form with the culture's
    // decimal separator.
    if (!parsed) return WithCultureDecimal(ToInvariant(value), culture);
    if (!std::isfinite(value)) return NonFinite(value);
    return Compose(RoundDecimal(ShortestDecimal(value), parsed->decimals), parsed->integerDigits, false, culture);
}

template <typename T>
std::string FloatingToInvariant(T value) {
    if (!std::isfinite(value)) return NonFinite(value);
    Decimal d = ShortestDecimal(value);
    const std::string& digits = d.digits;
    const int count = int(digits.size());
    const int exponent = d.pointPos - 1;

    // Negative zero comes out as "-0" here, whereas RoundDecimal drops that sign.
    std::string out = d.negative ? "-" : "";
    // Plain notation covers magnitudes from 0.00001 up to, but not including, 1E+15; the rest take
    // the exponent form below.
    if (exponent >= -5 && exponent < 15) {
        // The point falls before, after or inside the digits. 0.05 has pointPos -1 and gains one
        // zero after "0."; 1200 is "12" with pointPos 4 and gains two zeros; 12.5 is "125" with
        // pointPos 2 and is split.
        if (d.pointPos <= 0)
            out += "0." + std::string(size_t(-d.pointPos), '0') + digits;
        else if (d.pointPos >= count)
            out += digits + std::string(size_t(d.pointPos - count), '0');
        else
            out += digits.substr(0, size_t(d.pointPos)) + "." + digits.substr(size_t(d.pointPos));
        return out;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    std::string exponentDigits = UnsignedDigits(unsigned(std::abs(exponent)));
    // The exponent has at least two digits, as in 1.5E-07, and three when needed, as in 1E+100.
    if (exponentDigits.size() < 2) out += '0';
    return out + exponentDigits;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole trimmed text has to be a number: leftovers, as in "1.5x", and values outside the range
// of T give nullopt. The sign is taken off by hand because from_chars refuses a leading plus.
template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Rejects blank text and a lone sign, and makes the text.front() further down valid.
    if (text.empty()) return std::nullopt;
    if (EqualsIgnoreCaseAscii(text, "nan")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsIgnoreCaseAscii(text, "infinity"))
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    // from_chars would also take "inf", "nan(...)" and a second sign; only digits or a point may start here.
    if (!IsDigit(text.front()) && text.front() != '.') return std::nullopt;

    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Negating after the parse turns "-0" into negative zero, so that sign survives a trip through
    // ToInvariant.
    return negative ? -value : value;
}

}  // namespace

namespace detail {

// An integer has nothing to round, so its fraction is just zeros: 1234 with two decimals gives
// 1,234.00 in the English culture. Sign and magnitude come separately, and zero never shows a
// minus.
std::string FormatIntegerN(bool negative, unsigned long long magnitude, int decimals, const CultureInfo& culture) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    FixedParts parts{negative && magnitude != 0, UnsignedDigits(magnitude), std::string(size_t(decimals), '0')};
    return Compose(parts, 1, true, culture);
}

std::string FormatIntegerFixed(bool negative, unsigned long long magnitude, const char* pattern,
                               const CultureInfo& culture) {
    std::optional<FixedPattern> parsed = CheckPattern(pattern);
    // Integer text has no decimal point, so this fallback needs no culture.
    if (!parsed) return IntegerToInvariant(negative, magnitude);
    FixedParts parts{negative && magnitude != 0, UnsignedDigits(magnitude), std::string(size_t(parsed->decimals), '0')};
    return Compose(parts, parsed->integerDigits, false, culture);
}

std::string IntegerToInvariant(bool negative, unsigned long long magnitude) {
    std::string out = negative && magnitude != 0 ? "-" : "";
    out += UnsignedDigits(magnitude);
    return out;
}

}  // namespace detail

std::string FormatN(double value, int decimals, const CultureInfo& culture) {
    return FormatFloatingN(value, decimals, culture);
}

std::string FormatN(float value, int decimals, const CultureInfo& culture) {
    return FormatFloatingN(value, decimals, culture);
}

std::string FormatFixed(double value, const char* pattern, const CultureInfo& culture) {
    return FormatFloatingFixed(value, pattern, culture);
}

std::string FormatFixed(float value, const char* pattern, const CultureInfo& culture) {
    return FormatFloatingFixed(value, pattern, culture);
}

std::string ToInvariant(double value) { return FloatingToInvariant(value); }
std::string ToInvariant(float value) { return FloatingToInvariant(value); }

std::optional<double> ParseDoubleInvariant(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloatInvariant(std::string_view text) { return ParseFloating<float>(text); }

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus itself, so without this check "+-5" would parse as -5.
        if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits fails, as does a number that does not fit an int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Changes only the bytes A to Z, so the bytes of UTF-8 characters beyond ASCII pass through
// untouched.
std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// The result is a view into the caller's characters, so it is valid only as long as they are.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Gives at least one field, and empty fields are kept: empty text yields one empty string, and
// "a,,b," split at commas yields "a", "", "b" and "".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t next = text.find(separator, start);
        // For the last field next is npos, and substr cuts the oversized length at the end of the
        // text.
        fields.emplace_back(text.substr(start, next - start));
        if (next == std::string_view::npos) return fields;
        start = next + 1;
    }
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would match at every position without moving forward, and the loop would
    // never end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    // The search goes on after the match in the source text, so inserted text is not searched
    // again: replacing "aa" with "b" in "aaa" gives "ba".
    for (size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        out += text.substr(start, found - start);
        out += to;
    }
    out += text.substr(start);
    return out;
}

// Undoes Split when given the same separator, since empty parts keep their separators.
std::string Join(std::span<const std::string> parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace engine
