#pragma once
// The localisation table: every text shown to the player by key and language, loaded once per run from the
// localisation file of the live LocalizationLanguage, the first time anything here is used.
//
// The file's form:
//   <body>
//     <Languages><English tag="en"/><Russian tag="ru"/></Languages>
//     <Text>
//       <Line text="KEY"><en>Text</en><ru>Текст</ru></Line>
//     </Text>
//   </body>
// Texts are kept as written: character entities stay undecoded and CDATA sections are literal, so designers
// write markup characters inside CDATA. An empty text stands for the key. Where a key and language occur on
// several lines, the last line wins.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Languages.h"

namespace citydrive {

class Localizator {
public:
    using Texts = std::map<Language, std::string>;
    using Table = std::map<std::string, Texts, std::less<>>;

    Localizator() = delete;

    // The key's text in `language`, else in defaultLanguage, else in English. A key the table lacks, or one with
    // none of the three, reads "String not found (dl: True|False)string KEY".
    static std::string GetString(std::string_view key, Language language);
    // "A;B;C": the list becomes languages() and the default language is the system language when listed, else
    // the first; both mark DefLangLoaded. A single name only sets the default language. A name that does not
    // parse makes the default Unknown, clears DefLangLoaded and logs "Can't parse languages string!".
    static void SetLanguages(std::string_view names);
    // Replaces the table with the one the file text describes; false, an empty table and an error line when the
    // text is not XML or has no <body>.
    static bool ParseXml(std::string_view text);
    // Adds the text unless the key already has one for the language (the first wins); empty text means the key.
    static void AddString(std::string_view key, std::string_view text, Language language);
    static void InitStringsHard();

    static const Table& strings();
    static Language defaultLanguage();
    static bool DefLangLoaded();
    static const std::vector<Language>& languages();

    static std::string NotFoundText(std::string_view key);

    // Forgets the table, so the next use loads the file again. The game never reloads; tests and tools do.
    static void Unload();
};

}  // namespace citydrive
