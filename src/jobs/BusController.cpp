/*
 * Runs the job HUD's fines, refill offers and guidance arrow. A fine is recorded in showShtraf and
 * stays pending while FixedUpdate walks the banner through its fade; the money is taken when the
 * fade ends, or on destruction if that comes first. For refills, an offer button leads to
 * WatchVideo, which stores the request in typeBonus, and the advert's answer reads it back to pick
 * the reward. Start has to run before fines are shown, because it loads their names and the
 * banner's base colour.
 */
#include "jobs/BusController.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/Wallet.h"
#include "jobs/CarPath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/services/Ads.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace citydrive {

using engine::Debug;

namespace {

constexpr std::string_view RewardedPlacement = "rewardedVideo";

// Looks on the live Infos component first and then at the asset, so callers get null only when
// neither is there.
const Catalogs* CurrentCatalogs() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->All) return infos->All;
    return Infos::Asset().get();  // the asset stays loaded for the whole run
}

// Tries three sources in turn: the character catalog set on Infos itself, the one inside its full
// set, then the asset's. showShtraf and OnRewardedVideoResult both handle the null that remains.
const PlayerCharacterInfo* CharacterCatalog() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->PlayerCharI) return infos->PlayerCharI;
    const Catalogs* all = CurrentCatalogs();
    return all ? &all->PlayerCharI : nullptr;
}

// Returned non-const because showShtraf writes the player's karma through it. The local shared_ptr
// ends with the call, so the pointer relies on the asset staying loaded.
EnemyInfo* EnemyCatalog() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->EnemyI) return infos->EnemyI;
    const std::shared_ptr<Catalogs> asset = Infos::Asset();
    return asset ? &asset->EnemyI : nullptr;
}

void SetLabel(const engine::Ref<engine::Label>& label, std::string text) {
    if (engine::Label* l = label.get()) l->SetText(std::move(text));
}

// Compares with activeSelf first, since UpdateBanner calls this on each fixed step and would
// otherwise set the same state again and again.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    engine::GameObject* o = object.get();
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// Raises an effect event, saying so in the log when nothing in the scene carries the effect out.
template <class... Args>
void Raise(const EventOf<Args...>& event, std::string_view what, Args... args) {
    // The warning does not stop the call: the event is still invoked, and without listeners that
    // changes nothing.
    if (event.empty()) Debug::LogWarning("BusController: nothing carries out the " + std::string(what));
    event.Invoke(args...);
}

}  // namespace

void BusController::Awake() {
    Instance = this;
    Publish();
}

void BusController::OnDestroy() {
    // Leaving the city mid-banner must not let the fine go.
    if (showShtrafflag) {
        showShtrafflag = false;
        ChargeFine();
    }
    // Cleared only while it still points here, so a controller that woke later and took over
    // Instance keeps it.
    if (Instance == this) Instance.reset();
    Withdraw();
}

void BusController::Start() {
    // The fade adds to and subtracts from the alpha read here. A banner set to alpha 0 in the
    // scene rises to 1 and comes back to 0.
    if (engine::Sprite* banner = uisprShtrafi.get()) curColorPlus2 = banner->color;
    ApplyTexts();
}

void BusController::ApplyTexts() {
    const LocalizationLanguage* language = LocalizationLanguage::Instance.get();
    // Leaving early also keeps shtr1 to shtr5 as they were, so a fine shown later would have an
    // amount but no localized name.
    if (!language) {
        Debug::LogWarning("BusController: no LocalizationLanguage, the job HUD keeps its texts");
        return;
    }
    const Language lang = language->currentLanguge;
    auto text = [lang](std::string_view key) { return Localizator::GetString(key, lang); };
    SetLabel(labMarsrut, text("Route") + " №" + engine::ToInvariant(marsrut));
    SetLabel(labPerevez, text("transported"));
    SetLabel(labZarab, text("earned"));
    // Fine names are stored rather than put on a label, because showShtraf picks one of them when
    // the fine happens.
    shtr1 = text("pedestrian_collision");
    shtr2 = text("auto_collision");
    shtr3 = text("obstacle_collision");
    shtr4 = text("Red_Light");
    shtr5 = text("SpeedCam");
    SetLabel(labText1, text("Low_gasoline"));
    SetLabel(labText2, text("Max_gasoline"));
    SetLabel(labText3, text("low_hungry"));
    SetLabel(labText4, text("max_hungry"));
    SetLabel(labText5, text("low_sleep"));
    SetLabel(labText6, text("max_sleep"));
    SetLabel(labText11, text("repair_for_ads"));
    SetLabel(labText12, text("full_repair"));
    const std::string watch = text("WATCH");
    for (const auto* label : {&labWatch, &labWatch1, &labWatch2, &labWatch3}) SetLabel(*label, watch);
}

// Takes no money itself: it fills the banner, stores the amount in minusShtraf and raises
// showShtrafflag, which UpdateBanner acts on from the next fixed step.
void BusController::showShtraf(int type) {
    // Handled before the catalog lookup because its amount is a constant, so this fine works
    // without any catalog. The label is a literal and has to change together with ObstacleFine.
    if (type == FineObstacle) {
        SetLabel(labTypeShtraf, shtr3);
        SetLabel(labShtrafValue, "-125$");
        minusShtraf = ObstacleFine;
        showShtrafflag = true;
        return;
    }
    // Relies on FinePedestrian being the lowest and FineSpeedCam the highest type. Unknown numbers
    // stop here, which lets the switch below treat its default case as the speed camera.
    if (type < FinePedestrian || type > FineSpeedCam) return;
    const PlayerCharacterInfo* catalog = CharacterCatalog();
    if (!catalog) {
        Debug::LogError("BusController: no player-character catalog, fine " + engine::ToInvariant(type) +
                        " not given");
        return;
    }
    int32_t amount = 0;
    const std::string* name = nullptr;
    switch (type) {
        case FinePedestrian:
            amount = catalog->PeopleKillPenalty;
            name = &shtr1;
            // Karma drops at once, while the money waits for the banner to fade out.
            if (EnemyInfo* enemy = EnemyCatalog()) enemy->SetPlayerKarma(enemy->PlayerKarma() - enemy->KarmaForKill);
            break;
        case FineVehicle:
            amount = catalog->HitCarPenalty;
            name = &shtr2;
            break;
        case FineRedLight:
            amount = catalog->RetLightPenalty;
            name = &shtr4;
            break;
        default:
            amount = catalog->SpeedCamPenalty;
            name = &shtr5;
            break;
    }
    SetLabel(labTypeShtraf, *name);
    SetLabel(labShtrafValue, Wallet::ChargeText(amount));
    // A fine while the banner runs replaces the pending one and keeps the banner's phase.
    minusShtraf = amount;
    showShtrafflag = true;
}

void BusController::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    UpdateBanner(dt);
    TurnArrow(dt);
}

// timerShow2 is the phase from 0 to 1 and goUp2 the direction. With dt 0.02 a rising step adds
// 0.004, so the top comes after about 250 steps or 5 s; a falling step takes 0.002, about 500
// steps or 10 s.
void BusController::UpdateBanner(float dt) {
    if (!showShtrafflag) {
        SetShown(sprShtrafi, false);
        return;
    }
    SetShown(sprShtrafi, true);
    // The return keeps a rising step from also falling. The step that finds the phase at 1 or more
    // skips this branch and starts down straight away.
    if (timerShow2 < 1.0f && goUp2) {
        timerShow2 += dt * BannerUpRate;
        curColorPlus2.a += dt * BannerUpRate;
        ApplyBannerTint();
        return;
    }
    goUp2 = false;
    if (timerShow2 > 0.0f) {
        timerShow2 -= dt * BannerDownRate;
        curColorPlus2.a -= dt * BannerDownRate;
    }
    if (timerShow2 <= 0.0f) {
        // The phase may end slightly below 0, for example 0.001 - 0.002 = -0.001, and the next
        // fade starts from there. The banner object is hidden one fixed step later, by the branch
        // for a lowered flag.
        showShtrafflag = false;
        ChargeFine();
        // Without this the next fine would skip its fade in, find the phase already at the bottom
        // and be charged on its first step.
        goUp2 = true;
        NonRewardedAdRequested.Invoke();
    }
    ApplyBannerTint();
}

void BusController::ApplyBannerTint() {
    engine::Sprite* banner = uisprShtrafi.get();
    if (!banner) return;
    // Works on a copy so that the stored alpha stays unclamped. Clamping curColorPlus2 itself
    // would cut off part of a step and let alpha drift away from timerShow2.
    engine::Color tint = curColorPlus2;
    tint.a = std::clamp(tint.a, 0.0f, 1.0f);  // the phase steps overshoot by a hair at each end
    banner->color = tint;
}

// minusShtraf is not reset, so both callers lower showShtrafflag first; with the flag still up the
// same fine would be charged again.
void BusController::ChargeFine() { Wallet::Charge(minusShtraf); }  // clamped at 0, and the display follows

void BusController::TurnArrow(float dt) {
    engine::Transform* pointer = arrow.get();
    const CarPath* route = carPathControl.get();
    if (!pointer || !route || !pointer->gameObject().activeInHierarchy() || route->linePositions.size() < 2) return;
    const engine::Vector3 look = route->linePositions[1] - pointer->position();
    // The limit is on the squared length, so 1e-8 means a distance of 0.0001 units.
    if (look.sqrMagnitude() < 1e-8f) return;  // standing on the bend: no direction to turn to
    // Turns by a share of the remaining angle, which eases the arrow in. At dt 0.02 the share is
    // 0.16, so after ten steps toward a fixed bend about 17% of the angle is left.
    pointer->SetRotation(
        engine::Quaternion::Slerp(pointer->rotation(), engine::Quaternion::LookRotation(look), dt * ArrowTurnRate));
}

// Saves nothing by itself; the work belongs to whoever joined SavePrefs.
void BusController::SaveLFuelLevelAndCrashMesh() { SavePrefs.Invoke(); }

void BusController::ButGasPlus_Click() { SetShown(sprGasolinePlus, true); }
void BusController::ButRemontPlus_Click() { SetShown(sprRemontPlus, true); }
void BusController::ButSleepPlus_Click() { SetShown(sprSleepPlus, true); }
void BusController::ButHungryPlus_Click() { SetShown(sprHungryPlus, true); }

// The number passed here is also the index into both arrays in OnRewardedVideoResult, so the order
// there and these four calls must change together.
void BusController::GasolinePlusWatchVideo_Click() { WatchVideo(0, sprGasolinePlus); }
void BusController::RemontPlusWatchVideo_Click() { WatchVideo(1, sprRemontPlus); }
void BusController::SleepPlusWatchVideo_Click() { WatchVideo(2, sprSleepPlus); }
void BusController::HungryPlusWatchVideo_Click() { WatchVideo(3, sprHungryPlus); }

// Hides the four offers without tracking which one is open; SetShown skips those already hidden.
void BusController::ParamPlusClose_Click() {
    for (const auto* window : {&sprGasolinePlus, &sprRemontPlus, &sprSleepPlus, &sprHungryPlus})
        SetShown(*window, false);
}

void BusController::GiveFullParamOK_Click() {
    for (const auto* window : {&sprGiveFullBak, &sprFullRemont, &sprFullSleep, &sprFullHungry})
        SetShown(*window, false);
}

void BusController::WatchVideo(int type, engine::Ref<engine::GameObject>& offerWindow) {
    SetShown(offerWindow, false);
    // Stored before the advert starts, because the answer carries just an outcome and
    // OnRewardedVideoResult takes the refill from here.
    typeBonus = type;
    engine::IAdNetwork* network = nullptr;
    // The second network is asked only when the first has no rewarded video ready.
    if (engine::Ads::Primary().IsReady(engine::AdUnit::Rewarded))
        network = &engine::Ads::Primary();
    else if (engine::Ads::Secondary().IsReady(engine::AdUnit::Rewarded))
        network = &engine::Ads::Secondary();
    if (network) {
        // The callback holds a Ref instead of this, so an answer that arrives after the HUD was
        // destroyed is dropped.
        network->Show(engine::AdUnit::Rewarded, std::string(RewardedPlacement),
                      [self = engine::Ref<BusController>(this)](const engine::AdShowResult& result) {
                          if (BusController* hud = self.get()) hud->OnRewardedVideoResult(result.outcome);
                      });
    } else {
        Debug::Log("BusController: no rewarded video is ready");
    }
    PauseRequested.Invoke();
}

void BusController::OnRewardedVideoResult(engine::AdShowOutcome outcome) {
    Debug::Log("Ads finished with result: " + std::string(engine::ToString(outcome)));
    bool* const flags[] = {&clickingToWatch, &clickingToWatch1, &clickingToWatch2, &clickingToWatch3};
    engine::Ref<engine::GameObject>* const granted[] = {&sprGiveFullBak, &sprFullRemont, &sprFullSleep,
                                                        &sprFullHungry};
    // Has to come before the arrays are indexed: typeBonus starts at -1, and Reflect exposes it as
    // a field.
    if (typeBonus < 0 || typeBonus > 3) return;
    const size_t type = size_t(typeBonus);
    // An outcome other than Finished takes the flag down, hides the congratulation window and
    // grants nothing.
    if (outcome != engine::AdShowOutcome::Finished) {
        *flags[type] = false;
        SetShown(*granted[type], false);
        return;
    }
    *flags[type] = true;
    const PlayerCharacterInfo* catalog = CharacterCatalog();
    switch (typeBonus) {
        case 1:
            Raise(FullRemontRequested, "free repair");
            break;
        case 2:
            SetShown(butSleepPlus, false);
            if (catalog) Raise(SleepRefilled, "sleep refill", catalog->MaxSleepValue);
            break;
        case 3:
            SetShown(butHungryPlus, false);
            if (catalog) Raise(HungerRefilled, "hunger refill", catalog->MaxHungryValue);
            break;
        default:
            break;  // the fuel component polls clickingToWatch
    }
    // Fuel and repair use no catalog value, so its absence matters from type 2 up.
    if (typeBonus >= 2 && !catalog) Debug::LogError("BusController: no player-character catalog to refill from");
    SetShown(*granted[type], true);
    RewardedVideoReloadRequested.Invoke();
}

// Members are registered under string names. When a C++ name changes, keep the string if something
// still looks the member up by it.
void BusController::Reflect(engine::ClassBuilder<BusController>& c) {
    c.Method("showShtraf", &BusController::showShtraf)
        .Method("SaveLFuelLevelAndCrashMesh", &BusController::SaveLFuelLevelAndCrashMesh)
        .Method("ButGasPlus_Click", &BusController::ButGasPlus_Click)
        .Method("ButRemontPlus_Click", &BusController::ButRemontPlus_Click)
        .Method("ButSleepPlus_Click", &BusController::ButSleepPlus_Click)
        .Method("ButHungryPlus_Click", &BusController::ButHungryPlus_Click)
        .Method("GasolinePlusWatchVideo_Click", &BusController::GasolinePlusWatchVideo_Click)
        .Method("RemontPlusWatchVideo_Click", &BusController::RemontPlusWatchVideo_Click)
        .Method("SleepPlusWatchVideo_Click", &BusController::SleepPlusWatchVideo_Click)
        .Method("HungryPlusWatchVideo_Click", &BusController::HungryPlusWatchVideo_Click)
        .Method("ParamPlusClose_Click", &BusController::ParamPlusClose_Click)
        .Method("GiveFullParamOK_Click", &BusController::GiveFullParamOK_Click)
        .Field("marsrut", &BusController::marsrut)
        .Field("showShtrafflag", &BusController::showShtrafflag)
        .Field("goUp2", &BusController::goUp2)
        .Field("timerShow2", &BusController::timerShow2)
        .Field("minusShtraf", &BusController::minusShtraf)
        .Field("typeBonus", &BusController::typeBonus)
        .Field("clickingToWatch", &BusController::clickingToWatch)
        .Field("clickingToWatch1", &BusController::clickingToWatch1)
        .Field("clickingToWatch2", &BusController::clickingToWatch2)
        .Field("clickingToWatch3", &BusController::clickingToWatch3);
}

}  // namespace citydrive
