#pragma once
// The job HUD: the fines banner (charged when it fades out), the four rewarded-video refills (fuel, repair, sleep,
// hunger), the save request, the route label, and the guidance arrow that turns toward the route's next bend.
//
// It is also where the jobs meet. What other components do for it, and what it asks of them, are events here:
// the point triggers' owners join PointFired / PointLeft, the refill effects and the advert and pause requests are
// raised for whoever does them, and the contract events are raised by the cargo and needs windows for the point
// triggers to hear. An event nobody joined changes nothing.
#include <array>
#include <cstdint>
#include <string>

#include "core/Events.h"
#include "jobs/BusAI.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/services/AdNetwork.h"
#include "ui/CarHudLink.h"

namespace engine {
class Collider;
class GameObject;
class Label;
class Sprite;
class Transform;
}  // namespace engine

namespace citydrive {

class CarPath;

class BusController : public CarHudLink {
public:
    static inline engine::Ref<BusController> Instance;

    static constexpr int ObstacleFine = 125;
    // Banner phases per second: 5 s fading in, 10 s fading out.
    static constexpr float BannerUpRate = 0.2f, BannerDownRate = 0.1f;
    static constexpr float ArrowTurnRate = 8.0f;

    engine::Ref<engine::Label> labMarsrut, labPerevez, labZarab;
    int32_t marsrut = 1;

    engine::Ref<engine::Transform> arrow;
    engine::Ref<CarPath> carPathControl;

    engine::Ref<engine::GameObject> sprShtrafi;
    engine::Ref<engine::Sprite> uisprShtrafi;
    engine::Ref<engine::Label> labTypeShtraf, labShtrafValue;
    std::string shtr1, shtr2, shtr3, shtr4, shtr5;
    bool showShtrafflag = false;
    bool goUp2 = true;
    float timerShow2 = 0.0f;
    engine::Color curColorPlus2 = engine::Color::white();
    int32_t minusShtraf = 0;

    // The sleep and hunger offers beside the car's fuel and repair offers.
    engine::Ref<engine::GameObject> sprSleepPlus, sprHungryPlus;
    engine::Ref<engine::GameObject> butSleepPlus, butHungryPlus;
    engine::Ref<engine::GameObject> sprGiveFullBak, sprFullRemont, sprFullSleep, sprFullHungry;
    engine::Ref<engine::Label> labText1, labText2, labText3, labText4, labText5, labText6, labText11, labText12;
    engine::Ref<engine::Label> labWatch, labWatch1, labWatch2, labWatch3;
    // Rewards granted beside the car's fuel and repair: sleep, hunger.
    bool clickingToWatch2 = false, clickingToWatch3 = false;
    int32_t typeBonus = -1;  // 0 fuel, 1 repair, 2 sleep, 3 hunger

    // The point triggers' progress mark, for cars that bring none of their own.
    engine::Ref<engine::GameObject> progressCircle;
    engine::Ref<engine::Sprite> progressFill;

    // ---- where the jobs meet ----
    using PointEvent = EventOf<BusAI&, engine::Collider&>;
    // Indexed by ETriggerType: a point's hold completed (its owner opens its window), or the car left the zone
    // (its owner closes what it opened).
    std::array<PointEvent, TriggerTypeCount> PointFired;
    std::array<PointEvent, TriggerTypeCount> PointLeft;
    // Raised by the cargo controller and the driver's needs windows; the point triggers listen.
    ContractWindowState ContractTaken;
    ContractWindowState SettlementClosed;
    WindowState NeedsWindowClosed;
    // Refill effects of a watched video beside the car's repair: sleep or hunger set to the given full value.
    EventOf<float> SleepRefilled;
    EventOf<float> HungerRefilled;
    // Requests to the ads controller and the in-game menu.
    Event RewardedVideoReloadRequested;
    Event PauseRequested;

    void showShtraf(int type) override;
    void SaveLFuelLevelAndCrashMesh();

    void ButGasPlus_Click();
    void ButRemontPlus_Click();
    void ButSleepPlus_Click();
    void ButHungryPlus_Click();
    void GasolinePlusWatchVideo_Click();
    void RemontPlusWatchVideo_Click();
    void SleepPlusWatchVideo_Click();
    void HungryPlusWatchVideo_Click();
    void ParamPlusClose_Click();
    void GiveFullParamOK_Click();
    // The rewarded video's answer, for the refill asked for last (typeBonus).
    void OnRewardedVideoResult(engine::AdShowOutcome outcome);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<BusController>& c);

private:
    void ApplyTexts();
    void UpdateBanner(float dt);
    void ChargeFine();
    void TurnArrow(float dt);
    void WatchVideo(int type, engine::Ref<engine::GameObject>& offerWindow);
    void ApplyBannerTint();
};

}  // namespace citydrive
