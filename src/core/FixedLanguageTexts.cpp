/*
 * Fills labels and shifts billboard textures once, when each component starts, so a language
 * change made later does not reach them until they start again. Two Show helpers do the writing:
 * one picks between a Russian and an English literal by the device language, the other takes
 * finished text. Amounts come from the saved preferences or, by field name, from another
 * component, and the tip goes through Localizator with the game's current language instead of the
 * device's.
 */
#include "core/FixedLanguageTexts.h"

#include <optional>
#include <string_view>

#include "core/Languages.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"

namespace citydrive {
namespace {

void Show(const engine::Ref<engine::Label>& label, std::string_view russian, std::string_view english) {
    if (engine::Label* l = label.get()) l->SetText(std::string(SystemLanguageIsRussian() ? russian : english));
}

// Takes the text by value, so a caller can copy it for one label and move it into the last one. An
// unset label is skipped, which lets a window leave out captions.
void Show(const engine::Ref<engine::Label>& label, std::string text) {
    if (engine::Label* l = label.get()) l->SetText(std::move(text));
}

}  // namespace

void TranslateRewardWindowWords::Start() {
    Show(otherGamesTitle, "Другие игры", "Other games");
    Show(otherGamesText, "Взгляни на наши другие игры", "Look at my games");
    Show(openButton, "ОТКРЫТЬ", "OPEN");
    Show(socialTitle, "Твиттер", "Twitter");
    Show(socialText, "Размести пост у себя в твиттере", "Do post in your twitter");
    Show(socialButton, "ТВИТНУТЬ", "TWIT");
    Show(videoTitle, "Видео", "Video");
    Show(videoText, "Просмотрите видео и получите $", "Show Video Ad and get $");
    Show(videoButton, "СМОТРЕТЬ", "WATCH");
    Show(success, "Позравляем!\r\nВам начислено вознаграждение:", "Congratulations!\r\nYour reward:");
    Show(failure, "Чтобы получить вознаграждение, досмотрите видео полностью",
         "To obtain the reward, watch entire Video Ad");

    // The sum is read once here; a saved 250 shows as "+ 250" on both labels.
    std::string sum = "+ " + engine::ToInvariant(engine::PlayerPrefs::GetInt(keys::RewardedSum));
    Show(amount, sum);
    Show(amount2, sum);
}

void TransletedNeHvataet::Start() {
    engine::Component* social = socialControl.get();
    // The panel is held as a plain Component, so its field is read by name. A missing panel, a
    // missing field and a value that does not convert to an int all end as an empty sum, and the
    // labels then keep their text.
    std::optional<engine::Value> field = social ? social->classInfo().Get(social, "plusMoney") : std::nullopt;
    std::optional<engine::Value> sum = field ? engine::ConvertTo(*field, engine::ValueKind::Int) : std::nullopt;
    if (!sum) {
        engine::Debug::LogWarning("TransletedNeHvataet: no social panel with plusMoney to show");
        return;
    }
    std::string text = engine::ToInvariant(std::get<int>(*sum)) + "$";
    Show(rewardPlus, "+" + text);
    Show(reward, text);
}

void TranslateTips::Start() {
    if (Key.empty()) {
        engine::Debug::LogWarning("TranslateTips: no tip keys");
        return;
    }
    LocalizationLanguage* language = LocalizationLanguage::Instance.get();
    if (!language) {
        engine::Debug::LogWarning("WARNING!!! LocalizationLanguage NOT FOUND!");
        return;
    }
    // The empty list was turned away above, so the range holds at least one index; three keys give
    // 0, 1 or 2.
    const std::string& key = Key[size_t(engine::Random::Range(0, int(Key.size())))];
    std::string text = Localizator::GetString(key, language->currentLanguge);
    Show(lab_Podskazka, text);
    Show(lab_Podskazka_2, std::move(text));
}

void ReklamaTranslate::Start() {
    // Offsets are fractions of the texture's width, so 0.5 starts at the right half. The value is
    // assigned, not added, so a repeated start does not shift it further.
    float horizontal = SystemLanguageIsRussian() ? 0.5f : 0.0f;
    for (const engine::MaterialPtr& material : materials)
        if (material) material->mainTextureOffset.x = horizontal;
}

}  // namespace citydrive
