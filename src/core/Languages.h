#pragma once
// The languages the localisation file and the language button speak of. The values are fixed, since designer
// data may hold them as numbers (English 10, Russian 30, Unknown 42).
#include <optional>
#include <span>
#include <string_view>

#include "platform/text/Language.h"

namespace citydrive {

enum class Language {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// Every language, Unknown last, in value order.
std::span<const Language> AllGameLanguages();

// The name as the localisation file writes it ("SerboCroatian").
std::string_view LanguageName(Language language);
// Exactly a name of LanguageName (case matters), with surrounding whitespace allowed; nullopt otherwise.
std::optional<Language> ParseLanguageName(std::string_view text);

// The engine's language detection has Serbian and Croatian apart; the game has them as one.
Language FromSystemLanguage(engine::SystemLanguage language);
// The device's language, as the game names it.
Language DeviceLanguage();
// The older windows' rule for their fixed texts: Russian on a Russian device, English everywhere else.
bool SystemLanguageIsRussian();

}  // namespace citydrive
