// The HUD's light and indicator buttons through the input hub: in keyboard mode they act on the car as its keys
// do, in hub mode they flip the flags the car copies; either way the icons show the car's lamps.
#include <gtest/gtest.h>

#include <string>

#include "../platform/vehicle/VehicleFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Sprite.h"
#include "vehicle/MobileController.h"

namespace citydrive {
namespace {

using namespace engine;
using vehicletest::Car;
using vehicletest::CarOptions;

class HudLights : public vehicletest::VehicleTest {
protected:
    // The hub with its three buttons, before the car, so the car finds the hub when it starts.
    void Build(int controllerType) {
        {
            Engine::BuildScope hold(engine);
            hud = engine.CreateObject("Canvas")->AddComponent<MobileController>();
            hud->hub.controllerType = controllerType;
            hud->butHeadLight = Button("butHeadLight");
            hud->butIndicatorLeft = Button("butIndicatorLeft");
            hud->butIndicatorRight = Button("butIndicatorRight");
        }
        car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
        hud->car = car.controller;
        Steps(1);
    }

    GameObject* Button(const std::string& name) {
        GameObject* button = engine.CreateObject(name);
        for (const char* part : {"Head", "Shaft"}) {
            GameObject* icon = engine.CreateObject(part);
            icon->transform().SetParent(&button->transform(), false);
            icon->AddComponent<Sprite>()->color = Color::white();
        }
        return button;
    }

    // Both sprites of the button's icon in the lit colour (true), both in the dark one (false).
    static bool IconLit(const Ref<GameObject>& button, const Color& lit) {
        int on = 0, off = 0;
        for (Sprite* s : button->GetComponentsInChildren<Sprite>()) {
            on += s->color == lit ? 1 : 0;
            off += s->color == MobileController::IconOff ? 1 : 0;
        }
        EXPECT_TRUE(on == 2 || off == 2) << button->name << " shows a mixed icon";
        return on == 2;
    }
    bool HeadLightShown() const { return IconLit(hud->butHeadLight, MobileController::HeadLightIconOn); }
    bool LeftShown() const { return IconLit(hud->butIndicatorLeft, MobileController::IndicatorIconOn); }
    bool RightShown() const { return IconLit(hud->butIndicatorRight, MobileController::IndicatorIconOn); }

    void Steer(float value) {
        engine.input().SetAxisOverride("Horizontal", value);
        Steps(1);
    }
    void Tap(KeyCode key) {
        engine.input().SetKey(key, true);
        Steps(1);
        engine.input().SetKey(key, false);
        Steps(1);
    }

    MobileController* hud = nullptr;
    Car car;
};

TEST_F(HudLights, InKeyboardModeTheButtonsActLikeTheKeysAndTheFlagsFollowTheCar) {
    Build(0);
    VehicleController& c = *car.controller;
    ASSERT_EQ(c.controllerType, 0);
    EXPECT_FALSE(LeftShown());
    EXPECT_FALSE(HeadLightShown());

    // Into a left turn, then the indicator: the steering of that moment is where it cancels.
    Steer(-0.5f);
    hud->ButIndicatorLeft_Click();
    Steps(1);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Left);
    EXPECT_FLOAT_EQ(c.steerInputIndicator, -0.5f);
    EXPECT_TRUE(hud->hub.indicatorLeft);
    EXPECT_TRUE(LeftShown());
    EXPECT_TRUE(car.Lamp(VehicleLightType::IndicatorLeft)->isOn());
    Steer(-1.0f);
    Steps(30);  // 0.62 s: the dark half of the blink, the indicator still on
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Left);
    EXPECT_FALSE(LeftShown());
    Steps(25);
    EXPECT_TRUE(LeftShown());
    Steer(-0.4f);  // out of the turn
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
    EXPECT_FALSE(hud->hub.indicatorLeft);
    EXPECT_FALSE(LeftShown());

    // The headlight button and the L key switch the same lamps.
    hud->ButHeadLight_Click();
    Steps(1);
    EXPECT_TRUE(c.lowBeamHeadLightsOn);
    EXPECT_TRUE(car.Lamp(VehicleLightType::HeadlightLow)->isOn());
    EXPECT_TRUE(HeadLightShown());
    Tap(KeyCode::L);
    EXPECT_FALSE(car.Lamp(VehicleLightType::HeadlightLow)->isOn());
    EXPECT_FALSE(hud->hub.lowBeamHeadLightsOn);
    EXPECT_FALSE(HeadLightShown());

    // The hazard key lights both arrows; a button turns the hazard into its own side, as the keys do.
    Tap(KeyCode::Z);
    EXPECT_TRUE(hud->hub.indicatorLeft && hud->hub.indicatorRight);
    EXPECT_TRUE(LeftShown() && RightShown());
    hud->ButIndicatorRight_Click();
    Steps(1);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    EXPECT_FALSE(LeftShown());
    EXPECT_TRUE(RightShown());
}

TEST_F(HudLights, InHubModeTheButtonsFlipTheFlagsTheCarCopiesAndACancelClearsThem) {
    Build(1);
    VehicleController& c = *car.controller;
    ASSERT_EQ(VehicleInputHub::Current(), &hud->hub);
    ASSERT_EQ(c.controllerType, 1);

    hud->ButIndicatorRight_Click();
    Steps(1);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    EXPECT_TRUE(RightShown());
    hud->ButIndicatorLeft_Click();  // both flags set: the right one wins
    Steps(1);
    EXPECT_TRUE(hud->hub.indicatorLeft);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    EXPECT_FALSE(LeftShown());
    hud->hub.steerInput = 0.8f;
    Steps(5);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    hud->hub.steerInput = -0.1f;
    Steps(1);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
    EXPECT_FALSE(hud->hub.indicatorLeft || hud->hub.indicatorRight);
    EXPECT_FALSE(LeftShown() || RightShown());

    hud->ButHeadLight_Click();
    Steps(1);
    EXPECT_TRUE(car.Lamp(VehicleLightType::HeadlightLow)->isOn());
    EXPECT_TRUE(HeadLightShown());
    hud->ButHeadLight_Click();
    Steps(1);
    EXPECT_FALSE(car.Lamp(VehicleLightType::HeadlightLow)->isOn());
    EXPECT_FALSE(HeadLightShown());

    // Gone with the scene, the hub is no longer published.
    Destroy(&hud->gameObject());
    Steps(1);
    EXPECT_EQ(VehicleInputHub::Current(), nullptr);
    EXPECT_FALSE(MobileController::Instance);
}

}  // namespace
}  // namespace citydrive
