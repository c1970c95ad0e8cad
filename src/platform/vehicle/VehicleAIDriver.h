#pragma once
// The AI driver base: drives the VehicleController on its object by setting its inputs, following a ring of
// waypoints or chasing a target. The game's traffic controller derives from it and overrides the steps it wants
// (or FixedUpdate as a whole); the base never reads the keyboard or the input hub.
//
// One physics step (FixedUpdate, while the controller is not sleeping):
//   DriveStep: Navigate (steerInput towards TargetPoint), HoldSpeed (gasInput / brakeInput for maximumSpeed),
//   ApplyInputs (hands them to the controller, swapping the pedals while reversing), AdvanceWaypoint.
// The AI driver's FixedUpdate runs before or after the controller's depending on component order; the
// controller reads the inputs in the next step either way, so the lag is at most one step.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

class Rigidbody;
class Transform;

enum class AIType : int { FollowWaypoints = 0, ChasePlayer = 1 };

class VehicleAIDriver : public Component {
public:
    AIType aiType = AIType::FollowWaypoints;
    std::vector<Ref<Transform>> waypoints;
    int currentWaypoint = 0;
    int lap = 0;
    int totalWaypointPassed = 0;
    float nextWaypointPassRadius = 5;  // metres: a waypoint this close counts as passed
    Ref<Transform> targetChase;
    float maximumSpeed = 60;  // km/h the driver holds on its way
    // The AI's own wish, handed to the controller by ApplyInputs.
    float steerInput = 0, gasInput = 0, brakeInput = 0;

    VehicleController* carController() const { return controller.get(); }
    Rigidbody* rigid() const;
    const std::vector<VehicleWheelSlot>& Wheels() const;
    int direction() const;
    void SetDirection(int value);

    // Cheap far-away mode: a kinematic body the game may move by its transform (see VehicleController).
    void SetSleeping(bool sleeping);
    bool isSleeping() const;
    void SetControllerEnabled(bool enabled);
    void GiveSpeed(float kmh);
    // All five driver aids of the controller on or off; each stays reachable one by one on carController().
    void SetDriverAids(bool on);
    void AlignWheelsToGround();

    // ---- the drive, step by step; each may be replaced ----
    virtual void DriveStep();
    // Where the car is heading now: the current waypoint, or the chase target. False when there is none.
    virtual bool TargetPoint(Vector3& point) const;
    virtual void Navigate();
    virtual void HoldSpeed();
    virtual void ApplyInputs();
    virtual void AdvanceWaypoint();

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(ClassBuilder<VehicleAIDriver>& c);

protected:
    Ref<VehicleController> controller;
};

}  // namespace engine
