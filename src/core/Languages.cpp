/*
 * Converts between the game's language values, their names in text and the engine's own language
 * enumeration. One name table indexed by value serves both directions: LanguageName looks up by
 * position, and ParseLanguageName searches it and turns the position back into a value. Device
 * detection goes through FromSystemLanguage first, so the rest of the game compares only its own
 * values. Everything here is constant data or computed on each call, with no state kept between
 * calls.
 */
#include "core/Languages.h"

#include <array>

#include "platform/text/Format.h"

namespace citydrive {
namespace {

// Indexed by the enumeration's values.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown",
};
// Unknown is 42, so the table needs 43 entries. This compares only the sizes; the order of the
// names has to be kept in step with the enumeration by hand.
static_assert(kNames.size() == size_t(Language::Unknown) + 1);

// Built at compile time by casting each index to a value, which works because the enumeration runs
// from 0 without gaps. The array has static storage, so the span handed out by AllGameLanguages
// stays valid.
constexpr auto kAll = [] {
    std::array<Language, kNames.size()> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = Language(i);
    return all;
}();

}  // namespace

std::span<const Language> AllGameLanguages() { return kAll; }

std::string_view LanguageName(Language language) {
    // A negative value turns into a huge unsigned index, so one comparison catches both ends of
    // the range and gives the last name, "Unknown".
    auto index = size_t(language);
    return index < kNames.size() ? kNames[index] : kNames.back();
}

std::optional<Language> ParseLanguageName(std::string_view text) {
    // The trimmed name is compared as a whole, so " Russian " matches at index 30 and gives
    // Language::Russian, while "russian" matches nothing. The text "Unknown" is a valid name and
    // gives Language::Unknown, which callers can tell apart from nullopt.
    std::string_view name = engine::Trim(text);
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return Language(i);
    return std::nullopt;
}

Language FromSystemLanguage(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    // Values are matched by name because the two enumerations are numbered independently. With no
    // default case, a compiler that warns about unhandled enumerators can point out a language
    // added to the engine's list.
    switch (language) {
        case SystemLanguage::Unknown: return Language::Unknown;
        case SystemLanguage::English: return Language::English;
        case SystemLanguage::Russian: return Language::Russian;
        case SystemLanguage::German: return Language::German;
        case SystemLanguage::French: return Language::French;
        case SystemLanguage::Spanish: return Language::Spanish;
        case SystemLanguage::Italian: return Language::Italian;
        case SystemLanguage::Portuguese: return Language::Portuguese;
        case SystemLanguage::Polish: return Language::Polish;
        case SystemLanguage::Turkish: return Language::Turkish;
        case SystemLanguage::Ukrainian: return Language::Ukrainian;
        // Plain Chinese stays Chinese; this mapping never yields ChineseSimplified or
        // ChineseTraditional.
        case SystemLanguage::Chinese: return Language::Chinese;
        case SystemLanguage::Japanese: return Language::Japanese;
        case SystemLanguage::Korean: return Language::Korean;
        case SystemLanguage::Dutch: return Language::Dutch;
        case SystemLanguage::Czech: return Language::Czech;
        case SystemLanguage::Slovak: return Language::Slovak;
        case SystemLanguage::Swedish: return Language::Swedish;
        case SystemLanguage::Norwegian: return Language::Norwegian;
        case SystemLanguage::Danish: return Language::Danish;
        case SystemLanguage::Finnish: return Language::Finnish;
        case SystemLanguage::Hungarian: return Language::Hungarian;
        case SystemLanguage::Romanian: return Language::Romanian;
        case SystemLanguage::Bulgarian: return Language::Bulgarian;
        case SystemLanguage::Belarusian: return Language::Belarusian;
        case SystemLanguage::Greek: return Language::Greek;
        // Serbian and Croatian share one result, so the engine's value cannot be recovered from
        // the game's.
        case SystemLanguage::Serbian: return Language::SerboCroatian;
        case SystemLanguage::Croatian: return Language::SerboCroatian;
        case SystemLanguage::Lithuanian: return Language::Lithuanian;
        case SystemLanguage::Latvian: return Language::Latvian;
        case SystemLanguage::Estonian: return Language::Estonian;
        case SystemLanguage::Arabic: return Language::Arabic;
        case SystemLanguage::Hebrew: return Language::Hebrew;
        case SystemLanguage::Indonesian: return Language::Indonesian;
        case SystemLanguage::Vietnamese: return Language::Vietnamese;
        case SystemLanguage::Thai: return Language::Thai;
    }
    // Reached only by a value outside the listed cases, which is then treated as Unknown.
    return Language::Unknown;
}

Language DeviceLanguage() { return FromSystemLanguage(engine::Device::systemLanguage()); }

// Only Russian itself counts: a Ukrainian or Belarusian device gets the English texts. The device
// is asked again on each call.
bool SystemLanguageIsRussian() { return DeviceLanguage() == Language::Russian; }

}  // namespace citydrive
