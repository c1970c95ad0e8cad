/*
 * Turns a target position into steering and a speed error into pedal values, then passes both to
 * the vehicle controller. TargetPoint feeds steering, speed and waypoint progress alike, so
 * without a target the car straightens its wheels and brakes. The drive steps use the controller
 * without a null check and rely on FixedUpdate having made it; the forwarding calls further down
 * check for themselves.
 */
#include "platform/vehicle/VehicleAIDriver.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// Wheels returns a reference, so the empty list must outlive the call; the static gives it that
// lifetime.
const std::vector<VehicleWheelSlot>& NoWheels() {
    static const std::vector<VehicleWheelSlot> none;
    return none;
}
}  // namespace

// The controller's Start skips the input hub's settings when externalController is set, so the
// flag is raised here in Awake. It also stops the controller from choosing between forward and
// reverse by itself.
void VehicleAIDriver::Awake() {
    controller = GetComponent<VehicleController>();
    if (VehicleController* c = controller.get()) c->externalController = true;
}

void VehicleAIDriver::FixedUpdate() {
    VehicleController* c = controller.get();
    if (!c || c->sleepingRigidbody()) return;
    DriveStep();
}

void VehicleAIDriver::DriveStep() {
    Navigate();
    HoldSpeed();
    ApplyInputs();
    AdvanceWaypoint();
}

bool VehicleAIDriver::TargetPoint(Vector3& point) const {
    if (aiType == AIType::ChasePlayer) {
        if (Transform* t = targetChase.get()) {
            point = t->position();
            return true;
        }
        return false;
    }
    if (waypoints.empty()) return false;
    // The index is a public, reflected field and the list can change length, so it is checked on
    // each use.
    if (currentWaypoint < 0 || currentWaypoint >= int(waypoints.size())) return false;
    Transform* t = waypoints[std::size_t(currentWaypoint)].get();
    if (!t) return false;
    point = t->position();
    return true;
}

void VehicleAIDriver::Navigate() {
    VehicleController& c = *controller;
    Vector3 target;
    if (!TargetPoint(target)) {
        steerInput = 0;
        return;
    }
    // In the car's own space x is to the right and z ahead, so atan2 gives a signed bearing: 10 m
    // right and 10 m ahead is 45 degrees.
    const Vector3 local = transform().InverseTransformPoint(target);
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    // The bearing is scaled by the steering lock: 20 degrees with a steerAngle of 40 gives 0.5,
    // and a target behind the car gives full lock. In reverse the same lock swings the nose the
    // other way, hence the factor direction. The minimum of 1 prevents a division by zero.
    steerInput = Mathf::Clamp(angle / std::max(c.steerAngle, 1.0f), -1.0f, 1.0f) * float(c.direction);
}

void VehicleAIDriver::HoldSpeed() {
    Vector3 target;
    if (!TargetPoint(target)) {
        gasInput = 0;
        brakeInput = 1;
        return;
    }
    // Both speeds are in km/h. At a maximum of 60, a speed of 57 gives gas 0.6 and 64 gives brake
    // 0.4; the two pedals are not pressed together. The controller's speed has no sign, so this
    // also holds while reversing.
    const float error = maximumSpeed - controller->speed;
    gasInput = Mathf::Clamp01(error / 5);
    brakeInput = Mathf::Clamp01(-error / 10);
}

void VehicleAIDriver::ApplyInputs() {
    VehicleController& c = *controller;
    c.steerInput = steerInput;
    // Backing up, the controller takes the brake pedal as the throttle.
    c.gasInput = c.direction > 0 ? gasInput : brakeInput;
    // While reversing, a wish of gas 1 and brake 0 arrives as brakeInput 1 and gasInput 0, which
    // DriveTorque reads as full reverse throttle.
    c.brakeInput = c.direction > 0 ? brakeInput : gasInput;
}

void VehicleAIDriver::AdvanceWaypoint() {
    if (aiType != AIType::FollowWaypoints || waypoints.empty()) return;
    Vector3 target;
    if (!TargetPoint(target)) {
        // An index out of range or an entry whose transform is gone starts the ring again at the
        // first waypoint, without counting a lap.
        currentWaypoint = 0;
        return;
    }
    Vector3 offset = target - transform().position();
    // Height is ignored, so a waypoint placed above or below the road can still be reached.
    offset.y = 0;
    if (offset.sqrMagnitude() >= nextWaypointPassRadius * nextWaypointPassRadius) return;
    ++totalWaypointPassed;
    // With three waypoints, passing index 2 makes it 3, which wraps to 0 and completes a lap.
    if (++currentWaypoint >= int(waypoints.size())) {
        currentWaypoint = 0;
        ++lap;
    }
}

Rigidbody* VehicleAIDriver::rigid() const {
    VehicleController* c = controller.get();
    return c ? c->rigid() : nullptr;
}

const std::vector<VehicleWheelSlot>& VehicleAIDriver::Wheels() const {
    VehicleController* c = controller.get();
    return c ? c->wheels() : NoWheels();
}

int VehicleAIDriver::direction() const {
    VehicleController* c = controller.get();
    return c ? c->direction : 1;
}

void VehicleAIDriver::SetDirection(int value) {
    // The controller multiplies torque by direction, so it is kept at exactly 1 or -1; zero counts
    // as forward.
    if (VehicleController* c = controller.get()) c->direction = value < 0 ? -1 : 1;
}

void VehicleAIDriver::SetSleeping(bool sleeping) {
    if (VehicleController* c = controller.get()) c->SetSleepingRigidbody(sleeping);
}

bool VehicleAIDriver::isSleeping() const {
    VehicleController* c = controller.get();
    return c && c->sleepingRigidbody();
}

void VehicleAIDriver::SetControllerEnabled(bool enabled) {
    if (VehicleController* c = controller.get()) c->SetEnabled(enabled);
}

void VehicleAIDriver::GiveSpeed(float kmh) {
    // While the body is kinematic the controller stores this speed and applies it on waking.
    if (VehicleController* c = controller.get()) c->GiveSpeed(kmh);
}

void VehicleAIDriver::SetDriverAids(bool on) {
    if (VehicleController* c = controller.get()) c->ABS = c->TCS = c->ESP = c->steeringHelper = c->tractionHelper = on;
}

void VehicleAIDriver::AlignWheelsToGround() {
    if (VehicleController* c = controller.get()) c->AlignWheelsToGround();
}

void VehicleAIDriver::Reflect(ClassBuilder<VehicleAIDriver>& c) {
    // Stored as an int; a value other than 1 falls back to following waypoints, so no undefined
    // enum value gets in.
    c.Property<int>(
        "AIType", [](VehicleAIDriver& d) { return int(d.aiType); },
        [](VehicleAIDriver& d, int v) { d.aiType = v == 1 ? AIType::ChasePlayer : AIType::FollowWaypoints; });
    c.Field("currentWaypoint", &VehicleAIDriver::currentWaypoint);
    c.Field("lap", &VehicleAIDriver::lap);
    c.Field("totalWaypointPassed", &VehicleAIDriver::totalWaypointPassed);
    c.Field("nextWaypointPassRadius", &VehicleAIDriver::nextWaypointPassRadius);
    c.Field("maximumSpeed", &VehicleAIDriver::maximumSpeed);
    c.Field("steerInput", &VehicleAIDriver::steerInput);
    c.Field("gasInput", &VehicleAIDriver::gasInput);
    c.Field("brakeInput", &VehicleAIDriver::brakeInput);
    // Goes through the accessors because the value lives on the controller and must be reduced to
    // 1 or -1.
    c.Property<int>(
        "direction", [](VehicleAIDriver& d) { return d.direction(); },
        [](VehicleAIDriver& d, int v) { d.SetDirection(v); });
    c.Method("GiveSpeed", &VehicleAIDriver::GiveSpeed);
    c.Method("AlignWheelsToGround", &VehicleAIDriver::AlignWheelsToGround);
}

}  // namespace engine
