#pragma once
// Number and text formatting that never consults the C or C++ locale.
//
// Player-facing numbers (FormatN, FormatFixed) follow a CultureInfo. They round the number as it reads: the
// digits are those of the shortest text that reads back to the value, rounded half away from zero, so 2.675
// with two decimals is "2.68" although the nearest double lies just below 2.675. A float keeps its own shortest
// digits (1.15f with one decimal is "1.2"); promoting it to double first would give "1.1".
//
// Invariant text (ToInvariant, Parse*) is for data: files, preferences, the network. ToInvariant writes the
// shortest text that reads back to the same value, in fixed notation for decimal exponents -5 to 14 and otherwise
// as "1.5E+20" / "1E-07" (capital E, signed exponent of at least two digits). Non-finite values are "NaN",
// "Infinity" and "-Infinity", negative zero is "-0".
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/text/Culture.h"

namespace engine {

// Integers format exactly, at any magnitude.
template <typename T>
concept FormattableInteger = std::integral<T> && !std::same_as<T, bool>;
template <typename T>
concept FormattableNumber = FormattableInteger<T> || std::same_as<T, float> || std::same_as<T, double>;

namespace detail {
std::string FormatIntegerN(bool negative, unsigned long long magnitude, int decimals, const CultureInfo& culture);
std::string FormatIntegerFixed(bool negative, unsigned long long magnitude, const char* pattern,
                               const CultureInfo& culture);
std::string IntegerToInvariant(bool negative, unsigned long long magnitude);

template <FormattableInteger T>
constexpr bool IsNegative(T value) {
    if constexpr (std::is_signed_v<T>) return value < 0;
    return false;
}
template <FormattableInteger T>
constexpr unsigned long long Magnitude(T value) {
    // Through unsigned arithmetic so the most negative value has a magnitude too.
    auto asUnsigned = static_cast<unsigned long long>(value);
    return IsNegative(value) ? 0ull - asUnsigned : asUnsigned;
}
}  // namespace detail

// The "N" format: `decimals` decimals (0 to 99; outside that range it is clamped), groups of three digits,
// a leading "-" only when the rounded number is not zero. 12500 -> "12,500" (English), "12 500" (Russian).
std::string FormatN(double value, int decimals, const CultureInfo& culture = CultureInfo::Current());
std::string FormatN(float value, int decimals, const CultureInfo& culture = CultureInfo::Current());
template <FormattableInteger T>
std::string FormatN(T value, int decimals, const CultureInfo& culture = CultureInfo::Current()) {
    return detail::FormatIntegerN(detail::IsNegative(value), detail::Magnitude(value), decimals, culture);
}

template <FormattableNumber T>
std::string FormatN0(T value, const CultureInfo& culture = CultureInfo::Current()) {
    return FormatN(value, 0, culture);
}
template <FormattableNumber T>
std::string FormatN1(T value, const CultureInfo& culture = CultureInfo::Current()) {
    return FormatN(value, 1, culture);
}

// Custom patterns of one or more '0', optionally followed by '.' and one or more '0': at least as many integer
// digits as zeros before the point (padded with leading zeros), exactly as many decimals as zeros after it,
// no group separators. "00" of 5 -> "05", "0.0" of 2.25 -> "2.3". Any other pattern is logged as an error and
// the value is written as ToInvariant text with the culture's decimal separator.
std::string FormatFixed(double value, const char* pattern, const CultureInfo& culture = CultureInfo::Current());
std::string FormatFixed(float value, const char* pattern, const CultureInfo& culture = CultureInfo::Current());
template <FormattableInteger T>
std::string FormatFixed(T value, const char* pattern, const CultureInfo& culture = CultureInfo::Current()) {
    return detail::FormatIntegerFixed(detail::IsNegative(value), detail::Magnitude(value), pattern, culture);
}

std::string ToInvariant(double value);
std::string ToInvariant(float value);
template <FormattableInteger T>
std::string ToInvariant(T value) {
    return detail::IntegerToInvariant(detail::IsNegative(value), detail::Magnitude(value));
}

// Whole text must be the number, apart from surrounding ASCII whitespace. Accepted: an optional '+' or '-',
// digits with an optional '.' decimal point and an optional exponent ("1e-5", "2.5E+20"), and "NaN" or
// "Infinity" (any case). Rejected: ',' as a decimal point, hexadecimal, "inf", and values the type cannot hold
// (beyond its largest finite value, or so small they would read as zero).
std::optional<double> ParseDoubleInvariant(std::string_view text);
std::optional<float> ParseFloatInvariant(std::string_view text);
// A 32-bit decimal integer with an optional sign and surrounding ASCII whitespace; nullopt on anything else or
// on overflow.
std::optional<int> ParseInt(std::string_view text);

// ASCII-only helpers: bytes outside A-Z / a-z are copied unchanged, so UTF-8 text passes through intact.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
// Without leading and trailing spaces, tabs, line breaks, vertical tabs and form feeds.
std::string_view Trim(std::string_view text);
// Every field between separators, empty ones included: n separators give n + 1 fields ("" gives one "").
std::vector<std::string> Split(std::string_view text, char separator);
// Every non-overlapping occurrence, left to right; replacements are not searched again. An empty `from`
// leaves the text as it is.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);
std::string Join(std::span<const std::string> parts, std::string_view separator);

}  // namespace engine
