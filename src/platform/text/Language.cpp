/*
 * Turns free-form language text into a SystemLanguage and remembers the language the game runs in.
 * A fixed table ties each value to its name and code, and the lookups in both directions scan it.
 * ParseLanguage reduces a locale string to its language part and matches that, and
 * DetectSystemLanguage feeds it candidates in order of precedence until one is recognised.
 * Detection only returns its result: Device holds the current language separately, so a caller has
 * to pass the result to SetSystemLanguage for it to take effect.
 */
#include "platform/text/Language.h"

#include <array>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/text/Format.h"

namespace engine {
namespace {

// The views refer to string literals, so what LanguageName and LanguageCode return stays valid for
// the whole run.
struct LanguageInfo {
    SystemLanguage language;
    std::string_view name;
    std::string_view code;
};

// Row order is the order AllLanguages reports, so keep it in step with the enum. Codes must be
// lower case because they are compared exactly with lowered input. A language without a row cannot
// be parsed and reads back as "Unknown" with an empty code.
constexpr std::array kLanguages = {
    LanguageInfo{SystemLanguage::English, "English", "en"},
    LanguageInfo{SystemLanguage::Russian, "Russian", "ru"},
    LanguageInfo{SystemLanguage::German, "German", "de"},
    LanguageInfo{SystemLanguage::French, "French", "fr"},
    LanguageInfo{SystemLanguage::Spanish, "Spanish", "es"},
    LanguageInfo{SystemLanguage::Italian, "Italian", "it"},
    LanguageInfo{SystemLanguage::Portuguese, "Portuguese", "pt"},
    LanguageInfo{SystemLanguage::Polish, "Polish", "pl"},
    LanguageInfo{SystemLanguage::Turkish, "Turkish", "tr"},
    LanguageInfo{SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    LanguageInfo{SystemLanguage::Chinese, "Chinese", "zh"},
    LanguageInfo{SystemLanguage::Japanese, "Japanese", "ja"},
    LanguageInfo{SystemLanguage::Korean, "Korean", "ko"},
    LanguageInfo{SystemLanguage::Dutch, "Dutch", "nl"},
    LanguageInfo{SystemLanguage::Czech, "Czech", "cs"},
    LanguageInfo{SystemLanguage::Slovak, "Slovak", "sk"},
    LanguageInfo{SystemLanguage::Swedish, "Swedish", "sv"},
    LanguageInfo{SystemLanguage::Norwegian, "Norwegian", "no"},
    LanguageInfo{SystemLanguage::Danish, "Danish", "da"},
    LanguageInfo{SystemLanguage::Finnish, "Finnish", "fi"},
    LanguageInfo{SystemLanguage::Hungarian, "Hungarian", "hu"},
    LanguageInfo{SystemLanguage::Romanian, "Romanian", "ro"},
    LanguageInfo{SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    LanguageInfo{SystemLanguage::Belarusian, "Belarusian", "be"},
    LanguageInfo{SystemLanguage::Greek, "Greek", "el"},
    LanguageInfo{SystemLanguage::Serbian, "Serbian", "sr"},
    LanguageInfo{SystemLanguage::Croatian, "Croatian", "hr"},
    LanguageInfo{SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    LanguageInfo{SystemLanguage::Latvian, "Latvian", "lv"},
    LanguageInfo{SystemLanguage::Estonian, "Estonian", "et"},
    LanguageInfo{SystemLanguage::Arabic, "Arabic", "ar"},
    LanguageInfo{SystemLanguage::Hebrew, "Hebrew", "he"},
    LanguageInfo{SystemLanguage::Indonesian, "Indonesian", "id"},
    LanguageInfo{SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    LanguageInfo{SystemLanguage::Thai, "Thai", "th"},
};

// Codes that locales still carry besides the table's own: Bokmål and Nynorsk, and the withdrawn Hebrew and
// Indonesian codes older systems report.
struct CodeAlias {
    std::string_view code;
    SystemLanguage language;
};
// Used for parsing only: "nb" is read as Norwegian, yet LanguageCode still answers "no" for it.
constexpr std::array kCodeAliases = {
    CodeAlias{"nb", SystemLanguage::Norwegian},
    CodeAlias{"nn", SystemLanguage::Norwegian},
    CodeAlias{"iw", SystemLanguage::Hebrew},
    CodeAlias{"in", SystemLanguage::Indonesian},
};

// Derived from the table at compile time, so a new row shows up in AllLanguages by itself, and the
// span handed out there refers to static storage.
constexpr auto kAllLanguages = [] {
    std::array<SystemLanguage, kLanguages.size()> all{};
    for (size_t i = 0; i < kLanguages.size(); ++i) all[i] = kLanguages[i].language;
    return all;
}();

// Unknown has no row, so it gives nullptr and callers must supply their own fallback.
const LanguageInfo* Find(SystemLanguage language) {
    for (const LanguageInfo& info : kLanguages)
        if (info.language == language) return &info;
    return nullptr;
}

// `lower` is already lower case.
SystemLanguage MatchNameOrCode(std::string_view lower) {
    for (const LanguageInfo& info : kLanguages)
        if (lower == info.code || EqualsIgnoreCaseAscii(lower, info.name)) return info.language;
    for (const CodeAlias& alias : kCodeAliases)
        if (lower == alias.code) return alias.language;
    return SystemLanguage::Unknown;
}

// A variable that is set but empty gives an empty string, not nullopt; ParseLanguage makes that
// Unknown, so detection moves on to the next source.
std::optional<std::string> ReadEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Being local to the function, the value is initialised on first use, so even code running during
// static initialisation reads English.
SystemLanguage& CurrentLanguage() {
    static SystemLanguage language = SystemLanguage::English;
    return language;
}

}  // namespace

std::span<const SystemLanguage> AllLanguages() { return kAllLanguages; }

std::string_view LanguageName(SystemLanguage language) {
    const LanguageInfo* info = Find(language);
    return info ? info->name : "Unknown";
}

std::string_view LanguageCode(SystemLanguage language) {
    const LanguageInfo* info = Find(language);
    return info ? info->code : "";
}

SystemLanguage ParseLanguage(std::string_view text) {
    std::string lower = ToLowerAscii(Trim(text));
    if (lower.empty()) return SystemLanguage::Unknown;
    // A bare name or code ends here; what goes on either carries a suffix, is "c" or "posix", or
    // is not recognised.
    if (SystemLanguage whole = MatchNameOrCode(lower); whole != SystemLanguage::Unknown) return whole;

    // language[_territory][.codeset][@modifier], or a language-region tag.
    std::string_view locale = lower;
    // Cutting the codeset and modifier first lets "C.UTF-8" reach the next test as "c".
    // "Russian_Russia.1251" becomes "russian_russia" here and "russian" at the last step, which
    // matches by name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "c" || locale == "posix") return SystemLanguage::English;
    return MatchNameOrCode(locale.substr(0, locale.find_first_of("_-")));
}

SystemLanguage DetectSystemLanguage(std::optional<std::string_view> commandLine) {
    return DetectSystemLanguage(commandLine, ReadEnvironment);
}

SystemLanguage DetectSystemLanguage(std::optional<std::string_view> commandLine,
                                    const EnvironmentLookup& environment) {
    if (commandLine) {
        SystemLanguage chosen = ParseLanguage(*commandLine);
        if (chosen != SystemLanguage::Unknown) return chosen;
        Debug::LogWarning("unknown language \"" + std::string(*commandLine) + "\" for --lang, using the system's");
    }
    if (std::optional<std::string> list = environment("LANGUAGE")) {
        // Unrecognised and empty entries are passed over: "xx:pt_BR:en" gives Portuguese.
        for (const std::string& entry : Split(*list, ':')) {
            SystemLanguage listed = ParseLanguage(entry);
            if (listed != SystemLanguage::Unknown) return listed;
        }
    }
    // "C" counts as recognised, so LC_ALL=C settles on English even when LANG is "de_DE.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = environment(name);
        if (!value) continue;
        SystemLanguage set = ParseLanguage(*value);
        if (set != SystemLanguage::Unknown) return set;
    }
    return SystemLanguage::English;
}

SystemLanguage Device::systemLanguage() { return CurrentLanguage(); }

void Device::SetSystemLanguage(SystemLanguage language) { CurrentLanguage() = language; }

}  // namespace engine
