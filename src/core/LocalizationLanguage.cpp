/*
 * Fills in what the text lookups depend on: the raw localisation text with its read error, and the
 * chosen language. Awake publishes the component as Instance and settles the language. LoadText is
 * a separate call and has to come before the first lookup, because the table is built once from
 * whatever text is there.
 */
#include "core/LocalizationLanguage.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/SavedKeys.h"
#include "platform/core/DataFile.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

bool LocalizationLanguage::LoadText(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / FileName;
    textError.clear();
    std::string reason;
    if (std::optional<std::string> read = engine::ReadDataFile(file, reason)) {
        text = std::move(*read);
        return true;
    }
    text.clear();
    // With the error code the status query reports failure without throwing. It doesn't follow
    // links, so a dangling link counts as unreadable rather than missing.
    std::error_code ec;
    const bool missing = std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found;
    textError = missing ? "no file " + file.string() : "cannot read " + file.string() + " (" + reason + ")";
    return false;
}

void LocalizationLanguage::Awake() {
    Instance = this;
    changerLang = engine::PlayerPrefs::GetInt(keys::LanguageMapped);
    if (changerLang == 1) {
        curLang = engine::PlayerPrefs::GetInt(keys::CurrentLanguage);
    } else {
        engine::PlayerPrefs::SetInt(keys::LanguageMapped, 1);
        auto offered = std::find(langs.begin(), langs.end(), DeviceLanguage());
        // With langs {English, Russian}, a Russian device saves 1 and a German one 0. The saved
        // number is a position, so reordering langs changes its meaning.
        curLang = offered != langs.end() ? int(offered - langs.begin()) : 0;
        engine::PlayerPrefs::SetInt(keys::CurrentLanguage, curLang);
    }
    currentLanguge = curLang >= 0 && size_t(curLang) < langs.size() ? langs[size_t(curLang)] : Language::English;
}

void LocalizationLanguage::Reflect(engine::ClassBuilder<LocalizationLanguage>& c) {
    c.Field("text", &LocalizationLanguage::text)
        .Field("curLang", &LocalizationLanguage::curLang)
        .Field("changerLang", &LocalizationLanguage::changerLang)
        .Property<std::string>(
            "currentLanguge", [](LocalizationLanguage& l) { return std::string(LanguageName(l.currentLanguge)); },
            [](LocalizationLanguage& l, std::string name) {
                if (std::optional<Language> language = ParseLanguageName(name)) l.currentLanguge = *language;
            });
}

}  // namespace citydrive
