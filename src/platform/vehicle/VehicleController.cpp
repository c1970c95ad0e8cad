// The vehicle controller's simulation side: wheels, gearbox, engine speed, torques and the driver aids.
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleInputHub.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"

namespace engine {

namespace {
// Rigidbody velocities are in metres per second, while speed and the speed limits are in km/h.
constexpr float KmhPerMs = 3.6f;
// Pedal travel up to this counts as released when choosing a direction, shifting up or letting the
// engine drag.
constexpr float PedalDeadZone = 0.05f;
constexpr float StandstillSpeed = 0.5f;  // m/s: slow enough to switch between forward and reverse
constexpr float DriftSlipLimit = 25;     // degrees of rear slip the drift model lets grow freely
constexpr float AidDemand = 0.3f;        // share of a tyre's static grip from which ABS and TCS watch it

// Grip factors of the driving models, on the sideways stiffness the car was built with.
struct BehaviorGrip {
    float front, rear;
};
// Returned by value and looked up in every step, so a new behaviorType changes the grip in the
// next step. A type without its own case keeps the grip the car was built with.
BehaviorGrip GripOf(int behaviorType) {
    switch (behaviorType) {
        case 2: return {1.1f, 1.25f};  // semi-arcade: planted, leans to understeer
        case 3: return {1.0f, 0.7f};   // drift: the tail lets go first
        default: return {1.0f, 1.0f};
    }
}
}  // namespace

// ---- lifecycle ----

void VehicleController::Awake() {
    // Must come before FindWheels, which measures wheel positions from the body's centre of mass.
    body = GetComponent<Rigidbody>();
    FindWheels();
    if (!brakeIndicatorZone)
        if (Transform* zone = transform().FindDescendant("brakeIndicatorZone"))
            brakeIndicatorZone = &zone->gameObject();
    // Gives readers valid limits before the first step; UpdateEngineSpeed refreshes them
    // afterwards.
    minEngineRPM = engine.minRPM;
    maxEngineRPM = engine.maxRPM;
}

void VehicleController::Start() {
    // The hub settings come first because they may replace maxAngularVelocity and
    // runEngineAtAwake, which the next lines use.
    if (!externalController)
        if (VehicleInputHub* hub = VehicleInputHub::Current()) ApplyHubSettings(*hub);
    if (Rigidbody* rb = body.get()) rb->maxAngularVelocity = maxAngularVelocity;
    if (runEngineAtAwake) StartEngine();
    if (Transform* needle = strelkaSpdmeter.get()) {
        rotatioStrelki = needle->localEulerAngles();
        // The needle's resting angle. FixedUpdate adds one degree per km/h, so a rest of 30 shows
        // 110 at 80 km/h.
        startOtstup = rotatioStrelki.y;
    }
}

void VehicleController::OnDisable() {
    // No step rewrites the colliders while the component is disabled, so the last motor torque
    // would otherwise stay on them.
    ReleaseWheels();
    EndSlowMotion();
}

void VehicleController::FindWheels() {
    // The steps rewrite the colliders' grip, so wheels already known keep the grip they were built with.
    std::vector<VehicleWheelSlot> known;
    // Empties the list for rebuilding while the old slots stay at hand for their original
    // stiffness.
    known.swap(wheelSlots);
    lights.clear();
    drivenCount = 0;
    const Transform& root = transform();
    const Vector3 com = body ? body->centerOfMass() : Vector3::zero();
    float frontZ = 0, rearZ = 0;
    int fronts = 0, rears = 0;
    for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true)) {
        // A towed trailer with its own controller keeps its wheels.
        if (w->gameObject().GetComponentInParent<VehicleController>(true) != this) continue;
        VehicleWheelSlot slot;
        slot.collider = w;
        slot.transform = &w->transform();
        // Relative to the centre of mass, so negative x is the left side and positive z lies ahead
        // of the balance point.
        const Vector3 local = root.InverseTransformPoint(slot.transform->TransformPoint(w->center)) - com;
        slot.left = local.x < 0;
        if (auto* marker = w->GetComponent<VehicleWheel>()) {
            slot.front = marker->front;
            slot.steer = marker->steer;
            slot.drive = marker->drive;
            slot.handbrake = marker->handbrake;
            slot.model = marker->model;
            // The name is only a fallback for a marker without a direct model reference.
            if (!slot.model && !marker->modelName.empty()) slot.model = root.FindDescendant(marker->modelName);
        } else {
            slot.front = local.z > 0;
            slot.steer = slot.front;
            slot.handbrake = !slot.front;
            // With FrontWheels the comparison is true for front wheels. With a setting that is
            // neither FrontWheels nor AllWheels its left side is false, so it is true for the rear
            // ones.
            slot.drive = drivetrain == VehicleDrivetrain::AllWheels ||
                         (drivetrain == VehicleDrivetrain::FrontWheels) == slot.front;
        }
        slot.baseForwardStiffness = w->forwardFriction.stiffness;
        slot.baseSidewaysStiffness = w->sidewaysFriction.stiffness;
        for (const VehicleWheelSlot& old : known)
            if (old.collider.get() == w) {
                // The collider now holds the stiffness DriveWheels last wrote. Taking that as the
                // base would compound the factors: a rear wheel of 1.0 in the drift model would
                // become 0.7, then 0.49 after another rebuild.
                slot.baseForwardStiffness = old.baseForwardStiffness;
                slot.baseSidewaysStiffness = old.baseSidewaysStiffness;
            }
        // The flag adds 0 or 1; the total later divides the drive torque among the driven wheels.
        drivenCount += slot.drive;
        (slot.front ? frontZ : rearZ) += local.z;
        ++(slot.front ? fronts : rears);
        wheelSlots.push_back(slot);
    }
    // The distance between the mean front and mean rear positions: 1.3 and -1.4 give 2.7 m.
    // Stability control divides by it, hence the minimum. With wheels on one side only, the
    // earlier value stays.
    if (fronts > 0 && rears > 0) axleDistance = std::max(0.5f, frontZ / float(fronts) - rearZ / float(rears));
    // How far the rear axle lies behind the centre of mass; FixedUpdate uses it to move the
    // sideways speed back to that axle.
    if (rears > 0) rearAxleOffset = std::max(0.0f, -rearZ / float(rears));
    for (VehicleLight* l : gameObject().GetComponentsInChildren<VehicleLight>(true)) {
        l->Bind();
        lights.push_back(l);
    }
}

// ---- operations ----

void VehicleController::StartEngine() {
    engineRunning = true;
    // Lifts the revs to idle at once but does not lower an engine that is still spinning faster.
    engineRPM = std::max(engineRPM, engine.minRPM);
}

// Only the flag changes. DriveTorque then returns zero, and UpdateEngineSpeed lets the revs run
// down towards zero over the following steps.
void VehicleController::KillEngine() { engineRunning = false; }

void VehicleController::KillOrStartEngine() {
    if (engineRunning)
        KillEngine();
    else
        StartEngine();
}

void VehicleController::GearShiftUp() {
    // Leaving reverse goes straight to first gear, with no shift time.
    if (direction < 0) {
        direction = 1;
        currentGear = 0;
        return;
    }
    if (changingGear || currentGear >= engine.gearCount() - 1) return;
    // This only starts the shift: currentGear stays as it is until UpdateGearbox has run the timer
    // down, and DriveTorque returns zero meanwhile.
    shiftTarget = currentGear + 1;
    changingGear = true;
    shiftTimer = engine.shiftTime;
}

void VehicleController::GearShiftDown() {
    if (changingGear) return;
    if (direction > 0 && currentGear > 0) {
        shiftTarget = currentGear - 1;
        changingGear = true;
        shiftTimer = engine.shiftTime;
    } else if (direction > 0 && speed < 5) {
        direction = -1;
        currentGear = 0;
    }
}

void VehicleController::SetBehaviorType(int type) {
    // Sets the driver aids only; the grip that belongs to the type is read from GripOf in each
    // step. Aids and strengths changed by hand beforehand are overwritten by the cases below.
    behaviorType = type;
    switch (type) {
        case 2:
            steeringHelper = tractionHelper = ESP = true;
            steerHelperStrength = 0.3f;
            tractionHelperStrength = 0.5f;
            break;
        case 3:
            // Loose at the back but the helpers catch the slide, so it stays drivable.
            steeringHelper = tractionHelper = true;
            ESP = TCS = false;
            steerHelperStrength = 0.05f;
            tractionHelperStrength = 0.6f;
            break;
        default:
            steeringHelper = tractionHelper = true;
            ESP = false;
            steerHelperStrength = 0.1f;
            tractionHelperStrength = 0.3f;
            break;
    }
}

void VehicleController::ApplyHubSettings(const VehicleInputHub& hub) {
    controllerType = hub.controllerType;
    SetBehaviorType(hub.behaviorType);
    maxAngularVelocity = hub.maxAngularVelocity;
    useAutomaticGear = hub.useAutomaticGear;
    runEngineAtAwake = hub.runEngineAtAwake;
    autoReverse = hub.autoReverse;
    maxWindSoundVolume = hub.maxWindSoundVolume;
    maxBrakeSoundVolume = hub.maxBrakeSoundVolume;
    maxCrashSoundVolume = hub.maxCrashSoundVolume;
    // The body has its own copy of the limit, so a call after Start has to pass it on again.
    if (Rigidbody* rb = body.get()) rb->maxAngularVelocity = maxAngularVelocity;
}

void VehicleController::SetSleepingRigidbody(bool value) {
    // A repeated call changes nothing, so it cannot stop the body twice or apply a pending speed
    // again.
    if (sleeping == value) return;
    sleeping = value;
    Rigidbody* rb = body.get();
    if (value) {
        ReleaseWheels();
        if (rb) {
            // The velocities are cleared while the body is still dynamic, before it turns
            // kinematic.
            rb->SetVelocity(Vector3::zero());
            rb->SetAngularVelocity(Vector3::zero());
            rb->SetIsKinematic(true);
        }
    } else if (rb) {
        // The body must be dynamic before GiveSpeed runs, or the pending speed would merely be
        // stored again.
        rb->SetIsKinematic(false);
        rb->WakeUp();
        if (pendingSpeed) {
            GiveSpeed(*pendingSpeed);
            pendingSpeed.reset();
        }
    }
}

void VehicleController::GiveSpeed(float kmh) {
    Rigidbody* rb = body.get();
    if (!rb) return;
    if (rb->isKinematic()) {
        pendingSpeed = kmh;  // a kinematic body keeps no velocity: hand it on once it is dynamic again
        return;
    }
    // 36 km/h becomes 10 m/s along the car's nose. A negative value sends it backwards, while
    // speed keeps the size without the sign.
    rb->SetVelocity(transform().forward() * (kmh / KmhPerMs));
    // Set at once, so code that reads speed before the next step sees the new value.
    speed = std::fabs(kmh);
}

void VehicleController::AlignWheelsToGround() {
    for (VehicleWheelSlot& slot : wheelSlots) {
        WheelCollider* w = slot.collider.get();
        Transform* model = slot.model.get();
        if (!w || !model) continue;
        const Transform& wt = *slot.transform;
        const Vector3 origin = wt.TransformPoint(w->center);
        const Vector3 down = -wt.up();
        RaycastHit hit;
        // Without a hit the wheel hangs at full suspension travel. With travel 0.2 and radius 0.35
        // the ray is 0.55 long; ground found 0.45 down puts the wheel centre 0.10 below the
        // origin.
        Vector3 at = origin + down * w->suspensionDistance;
        if (Physics::Raycast(origin, down, hit, w->suspensionDistance + w->radius, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore))
            at = hit.point - down * w->radius;
        // The rotation is built from the collider's pose and the steering angle alone, so the
        // model's rolling angle is dropped.
        model->SetPositionAndRotation(at, wt.rotation() * Quaternion::Euler(0, w->steerAngle, 0));
    }
}

// ---- one physics step ----

void VehicleController::FixedUpdate() {
    Rigidbody* rb = body.get();
    // A kinematic body is left alone even if it was not put to sleep through SetSleepingRigidbody.
    if (!rb || sleeping || rb->isKinematic()) return;
    const float dt = Time::deltaTime();
    // Rotation only, so the object's scale does not distort the local speeds.
    const Quaternion toLocal = Quaternion::Inverse(transform().rotation());
    const Vector3 velocity = rb->velocity();
    const Vector3 localVelocity = toLocal * velocity;
    const float yawRate = (toLocal * rb->angularVelocity()).y;
    speed = velocity.magnitude() * KmhPerMs;
    // Slip at the rear axle, which a gripping car drags straight behind it; at the centre of mass a car turning
    // on its wheels already slips by the geometry of the turn.
    const float rearLateral = localVelocity.x - yawRate * rearAxleOffset;
    // Positive when the rear moves to the right: 2 m/s sideways at 10 m/s ahead is about 11.3
    // degrees. The absolute forward speed keeps the angle within 90 degrees while backing up; at 1
    // m/s or less the angle is set to zero, because tiny sideways speeds would swing it widely.
    slipAngle = std::fabs(localVelocity.z) > 1 ? std::atan2(rearLateral, std::fabs(localVelocity.z)) * Mathf::Rad2Deg
                                               : 0.0f;

    float drivenRPM = 0;
    for (const VehicleWheelSlot& slot : wheelSlots)
        if (slot.drive)
            if (WheelCollider* w = slot.collider.get()) drivenRPM += w->rpm();
    if (drivenCount > 0) drivenRPM /= float(drivenCount);

    // The order matters: the direction decides which pedal is the throttle, the gear sets the
    // engine speed target, and DriveWheels takes its torque from the resulting engineRPM.
    UpdateDirection(localVelocity.z);
    UpdateGearbox(dt, drivenRPM);
    UpdateEngineSpeed(dt, drivenRPM);
    DriveWheels(dt, localVelocity, yawRate);
    ApplyBodyAids(dt, velocity, localVelocity);

    if (Transform* needle = strelkaSpdmeter.get(); needle && !externalController)
        needle->SetLocalEulerAngles({rotatioStrelki.x, startOtstup + speed, rotatioStrelki.z});
}

void VehicleController::UpdateDirection(float forwardSpeed) {
    // An AI driver picks its own direction: a car held at a red light must not back away.
    if (!autoReverse || externalController) return;
    // In reverse the pedals trade roles, so each test asks for the pedal that currently brakes,
    // with the other one released. The speed limit is one-sided: a car already rolling the wanted
    // way qualifies too.
    const bool wantsBack = direction > 0 && brakeInput > PedalDeadZone && gasInput <= PedalDeadZone &&
                           forwardSpeed < StandstillSpeed;
    const bool wantsForward = direction < 0 && gasInput > PedalDeadZone && brakeInput <= PedalDeadZone &&
                              forwardSpeed > -StandstillSpeed;
    if (!wantsBack && !wantsForward) {
        // The hold must be unbroken; a moment without the request starts it from zero.
        reverseHold = 0;
        return;
    }
    // A short hold, so a car braking to a stop does not creep backwards the moment it halts.
    reverseHold += Time::deltaTime();
    // With steps of 0.02 s the change comes on about the eighth step.
    if (reverseHold < 0.15f) return;
    reverseHold = 0;
    direction = wantsBack ? -1 : 1;
    currentGear = 0;
    // Drops a shift in progress, since UpdateGearbox would otherwise put its shiftTarget in place
    // of the gear set here.
    changingGear = false;
}

void VehicleController::UpdateGearbox(float dt, float drivenRPM) {
    if (changingGear) {
        shiftTimer -= dt;
        if (shiftTimer <= 0) {
            // The new gear counts only from here on; the return below leaves the next automatic
            // decision to a later step.
            currentGear = shiftTarget;
            changingGear = false;
        }
        return;
    }
    if (!useAutomaticGear || direction < 0 || NGear) return;
    const float throttle = gasInput;
    // Gears are chosen from wheel speed, not engineRPM, which lags behind and is raised
    // artificially at launch.
    const float wheelSide = std::fabs(drivenRPM) * engine.finalDrive;
    const float inGear = wheelSide * engine.GearRatio(currentGear);
    // With the Car preset, wheels at 500 rpm give 500 * 3.6 * 3.4 = 6120 in first, enough to shift
    // up. A coasting car keeps its gear, as the throttle must be pressed.
    if (currentGear < engine.gearCount() - 1 && inGear >= engine.shiftUpRPM && throttle > PedalDeadZone) {
        GearShiftUp();
    } else if (currentGear > 0 && inGear < engine.shiftDownRPM &&
               wheelSide * engine.GearRatio(currentGear - 1) < engine.shiftUpRPM * 0.9f) {
        // The lower gear must also stay under 90 percent of shiftUpRPM, so a downshift does not
        // provoke an upshift. For Car, a wheelSide of 1900 is 2755 in third and 3990 in second,
        // below 5400, so it shifts down.
        GearShiftDown();
    }
}

void VehicleController::UpdateEngineSpeed(float dt, float drivenRPM) {
    minEngineRPM = engine.minRPM;
    maxEngineRPM = engine.maxRPM;
    const float throttle = direction > 0 ? gasInput : brakeInput;
    float target = 0;
    if (engineRunning) {
        // Engine speed without load: half throttle on the Car preset gives 800 + 0.5 * 6200 =
        // 3900.
        const float free = engine.minRPM + Mathf::Clamp01(throttle) * (engine.maxRPM - engine.minRPM);
        if (NGear) {
            target = free;
        } else {
            // During a shift the revs already head for the speed of the coming gear.
            const int gear = changingGear ? shiftTarget : currentGear;
            const float ratio = direction > 0 ? engine.GearRatio(gear) : engine.reverseRatio;
            // The clutch slips at low speed: the engine revs towards a launch speed instead of stalling.
            const float launchRPM = 0.5f * (engine.minRPM + engine.shiftUpRPM);
            // For Car, launchRPM is 0.5 * (800 + 6000) = 3400, so full throttle at a standstill
            // aims for 3400. Once the wheels ask for more than this, the larger value below takes
            // over.
            const float launch = engine.minRPM + throttle * (launchRPM - engine.minRPM);
            target = std::max(std::fabs(drivenRPM) * ratio * engine.finalDrive, launch);
        }
        target = std::clamp(target, engine.minRPM, engine.maxRPM);
    }
    // Closes a share of the gap in each step: a response of 8 at 0.02 s takes 16 percent. The
    // clamp keeps a long step from overshooting the target.
    engineRPM += (target - engineRPM) * Mathf::Clamp01(engine.rpmResponse * dt);
}

float VehicleController::DriveTorque() const {
    if (!engineRunning || NGear || changingGear) return 0;
    const float throttle = Mathf::Clamp01(direction > 0 ? gasInput : brakeInput);
    // Cuts the torque at the rev limit; the drive returns once the revs have fallen below it.
    if (throttle <= 0 || engineRPM >= engine.maxRPM) return 0;
    const float ratio = (direction > 0 ? engine.GearRatio(currentGear) : engine.reverseRatio) * engine.finalDrive;
    const float limit = direction > 0 ? maxspeed : engine.maxReverseSpeed;
    // The drive fades out before the limit instead of stopping abruptly. A limit of 180 km/h has a
    // band of 18, so 171 leaves half the torque; a limit of 30 uses the minimum band of 5.
    const float fadeBand = std::max(5.0f, 0.1f * limit);
    const float fade = Mathf::Clamp01((limit - speed) / fadeBand);
    // This is the total for all driven wheels, negative in reverse. A boostInput below 1 counts as
    // no boost. Car in first at 2500 rpm and full throttle, away from the speed limit, gives 120 *
    // 3.4 * 3.6, about 1469 N*m.
    return engine.TorqueAt(engineRPM) * throttle * std::clamp(boostInput, 1.0f, 2.5f) * ratio * fade * float(direction);
}

void VehicleController::DriveWheels(float /*dt*/, const Vector3& localVelocity, float yawRate) {
    // Cleared in each step, so the flags show only what the aids did in the latest one.
    ABSAct = TCSAct = ESPAct = false;
    const float forwardSpeed = localVelocity.z;
    const float pedal = Mathf::Clamp01(direction > 0 ? brakeInput : gasInput);
    const float throttle = Mathf::Clamp01(direction > 0 ? gasInput : brakeInput);
    lastDriveTorque = drivenCount > 0 ? DriveTorque() : 0;
    // An even split: 1469 N*m over two driven wheels is about 734 each.
    const float motorPerWheel = drivenCount > 0 ? lastDriveTorque / float(drivenCount) : 0;
    const bool engineDrags = engineRunning && !NGear && !changingGear && throttle <= PedalDeadZone;

    // The available lock narrows with speed: with angles 40 and 10 and a reference speed of 100, a
    // car at 50 km/h may steer up to 25 degrees.
    float maxSteer = Mathf::Lerp(steerAngle, highspeedsteerAngle, speed / std::max(highspeedsteerAngleAtspeed, 1.0f));
    float steer = Mathf::Clamp(steerInput, -1.0f, 1.0f) * maxSteer;
    const float slip = slipAngle;
    if (tractionHelper && forwardSpeed > 1) {
        // Steer into a slide: the front follows the direction of travel, which catches the tail.
        const float weight = tractionHelperStrength * Mathf::Clamp01((std::fabs(slip) - 3) / 10);
        // Slip up to 3 degrees has no weight and 13 or more has the full strength; 8 degrees at
        // strength 0.3 weighs 0.15. The slip is clamped so that the correction stays within the
        // current lock.
        steer = Mathf::Lerp(steer, Mathf::Clamp(slip, -maxSteer, maxSteer), weight);
    }

    // Stability control: brake the front wheel on one side when the yaw strays from what the steering asks for.
    float espLeft = 0, espRight = 0;
    if (ESP && forwardSpeed > 3) {
        // The yaw rate of a car rolling without slip: 10 m/s at 5 degrees of steering and 2.7 m
        // between the axles is about 0.32 rad/s. It uses the angle after the slide correction, so
        // the two aids do not work against each other.
        const float wanted = forwardSpeed * std::tan(steer * Mathf::Deg2Rad) / axleDistance;
        const float error = yawRate - wanted;
        // Small differences are tolerated; beyond 0.15 rad/s the braking grows from zero, reaching
        // its full amount one rad/s later.
        if (std::fabs(error) > 0.15f) {
            ESPAct = true;
            const float amount = ESPStrength * engine.brakeTorque * Mathf::Clamp01(std::fabs(error) - 0.15f);
            // Braking the left side turns the car left (negative yaw), and the other way round.
            (error > 0 ? espLeft : espRight) = amount;
        }
    }

    const BehaviorGrip grip = GripOf(behaviorType);
    // An equal share of the weight, ignoring load transfer: 1200 kg on four wheels is 2943 N each.
    // The minimum of 1 avoids dividing by zero.
    const float wheelLoad = body->mass() * 9.81f / float(std::max<std::size_t>(wheelSlots.size(), 1));
    for (VehicleWheelSlot& slot : wheelSlots) {
        WheelCollider* w = slot.collider.get();
        if (!w) continue;
        float motor = slot.drive ? motorPerWheel : 0;
        float service = pedal * engine.brakeTorque;
        if (slot.front) service += slot.left ? espLeft : espRight;
        // A tyre asked for a small share of its grip is not what makes it slide: only then is its contact read.
        const float demand = AidDemand * wheelLoad * w->forwardFriction.extremumValue * slot.baseForwardStiffness *
                             std::max(w->radius, 0.01f);
        // With that load, a radius of 0.35 and friction values of 1, the threshold is 0.3 * 2943 *
        // 0.35, about 309 N*m. A wheel in the air gives no hit and keeps its torques.
        if ((ABS && service > demand) || (TCS && std::fabs(motor) > demand)) {
            WheelHit hit;
            if (w->GetGroundHit(hit)) {
                // The sign of forwardSlip tells the cases apart: positive when the wheel turns too
                // slowly under braking, negative when it spins under power.
                if (ABS && service > 0 && hit.forwardSlip > ABSThreshold) {
                    service = 0;  // let the wheel roll again for a step
                    ABSAct = true;
                }
                if (TCS && motor != 0 && hit.forwardSlip < -ABSThreshold) {
                    // Takes away a share of the torque, so a TCSStrength of 0.5 halves it.
                    motor *= 1 - TCSStrength;
                    TCSAct = true;
                }
            }
        }
        float brake = service;
        // Added after ABS has acted, so ABS releases the service brake only and the handbrake can
        // still lock the wheel.
        if (slot.handbrake) brake += Mathf::Clamp01(handbrakeInput) * engine.handbrakeTorque;
        if (slot.drive && engineDrags) brake += engine.engineBrakeTorque;
        // Does not overlap with the line above, which needs a driven wheel and a running engine.
        // With engineBrakeTorque 60, a free-rolling wheel gets 15.
        if (!slot.drive || !engineRunning) brake += engine.engineBrakeTorque * 0.25f;  // rolling resistance

        float side = slot.baseSidewaysStiffness * (slot.front ? grip.front : grip.rear);
        // A full handbrake leaves 60 percent of the sideways grip: a drift rear wheel with base
        // 1.0 ends at 0.7 * 0.6 = 0.42.
        if (slot.handbrake) side *= Mathf::Lerp(1, 0.6f, handbrakeInput);
        w->motorTorque = motor;
        w->brakeTorque = brake;
        w->steerAngle = slot.steer ? steer : 0;
        // Computed from the base value in each step, so the factors do not build up and the grip
        // returns when the handbrake is released.
        w->sidewaysFriction.stiffness = side;
        w->forwardFriction.stiffness = slot.baseForwardStiffness;
        // Recorded after the aids have cut the values, so the slot shows what the collider really
        // received.
        slot.appliedMotorTorque = motor;
        slot.appliedBrakeTorque = brake;
    }
}

void VehicleController::ApplyBodyAids(float dt, const Vector3& velocity, const Vector3& localVelocity) {
    Rigidbody& rb = *body;
    const float v2 = velocity.sqrMagnitude();
    // The threshold is a squared speed, so it stands for 0.1 m/s.
    if (v2 < 0.01f) return;  // leave a parked car to fall asleep
    // The velocity supplies the direction and one factor of speed, the root the other: 30 m/s with
    // a dragArea of 0.4 gives 360 N against the motion.
    rb.AddForce(velocity * (-engine.dragArea * std::sqrt(v2)));
    // The aids below are for driving forwards; reversing or creeping cars get air drag only.
    if (localVelocity.z < 1) return;
    const float slip = slipAngle;
    if (behaviorType == 3 && std::fabs(slip) > DriftSlipLimit) {
        // The drift model lets the tail out but not round: spin that widens a slide past the limit is damped.
        const Vector3 up = transform().up();
        const Vector3 spin = rb.angularVelocity();
        const float yaw = Vector3::Dot(spin, up);
        // Slip is positive when the car moves to the right of its nose, and negative yaw turns the
        // nose further left. Opposite signs therefore mean a growing slide; spin that closes it is
        // left alone.
        if (yaw * slip < 0) {
            // At 32.5 degrees the first factor is 0.5; with steps of 0.02 s the second is 0.16, so
            // 8 percent of the yaw is removed in a step.
            const float damping = Mathf::Clamp01((std::fabs(slip) - DriftSlipLimit) / 15) * Mathf::Clamp01(8 * dt);
            // Only the part of the spin about the car's up axis is reduced; roll and pitch stay as
            // they were.
            rb.SetAngularVelocity(spin - up * (yaw * damping));
        }
    }
    if (!steeringHelper || std::fabs(slip) < 0.5f) return;
    int grounded = 0;
    for (const VehicleWheelSlot& slot : wheelSlots)
        if (WheelCollider* w = slot.collider.get(); w && w->isGrounded()) ++grounded;
    // At least half the wheels must touch the ground, two of four being enough, so a car in flight
    // keeps its path.
    if (grounded * 2 < int(wheelSlots.size())) return;
    // Turn the velocity a little towards the heading: the car goes where it points.
    const float turn = -slip * Mathf::Clamp01(steerHelperStrength * dt * 10);
    rb.SetVelocity(Quaternion::AngleAxis(turn, transform().up()) * velocity);
}

void VehicleController::ReleaseWheels() {
    for (VehicleWheelSlot& slot : wheelSlots) {
        if (WheelCollider* w = slot.collider.get()) {
            w->motorTorque = 0;
            // A light drag remains, so a released car rolls to a stop instead of coasting freely.
            // The slot copies below are kept in line with the colliders.
            w->brakeTorque = engine.engineBrakeTorque;
        }
        slot.appliedMotorTorque = 0;
        slot.appliedBrakeTorque = engine.engineBrakeTorque;
    }
}

bool VehicleController::indicatorLampLit() const {
    if (indicatorsOn == IndicatorsOn::Off) return false;
    // Keeps the period above zero, because fmod with a zero divisor yields no number.
    const float interval = std::max(indicatorBlinkInterval, 1e-3f);
    // Lit for the first half of each period: at an interval of 0.4, a timer of 1.0 leaves 0.2 and
    // is lit, while 1.3 leaves 0.5 and is dark.
    return std::fmod(blinkTimer, 2 * interval) < interval;
}

}  // namespace engine
