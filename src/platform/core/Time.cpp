/*
 * Gives static access to the clocks of the current engine. Each getter and setter goes through
 * State(), so a change of engine takes effect at the next call. Values are kept as doubles and
 * narrowed to float only on return.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

TimeState& Time::State() {
    // Without an engine the setters write here too, and later getters read those values back.
    static TimeState detached;  // read when no engine runs (tools, early start-up)
    Engine* e = Engine::Current();
    return e ? e->time() : detached;
}

float Time::deltaTime() {
    const TimeState& s = State();
    return float(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledDeltaTime() { return float(State().unscaledDeltaTime); }
float Time::fixedDeltaTime() { return float(State().fixedDeltaTime); }
float Time::time() { return float(State().time); }
float Time::fixedTime() { return float(State().fixedTime); }
float Time::unscaledTime() { return float(State().unscaledTime); }
float Time::realtimeSinceStartup() { return float(State().unscaledTime); }
// Subtracts as doubles first, so a short time since loading keeps its precision even when both
// clocks are large.
float Time::timeSinceLevelLoad() { return float(State().time - State().levelLoadTime); }
float Time::timeScale() { return float(State().timeScale); }
float Time::maximumDeltaTime() { return float(State().maximumDeltaTime); }
uint64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedStep; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0f, scale); }
// The floor keeps the step above zero, so time can always be divided into steps.
void Time::SetFixedDeltaTime(float step) { State().fixedDeltaTime = std::max(0.0001f, step); }
// The cap is at least one physics step: with a step of 0.02, asking for 0.01 stores 0.02.
void Time::SetMaximumDeltaTime(float seconds) { State().maximumDeltaTime = std::max(float(State().fixedDeltaTime), seconds); }

}  // namespace engine
