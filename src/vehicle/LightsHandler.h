#pragma once
// A car's signal lamps as its driver sets them: brake lamps, reversing lamps, and turn signals that blink on one
// side or on both (the hazard lights). The traffic driver slowing down or changing lanes drives it; the player's
// car has its lamps on its vehicle controller instead.
//
// A lamp is a scene object, lit while it is active. Turn signals blink `blinkInterval` seconds lit, then as long
// dark, starting lit, from a routine that runs exactly while a signal is on and the car is active.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace citydrive {

enum class TurnSignalState : int { None = 0, Left = 1, Right = 2, Emergency = 3 };

class LightsHandler : public engine::Component {
public:
    using Lamps = std::vector<engine::Ref<engine::GameObject>>;

    float blinkInterval = 0.5f;
    Lamps leftTurnSignals;
    Lamps rightTurnSignals;
    Lamps stopSignals;
    Lamps reversingSignals;

    TurnSignalState turnSignalState = TurnSignalState::None;
    bool stopSignalOn = false;
    bool reversingSignalOn = false;

    // Each switches its lamps only when the value changes.
    void SetStopSignal(bool value);
    void SetReversingSignal(bool value);
    // Another state puts both sides out at once and, unless it is None, blinks the new side from a lit phase;
    // the same state again leaves the blinking as it is.
    void SetTurnSignal(TurnSignalState value);
    bool ReversingSignalOn() const { return reversingSignalOn; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<LightsHandler>& c);

private:
    engine::Routine Blink();
    void StartBlinking();
    void StopBlinking();

    engine::RoutineId blink;
};

}  // namespace citydrive
