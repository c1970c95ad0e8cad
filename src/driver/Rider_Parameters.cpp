/*
 * Runs the driver's hunger and sleep meters: they are loaded, drained on a timer, refilled for
 * money in two shop windows and saved. Changes after loading pass through SetHungry or SetSleep
 * into WriteMeter, which limits the value, updates the display and raises the low and normal
 * events. Start takes limits and costs from the catalog before it binds offers and loads values,
 * because both depend on them. Saving happens when the job HUD asks for it and once more on
 * destruction.
 */
#include "driver/Rider_Parameters.h"

#include <algorithm>
#include <cmath>

#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/SavedKeys.h"
#include "core/Wallet.h"
#include "driver/Rider_Parameters_Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "ui/CarHudLink.h"
#include "ui/SharedBarrier.h"

namespace citydrive {

using engine::Debug;

namespace {

// The motel's blackout: the overlay closes in steps of this many seconds and opens a little slower.
constexpr float BlackoutStepIn = 0.1f;
constexpr float BlackoutStepOut = 0.15f;

// Prefers the catalog of the live Infos and falls back to the shared asset's. Null means neither
// exists, and Start then keeps the default limits and costs.
const PlayerCharacterInfo* CharacterCatalog() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->PlayerCharI) return infos->PlayerCharI;
    const std::shared_ptr<Catalogs> asset = Infos::Asset();  // the asset stays loaded for the whole run
    return asset ? &asset->PlayerCharI : nullptr;
}

// A null object or one already in the wanted state is left alone, so reopening an open window
// doesn't activate it twice.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeSelf();
}

// Stores a meter: a rise is announced first, the value is kept within 0..max and shown, and an empty meter is
// announced on every write of 0.
void WriteMeter(float& stored, float value, float max, WindowState& low, WindowState& normal, engine::Slider* slider,
                engine::ProgressBar* bar) {
    // std::clamp lets NaN through, and each later tick would subtract from NaN and stay there, so
    // it is stopped before anything is stored.
    if (std::isnan(value)) {
        Debug::LogWarning("Rider_Parameters: a meter was set to NaN; it keeps its value");
        return;
    }
    // Compared before the store, while the old value is still there, and before the limit: with a
    // full meter of 10, a write of 12 counts as a rise although 10 stays stored.
    if (value > stored) normal.Invoke();
    stored = std::clamp(value, 0.0f, max);
    if (slider) slider->SetValue(stored);
    // The bar takes a fraction where the slider takes the value: 5 of 10 shows as 0.5. A maximum
    // of 0 shows an empty bar instead of dividing by zero.
    if (bar) bar->SetValue(max > 0.0f ? stored / max : 0.0f);
    // The clamp gives exactly 0 for anything at or below it, so equality is enough: 0.3 less 0.5
    // is stored as 0.
    if (stored == 0.0f) low.Invoke();
}

}  // namespace

void Rider_Parameters::Awake() {
    Instance = this;
    // The listener captures `this`, so OnDestroy has to drop the subscription.
    reputationShown = EnemyInfo::ReputationChanged.Add([this](float fill) {
        if (engine::ProgressBar* bar = reputation_Slider.get()) bar->SetValue(fill);
    });
}

void Rider_Parameters::SetHungry(float value) {
    WriteMeter(_hungry, value, maxHungry, HungryLowLvl, HungryNormalLvl, HungrySlider.get(), HungryBar.get());
}

void Rider_Parameters::SetSleep(float value) {
    WriteMeter(_sleep, value, maxSleep, SleepLowLvl, SleepNormalLvl, SleepSlider.get(), SleepBar.get());
}

void Rider_Parameters::Start() {
    if (const LocalizationLanguage* language = LocalizationLanguage::Instance.get()) lang = language->currentLanguge;
    for (const LocalizationVariant& entry : LocLabel)
        if (engine::Label* label = entry.LocalizationTextGO.get())
            label->SetText(Localizator::GetString(entry.LocKey, lang));

    const PlayerCharacterInfo* catalog = CharacterCatalog();
    if (catalog) {
        // The name is part of the save keys, so it must be settled before the meters are read
        // below. An empty character list leaves Name as it was.
        if (!catalog->PlayerCharacter.empty()) Name = catalog->PlayerCharacter.front().CharacterName;
        maxHungry = catalog->MaxHungryValue;
        maxSleep = catalog->MaxSleepValue;
        costHungry = catalog->CostPerHungryUnit;
        costSleep = catalog->CostPerSleepUnit;
        _loseParamPerTick = catalog->LoseParamPerTime;
        _intervalTime = catalog->IntervalTime;
    } else {
        Debug::LogWarning("Rider_Parameters: no player-character catalog; the meters keep their defaults");
    }
    if (Name.empty()) Debug::LogWarning("Rider_Parameters: no player character names the meters' keys");
    // The sliders get their range before the setters below give them a first value.
    if (engine::Slider* s = HungrySlider.get()) s->SetMaxValue(maxHungry);
    if (engine::Slider* s = SleepSlider.get()) s->SetMaxValue(maxSleep);

    BindOffers(MenuPositionPrice, costHungry, "BuyFood");
    BindOffers(MotelPositionPrice, costSleep, "BuySleep");

    // Through the setters, so a meter saved empty starts its effect at once. The stored values start at the
    // full meter, so loading is never announced as a rise.
    _hungry = maxHungry;
    _sleep = maxSleep;
    // With nothing saved, the fallback is the full meter.
    SetHungry(engine::PlayerPrefs::GetFloat(keys::CharacterHunger(Name), maxHungry));
    SetSleep(engine::PlayerPrefs::GetFloat(keys::CharacterSleep(Name), maxSleep));

    // Set only once both values are loaded. A component destroyed earlier must not save, or its
    // defaults would replace the stored meters.
    metersLoaded = true;
    _hungryTick = StartCoroutine(Tick(&Rider_Parameters::SetHungry, &Rider_Parameters::_hungry));
    _sleepTick = StartCoroutine(Tick(&Rider_Parameters::SetSleep, &Rider_Parameters::_sleep));
    JoinJobHud();
}

void Rider_Parameters::BindOffers(std::vector<ShopPosition>& offers, int32_t unitCost, const char* method) {
    for (ShopPosition& offer : offers) {
        // The click holds the method's name and its argument, so the name passed in must be one
        // that Reflect registers.
        if (engine::Button* button = offer.PositionButton.get())
            button->onClick.AddBinding(this, method, engine::Value(offer.ParamCount));
        // Widened to 64 bits before multiplying, so a large cost can't overflow. The purchase
        // methods use the same product: a unit cost of 20 and 5 units show and charge 100.
        if (engine::Label* price = offer.PriceText.get())
            price->SetText(engine::ToInvariant(int64_t(unitCost) * offer.ParamCount));
    }
}

// One loop serves both meters: `meter` is the field it reads and `set` the setter it writes
// through. The loss comes before the wait, so with a loss of 1 a meter of 100 is at 99 before the
// first interval passes. It has no end of its own; at 0 it keeps writing 0, which announces the
// empty meter on every tick.
engine::Routine Rider_Parameters::Tick(void (Rider_Parameters::*set)(float), float Rider_Parameters::*meter) {
    while (true) {
        (this->*set)(this->*meter - _loseParamPerTick);
        co_await engine::WaitForSeconds(_intervalTime);
    }
}

void Rider_Parameters::Update() {
    // The job HUD may come up after the meters.
    if (!saveRequest.active()) JoinJobHud();
}

void Rider_Parameters::JoinJobHud() {
    // Without a HUD nothing happens and Update tries again next time; an active subscription ends
    // the attempts.
    if (CarHudLink* hud = CarHudLink::Current.get()) saveRequest = hud->SavePrefs.Add([this] { SaveMeters(); });
}

void Rider_Parameters::OpenFoodWindow() {
    SharedBarrier::ShowFor(UIBarrier.get(), FoodShopWindow.get());
    SetShown(FoodShopWindow, true);
}

void Rider_Parameters::OpenMotelWindow() {
    SharedBarrier::ShowFor(UIBarrier.get(), MotelWindow.get());
    SetShown(MotelWindow, true);
}

// A window that isn't shown is skipped, so the barrier is released only for one that was open.
// Close is raised only on request, while the ad request goes out on every call that finds a job
// HUD, even when no window was open.
void Rider_Parameters::CloseWindows(bool _withEvent) {
    for (const auto* window : {&FoodShopWindow, &MotelWindow}) {
        if (!Shown(*window)) continue;
        SetShown(*window, false);
        SharedBarrier::HideFor(UIBarrier.get(), window->get());
    }
    if (_withEvent) Close.Invoke();
    if (CarHudLink* hud = CarHudLink::Current.get()) hud->NonRewardedAdRequested.Invoke();
}

// Units are added only after the payment is accepted, but the window closes either way. The full
// price is paid even when the limit cuts the gain: at 8 of 10, buying 5 ends at 10.
void Rider_Parameters::BuyFood(int _foodCount) {
    if (Wallet::TrySpend(int64_t(_foodCount) * costHungry)) SetHungry(_hungry + float(_foodCount));
    CloseWindows(true);
}

void Rider_Parameters::BuySleep(int _sleepCount) {
    // Too little money changes nothing: the window stays open.
    if (!Wallet::TrySpend(int64_t(_sleepCount) * costSleep)) return;
    CloseWindows(false);
    SetSleep(_sleep + float(_sleepCount));
    // A purchase made during a blackout replaces the running one, so two coroutines don't animate
    // the same overlay.
    StopCoroutine(blackout);
    // The units bought also set the blackout's time: a Night of 10 units passes 10.
    blackout = StartCoroutine(sleepPhase(float(_sleepCount)));
}

engine::Routine Rider_Parameters::sleepPhase(float _time) {
    Rider_Parameters_Events* effects = Rider_Parameters_Events::Instance.get();
    // Held as a Ref because the overlay may be destroyed while the coroutine is suspended; it is
    // looked up again after the fade.
    engine::Ref<engine::Sprite> overlay = effects ? effects->SleepSprite : engine::Ref<engine::Sprite>();
    co_await FadeOverlay(overlay, BlackoutStepIn, _time, BlackoutStepOut);
    if (engine::Sprite* s = overlay.get()) s->SetAlpha(0.0f);
}

// Stores the toggle's present state, so clearing the tick takes the choice back: "true" when on,
// "false" when off or when the toggle can't be found.
void Rider_Parameters::NeverShowPreOfferWindow() {
    const Rider_Parameters_Events* effects = Rider_Parameters_Events::Instance.get();
    const engine::Toggle* toggle = effects ? effects->OfferToggle.get() : nullptr;
    engine::PlayerPrefs::SetString(keys::NoMoreAdOffers, toggle && toggle->isOn() ? "true" : "false");
}

// Uses the keys Start read from, as long as Name is unchanged; another Name in between would send
// the values to another character's keys.
void Rider_Parameters::SaveMeters() const {
    engine::PlayerPrefs::SetFloat(keys::CharacterHunger(Name), _hungry);
    engine::PlayerPrefs::SetFloat(keys::CharacterSleep(Name), _sleep);
}

void Rider_Parameters::OnDestroy() {
    // Another component may have taken Instance in its own Awake, and that one must stay
    // registered.
    if (Instance.get() == this) Instance.reset();
    reputationShown.Reset();
    saveRequest.Reset();
    // Only meters that were loaded are worth keeping.
    if (metersLoaded) SaveMeters();
}

// Bindings made by name depend on these entries: BindOffers asks for "BuyFood" and "BuySleep".
// Hungry and Sleep are properties, not fields, so writes made through them are limited and
// announced like any other.
void Rider_Parameters::Reflect(engine::ClassBuilder<Rider_Parameters>& c) {
    c.Name("Rider_Parameters")
        .Method("OpenFoodWindow", &Rider_Parameters::OpenFoodWindow)
        .Method("OpenMotelWindow", &Rider_Parameters::OpenMotelWindow)
        .Method("BuyFood", &Rider_Parameters::BuyFood)
        .Method("BuySleep", &Rider_Parameters::BuySleep)
        .Method("NeverShowPreOfferWindow", &Rider_Parameters::NeverShowPreOfferWindow)
        .Property<float>("Hungry", &Rider_Parameters::Hungry, &Rider_Parameters::SetHungry)
        .Property<float>("Sleep", &Rider_Parameters::Sleep, &Rider_Parameters::SetSleep)
        .Field("Name", &Rider_Parameters::Name)
        .Field("_intervalTime", &Rider_Parameters::_intervalTime)
        .Field("_loseParamPerTick", &Rider_Parameters::_loseParamPerTick);
}

}  // namespace citydrive
