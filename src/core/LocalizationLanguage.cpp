/*
 * Settles which language the game runs in and reads the localisation file as raw text, which
 * Localizator parses later. Awake publishes the component as Instance and sets curLang, from the
 * saved index or, on a first run, from the device's language. LoadText works apart from that and
 * fills either text or textError. Localizator looks at both when it loads, so they must be in
 * place before the first lookup.
 */
#include "core/LocalizationLanguage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/SavedKeys.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

bool LocalizationLanguage::LoadText(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / FileName;
    text.clear();
    textError.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        textError = "no file " + file.string();
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so it ends up here too.
    if (!in && !in.eof()) {
        text.clear();
        textError = "cannot read " + file.string();
        return false;
    }
    return true;
}

void LocalizationLanguage::Awake() {
    Instance = this;
    changerLang = engine::PlayerPrefs::GetInt(keys::LanguageMapped);
    if (changerLang == 1) {
        curLang = engine::PlayerPrefs::GetInt(keys::CurrentLanguage);
    } else {
        engine::PlayerPrefs::SetInt(keys::LanguageMapped, 1);
        auto offered = std::find(langs.begin(), langs.end(), DeviceLanguage());
        // A device language third in langs gives 2; one that is not offered gives 0.
        curLang = offered != langs.end() ? int(offered - langs.begin()) : 0;
        engine::PlayerPrefs::SetInt(keys::CurrentLanguage, curLang);
    }
    // The saved index may not fit langs, which can also be empty. Only currentLanguge falls back
    // to English then; curLang keeps its value.
    currentLanguge = curLang >= 0 && size_t(curLang) < langs.size() ? langs[size_t(curLang)] : Language::English;
}

void LocalizationLanguage::Reflect(engine::ClassBuilder<LocalizationLanguage>& c) {
    c.Field("text", &LocalizationLanguage::text)
        .Field("curLang", &LocalizationLanguage::curLang)
        .Field("changerLang", &LocalizationLanguage::changerLang)
        .Property<std::string>(
            "currentLanguge", [](LocalizationLanguage& l) { return std::string(LanguageName(l.currentLanguge)); },
            [](LocalizationLanguage& l, std::string name) {
                // An unknown name changes nothing, and a known one leaves curLang and the saved
                // index alone.
                if (std::optional<Language> language = ParseLanguageName(name)) l.currentLanguge = *language;
            });
}

}  // namespace citydrive
