#pragma once
// The platform's view of the game's on-screen input hub. The game's own hub component owns one of these, fills it
// every frame and publishes it with SetCurrent (and clears it again when it goes away); vehicle controllers in hub
// mode read it. The platform never sees the game's component, only this struct.
namespace engine {

struct VehicleInputHub {
    // Driving inputs, refreshed by the game every frame.
    float gasInput = 0;        // 0 released .. 1 pedal fully down
    float brakeInput = 0;      // 0 .. 1; at a standstill it also backs the car up when auto reverse is on
    float handbrakeInput = 0;  // 0 .. 1
    float steerInput = 0;      // -1 full left .. 0 straight .. +1 full right
    float boostInput = 1;      // 1 no boost .. 2.5 full boost (a torque factor)

    // HUD toggles and requests. The controller copies the lights and indicators every frame, clears both
    // indicator flags when an indicator cancels itself, and clears returnToRoad once it has acted on it.
    bool lowBeamHeadLightsOn = false;
    bool indicatorLeft = false;
    bool indicatorRight = false;  // wins over indicatorLeft when both are set
    bool returnToRoad = false;

    // Settings a player car takes from the hub when it starts.
    int controllerType = 1;          // 1 take the inputs above, 0 read the keyboard
    int behaviorType = 0;            // 0 simulation, 2 semi-arcade, 3 drift
    float maxAngularVelocity = 6;    // the car body's spin limit, radians per second
    bool useAutomaticGear = true;
    bool runEngineAtAwake = true;
    bool autoReverse = true;
    // Engine-sound volume limits, 0 .. 1, handed on to the car's sound components.
    float maxWindSoundVolume = 0.95f;
    float maxBrakeSoundVolume = 0.95f;
    float maxCrashSoundVolume = 0.95f;

    // The published hub, or null. The caller keeps it alive while it is published.
    static VehicleInputHub* Current();
    static void SetCurrent(VehicleInputHub* hub);
};

}  // namespace engine
