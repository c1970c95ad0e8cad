#pragma once
// Windows and billboards older than the localisation table: they pick Russian on a Russian device and English
// everywhere else when they start, except the loading screen's tip, which goes through the table.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"

namespace engine {
class Label;
}

namespace citydrive {

// The reward window's captions and its amount, the saved "RewardedSum", as "+ N" on both amount labels.
class TranslateRewardWindowWords : public engine::Component {
public:
    engine::Ref<engine::Label> otherGamesTitle, otherGamesText, openButton;
    engine::Ref<engine::Label> socialTitle, socialText, socialButton;
    engine::Ref<engine::Label> videoTitle, videoText, videoButton;
    engine::Ref<engine::Label> success, failure;
    engine::Ref<engine::Label> amount, amount2;

    void Start() override;
};

// The not-enough-money offer: the rewarded video's sum, the "plusMoney" field of the social panel, as "+N$" and
// "N$".
class TransletedNeHvataet : public engine::Component {
public:
    engine::Ref<engine::Component> socialControl;
    engine::Ref<engine::Label> rewardPlus, reward;

    void Start() override;
};

// The loading screen's tip: one of the keys, each equally likely, in the current language on both labels.
class TranslateTips : public engine::Component {
public:
    std::vector<std::string> Key;
    engine::Ref<engine::Label> lab_Podskazka, lab_Podskazka_2;

    void Start() override;
};

// City billboards whose textures hold both languages side by side: the Russian half on a Russian device.
class ReklamaTranslate : public engine::Component {
public:
    std::vector<engine::MaterialPtr> materials;

    void Start() override;
};

}  // namespace citydrive
