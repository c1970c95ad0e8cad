// A car's signal lamps: brake and reversing lamps switched on a change, turn signals blinking from a lit phase,
// a new side at once, and a car put away mid-blink.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "vehicle/LightsHandler.h"

namespace citydrive {
namespace {

using namespace engine;

class Lights : public enginetest::EngineTest {
protected:
    Lights() {
        Engine::BuildScope hold(engine);
        car = engine.CreateObject("Car");
        lights = car->AddComponent<LightsHandler>();
        lights->leftTurnSignals = {Lamp("FrontLeft"), Lamp("RearLeft")};
        lights->rightTurnSignals = {Lamp("FrontRight"), Lamp("RearRight")};
        lights->stopSignals = {Lamp("BrakeLeft"), Lamp("BrakeRight")};
        lights->reversingSignals = {Lamp("Reverse")};
    }

    GameObject* Lamp(const std::string& name) {
        GameObject* lamp = engine.CreateObject(name);
        lamp->transform().SetParent(&car->transform(), false);
        lamp->SetActive(false);
        return lamp;
    }

    // "L" when every left lamp is lit, "." when every one is dark, "?" when they disagree; then the same for the
    // right, so "L." is the left side lit alone.
    std::string Shown() const {
        auto side = [](const LightsHandler::Lamps& lamps, char lit) {
            int on = 0;
            for (const auto& lamp : lamps) on += lamp->activeSelf() ? 1 : 0;
            return on == int(lamps.size()) ? lit : on == 0 ? '.' : '?';
        };
        return {side(lights->leftTurnSignals, 'L'), side(lights->rightTurnSignals, 'R')};
    }

    void Wait(float seconds) { Frames(int(std::lround(seconds * 60.0f))); }

    GameObject* car = nullptr;
    LightsHandler* lights = nullptr;
};

TEST_F(Lights, BrakeAndReversingLampsSwitchOnlyWhenTheirValueChanges) {
    Frames(1);
    lights->SetStopSignal(true);
    EXPECT_TRUE(lights->stopSignals[0]->activeSelf());
    EXPECT_TRUE(lights->stopSignals[1]->activeSelf());
    EXPECT_FALSE(lights->reversingSignals[0]->activeSelf());

    // Something else put a brake lamp out: the same value again leaves it so.
    lights->stopSignals[0]->SetActive(false);
    lights->SetStopSignal(true);
    EXPECT_FALSE(lights->stopSignals[0]->activeSelf());

    lights->SetReversingSignal(true);
    EXPECT_TRUE(lights->ReversingSignalOn());
    EXPECT_TRUE(lights->reversingSignals[0]->activeSelf());
    lights->SetStopSignal(false);
    lights->SetReversingSignal(false);
    EXPECT_FALSE(lights->stopSignals[1]->activeSelf());
    EXPECT_FALSE(lights->reversingSignals[0]->activeSelf());
    EXPECT_EQ(Shown(), "..");
}

TEST_F(Lights, ASignalBlinksFromALitPhaseAndTheSameSignalAgainDoesNotRestartIt) {
    Frames(1);
    lights->SetTurnSignal(TurnSignalState::Left);
    EXPECT_EQ(Shown(), "L.");
    Wait(0.25f);
    EXPECT_EQ(Shown(), "L.");
    Wait(0.5f);  // 0.75 s: the dark half
    EXPECT_EQ(Shown(), "..");
    lights->SetTurnSignal(TurnSignalState::Left);  // a restart would light it now
    EXPECT_EQ(Shown(), "..");
    Wait(0.5f);  // 1.25 s
    EXPECT_EQ(Shown(), "L.");
    Wait(0.5f);
    EXPECT_EQ(Shown(), "..");
    EXPECT_EQ(lights->turnSignalState, TurnSignalState::Left);

    lights->SetTurnSignal(TurnSignalState::Emergency);
    EXPECT_EQ(Shown(), "LR");
    Wait(0.75f);
    EXPECT_EQ(Shown(), "..");
    Wait(0.5f);
    EXPECT_EQ(Shown(), "LR");
}

TEST_F(Lights, AnotherSideTakesOverAtOnceAndNoneLeavesEveryTurnLampDark) {
    Frames(1);
    lights->SetTurnSignal(TurnSignalState::Left);
    Wait(0.25f);
    lights->SetTurnSignal(TurnSignalState::Right);
    EXPECT_EQ(Shown(), ".R");  // the left out and the right lit in the same moment
    Wait(0.25f);
    EXPECT_EQ(Shown(), ".R");
    Wait(0.5f);
    EXPECT_EQ(Shown(), "..");
    Wait(0.5f);
    EXPECT_EQ(Shown(), ".R");

    // From a lit phase and from a dark one.
    for (float into : {0.25f, 0.75f}) {
        lights->SetTurnSignal(TurnSignalState::Emergency);
        Wait(into);
        lights->SetTurnSignal(TurnSignalState::None);
        EXPECT_EQ(Shown(), "..") << into;
        Wait(2.0f);
        EXPECT_EQ(Shown(), "..") << into;
        EXPECT_EQ(lights->turnSignalState, TurnSignalState::None);
    }
}

// A pooled traffic car goes back to its pool deactivated, which ends the blink routine with its object.
TEST_F(Lights, ACarPutAwayMidBlinkGoesDarkAndBlinksItsSignalAgainWhenItComesBack) {
    Frames(1);
    lights->SetTurnSignal(TurnSignalState::Left);
    Wait(0.25f);
    car->SetActive(false);
    EXPECT_EQ(Shown(), "..");
    Wait(1.0f);

    car->SetActive(true);
    EXPECT_EQ(lights->turnSignalState, TurnSignalState::Left);
    EXPECT_EQ(Shown(), "L.");
    Wait(0.75f);
    EXPECT_EQ(Shown(), "..");
    Wait(0.5f);
    EXPECT_EQ(Shown(), "L.");

    // A new side while the car is away waits for it, dark.
    car->SetActive(false);
    lights->SetTurnSignal(TurnSignalState::Right);
    EXPECT_EQ(Shown(), "..");
    car->SetActive(true);
    EXPECT_EQ(Shown(), ".R");
    Wait(0.75f);
    EXPECT_EQ(Shown(), "..");
}

}  // namespace
}  // namespace citydrive
