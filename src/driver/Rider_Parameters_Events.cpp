/*
 * Turns the meters' level events into endless coroutines that drive the alpha of two overlays.
 * Start translates the texts and calls Join, which subscribes and catches up with meters already
 * at zero. From then on a low event goes through Begin and a normal event through End, which stops
 * the loop and wipes its overlay. The two running flags are shared: they stop repeated low events
 * from stacking loops, and the hunger loop reads the sleep flag. Join is not retried, so the
 * meters must be reachable by Start.
 */
#include "driver/Rider_Parameters_Events.h"

#include <algorithm>

#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/SavedKeys.h"
#include "driver/Rider_Parameters.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace citydrive {

namespace {

// The blackout's rhythm: the speed of the eyelids (seconds per alpha step), how long they stay shut and the pause
// before the next one; whole seconds, the upper bound never drawn.
constexpr float LidStepMin = 0.05f, LidStepMax = 0.3f;
constexpr int ShutMin = 1, ShutMax = 9;
constexpr int PauseMin = 5, PauseMax = 15;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

// The integer draw leaves out its upper bound, so a pause lasts 5 to 14 seconds; the cast comes
// after the draw to keep it whole.
float Pause() { return float(engine::Random::Range(PauseMin, PauseMax)); }

}  // namespace

// The clamp lands on exactly 0 or 1, the values FadeOverlay's loops test for. A rounding leftover
// such as 0.9999999 takes one more step and is cut to 1.
float Rider_Parameters_Events::StepAlpha(float alpha, float step) { return std::clamp(alpha + step, 0.0f, 1.0f); }

// The handle is taken by value so the coroutine keeps its own copy across waits. It is read again
// after each wait, because the sprite may be destroyed meanwhile. From alpha 0, a step of 0.05 s
// gives a fade of about half a second, and 0.3 s about three seconds.
engine::Routine FadeOverlay(engine::Ref<engine::Sprite> sprite, float step, float closed, float fadeOutStep) {
    using Events = Rider_Parameters_Events;
    for (engine::Sprite* s = sprite.get(); s && s->alpha() < 1.0f; s = sprite.get()) {
        s->SetAlpha(Events::StepAlpha(s->alpha(), Events::AlphaStep));
        co_await engine::WaitForSeconds(step);
    }
    if (!sprite) co_return;
    co_await engine::WaitForSeconds(closed);
    for (engine::Sprite* s = sprite.get(); s && s->alpha() > 0.0f; s = sprite.get()) {
        s->SetAlpha(Events::StepAlpha(s->alpha(), -Events::AlphaStep));
        co_await engine::WaitForSeconds(fadeOutStep);
    }
}

void Rider_Parameters_Events::Awake() { Instance = this; }

void Rider_Parameters_Events::Start() {
    const LocalizationLanguage* language = LocalizationLanguage::Instance.get();
    const Language lang = language ? language->currentLanguge : Language::English;
    for (const LocalizationVariant& entry : LocText)
        if (engine::Label* label = entry.LocalizationTextGO.get())
            label->SetText(Localizator::GetString(entry.LocKey, lang));
    Join();
}

void Rider_Parameters_Events::Join() {
    if (!ridParam) ridParam = Rider_Parameters::Instance;
    Rider_Parameters* meters = ridParam.get();
    if (!meters) {
        engine::Debug::LogWarning("Rider_Parameters_Events: no driver's meters to follow");
        return;
    }
    // The handlers capture this, so their subscriptions are held here and dropped in OnDestroy.
    levels.clear();
    levels.push_back(meters->SleepLowLvl.Add([this] { sleep(); }));
    levels.push_back(meters->SleepNormalLvl.Add([this] { stopSleep(); }));
    levels.push_back(meters->HungryLowLvl.Add([this] { hungry(); }));
    levels.push_back(meters->HungryNormalLvl.Add([this] { stopHungry(); }));
    // Meters that were loaded empty before this component listened start their effects now.
    if (!meters->loaded()) return;
    // Sleep goes first: with both meters empty, its flag is already set when the hunger loop makes
    // its first check, so no hunger pulse slips in.
    if (meters->Sleep() == 0.0f) sleep();
    if (meters->Hungry() == 0.0f) hungry();
}

// The count is kept in the preferences, so it carries over between sessions: a stored 2 becomes 3
// and brings up the window. It keeps growing after the window has been turned off.
void Rider_Parameters_Events::CountOffer() {
    const int offers = engine::PlayerPrefs::GetInt(keys::AdOffersShown, 0) + 1;
    engine::PlayerPrefs::SetInt(keys::AdOffersShown, offers);
    if (offers > 2 && engine::PlayerPrefs::GetString(keys::NoMoreAdOffers, "false") != "true")
        SetShown(PreOfferWindow, true);
}

void Rider_Parameters_Events::Begin(bool& running, engine::RoutineId& effect,
                                    engine::Routine (Rider_Parameters_Events::*phase)(),
                                    const engine::Ref<engine::GameObject>& button,
                                    const engine::Ref<engine::GameObject>& offer) {
    // A meter that stays at zero raises its low event on each write; without this return every one
    // would count another offer and start a second loop on the same overlay.
    if (running) return;
    CountOffer();
    running = true;
    effect = StartCoroutine((this->*phase)());
    SetShown(button, true);
    SetShown(offer, true);
}

void Rider_Parameters_Events::End(bool& running, engine::RoutineId& effect, const engine::Ref<engine::Sprite>& overlay,
                                  const engine::Ref<engine::GameObject>& button) {
    running = false;
    StopCoroutine(effect);
    effect = {};
    // Stopping the coroutine can catch a fade halfway, and nothing else would bring the overlay
    // back to invisible.
    if (engine::Sprite* s = overlay.get()) s->SetAlpha(0.0f);
    SetShown(button, false);
}

void Rider_Parameters_Events::sleep() {
    Begin(_sleep, sleepEffect, &Rider_Parameters_Events::randomSleepPhase, butSleepPlus, sprSleepPlus);
}

void Rider_Parameters_Events::stopSleep() { End(_sleep, sleepEffect, SleepSprite, butSleepPlus); }

void Rider_Parameters_Events::hungry() {
    Begin(_hungry, hungryEffect, &Rider_Parameters_Events::hungryHallucinationPhase, butHungryPlus, sprHungryPlus);
}

void Rider_Parameters_Events::stopHungry() { End(_hungry, hungryEffect, HungrySprite, butHungryPlus); }

void Rider_Parameters_Events::ClosePreOfferWindow() { SetShown(PreOfferWindow, false); }

// Loops until End stops it. One draw of step paces both fades: with 0.1 s, 4 s shut and a 7 s
// pause, a pass takes about 13 seconds.
engine::Routine Rider_Parameters_Events::randomSleepPhase() {
    while (true) {
        const float step = engine::Random::Range(LidStepMin, LidStepMax);
        co_await FadeOverlay(SleepSprite, step, float(engine::Random::Range(ShutMin, ShutMax)), step);
        co_await engine::WaitForSeconds(Pause());
    }
}

engine::Routine Rider_Parameters_Events::hungryHallucinationPhase() {
    while (true) {
        // A driver nodding off sees no hallucinations; they come back once the blackouts stop.
        if (!_sleep) {
            const float step = engine::Random::Range(LidStepMin, LidStepMax);
            co_await FadeOverlay(HungrySprite, step, float(engine::Random::Range(ShutMin, ShutMax)), step);
        }
        // This wait stays outside the condition: while the driver is nodding off it is the loop's
        // sole suspension point, and without it the loop would spin forever. The flag is read once
        // a pass, so a pulse under way when blackouts begin still finishes.
        co_await engine::WaitForSeconds(Pause());
    }
}

void Rider_Parameters_Events::OnDestroy() {
    levels.clear();
    // Cleared only by its holder, so destroying an older component does not unset a newer one.
    if (Instance.get() == this) Instance.reset();
}

void Rider_Parameters_Events::Reflect(engine::ClassBuilder<Rider_Parameters_Events>& c) {
    c.Name("Rider_Parameters_Events")
        .Method("sleep", &Rider_Parameters_Events::sleep)
        .Method("stopSleep", &Rider_Parameters_Events::stopSleep)
        .Method("hungry", &Rider_Parameters_Events::hungry)
        .Method("stopHungry", &Rider_Parameters_Events::stopHungry)
        .Method("ClosePreOfferWindow", &Rider_Parameters_Events::ClosePreOfferWindow)
        .Field("_sleep", &Rider_Parameters_Events::_sleep)
        .Field("_hungry", &Rider_Parameters_Events::_hungry);
}

}  // namespace citydrive
