#pragma once
// The screen effects of empty meters. With no sleep the view keeps blacking out as if the driver nodded off; with
// no food a hunger overlay pulses in the same rhythm, though never while the driver is nodding off. An empty meter
// also brings up its video refill on the job HUD (counted with the other refill offers, and after a few of them
// the pre-offer window explains the videos); any rise of the meter ends its effect.
#include <vector>

#include "core/Events.h"
#include "core/LocalizationVariant.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Sprite;
class Toggle;
}  // namespace engine

namespace citydrive {

class Rider_Parameters;

class Rider_Parameters_Events : public engine::Component {
public:
    static inline engine::Ref<Rider_Parameters_Events> Instance;

    // Overlay fades: steps of this much alpha, and the blackout's random rhythm.
    static constexpr float AlphaStep = 0.1f;

    // Full-screen overlays; alpha 0 is invisible.
    engine::Ref<engine::Sprite> SleepSprite, HungrySprite;
    engine::Ref<Rider_Parameters> ridParam;  // Rider_Parameters::Instance when unset
    engine::Ref<engine::GameObject> PreOfferWindow;
    engine::Ref<engine::Toggle> OfferToggle;
    std::vector<LocalizationVariant> LocText;

    // The job HUD's video refills for sleep and hunger: the HUD button and its offer window.
    engine::Ref<engine::GameObject> butSleepPlus, sprSleepPlus, butHungryPlus, sprHungryPlus;

    bool _sleep = false;   // the blackout effect runs
    bool _hungry = false;  // the hunger effect runs

    void sleep();
    void stopSleep();
    void hungry();
    void stopHungry();
    // The pre-offer window's close button.
    void ClosePreOfferWindow();

    // Alpha one fade step up or down, kept within 0..1 (ten steps of 0.1 overshoot by a hair).
    static float StepAlpha(float alpha, float step);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<Rider_Parameters_Events>& c);

private:
    void Join();
    // Counts a refill offer and shows the pre-offer window from the third one on, unless it was turned off.
    void CountOffer();
    // An effect starts once (with its offer counted and its refill shown) and ends on any rise of its meter,
    // clearing its overlay and hiding its refill button.
    void Begin(bool& running, engine::RoutineId& effect, engine::Routine (Rider_Parameters_Events::*phase)(),
               const engine::Ref<engine::GameObject>& button, const engine::Ref<engine::GameObject>& offer);
    void End(bool& running, engine::RoutineId& effect, const engine::Ref<engine::Sprite>& overlay,
             const engine::Ref<engine::GameObject>& button);
    engine::Routine randomSleepPhase();
    engine::Routine hungryHallucinationPhase();

    engine::RoutineId sleepEffect, hungryEffect;
    std::vector<Subscription> levels;
};

// One eyelid of the effects: fades `sprite` in by AlphaStep every `step` seconds to 1, holds `closed` seconds,
// and fades it out again the same way to 0; `fadeOutStep` paces the way out.
engine::Routine FadeOverlay(engine::Ref<engine::Sprite> sprite, float step, float closed, float fadeOutStep);

}  // namespace citydrive
