#pragma once
// The clocks. Scaled time stops at time scale 0; real (unscaled) time always runs. Inside a physics step
// deltaTime reads the step time.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;              // scaled time at the start of this frame (the step's time inside a step)
    double fixedTime = 0;         // scaled time of the last physics step
    double unscaledTime = 0;      // real time since start
    double deltaTime = 0;         // scaled, capped at maximumDeltaTime
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // caps a frame's scaled time, and so the physics steps it can owe
    double timeScale = 1;
    double levelLoadTime = 0;     // scaled time when the active scene was loaded
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    uint64_t stepCount = 0;
    bool inFixedStep = false;
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float timeScale();
    static float maximumDeltaTime();
    static uint64_t frameCount();
    static bool inFixedTimeStep();
    static void SetTimeScale(float scale);  // negative scales are treated as 0
    static void SetFixedDeltaTime(float step);
    static void SetMaximumDeltaTime(float seconds);
    static TimeState& State();  // of the current engine
};

}  // namespace engine
