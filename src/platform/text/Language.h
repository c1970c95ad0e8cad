#pragma once
// The player's language: parsed from names, ISO 639-1 codes and POSIX locale strings, and detected at start-up
// from the command line or the environment.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Unknown,
    English,
    Russian,
    German,
    French,
    Spanish,
    Italian,
    Portuguese,
    Polish,
    Turkish,
    Ukrainian,
    Chinese,
    Japanese,
    Korean,
    Dutch,
    Czech,
    Slovak,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Hungarian,
    Romanian,
    Bulgarian,
    Belarusian,
    Greek,
    Serbian,
    Croatian,
    Lithuanian,
    Latvian,
    Estonian,
    Arabic,
    Hebrew,
    Indonesian,
    Vietnamese,
    Thai,
};

// Every language but Unknown, in declaration order.
std::span<const SystemLanguage> AllLanguages();

// English name ("Russian"); "Unknown" for Unknown.
std::string_view LanguageName(SystemLanguage language);
// Two-letter ISO 639-1 code ("ru"); "" for Unknown.
std::string_view LanguageCode(SystemLanguage language);

// Accepts, case-insensitively and with surrounding whitespace: an English name ("Russian"), an ISO 639-1 code
// ("ru"), a POSIX locale ("ru_RU.UTF-8", "sr_RS@latin"), a BCP 47 tag ("pt-BR") or a Windows locale name
// ("Russian_Russia.1251"). "C" and "POSIX" mean English. Anything else is Unknown.
SystemLanguage ParseLanguage(std::string_view text);

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The first recognised of: the --lang value, the entries of LANGUAGE (a colon list), LC_ALL, LC_MESSAGES, LANG;
// English when none is. An unrecognised --lang value is logged as a warning, then the environment decides.
SystemLanguage DetectSystemLanguage(std::optional<std::string_view> commandLine);
SystemLanguage DetectSystemLanguage(std::optional<std::string_view> commandLine, const EnvironmentLookup& environment);

// The language the game runs in. The app sets it once at start-up from DetectSystemLanguage; until then it is
// English, so nothing depends on the machine it runs on.
struct Device {
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
};

}  // namespace engine
