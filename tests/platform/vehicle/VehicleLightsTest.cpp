// Lamps, indicators with their automatic cancel, the indicator zone, and backing up at a standstill.
#include "VehicleFixture.h"
#include "platform/render/Light.h"

namespace vehicletest {
namespace {

class VehicleLights : public VehicleTest {
protected:
    InputState& keys() { return engine.input(); }
    void Tap(KeyCode key) {
        keys().SetKey(key, true);
        Steps(1);
        keys().SetKey(key, false);
        Steps(1);
    }
    // Needs a car built with `lights`: Lamp returns null for a missing type, and the result is
    // used directly.
    static bool Lit(const Car& car, VehicleLightType type) { return car.Lamp(type)->isOn(); }
    static bool ZoneActive(const Car& car) { return car.controller->brakeIndicatorZone->activeSelf(); }
};

TEST_F(VehicleLights, KeyboardIndicatorCancelsWhenTheSteeringSwingsBackPastWhereItWas) {
    Car car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
    VehicleController& c = *car.controller;
    ASSERT_TRUE(c.brakeIndicatorZone);
    EXPECT_FALSE(ZoneActive(car));

    // Right indicator while already steering a little right: the cancel point is that steering.
    keys().SetKey(KeyCode::RightArrow, true);
    // 0.1 s turns the wheel only part of the way, so there is still room to steer further right
    // after the indicator goes on.
    Steps(5);
    Tap(KeyCode::E);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    EXPECT_GT(c.steerInputIndicator, 0.2f);
    EXPECT_TRUE(ZoneActive(car));
    Steps(20);  // more right: it stays on
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    keys().SetKey(KeyCode::RightArrow, false);
    Steps(40);  // the wheel comes back
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
    EXPECT_FALSE(ZoneActive(car));

    // Left, switched straight to right, then off with the same key.
    Steps(50);
    Tap(KeyCode::Q);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Left);
    keys().SetKey(KeyCode::LeftArrow, true);
    Steps(10);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Left);
    keys().SetKey(KeyCode::LeftArrow, false);
    // The steering is still to the left when E is pressed, so its way back to the centre is a move
    // to the right and does not cancel the right indicator.
    Tap(KeyCode::E);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Right);
    Tap(KeyCode::E);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
}

TEST_F(VehicleLights, HazardIsNeverCancelledAndLampsBlinkInHalfSecondPhases) {
    Car car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
    VehicleController& c = *car.controller;
    // Lit from the frame it goes on for 0.5 s, dark for 0.5 s, and so on.
    Tap(KeyCode::E);
    EXPECT_TRUE(Lit(car, VehicleLightType::IndicatorRight));
    EXPECT_FALSE(Lit(car, VehicleLightType::IndicatorLeft));
    // Tap's release step already accounts for 0.02 s. The three samples fall 0.22 s into their
    // phases, well clear of the edges where a step more or less would matter.
    Steps(10);  // 0.22 s
    EXPECT_TRUE(Lit(car, VehicleLightType::IndicatorRight));
    Steps(25);  // 0.72 s
    EXPECT_FALSE(Lit(car, VehicleLightType::IndicatorRight));
    Steps(25);  // 1.22 s
    EXPECT_TRUE(Lit(car, VehicleLightType::IndicatorRight));

    Tap(KeyCode::Z);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::All);
    EXPECT_TRUE(Lit(car, VehicleLightType::IndicatorRight));
    EXPECT_TRUE(Lit(car, VehicleLightType::IndicatorLeft));
    EXPECT_TRUE(ZoneActive(car));
    // A swing to either side and back, 0.6 s each way, is what would cancel a turn indicator.
    for (KeyCode key : {KeyCode::LeftArrow, KeyCode::RightArrow}) {
        keys().SetKey(key, true);
        Steps(30);
        keys().SetKey(key, false);
        Steps(30);
    }
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::All);
    Tap(KeyCode::Z);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
    EXPECT_FALSE(Lit(car, VehicleLightType::IndicatorRight));
    EXPECT_FALSE(Lit(car, VehicleLightType::IndicatorLeft));
    EXPECT_FALSE(ZoneActive(car));
}

TEST_F(VehicleLights, HubIndicatorsFollowTheFlagsAndTheCancelClearsThem) {
    VehicleInputHub::SetCurrent(&hub);
    Car car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
    VehicleController& c = *car.controller;
    struct Case {
        bool left, right;
        IndicatorsOn shown;
        float keepSteer, cancelSteer;
    };
    // The indicator goes on at steering 0, which makes 0 the cancel point: steering to the
    // indicated side keeps it, and as little as 0.01 past centre the other way cancels it.
    const Case cases[] = {
        {false, true, IndicatorsOn::Right, 0.5f, -0.01f},
        {true, false, IndicatorsOn::Left, -0.5f, 0.01f},
        {true, true, IndicatorsOn::Right, 1.0f, -1.0f},  // right wins
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.shown));
        // Centres the steering in the same step as the flags are raised; the last case's
        // cancelSteer would otherwise become the new cancel point.
        hub.steerInput = 0;
        hub.indicatorLeft = k.left;
        hub.indicatorRight = k.right;
        Steps(1);
        EXPECT_EQ(c.indicatorsOn, k.shown);
        EXPECT_TRUE(ZoneActive(car));
        hub.steerInput = k.keepSteer;
        Steps(5);
        EXPECT_EQ(c.indicatorsOn, k.shown);
        hub.steerInput = k.cancelSteer;
        Steps(1);
        EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
        // The hub's flags have to go as well, or the next step would read them and switch the
        // indicator on again. Both are cleared even when right won over left.
        EXPECT_FALSE(hub.indicatorLeft);
        EXPECT_FALSE(hub.indicatorRight);
        EXPECT_FALSE(ZoneActive(car));
    }
}

TEST_F(VehicleLights, BrakeHeldAtAStandstillBacksUpWithReverseLampsAndGasBrakesIt) {
    VehicleInputHub::SetCurrent(&hub);
    Car car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
    VehicleController& c = *car.controller;
    hub.gasInput = 1;
    Steps(50);
    EXPECT_FALSE(Lit(car, VehicleLightType::Brake));
    ASSERT_GT(car.forwardSpeed(), 3);

    hub.gasInput = 0;
    hub.brakeInput = 1;
    Steps(1);
    EXPECT_TRUE(Lit(car, VehicleLightType::Brake));
    EXPECT_FALSE(Lit(car, VehicleLightType::Reverse));
    EXPECT_LT(StepUntil(5, [&] { return c.direction < 0; }), 5);
    // The direction flips inside a step, so the lamps get one more step to follow it.
    Steps(1);
    EXPECT_TRUE(Lit(car, VehicleLightType::Reverse));
    EXPECT_TRUE(c.reverseLightsOn());
    EXPECT_FALSE(Lit(car, VehicleLightType::Brake));  // the brake pedal drives it backwards now
    Steps(75);
    EXPECT_LT(car.forwardSpeed(), -2);

    // In reverse the pedals trade places: gas now brakes, with the brake lamp lit, until the car
    // has slowed and the direction turns forward.
    hub.brakeInput = 0;
    hub.gasInput = 1;
    Steps(1);
    EXPECT_TRUE(Lit(car, VehicleLightType::Brake));
    EXPECT_LT(StepUntil(5, [&] { return c.direction > 0; }), 5);
    Steps(50);
    EXPECT_GT(car.forwardSpeed(), 2);
    EXPECT_FALSE(Lit(car, VehicleLightType::Reverse));
    EXPECT_FALSE(Lit(car, VehicleLightType::Brake));
}

TEST_F(VehicleLights, HeadlampsFollowLowAndHighBeamAndALampWithALightSwitchesTheLight) {
    VehicleInputHub::SetCurrent(&hub);
    Car car = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.lights = true});
    GameObject& high = car.Lamp(VehicleLightType::HeadlightHigh)->gameObject();
    // Until now the lamp switched by activating its object, which is therefore inactive. With a
    // Light it toggles the component and leaves the object alone, so the object is activated by
    // hand first.
    high.SetActive(true);
    auto* beam = high.AddComponent<Light>();
    car.controller->FindWheels();  // lamps changed
    Steps(1);
    EXPECT_FALSE(Lit(car, VehicleLightType::HeadlightLow));
    EXPECT_FALSE(beam->enabled());
    EXPECT_TRUE(high.activeSelf());

    hub.lowBeamHeadLightsOn = true;
    // The low beam comes in through the hub, the high beam is set on the controller; switching the
    // first off again must leave the second lit.
    car.controller->highBeamHeadLightsOn = true;
    Steps(1);
    EXPECT_TRUE(Lit(car, VehicleLightType::HeadlightLow));
    EXPECT_TRUE(car.Lamp(VehicleLightType::HeadlightLow)->gameObject().activeSelf());
    EXPECT_TRUE(beam->enabled());
    hub.lowBeamHeadLightsOn = false;
    Steps(1);
    EXPECT_FALSE(Lit(car, VehicleLightType::HeadlightLow));
    EXPECT_FALSE(car.Lamp(VehicleLightType::HeadlightLow)->gameObject().activeSelf());
    EXPECT_TRUE(Lit(car, VehicleLightType::HeadlightHigh));
}

}  // namespace
}  // namespace vehicletest
