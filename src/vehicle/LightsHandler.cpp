#include "vehicle/LightsHandler.h"

#include "platform/core/GameObject.h"

namespace citydrive {

namespace {

void Switch(const LightsHandler::Lamps& lamps, bool on) {
    for (const engine::Ref<engine::GameObject>& ref : lamps)
        if (engine::GameObject* lamp = ref.get(); lamp && lamp->activeSelf() != on) lamp->SetActive(on);
}

bool LeftSide(TurnSignalState state) {
    return state == TurnSignalState::Left || state == TurnSignalState::Emergency;
}
bool RightSide(TurnSignalState state) {
    return state == TurnSignalState::Right || state == TurnSignalState::Emergency;
}

}  // namespace

void LightsHandler::SetStopSignal(bool value) {
    if (value == stopSignalOn) return;
    stopSignalOn = value;
    Switch(stopSignals, value);
}

void LightsHandler::SetReversingSignal(bool value) {
    if (value == reversingSignalOn) return;
    reversingSignalOn = value;
    Switch(reversingSignals, value);
}

void LightsHandler::SetTurnSignal(TurnSignalState value) {
    if (value == turnSignalState) return;
    StopBlinking();
    turnSignalState = value;
    if (value != TurnSignalState::None) StartBlinking();
}

// A car put away mid-blink (a pooled traffic car, say) loses its routine with its object; its lamps go dark with
// it, and the signal it still has blinks again when the car comes back.
void LightsHandler::OnEnable() {
    if (turnSignalState != TurnSignalState::None) StartBlinking();
}

void LightsHandler::OnDisable() {
    if (blink) StopCoroutine(blink);
    blink = {};
    Switch(leftTurnSignals, false);
    Switch(rightTurnSignals, false);
}

void LightsHandler::StartBlinking() {
    // An inactive car keeps the state and starts blinking when it is enabled.
    if (isActiveAndEnabled()) blink = StartCoroutine(Blink());
}

// Both sides go dark whether or not a routine was running: one that ended with its object may have left a lamp lit.
void LightsHandler::StopBlinking() {
    if (blink) StopCoroutine(blink);
    blink = {};
    turnSignalState = TurnSignalState::None;
    Switch(leftTurnSignals, false);
    Switch(rightTurnSignals, false);
}

engine::Routine LightsHandler::Blink() {
    while (turnSignalState != TurnSignalState::None) {
        const bool left = LeftSide(turnSignalState), right = RightSide(turnSignalState);
        if (left) Switch(leftTurnSignals, true);
        if (right) Switch(rightTurnSignals, true);
        co_await engine::WaitForSeconds(blinkInterval);
        if (left) Switch(leftTurnSignals, false);
        if (right) Switch(rightTurnSignals, false);
        co_await engine::WaitForSeconds(blinkInterval);
    }
}

void LightsHandler::Reflect(engine::ClassBuilder<LightsHandler>& c) {
    using Self = LightsHandler;
    c.Field("blinkInterval", &Self::blinkInterval)
        .Field("stopSignalOn", &Self::stopSignalOn)
        .Field("reversingSignalOn", &Self::reversingSignalOn)
        .Property<int>(
            "turnSignalState", [](Self& s) { return int(s.turnSignalState); },
            [](Self& s, int state) { s.SetTurnSignal(TurnSignalState(state & 3)); });
}

}  // namespace citydrive
