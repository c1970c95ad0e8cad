#pragma once
// The settings screen's language button: cycles through the offered languages, shows the current one's flag and
// refreshes every self-translating label, and the two driving choosers, after a change.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace citydrive {

class LanguageChanger : public engine::Component {
public:
    static inline engine::Ref<LanguageChanger> Instance;

    // Sprite names, one per entry of LocalizationLanguage::langs.
    std::vector<std::string> flags;
    engine::Ref<engine::Sprite> textureCurrentLang;
    // Every LocalizedUILabel lives under it, shown or hidden.
    engine::Ref<engine::GameObject> parentAllLabels;
    // The control-type chooser and the driving-model toggle; each refreshes its texts through UpdateLocLabels.
    engine::Ref<engine::Component> _CTC;
    engine::Ref<engine::Component> _typeCarModeToggle;
    int curLang = 0;

    void Awake() override;
    void Start() override;

    void UpdateAllLabels();
    void ChangeLanguageButton_Click();

    static void Reflect(engine::ClassBuilder<LanguageChanger>& c);

private:
    void ShowFlag();
};

}  // namespace citydrive
