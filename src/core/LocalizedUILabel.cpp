/*
 * Replaces a label's design-time text with its translation, at Start and on every later
 * UpdateLabel. The key must be captured before the first SetText overwrites it, which firstWrite
 * ensures; repeated calls then look up keyString in whatever language is current.
 */
#include "core/LocalizedUILabel.h"

#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace citydrive {

void LocalizedUILabel::Start() { UpdateLabel(); }

void LocalizedUILabel::UpdateLabel() {
    engine::Label* label = GetComponent<engine::Label>();
    if (!label) {
        engine::Debug::LogWarning("LocalizedUILabel on " + gameObject().name + " has no Label");
        return;
    }
    if (firstWrite) {
        keyString = label->text();
        firstWrite = false;
    }
    // Checked after the capture, so a call made without a language still keeps the key for a later
    // one.
    LocalizationLanguage* language = LocalizationLanguage::Instance.get();
    if (!language) {
        engine::Debug::LogWarning("WARNING!!! LocalizationLanguage NOT FOUND!");
        return;
    }
    label->SetText(Localizator::GetString(keyString, language->currentLanguge));
}

void LocalizedUILabel::Reflect(engine::ClassBuilder<LocalizedUILabel>& c) {
    c.Field("keyString", &LocalizedUILabel::keyString)
        .Field("firstWrite", &LocalizedUILabel::firstWrite)
        .Method("UpdateLabel", &LocalizedUILabel::UpdateLabel);
}

}  // namespace citydrive
