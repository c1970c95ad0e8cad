#pragma once
// The demo's chauffeur: an AI driver that takes the player's car once along a planned route (not a ring), looking
// a few metres ahead on the route to steer, easing off before bends, and braking to a standstill on the last
// point. It can also back away from an obstacle for a while when the demo finds the car stuck.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/vehicle/VehicleAIDriver.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace citydrive {

struct StreetRoute {
    std::vector<engine::Vector3> points;  // the first is the start, the last the goal, both on the ground
    bool complete = false;                // false: the mesh ends short of the goal and the last leg is a guess
};

// The streets the car keeps to: the navigation route from `from` to `to` over roads and yards, crossing the
// pavement only where it must, with bends pulled away from the inner kerb. No points when nothing joins them.
StreetRoute PlanStreetRoute(const engine::Vector3& from, const engine::Vector3& to);

// Along the polyline.
float PolylineLength(const std::vector<engine::Vector3>& points);

class DemoDriver : public engine::VehicleAIDriver {
public:
    float cruiseSpeed = 40;       // km/h on straight streets
    float bendSpeed = 14;         // km/h through a right-angle bend
    float deceleration = 2.5f;    // m/s^2 the speed plan brakes with
    float arriveDistance = 0.8f;  // metres from the last point that count as there

    // Drives along `route` (its first point is where the car starts); the waypoints are made under `holder`.
    void Follow(const std::vector<engine::Vector3>& route, engine::GameObject& holder);
    // Stops and holds the brakes, forgetting the route.
    void Park();
    // Backs up for `seconds`, steering against the way it wanted to go, then resumes the route.
    void BackOff(float seconds);

    bool arrived() const { return hasArrived; }
    bool backingOff() const { return reverseLeft > 0; }
    // Metres left to drive along the route from where the car is now (0 without a route).
    float remaining() const { return remainingMetres; }
    const std::vector<engine::Vector3>& route() const { return points; }
    // The route point `metres` further on from the car (the last point past the end).
    engine::Vector3 PointAhead(float metres) const {
        return points.empty() ? engine::Vector3() : PointAt(progress + metres);
    }

    void DriveStep() override;
    void Navigate() override;
    void HoldSpeed() override;
    void ApplyInputs() override;
    void AdvanceWaypoint() override;

private:
    void Project();
    engine::Vector3 PointAt(float arc) const;
    float SpeedPlan() const;

    std::vector<engine::Vector3> points;  // the route, the start included
    std::vector<float> arcAt;             // distance along the route at each point
    std::vector<engine::Ref<engine::GameObject>> markers;
    float progress = 0;  // the car's distance along the route
    float remainingMetres = 0;
    float reverseLeft = 0;
    float reverseSteer = 0;
    bool hasArrived = false;
    bool parked = true;
};

}  // namespace citydrive
