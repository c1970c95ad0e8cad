/*
 * Checks the engine's clock: how many fixed steps a stretch of time runs, what time those steps
 * see, and how scaling, the cap on long frames and unusable input affect it. StepCounter samples
 * the clock from inside FixedUpdate, while the tests drive the engine and read Time afterwards.
 */
#include "EngineFixture.h"

#include <limits>

namespace enginetest {
namespace {

using TimeClock = EngineTest;

struct StepCounter : Component {
    int steps = 0;
    int frames = 0;
    float deltaInStep = -1;
    float timeInStep = -1;
    void FixedUpdate() override {
        ++steps;
        deltaInStep = Time::deltaTime();
        timeInStep = Time::time();
    }
    void Update() override { ++frames; }
};

TEST_F(TimeClock, FixedStepsFollowScaledTime) {
    struct Case {
        float scale;
        double seconds;
        int steps;
    };
    // The counts follow from a fixed step of 0.02 s: scale 2 makes 2 s of game time, so 100 steps.
    // At scale 0 no step runs, yet unscaled time still advances by 3 s.
    for (Case c : {Case{1, 1.0, 50}, Case{2, 1.0, 100}, Case{0.5f, 1.0, 25}, Case{0, 3.0, 0}}) {
        auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        // The cases share one engine and its clock keeps running, so only differences from here
        // are compared.
        double before = Time::State().time, realBefore = Time::State().unscaledTime;
        engine.RunFor(c.seconds);
        EXPECT_EQ(counter->steps, c.steps) << "scale " << c.scale;
        EXPECT_NEAR(Time::State().time - before, c.scale * c.seconds, 1e-6);
        EXPECT_NEAR(Time::State().unscaledTime - realBefore, c.seconds, 1e-6);
        Destroy(&counter->gameObject());
        Time::SetTimeScale(1);
        // This frame runs before the next case samples the clock, so its time is not counted
        // there.
        Frames(1);
    }
}

TEST_F(TimeClock, InsideAStepFrameTimeIsTheStepTime) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::SetFixedDeltaTime(0.01f);
    // 0.05 s holds five steps of 0.01 s, the last of which ends at 0.05.
    engine.Frame(0.05);
    EXPECT_EQ(counter->steps, 5);
    EXPECT_FLOAT_EQ(counter->deltaInStep, 0.01f);
    EXPECT_NEAR(counter->timeInStep, 0.05, 1e-6);  // the last step's own time
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);      // outside the step, the frame's time again
}

TEST_F(TimeClock, CatchUpIsCappedAfterALongFrame) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    engine.Frame(5.0);  // a hitch: the game does not try to simulate five seconds at once
    // The small addition guards the truncation: a quotient of 15.99999 would otherwise become 15.
    EXPECT_EQ(counter->steps, int(Time::maximumDeltaTime() / Time::fixedDeltaTime() + 1e-4));
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_NEAR(Time::unscaledTime(), 5.0, 1e-6);
}

TEST_F(TimeClock, RunForRunsNothingForATimeThatIsNoNumberInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // 1e30 is finite but still refused outright, not shortened to some limit.
    for (double seconds : {nan, inf, -1.0, 0.0, 1e30}) {
        const double before = Time::State().unscaledTime;
        const auto frames = Time::frameCount();
        engine.RunFor(seconds);
        EXPECT_EQ(Time::frameCount(), frames) << seconds;
        EXPECT_EQ(Time::State().unscaledTime, before) << seconds;
    }
    engine.RunFor(0.5, nan);
    engine.RunFor(0.5, 0.0);
    EXPECT_NEAR(Time::State().unscaledTime, 0.0, 1e-9);
    engine.RunFor(0.01, 1.0);  // a frame longer than the time asked for: one frame of that time
    EXPECT_NEAR(Time::State().unscaledTime, 0.01, 1e-9);
}

TEST_F(TimeClock, FrameCountAndLevelTime) {
    SceneManager::Register(92, "level", [] {});
    engine.RunFor(1.0);
    EXPECT_EQ(Time::frameCount(), 60u);
    engine.LoadScene(92);
    // Level time must read 0.5 afterwards, so this loading frame of 1/60 s does not count towards
    // it.
    Frames(1);
    engine.RunFor(0.5);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5, 1e-5);
}

}  // namespace
}  // namespace enginetest
