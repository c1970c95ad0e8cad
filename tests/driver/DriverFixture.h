#pragma once
// A fresh engine per test with a character catalog of its own, a configured secure store, a stand-in job HUD that
// counts adverts, and the driver's meters and effects built with their real HUD (windows, overlays, bars).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/StoreTestSupport.h"
#include "../platform/core/EngineFixture.h"
#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "core/Wallet.h"
#include "driver/NeedsRig.h"
#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "ui/CarHudLink.h"

namespace drivertest {

using namespace engine;
using namespace citydrive;

// The job HUD as the car and the meters see it: its save request, the refill offers and the advert requests.
class StandInJobHud : public CarHudLink {
public:
    int adverts = 0;
    void Awake() override {
        Publish();
        advertCount = NonRewardedAdRequested.Add([this] { ++adverts; });
    }
    void OnDestroy() override { Withdraw(); }
    void showShtraf(int) override {}

private:
    Subscription advertCount;
};

// What the HUD builds for the two components, as the tests reach it.
struct Needs {
    Rider_Parameters* meters = nullptr;
    Rider_Parameters_Events* effects = nullptr;
    GameObject* barrier = nullptr;
    GameObject* sleepButton = nullptr;  // the job HUD's sleep refill button and offer window
    GameObject* sleepOffer = nullptr;
    GameObject* hungryButton = nullptr;
    GameObject* hungryOffer = nullptr;

    GameObject& food() const { return *meters->FoodShopWindow; }
    GameObject& motel() const { return *meters->MotelWindow; }
    Sprite& blackout() const { return *effects->SleepSprite; }
    Sprite& hallucination() const { return *effects->HungrySprite; }
    GameObject& preOffer() const { return *effects->PreOfferWindow; }
};

class DriverTest : public enginetest::EngineTest {
protected:
    static constexpr const char* Character = "Mike";

    DriverTest() {
        auto catalogs = std::make_shared<Catalogs>();
        PlayerCharacterInfo& info = catalogs->PlayerCharI;
        info.PlayerCharacter = {{Character, "Drivers/Mike", 0}, {"Anna", "Drivers/Anna", 100}};
        info.MaxHungryValue = 10.0f;
        info.CostPerHungryUnit = 30;
        info.MaxSleepValue = 8.0f;
        info.CostPerSleepUnit = 40;
        info.LoseParamPerTime = 1.5f;
        info.IntervalTime = 2.0f;
        Infos::SetAsset(catalogs);
        SecurePrefs::Configure(store_test::TestSettings());
        Random::ClearForced();
    }
    ~DriverTest() override {
        Random::ClearForced();
        SecurePrefs::Unconfigure();
        Infos::SetAsset(nullptr);
    }

    PlayerCharacterInfo& catalog() { return Infos::Asset()->PlayerCharI; }

    // Both components on one object, with the HUD the city gives them, woken together as a scene is; they start
    // in the first frame, in the order given.
    Needs Build(bool effectsFirst = false) {
        Needs needs;
        {
            Engine::BuildScope hold(engine);
            jobHud = engine.CreateObject("JobHud")->AddComponent<StandInJobHud>();
            GameObject* manager = engine.CreateObject("GameManager");
            if (effectsFirst) needs.effects = manager->AddComponent<Rider_Parameters_Events>();
            needs.meters = manager->AddComponent<Rider_Parameters>();
            if (!effectsFirst) needs.effects = manager->AddComponent<Rider_Parameters_Events>();

            GameObject* canvas = engine.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            needs.barrier = Hidden(*canvas, "Barrier");
            needs.meters->UIBarrier = needs.barrier;
            needs.meters->HungryBar = engine.CreateObject("HungryBar")->AddComponent<ProgressBar>();
            needs.meters->SleepBar = engine.CreateObject("SleepBar")->AddComponent<ProgressBar>();
            needs.meters->HungrySlider = engine.CreateObject("HungrySlider")->AddComponent<Slider>();
            needs.meters->SleepSlider = engine.CreateObject("SleepSlider")->AddComponent<Slider>();
            needs.effects->butSleepPlus = needs.sleepButton = Hidden(*canvas, "ButSleepPlus");
            needs.effects->sprSleepPlus = needs.sleepOffer = Hidden(*canvas, "SleepPlus");
            needs.effects->butHungryPlus = needs.hungryButton = Hidden(*canvas, "ButHungryPlus");
            needs.effects->sprHungryPlus = needs.hungryOffer = Hidden(*canvas, "HungryPlus");
            BuildNeedsHud(canvas->transform(), *needs.meters, *needs.effects);
        }
        Frames(1);
        return needs;
    }

    // Scaled seconds in frames of 0.02 s.
    void Seconds(double s) { engine.RunFor(s, 0.02); }

    static void SaveMeters(float hunger, float sleep) {
        PlayerPrefs::SetFloat(keys::CharacterHunger(Character), hunger);
        PlayerPrefs::SetFloat(keys::CharacterSleep(Character), sleep);
    }

    StandInJobHud* jobHud = nullptr;

private:
    GameObject* Hidden(GameObject& parent, const std::string& name) {
        GameObject* o = engine.CreateObject(name);
        o->transform().SetParent(&parent.transform(), false);
        o->SetActive(false);
        return o;
    }
};

}  // namespace drivertest
