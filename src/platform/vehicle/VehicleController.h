#pragma once
// The car: engine, gearbox, brakes, steering and driver aids on top of a Rigidbody and its WheelColliders, plus
// the car's lamps and a few player duties (keyboard mode, indicators that cancel themselves, return to road).
//
// Who drives it:
//   - externalController (an AI driver sets it when it wakes): nothing is read, not even the hub's settings;
//     code sets the inputs;
//   - controllerType 1: the inputs and HUD toggles come from VehicleInputHub::Current() every frame (no hub:
//     nothing is read);
//   - controllerType 0: the keyboard: the "Vertical" axis is gas (up) and brake (down), "Horizontal" steers,
//     Space handbrake, F boost, I engine, L / K low / high beam, E / Q / Z right / left indicator and hazard,
//     LeftShift / LeftControl gear up / down, N neutral while held, C camera, G slow motion while held.
// A player car takes the published hub's settings when it starts. Reversing (direction -1) the brake pedal
// drives and the gas pedal brakes; with autoReverse a player car holding one of them at a standstill changes
// direction, as arcade drivers expect.
// Per frame (Update): inputs, lights and indicators, return to road, the wheels' visual meshes. Per physics step
// (FixedUpdate): speed, direction, gearbox, engine speed, then the torques, brakes and steering of every wheel,
// with the driver aids acting on them, for the simulation that follows.
//
// The wheels are the WheelColliders under the car, found when it wakes; call FindWheels again after adding or
// removing wheels or lamps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"  // rigid() resolves the handle inline
#include "platform/ui/Listeners.h"
#include "platform/vehicle/EngineSettings.h"

namespace engine {

class GameObject;
class Rigidbody;
class Transform;
class VehicleLight;
class WheelCollider;
struct VehicleInputHub;

enum class VehicleDrivetrain : int { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };

// The indicator state; All is the hazard lights.
enum class IndicatorsOn : int { Off = 0, Right = 1, Left = 2, All = 3 };

// One wheel as the controller sees it.
struct VehicleWheelSlot {
    Ref<WheelCollider> collider;
    Transform* transform = nullptr;  // the collider's object
    Ref<Transform> model;            // the visual mesh, may be unset
    bool front = true, steer = true, drive = false, handbrake = false;
    bool left = false;               // on the left of the body's centre line
    float baseForwardStiffness = 1, baseSidewaysStiffness = 1;  // as the car was built
    float appliedMotorTorque = 0, appliedBrakeTorque = 0;       // what the last step handed the collider
};

class VehicleController : public Component {
public:
    // ---- inputs ----
    float gasInput = 0;        // 0 .. 1
    float brakeInput = 0;      // 0 .. 1
    float handbrakeInput = 0;  // 0 .. 1
    float steerInput = 0;      // -1 left .. +1 right
    float boostInput = 1;      // 1 .. 2.5, a factor on the engine torque
    int controllerType = 0;    // 0 keyboard, 1 input hub
    bool externalController = false;

    // ---- outputs ----
    float speed = 0;         // km/h, |velocity| * 3.6
    float engineRPM = 0;
    float minEngineRPM = 0;  // copied from the engine settings
    float maxEngineRPM = 0;
    int currentGear = 0;     // forward gear index, 0 = first gear
    bool changingGear = false;
    bool NGear = false;      // neutral: the engine is declutched
    int direction = 1;       // +1 forward, -1 reverse
    bool engineRunning = false;
    // Which aids acted in the last step.
    bool ABSAct = false, TCSAct = false, ESPAct = false;

    // ---- settings ----
    EngineSettings engine = EngineSettings::Car();
    VehicleDrivetrain drivetrain = VehicleDrivetrain::RearWheels;  // for wheels without a VehicleWheel
    float maxspeed = 160;            // km/h: the drive torque fades to nothing as the car reaches it
    float steerAngle = 40;           // degrees at standstill
    float highspeedsteerAngle = 12;  // degrees at highspeedsteerAngleAtspeed and above
    float highspeedsteerAngleAtspeed = 100;  // km/h
    int behaviorType = 0;            // 0 simulation, 2 semi-arcade, 3 drift; set with SetBehaviorType
    float maxAngularVelocity = 6;    // radians per second, handed to the body at start
    bool useAutomaticGear = true;
    bool runEngineAtAwake = true;
    bool autoReverse = true;         // brake held at a standstill backs up; gas held while backing goes forward
    // Impacts weaker than this (collision impulse, N*s) are beneath the game's notice.
    float minimumCollisionForce = 2000;
    float maxWindSoundVolume = 0.95f, maxBrakeSoundVolume = 0.95f, maxCrashSoundVolume = 0.95f;

    // Driver aids, each with its strength (0 .. 1).
    bool ABS = true, TCS = true, ESP = false, steeringHelper = true, tractionHelper = true;
    float ABSThreshold = 0.35f;  // sliding fraction above which ABS releases a brake (TCS: cuts the drive)
    float TCSStrength = 0.7f, ESPStrength = 0.5f, steerHelperStrength = 0.1f, tractionHelperStrength = 0.3f;

    // ---- lights ----
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    float steerInputIndicator = 0;  // the steering when an indicator key switched it on
    float indicatorBlinkInterval = 0.5f;  // seconds lit, then seconds dark
    // Active exactly while an indicator (or the hazard lights) is on. When unset, a descendant named
    // "brakeIndicatorZone" is taken when the car wakes.
    Ref<GameObject> brakeIndicatorZone;

    // The cabin speedometer needle, one degree per km/h about its own vertical axis (player cars only).
    Ref<Transform> strelkaSpdmeter;
    Vector3 rotatioStrelki;
    float startOtstup = 0;

    // Raised when the player asks for the next camera (keyboard C); the game's camera listens.
    Listeners<> cameraChangeRequested;

    // ---- operations ----
    void SetTopSpeed(float kmh) { maxspeed = kmh; }
    void KillOrStartEngine();
    void StartEngine();
    void KillEngine();
    void GearShiftUp();
    void GearShiftDown();
    void SetBehaviorType(int type);
    // What the indicator keys do: Left or Right switches that side on, or off when it is the one on, and makes
    // the steering of that moment its cancel point; All does the same for the hazard lights, which never cancel.
    // A lamp switched on starts lit.
    void SwitchIndicator(IndicatorsOn side);
    // Takes the settings of the published input hub (controllerType, behaviour, spin limit, gearbox options).
    void ApplyHubSettings(const VehicleInputHub& hub);
    // Back onto the navigation mesh within 30 units (1.5 units above it), upright, keeping the heading, still.
    void ReturnToRoad();
    // While set, the body is kinematic and the controller leaves it alone, so code may move the car by its
    // transform (a cheap far-away mode); cleared, the body is dynamic again.
    void SetSleepingRigidbody(bool sleeping);
    bool sleepingRigidbody() const { return sleeping; }
    // Sets the body's velocity along the car's forward (km/h); a sleeping car gets it when it wakes.
    void GiveSpeed(float kmh);
    // Puts each wheel's visual mesh where its ray meets the ground (for a car whose simulation is off).
    void AlignWheelsToGround();
    void FindWheels();

    Rigidbody* rigid() const { return body.get(); }
    const std::vector<VehicleWheelSlot>& wheels() const { return wheelSlots; }
    bool brakeLightsOn() const { return brakeLights; }
    bool reverseLightsOn() const { return direction < 0; }
    // Lamps of the indicators lit in this blink phase.
    bool indicatorLampLit() const;
    float wheelBase() const { return axleDistance; }
    // The torque the engine sent to the driven wheels in the last step (N*m, all wheels), before the aids.
    float driveTorque() const { return lastDriveTorque; }
    // Sideways slip of the rear axle in the last step, degrees: positive while it moves to the car's right.
    float rearSlipAngle() const { return slipAngle; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<VehicleController>& c);

private:
    // Per frame.
    void ReadHub(VehicleInputHub& hub);
    void ReadKeyboard();
    void EndSlowMotion();
    void UpdateIndicators(VehicleInputHub* hub);
    void UpdateLights();
    void PlaceWheelModels();
    // Per step.
    void UpdateDirection(float forwardSpeed);
    void UpdateGearbox(float dt, float drivenRPM);
    void UpdateEngineSpeed(float dt, float drivenRPM);
    void DriveWheels(float dt, const Vector3& localVelocity, float yawRate);
    void ApplyBodyAids(float dt, const Vector3& velocity, const Vector3& localVelocity);
    void ReleaseWheels();
    float DriveTorque() const;

    Ref<Rigidbody> body;
    std::vector<VehicleWheelSlot> wheelSlots;
    std::vector<Ref<VehicleLight>> lights;
    int drivenCount = 0;
    float axleDistance = 2.5f;
    float lastDriveTorque = 0;
    float rearAxleOffset = 1.25f;  // metres behind the centre of mass
    float slipAngle = 0;           // degrees at the rear axle, positive sliding right
    uint64_t modelsPlacedAtStep = ~uint64_t(0);
    float shiftTimer = 0;
    int shiftTarget = 0;
    float reverseHold = 0;  // seconds the reverse (or forward) request has been held at a standstill
    float blinkTimer = 0;
    float timeScaleBeforeSlowMotion = 1;
    std::optional<float> pendingSpeed;
    bool brakeLights = false;
    bool sleeping = false;
    bool slowMotion = false;
};

}  // namespace engine
