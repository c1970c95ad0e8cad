#pragma once
// A small scene that exercises the frame loop end to end before the game's own scenes exist: a routine on
// scaled time, a repeating delayed call, a routine on real time, a button bound by name and a saved counter.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace engine {
class Label;
}

namespace citydrive {

inline constexpr int TestSceneIndex = 100;
inline constexpr const char* TestClicksKey = "TestClicks";

class TestSceneController : public engine::Component {
public:
    int ticks = 0;      // every 0.5 s of scaled time
    int repeats = 0;    // a repeating delayed call, every 1 s of scaled time
    int realTicks = 0;  // every 1 s of real time, also while the time scale is 0
    int clicks = 0;     // the saved click count
    engine::Ref<engine::Label> label;

    // Started on wake rather than in Start, so the counts run from the moment the scene loaded.
    void Awake() override;
    // The button's binding: counts, saves and shows the click.
    void Ping();
    void Repeat() { ++repeats; }
    engine::Routine Tick();
    engine::Routine RealTick();

    static void Reflect(engine::ClassBuilder<TestSceneController>& c);

private:
    void ShowClicks();
};

// The test scene at build index 100.
void RegisterTestScene();

// Light stand-ins for scenes 1 (MainMenu) and 2 (Garage), each one object named after its scene, for runs that
// change scenes without building the game's own.
void RegisterPlaceholderScenes();

}  // namespace citydrive
