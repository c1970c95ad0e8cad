#pragma once
// The player's language and the languages the game offers. On the first run the device's language picks the
// entry of `langs`; from then on the saved index does. It also carries the localisation file the table is loaded
// from, so one must be in the first scene that looks a text up.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Languages.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace citydrive {

class LocalizationLanguage : public engine::Component {
public:
    static constexpr std::string_view FileName = "loc.xml";
    static inline engine::Ref<LocalizationLanguage> Instance;

    // The localisation file's text, and why it could not be read (empty when it was).
    std::string text;
    std::string textError;
    // In the order the language button cycles through them.
    std::vector<Language> langs;
    // Index into `langs`, saved as "currentLanguageN".
    int curLang = 0;
    // The language every lookup of the game passes.
    Language currentLanguge = Language::English;
    // "changeLangF1" as read when created.
    int changerLang = -1;

    // Reads FileName from the data folder into `text`; false with textError set when it cannot.
    bool LoadText(const std::filesystem::path& dataFolder);

    void Awake() override;

    static void Reflect(engine::ClassBuilder<LocalizationLanguage>& c);
};

}  // namespace citydrive
