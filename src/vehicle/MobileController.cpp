/*
 * Turns clicks on three HUD buttons into light and indicator changes and paints the buttons' icons
 * from the result. A click goes through Press, which changes the car itself while the car reads
 * the keyboard and otherwise flips a flag in the hub. In the first case the car holds the state
 * and FollowCar mirrors it into the hub. LateUpdate then passes the current state to the icons,
 * whose sprites Start has collected.
 */
#include "vehicle/MobileController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/VehicleController.h"

namespace citydrive {

using engine::IndicatorsOn;
using engine::VehicleController;

namespace {

// With All, both helpers answer true, so both hub flags are set and both icons blink together.
bool LeftOn(IndicatorsOn state) { return state == IndicatorsOn::Left || state == IndicatorsOn::All; }
bool RightOn(IndicatorsOn state) { return state == IndicatorsOn::Right || state == IndicatorsOn::All; }

}  // namespace

void MobileController::Awake() {
    Instance = this;
    engine::VehicleInputHub::SetCurrent(&hub);
}

void MobileController::OnDestroy() {
    // The hub is a member of this component, so its published address must not outlive it. The
    // comparison leaves alone a hub that another instance has published since.
    if (engine::VehicleInputHub::Current() == &hub) engine::VehicleInputHub::SetCurrent(nullptr);
    if (Instance.get() == this) Instance.reset();
}

void MobileController::Start() {
    headLightIcon.Take(butHeadLight.get());
    leftIcon.Take(butIndicatorLeft.get());
    rightIcon.Take(butIndicatorRight.get());
}

VehicleController* MobileController::KeyboardCar() const {
    VehicleController* c = car.get();
    // A car under an external controller counts as no keyboard car even with controllerType 0, so
    // clicks then flip the hub's flags.
    return c && !c->externalController && c->controllerType == 0 ? c : nullptr;
}

void MobileController::FollowCar(const VehicleController& keyboardCar) {
    hub.lowBeamHeadLightsOn = keyboardCar.lowBeamHeadLightsOn;
    hub.indicatorLeft = LeftOn(keyboardCar.indicatorsOn);
    hub.indicatorRight = RightOn(keyboardCar.indicatorsOn);
}

void MobileController::Press(bool engine::VehicleInputHub::*flag, void (*onKeyboardCar)(VehicleController&)) {
    if (VehicleController* c = KeyboardCar()) {
        onKeyboardCar(*c);
        // Copied at once, so the flags already match the car before the next LateUpdate.
        FollowCar(*c);
    } else {
        // Only the named flag flips: with indicatorLeft set, a click on the right button leaves
        // both indicator flags true.
        hub.*flag = !(hub.*flag);
    }
}

void MobileController::ButHeadLight_Click() {
    Press(&engine::VehicleInputHub::lowBeamHeadLightsOn,
          [](VehicleController& c) { c.lowBeamHeadLightsOn = !c.lowBeamHeadLightsOn; });
}

void MobileController::ButIndicatorLeft_Click() {
    Press(&engine::VehicleInputHub::indicatorLeft, [](VehicleController& c) { c.SwitchIndicator(IndicatorsOn::Left); });
}

void MobileController::ButIndicatorRight_Click() {
    Press(&engine::VehicleInputHub::indicatorRight,
          [](VehicleController& c) { c.SwitchIndicator(IndicatorsOn::Right); });
}

// After the car's own frame, so its keys, its copy of the flags and a cancel are all in. Without a car the icons
// show the flags.
void MobileController::LateUpdate() {
    if (const VehicleController* keyboard = KeyboardCar()) FollowCar(*keyboard);
    bool beams = hub.lowBeamHeadLightsOn, left = hub.indicatorLeft, right = hub.indicatorRight;
    if (const VehicleController* c = car.get()) {
        // indicatorsOn tells which side is chosen and the lamp tells the blink phase; an icon
        // needs both.
        const bool lit = c->indicatorLampLit();
        beams = c->lowBeamHeadLightsOn;
        left = lit && LeftOn(c->indicatorsOn);
        right = lit && RightOn(c->indicatorsOn);
    }
    headLightIcon.Show(beams, HeadLightIconOn);
    leftIcon.Show(left, IndicatorIconOn);
    rightIcon.Show(right, IndicatorIconOn);
}

void MobileController::Icon::Take(engine::GameObject* button) {
    sprites.clear();
    if (button)
        for (engine::Sprite* sprite : button->GetComponentsInChildren<engine::Sprite>(true))
            sprites.emplace_back(sprite);
    lit = true;  // so the first Show paints them
    Show(false, IconOff);
}

void MobileController::Icon::Show(bool on, const engine::Color& onColour) {
    // Sprites are written only when the state changes, so a colour set on them elsewhere stays
    // until the next switch.
    if (on == lit) return;
    lit = on;
    for (const engine::Ref<engine::Sprite>& ref : sprites)
        if (engine::Sprite* sprite = ref.get()) sprite->color = on ? onColour : IconOff;
}

void MobileController::Reflect(engine::ClassBuilder<MobileController>& c) {
    using Self = MobileController;
    c.Method("ButHeadLight_Click", &Self::ButHeadLight_Click)
        .Method("ButIndicatorLeft_Click", &Self::ButIndicatorLeft_Click)
        .Method("ButIndicatorRight_Click", &Self::ButIndicatorRight_Click)
        .Property<bool>("lowBeamHeadLightsOn", [](Self& s) { return s.hub.lowBeamHeadLightsOn; })
        .Property<bool>("indicatorLeft", [](Self& s) { return s.hub.indicatorLeft; })
        .Property<bool>("indicatorRight", [](Self& s) { return s.hub.indicatorRight; })
        .Property<int>("controllerType", [](Self& s) { return s.hub.controllerType; });
}

}  // namespace citydrive
