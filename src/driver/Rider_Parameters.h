#pragma once
// The driver's meters: hunger and sleep drain by a catalog amount every catalog interval, food shops and motels
// sell them back through their windows, and a watched video refills one at once. Empty and refilled meters are
// raised as level events for the screen effects (Rider_Parameters_Events). The component also carries the karma
// bar, which follows every karma change.
//
// The meters are saved when the component is destroyed and on every save request of the job HUD (raised on
// pause), so a game killed in the background keeps them as they were at the last pause.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/Languages.h"
#include "core/LocalizationVariant.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class Label;
class ProgressBar;
class Slider;
}  // namespace engine

namespace citydrive {

struct PlayerCharacterInfo;

// One offer of the food or motel window: its button buys ParamCount units at the catalog's unit price.
struct ShopPosition {
    engine::Ref<engine::Button> PositionButton;
    engine::Ref<engine::Label> PriceText;
    int32_t ParamCount = 0;
};

class Rider_Parameters : public engine::Component {
public:
    static inline engine::Ref<Rider_Parameters> Instance;

    // Raised when a meter is written as exactly 0 (again on every such write), and when a write raises it.
    WindowState SleepLowLvl, SleepNormalLvl, HungryLowLvl, HungryNormalLvl;
    // A needs window closed after a purchase that lets the point open it again.
    WindowState Close;

    std::string Name;  // the first player character's name, prefix of the saved keys

    engine::Ref<engine::Slider> HungrySlider, SleepSlider;  // 0..max
    engine::Ref<engine::ProgressBar> HungryBar, SleepBar;   // the HUD's bars, 0..1
    engine::Ref<engine::ProgressBar> reputation_Slider;     // the karma bar

    // Copied from the catalog at start: seconds between ticks, units each tick takes from both meters.
    float _intervalTime = 1.0f;
    float _loseParamPerTick = 1.0f;

    engine::Ref<engine::GameObject> FoodShopWindow, MotelWindow;
    // The full-screen barrier the job windows share (SharedBarrier), shown behind a needs window.
    engine::Ref<engine::GameObject> UIBarrier;
    std::vector<ShopPosition> MenuPositionPrice, MotelPositionPrice;

    Language lang = Language::English;
    std::vector<LocalizationVariant> LocLabel;

    float Hungry() const { return _hungry; }
    void SetHungry(float value);
    float Sleep() const { return _sleep; }
    void SetSleep(float value);
    // True once the meters have been read from the store (the component has started).
    bool loaded() const { return metersLoaded; }

    // Shows the barrier and the window (the food shop and motel points' hold).
    void OpenFoodWindow();
    void OpenMotelWindow();
    // Hides the barrier and whichever window is shown, raises Close when asked to, and asks for an interstitial.
    void CloseWindows(bool _withEvent);
    // With enough money: the units, the charge, and the window closes. Food closes even without the money.
    void BuyFood(int _foodCount);
    void BuySleep(int _sleepCount);
    // The pre-offer window's toggle: on hides that window for good.
    void NeverShowPreOfferWindow();

    // Saves both meters under the character's keys.
    void SaveMeters() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<Rider_Parameters>& c);

private:
    // Drains the meter by one tick at once and again every interval.
    engine::Routine Tick(void (Rider_Parameters::*set)(float), float Rider_Parameters::*meter);
    // The motel's blackout: the sleep overlay fades in, stays `_time` seconds and fades out.
    engine::Routine sleepPhase(float _time);
    void BindOffers(std::vector<ShopPosition>& offers, int32_t unitCost, const char* method);
    void JoinJobHud();

    float _hungry = 0.0f;
    float _sleep = 0.0f;
    bool metersLoaded = false;
    float maxHungry = 10.0f, maxSleep = 10.0f;
    int32_t costHungry = 30, costSleep = 30;
    engine::RoutineId _hungryTick, _sleepTick, blackout;
    Subscription reputationShown;
    Subscription saveRequest;
};

}  // namespace citydrive
