/*
 * Keeps an index that serves both the flag list and LocalizationLanguage's list of languages, so
 * the two lists have to be in the same order. Start takes the index from the saved preferences and
 * shows it; a click moves it on, publishes the new language, saves the index and refreshes the
 * texts. The labels are updated directly, and the two choosers through a method called by name.
 */
#include "core/LanguageChanger.h"

#include "core/LocalizationLanguage.h"
#include "core/LocalizedUILabel.h"
#include "core/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"
#include "platform/ui/Sprite.h"

namespace citydrive {
namespace {

// The choosers are held as plain Components, so UpdateLocLabels is found through their class
// information. An unset chooser or a failed call is only logged, so one faulty link does not stop
// the other's refresh.
void RefreshChooser(const engine::Ref<engine::Component>& chooser, std::string_view field) {
    engine::Component* target = chooser.get();
    std::string error;
    if (!target) {
        engine::Debug::LogWarning("LanguageChanger: " + std::string(field) + " is not set");
    } else if (!target->classInfo().Call(target, "UpdateLocLabels", {}, &error)) {
        engine::Debug::LogWarning("LanguageChanger: " + std::string(field) + ": " + error);
    }
}

}  // namespace

void LanguageChanger::Awake() { Instance = this; }

void LanguageChanger::Start() {
    // The range is checked against the flags here, not the languages; with an empty flag list the
    // index becomes 0.
    curLang = engine::PlayerPrefs::GetInt(keys::CurrentLanguage);
    // A stale or damaged index would pick a flag that is not there.
    if (curLang < 0 || size_t(curLang) >= flags.size()) curLang = 0;
    ShowFlag();
    UpdateAllLabels();
}

void LanguageChanger::UpdateAllLabels() {
    if (engine::GameObject* parent = parentAllLabels.get()) {
        std::vector<LocalizedUILabel*> labels = parent->GetComponentsInChildren<LocalizedUILabel>(true);
        engine::Debug::Log("Найдено переводимых лейблов: " + engine::ToInvariant(labels.size()));
        for (LocalizedUILabel* label : labels) label->UpdateLabel();
    } else {
        engine::Debug::LogWarning("LanguageChanger: parentAllLabels is not set");
    }
    RefreshChooser(_CTC, "_CTC");
    RefreshChooser(_typeCarModeToggle, "_typeCarModeToggle");
}

void LanguageChanger::ChangeLanguageButton_Click() {
    LocalizationLanguage* language = LocalizationLanguage::Instance.get();
    if (!language || language->langs.empty()) {
        engine::Debug::LogWarning("LanguageChanger: no languages to change to");
        return;
    }
    // With three languages the index runs 0, 1, 2 and back to 0. A negative index or one past the
    // end also restarts at 0, so the lookup below stays in range.
    curLang = curLang >= 0 && size_t(curLang) + 1 < language->langs.size() ? curLang + 1 : 0;
    // The new language is published before UpdateAllLabels runs, so that the refresh does not work
    // from the old one.
    language->currentLanguge = language->langs[size_t(curLang)];
    ShowFlag();
    engine::PlayerPrefs::SetInt(keys::CurrentLanguage, curLang);
    UpdateAllLabels();
}

void LanguageChanger::ShowFlag() {
    engine::Sprite* image = textureCurrentLang.get();
    // With no flags at all the sprite keeps its picture, and front() below is never reached on an
    // empty list.
    if (!image || flags.empty()) return;
    if (curLang >= 0 && size_t(curLang) < flags.size()) {
        image->spriteName = flags[size_t(curLang)];
        return;
    }
    // Fewer flags than languages is a designer slip: show the first rather than read past the list.
    engine::Debug::LogWarning("LanguageChanger: no flag for language " + engine::ToInvariant(curLang));
    image->spriteName = flags.front();
}

void LanguageChanger::Reflect(engine::ClassBuilder<LanguageChanger>& c) {
    c.Field("curLang", &LanguageChanger::curLang)
        .Method("UpdateAllLabels", &LanguageChanger::UpdateAllLabels)
        .Method("ChangeLanguageButton_Click", &LanguageChanger::ChangeLanguageButton_Click);
}

}  // namespace citydrive
