// Who drives the car: the keyboard (controllerType 0), the input hub (1), or code (an AI driver).
#include <functional>

#include "VehicleFixture.h"

namespace vehicletest {
namespace {

class VehicleInput : public VehicleTest {
protected:
    InputState& keys() { return engine.input(); }
    void Tap(KeyCode key) {
        // The release needs a step of its own, so that the next tap of the same key counts as a
        // new press.
        keys().SetKey(key, true);
        Steps(1);
        keys().SetKey(key, false);
        Steps(1);
    }
};

TEST_F(VehicleInput, KeyboardDrivesForwardWithUpAndTurnsWithTheArrows) {
    struct Case {
        KeyCode key;
        float sign;
    };
    // The two cases mirror each other, so readings are multiplied by the sign: a heading of -30
    // with the left arrow becomes 30.
    for (Case c : {Case{KeyCode::RightArrow, 1}, Case{KeyCode::LeftArrow, -1}}) {
        SCOPED_TRACE(KeyName(c.key));
        Car car = MakeCar("Car", {c.sign * 50, 0, 0});
        keys().SetKey(KeyCode::UpArrow, true);
        Steps(100);
        EXPECT_FLOAT_EQ(car.controller->gasInput, 1);
        EXPECT_FLOAT_EQ(car.controller->brakeInput, 0);
        EXPECT_GT(car.position().z, 5);
        EXPECT_NEAR(car.heading(), 0, 1);
        keys().SetKey(c.key, true);
        // Up is still held here, so the car turns under power; 1.5 s is long enough for the
        // steering to reach its full 1 or -1.
        Steps(75);
        EXPECT_FLOAT_EQ(car.controller->steerInput, c.sign);
        EXPECT_GT(car.heading() * c.sign, 20);
        // The wheel meshes sit where the colliders draw their wheels, the front ones steered.
        for (const VehicleWheelSlot& w : car.controller->wheels()) {
            Vector3 p;
            Quaternion q;
            w.collider->GetWorldPose(p, q);
            EXPECT_LT(Vector3::Distance(w.model->position(), p), 1e-4f);
            EXPECT_LT(Quaternion::Angle(w.model->rotation(), q), 0.01f);
            // The axle turns with the steering only; the rolling spins about it.
            const float steer = Vector3::SignedAngle(car.root->transform().right(), q * Vector3::right(),
                                                     car.root->transform().up());
            if (w.front) EXPECT_GT(steer * c.sign, 5);
            else EXPECT_NEAR(steer, 0, 0.5f);
        }
        keys().SetKey(c.key, false);
        keys().SetKey(KeyCode::UpArrow, false);
        Steps(1);
        // The old car reads the same keyboard and would drive along in the next case.
        engine.Destroy(car.root);
    }
}

TEST_F(VehicleInput, KeyboardKeysWorkTheEngineLightsGearboxCameraAndClock) {
    Car car = MakeCar("Car", {0, 0, 0});
    VehicleController& c = *car.controller;
    int cameraRequests = 0;
    c.cameraChangeRequested.AddListener([&] { ++cameraRequests; });
    ASSERT_TRUE(c.engineRunning);

    Tap(KeyCode::I);
    EXPECT_FALSE(c.engineRunning);
    Tap(KeyCode::I);
    EXPECT_TRUE(c.engineRunning);
    Tap(KeyCode::L);
    Tap(KeyCode::K);
    EXPECT_TRUE(c.lowBeamHeadLightsOn);
    EXPECT_TRUE(c.highBeamHeadLightsOn);
    Tap(KeyCode::C);
    EXPECT_EQ(cameraRequests, 1);

    // A tap takes two steps and the change is still running after them; the 20 steps below, 0.4 s,
    // let it finish.
    Tap(KeyCode::LeftShift);
    EXPECT_TRUE(c.changingGear);
    c.useAutomaticGear = false;  // hold the gear picked by hand
    Steps(20);
    EXPECT_FALSE(c.changingGear);
    EXPECT_EQ(c.currentGear, 1);
    Tap(KeyCode::LeftControl);
    Steps(20);
    EXPECT_EQ(c.currentGear, 0);
    Tap(KeyCode::LeftControl);  // below first gear, at a standstill: reverse
    EXPECT_EQ(c.direction, -1);
    // From reverse, shifting up first restores the forward direction.
    Tap(KeyCode::LeftShift);
    EXPECT_EQ(c.direction, 1);

    // Neutral, like the slow motion on G below, lasts only while the key is down, so the key is
    // held rather than tapped.
    keys().SetKey(KeyCode::N, true);
    Steps(1);
    EXPECT_TRUE(c.NGear);
    keys().SetKey(KeyCode::N, false);
    Steps(1);
    EXPECT_FALSE(c.NGear);

    keys().SetKey(KeyCode::G, true);
    Steps(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    keys().SetKey(KeyCode::G, false);
    Steps(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    keys().SetKey(KeyCode::Space, true);
    keys().SetKey(KeyCode::F, true);
    Steps(1);
    EXPECT_FLOAT_EQ(c.handbrakeInput, 1);
    EXPECT_FLOAT_EQ(c.boostInput, 2.5f);
}

TEST_F(VehicleInput, HubModeFollowsTheHubAndIgnoresTheKeyboard) {
    // Has to come before MakeCar: the controller takes its mode from the hub as it starts.
    VehicleInputHub::SetCurrent(&hub);
    Car car = MakeCar("Car", {0, 0, 0});
    VehicleController& c = *car.controller;
    ASSERT_EQ(c.controllerType, 1);  // taken from the hub at start
    hub.gasInput = 1;
    hub.steerInput = 0.25f;
    hub.boostInput = 2;
    hub.lowBeamHeadLightsOn = true;
    // Braking, the handbrake and the high beam would show up in the checks below if the keyboard
    // were read.
    keys().SetKey(KeyCode::DownArrow, true);
    keys().SetKey(KeyCode::Space, true);
    keys().SetKey(KeyCode::K, true);
    Steps(100);
    EXPECT_FLOAT_EQ(c.gasInput, 1);
    EXPECT_FLOAT_EQ(c.brakeInput, 0);
    EXPECT_FLOAT_EQ(c.handbrakeInput, 0);
    EXPECT_FLOAT_EQ(c.steerInput, 0.25f);
    EXPECT_FLOAT_EQ(c.boostInput, 2);
    EXPECT_TRUE(c.lowBeamHeadLightsOn);
    EXPECT_FALSE(c.highBeamHeadLightsOn);
    EXPECT_GT(car.forwardSpeed(), 5);
    EXPECT_GT(car.heading(), 5);

    // Out of range values are clamped, and the hub going away leaves the inputs where they were.
    hub.gasInput = 3;
    // A gas of 3 comes out as 1, and a boost of 0 is raised to 1, its lower bound.
    hub.boostInput = 0;
    Steps(1);
    EXPECT_FLOAT_EQ(c.gasInput, 1);
    EXPECT_FLOAT_EQ(c.boostInput, 1);
    VehicleInputHub::SetCurrent(nullptr);
    // Would bring the gas to 0 if the controller still read this hub.
    hub.gasInput = 0;
    Steps(1);
    EXPECT_FLOAT_EQ(c.gasInput, 1);
}

TEST_F(VehicleInput, AnAiCarReadsNeitherHubNorKeyboard) {
    VehicleInputHub::SetCurrent(&hub);
    // The hub and the keyboard are loaded with values that would show in the checks below if the
    // car read them.
    hub.behaviorType = 3;
    hub.gasInput = 1;
    hub.indicatorRight = true;
    hub.returnToRoad = true;
    Car car = MakeCar("Traffic", {0, 0, 0}, 0, CarOptions{.aiDriver = true});
    keys().SetKey(KeyCode::UpArrow, true);
    Steps(100);
    VehicleController& c = *car.controller;
    EXPECT_TRUE(c.externalController);
    EXPECT_EQ(c.behaviorType, 0);  // its own settings, not the hub's
    // With nowhere to go, the AI driver holds the brake, and that is all the controller takes.
    EXPECT_FLOAT_EQ(c.gasInput, 0);
    EXPECT_FLOAT_EQ(c.brakeInput, 1);
    EXPECT_EQ(c.indicatorsOn, IndicatorsOn::Off);
    // The request flag is still as the test set it; the AI car does not take it up.
    EXPECT_TRUE(hub.returnToRoad);
    EXPECT_LT(c.speed, 1);
}

TEST_F(VehicleInput, APlayerCarTakesTheHubSettingsWhenItStarts) {
    VehicleInputHub::SetCurrent(&hub);
    // Type 0 keeps the keyboard as the driver even with a hub present, while the other settings
    // still come from the hub.
    hub.controllerType = 0;
    hub.behaviorType = 2;
    hub.maxAngularVelocity = 4;
    hub.autoReverse = false;
    hub.runEngineAtAwake = false;
    Car car = MakeCar("Car", {0, 0, 0});
    VehicleController& c = *car.controller;
    EXPECT_EQ(c.controllerType, 0);
    EXPECT_EQ(c.behaviorType, 2);
    EXPECT_FALSE(c.autoReverse);
    EXPECT_FALSE(c.engineRunning);
    EXPECT_FLOAT_EQ(car.body->maxAngularVelocity, 4);
    // Reading by name sees the same values.
    EXPECT_EQ(std::get<int>(*c.classInfo().Get(&c, "behaviorType")), 2);
    EXPECT_FALSE(std::get<bool>(*c.classInfo().Get(&c, "engineRunning")));
}

TEST_F(VehicleInput, TheCabinNeedleTurnsADegreePerKmhOnPlayerCarsOnly) {
    Car player = MakeCar("Car", {0, 0, 0}, 0, CarOptions{.needle = true});
    Car traffic = MakeCar("Traffic", {20, 0, 0}, 0, CarOptions{.aiDriver = true, .needle = true});
    keys().SetKey(KeyCode::UpArrow, true);
    traffic.ai->GiveSpeed(30);
    Steps(100);
    // Makes the needle check meaningful: one that never moved would now be out by more than 20
    // degrees, far over the tolerance.
    ASSERT_GT(player.controller->speed, 20);
    const Transform& needle = *player.controller->strelkaSpdmeter;
    // At 40 km/h, the needle's built angles (10, 20, 30) become (10, 60, 30).
    const Quaternion expected = Quaternion::Euler(10, 20 + player.controller->speed, 30);
    EXPECT_LT(Quaternion::Angle(needle.localRotation(), expected), 0.5f);
    EXPECT_LT(Quaternion::Angle(traffic.controller->strelkaSpdmeter->localRotation(), Quaternion::Euler(10, 20, 30)),
              0.01f);
}

}  // namespace
}  // namespace vehicletest
