// The vehicle controller's per-frame side: who drives it, lamps and indicators, return to road, wheel meshes.
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInputHub.h"
#include "platform/vehicle/VehicleLight.h"

namespace engine {

namespace {
// EndSlowMotion tests the running time scale for exact equality with this constant, so setting and
// testing must keep sharing the one value.
constexpr float SlowMotionScale = 0.3f;
constexpr float ReturnSearchRadius = 30;
constexpr float ReturnHeight = 1.5f;

// Compares the object's own flag, not whether its parents are active. It is called every frame for
// the indicator zone, so SetActive runs just on a real change.
void SetActiveIfChanged(GameObject& object, bool active) {
    if (object.activeSelf() != active) object.SetActive(active);
}
}  // namespace

// Inputs come first because the indicators compare this frame's steering with their cancel point,
// and the brake lamps read this frame's pedals. With externalController set the hub counts as null
// and the whole input block is skipped, so indicators switched on by code neither follow the hub
// nor cancel themselves, while lamps and wheel meshes are still updated.
void VehicleController::Update() {
    VehicleInputHub* hub = externalController ? nullptr : VehicleInputHub::Current();
    if (!externalController) {
        // Mode 1 without a published hub leaves the inputs at their last values. Every value other
        // than 1 means the keyboard.
        if (controllerType == 1) {
            if (hub) ReadHub(*hub);
        } else {
            ReadKeyboard();
        }
        UpdateIndicators(hub);
        // Tested outside the mode branch, so a published hub can ask a keyboard car to return as
        // well.
        if (hub && hub->returnToRoad) ReturnToRoad();
    }
    // The pedal that slows the car depends on the direction: with direction -1, gas at 0.5 lights
    // the brake lamps, while brake at 0.5 drives the car backwards and leaves them dark. The 0.1
    // threshold ignores a barely touched pedal.
    brakeLights = (direction > 0 ? brakeInput : gasInput) > 0.1f;
    UpdateLights();
    // Counted after the lamps are set, so the frame that switches an indicator on shows it lit.
    if (indicatorsOn != IndicatorsOn::Off) blinkTimer += Time::deltaTime();
    PlaceWheelModels();
}

// Values are clamped here because the hub is filled by game code. High beam and neutral have no
// hub field and keep what code gave them; the indicator flags are handled in UpdateIndicators.
void VehicleController::ReadHub(VehicleInputHub& hub) {
    gasInput = Mathf::Clamp01(hub.gasInput);
    brakeInput = Mathf::Clamp01(hub.brakeInput);
    handbrakeInput = Mathf::Clamp01(hub.handbrakeInput);
    steerInput = Mathf::Clamp(hub.steerInput, -1.0f, 1.0f);
    boostInput = Mathf::Clamp(hub.boostInput, 1.0f, 2.5f);
    lowBeamHeadLightsOn = hub.lowBeamHeadLightsOn;
}

// Keys: Space handbrake, F boost, I engine, L low beam, K high beam, E / Q right / left indicator, Z hazard,
// LeftShift / LeftControl gear up / down, N neutral while held, C next camera, and G slow motion: time runs at 0.3
// while G is held and goes back to the scale it had when G went down (unless something else changed it meanwhile).
void VehicleController::ReadKeyboard() {
    const InputState& in = gameObject().engine().input();
    // One axis feeds both pedals, so they are never down together: 0.6 gives gas 0.6 and brake 0,
    // -0.4 gives gas 0 and brake 0.4.
    const float vertical = in.GetAxis("Vertical");
    gasInput = Mathf::Clamp01(vertical);
    brakeInput = Mathf::Clamp01(-vertical);
    handbrakeInput = in.GetKey(KeyCode::Space) ? 1.0f : 0.0f;
    steerInput = Mathf::Clamp(in.GetAxis("Horizontal"), -1.0f, 1.0f);
    boostInput = in.GetKey(KeyCode::F) ? 2.5f : 1.0f;
    // Rewritten every frame, so in keyboard mode a neutral set by code lasts only until the next
    // Update.
    NGear = in.GetKey(KeyCode::N);

    if (in.GetKeyDown(KeyCode::I)) KillOrStartEngine();
    if (in.GetKeyDown(KeyCode::L)) lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
    if (in.GetKeyDown(KeyCode::K)) highBeamHeadLightsOn = !highBeamHeadLightsOn;
    if (in.GetKeyDown(KeyCode::LeftShift)) GearShiftUp();
    if (in.GetKeyDown(KeyCode::LeftControl)) GearShiftDown();
    // E wins when both side keys go down in the same frame. Z is tested separately afterwards, so
    // it then acts on the state that E or Q has just left.
    if (in.GetKeyDown(KeyCode::E))
        SwitchIndicator(IndicatorsOn::Right);
    else if (in.GetKeyDown(KeyCode::Q))
        SwitchIndicator(IndicatorsOn::Left);
    if (in.GetKeyDown(KeyCode::Z)) SwitchIndicator(IndicatorsOn::All);
    // The slowMotion check keeps the saved scale from being overwritten with the slow one. The end
    // is found from the key's level rather than its release event, so a release that happened
    // while this method was not running is still noticed on the next call.
    if (in.GetKeyDown(KeyCode::G) && !slowMotion) {
        slowMotion = true;
        timeScaleBeforeSlowMotion = Time::timeScale();
        Time::SetTimeScale(SlowMotionScale);
    } else if (slowMotion && !in.GetKey(KeyCode::G)) {
        EndSlowMotion();
    }
    if (in.GetKeyDown(KeyCode::C)) cameraChangeRequested.Invoke();
}

// Does nothing when slow motion is not running. The flag is cleared even when the scale is left
// alone: if a pause set the scale to 0 while G was held, letting go keeps it at 0.
void VehicleController::EndSlowMotion() {
    if (!slowMotion) return;
    slowMotion = false;
    if (Time::timeScale() == SlowMotionScale) Time::SetTimeScale(timeScaleBeforeSlowMotion);
}

// States replace each other and are not combined: Right pressed while Left or the hazard lights
// are on gives Right alone. Passing Off is ignored; to switch off, pass the side that is on.
void VehicleController::SwitchIndicator(IndicatorsOn side) {
    if (side == IndicatorsOn::Off) return;
    indicatorsOn = indicatorsOn == side ? IndicatorsOn::Off : side;
    if (side != IndicatorsOn::All) steerInputIndicator = steerInput;
    // Restarting the blink phase is what makes a newly switched lamp start lit.
    blinkTimer = 0;
}

// In hub mode the hub's flags overwrite the state every frame. They have no hazard value, so
// hazard lights set by code are replaced on the next Update. In keyboard mode only the cancel test
// below applies.
void VehicleController::UpdateIndicators(VehicleInputHub* hub) {
    if (hub && controllerType == 1) {
        const IndicatorsOn fromHub = hub->indicatorRight  ? IndicatorsOn::Right
                                     : hub->indicatorLeft ? IndicatorsOn::Left
                                                          : IndicatorsOn::Off;
        // The phase restarts only on a change; resetting it every frame would keep the lamps from
        // ever blinking.
        if (fromHub != indicatorsOn) blinkTimer = 0;
        indicatorsOn = fromHub;
    }
    // The indicator goes off once the steering swings back past where it was when the indicator went on.
    const bool cancel = (indicatorsOn == IndicatorsOn::Right && steerInput < steerInputIndicator) ||
                        (indicatorsOn == IndicatorsOn::Left && steerInput > steerInputIndicator);
    // The comparisons are strict, so an indicator switched on with the wheel held still stays on.
    // Right switched on at steering 0.2 survives 0.8 and 0.2 and goes off at 0.1.
    if (!cancel) return;
    indicatorsOn = IndicatorsOn::Off;
    if (GameObject* zone = brakeIndicatorZone.get()) SetActiveIfChanged(*zone, false);
    // Without this the next frame would copy the flag back and switch the indicator on again.
    if (hub) hub->indicatorLeft = hub->indicatorRight = false;
}

void VehicleController::UpdateLights() {
    // Follows the indicator state, not the blink phase, so the zone does not flicker. It comes
    // before the early return so that a car without lamps still gets its zone.
    if (GameObject* zone = brakeIndicatorZone.get()) SetActiveIfChanged(*zone, indicatorsOn != IndicatorsOn::Off);
    if (lights.empty()) return;
    const bool lit = indicatorLampLit();
    const bool left = lit && (indicatorsOn == IndicatorsOn::Left || indicatorsOn == IndicatorsOn::All);
    const bool right = lit && (indicatorsOn == IndicatorsOn::Right || indicatorsOn == IndicatorsOn::All);
    for (const Ref<VehicleLight>& ref : lights) {
        VehicleLight* light = ref.get();
        if (!light) continue;
        // A lamp whose type matches no case stays off.
        bool on = false;
        switch (light->type) {
            case VehicleLightType::HeadlightLow: on = lowBeamHeadLightsOn; break;
            case VehicleLightType::HeadlightHigh: on = highBeamHeadLightsOn; break;
            case VehicleLightType::Brake: on = brakeLights; break;
            case VehicleLightType::Reverse: on = direction < 0; break;
            case VehicleLightType::IndicatorLeft: on = left; break;
            case VehicleLightType::IndicatorRight: on = right; break;
        }
        light->SetOn(on);
    }
}

// Copies the colliders' poses to the visual meshes, at most once per physics step: of several
// frames drawn between two steps, only the first does the work.
void VehicleController::PlaceWheelModels() {
    // Wheels of a resting or kinematic car do not move under it, and between physics steps nothing moves at all.
    if (Rigidbody* rb = body.get(); sleeping || !rb || rb->IsSleeping()) return;
    const uint64_t step = gameObject().engine().time().stepCount;
    if (step == modelsPlacedAtStep) return;
    // Stamped only after the resting checks, so frames skipped while the car rests do not use up a
    // step.
    modelsPlacedAtStep = step;
    Vector3 position;
    Quaternion rotation;
    for (const VehicleWheelSlot& slot : wheelSlots) {
        Transform* model = slot.model.get();
        WheelCollider* w = slot.collider.get();
        if (!model || !w) continue;
        w->GetWorldPose(position, rotation);
        model->SetPositionAndRotation(position, rotation);
    }
}

// Clears the request first, since Update would otherwise move the car again every frame. Code may
// also call this directly, so it looks up the hub itself and works without one.
void VehicleController::ReturnToRoad() {
    if (VehicleInputHub* hub = VehicleInputHub::Current()) hub->returnToRoad = false;
    Transform& t = transform();
    Vector3 position = t.position();
    NavMeshHit hit;
    // When nothing is found the position stays as it was, but the car is still set upright and
    // stopped.
    const bool found = NavMeshQuery::SamplePosition(position, ReturnSearchRadius, NavAreas::AllAreas, hit);
    Debug::Log(found ? "Return to road: back on the road" : "Return to road: no road nearby, set upright");
    if (found) position = hit.position + Vector3::up() * ReturnHeight;
    // Keep only the heading. Standing on its nose a car's roof points the way it was going; on its tail, back.
    Vector3 ahead = t.forward();
    ahead.y = 0;
    // A squared length below 1e-6 means a horizontal part shorter than 0.001: the car stands
    // almost vertically, and an angle taken from it would be noise.
    if (ahead.sqrMagnitude() < 1e-6f) {
        ahead = t.forward().y < 0 ? t.up() : -t.up();
        ahead.y = 0;
    }
    // The angle is measured from +z towards +x: ahead (0, 0, 1) gives 0 degrees and (1, 0, 0)
    // gives 90. The 0 is the fallback when neither axis yields a heading.
    const float heading = ahead.sqrMagnitude() < 1e-6f ? 0.0f : std::atan2(ahead.x, ahead.z) * Mathf::Rad2Deg;
    t.SetPositionAndRotation(position, Quaternion::Euler(0, heading, 0));
    // The old velocities would otherwise carry on from the new place, and a car that was tumbling
    // would go on tumbling.
    if (Rigidbody* rb = body.get()) {
        rb->SetVelocity(Vector3::zero());
        rb->SetAngularVelocity(Vector3::zero());
    }
}

// Most entries bind straight to the member, so a write through them runs no other code; the two
// properties below go through functions because a plain write is not enough for them.
void VehicleController::Reflect(ClassBuilder<VehicleController>& c) {
    c.Field("gasInput", &VehicleController::gasInput);
    c.Field("brakeInput", &VehicleController::brakeInput);
    c.Field("handbrakeInput", &VehicleController::handbrakeInput);
    c.Field("steerInput", &VehicleController::steerInput);
    c.Field("boostInput", &VehicleController::boostInput);
    c.Field("controllerType", &VehicleController::controllerType);
    c.Field("externalController", &VehicleController::externalController);
    c.Field("speed", &VehicleController::speed);
    c.Field("engineRPM", &VehicleController::engineRPM);
    c.Field("minEngineRPM", &VehicleController::minEngineRPM);
    c.Field("maxEngineRPM", &VehicleController::maxEngineRPM);
    c.Field("currentGear", &VehicleController::currentGear);
    c.Field("changingGear", &VehicleController::changingGear);
    c.Field("NGear", &VehicleController::NGear);
    c.Field("direction", &VehicleController::direction);
    c.Field("engineRunning", &VehicleController::engineRunning);
    c.Field("maxspeed", &VehicleController::maxspeed);
    c.Field("steerAngle", &VehicleController::steerAngle);
    c.Field("maxAngularVelocity", &VehicleController::maxAngularVelocity);
    c.Field("useAutomaticGear", &VehicleController::useAutomaticGear);
    c.Field("autoReverse", &VehicleController::autoReverse);
    c.Field("minimumCollisionForce", &VehicleController::minimumCollisionForce);
    c.Field("ABS", &VehicleController::ABS);
    c.Field("TCS", &VehicleController::TCS);
    c.Field("ESP", &VehicleController::ESP);
    c.Field("steeringHelper", &VehicleController::steeringHelper);
    c.Field("tractionHelper", &VehicleController::tractionHelper);
    c.Field("lowBeamHeadLightsOn", &VehicleController::lowBeamHeadLightsOn);
    c.Field("highBeamHeadLightsOn", &VehicleController::highBeamHeadLightsOn);
    c.Field("maxWindSoundVolume", &VehicleController::maxWindSoundVolume);
    c.Field("maxBrakeSoundVolume", &VehicleController::maxBrakeSoundVolume);
    c.Field("maxCrashSoundVolume", &VehicleController::maxCrashSoundVolume);
    // Writes go through SetBehaviorType, so setting the property does the same as calling the
    // method.
    c.Property<int>(
        "behaviorType", [](VehicleController& v) { return v.behaviorType; },
        [](VehicleController& v, int type) { v.SetBehaviorType(type); });
    // The mask keeps any integer within the four enum values: 5 becomes 1 (Right), -1 becomes 3
    // (All). Unlike SwitchIndicator, this sets the state outright and leaves the blink phase and
    // the cancel point alone.
    c.Property<int>(
        "indicatorsOn", [](VehicleController& v) { return int(v.indicatorsOn); },
        [](VehicleController& v, int state) { v.indicatorsOn = IndicatorsOn(state & 3); });
    c.Method("SetTopSpeed", &VehicleController::SetTopSpeed);
    c.Method("KillOrStartEngine", &VehicleController::KillOrStartEngine);
    c.Method("StartEngine", &VehicleController::StartEngine);
    c.Method("KillEngine", &VehicleController::KillEngine);
    c.Method("GearShiftUp", &VehicleController::GearShiftUp);
    c.Method("GearShiftDown", &VehicleController::GearShiftDown);
    c.Method("SetBehaviorType", &VehicleController::SetBehaviorType);
    c.Method("ReturnToRoad", &VehicleController::ReturnToRoad);
    c.Method("AlignWheelsToGround", &VehicleController::AlignWheelsToGround);
    c.Method("GiveSpeed", &VehicleController::GiveSpeed);
}

}  // namespace engine
