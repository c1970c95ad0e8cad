#include "app/DemoDriver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshQuery.h"

namespace citydrive {

using engine::Mathf;
using engine::NavAreas;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshQuery;
using engine::Vector3;

namespace {

constexpr float PavementPenalty = 8;  // how much dearer a metre of pavement is than a metre of road
constexpr float BendOffset = 3;    // metres a bend is moved off the inner kerb, where the road allows
constexpr float MinSpacing = 1.5f;  // corners closer than this add nothing but jitter
constexpr float KmhPerMs = 3.6f;

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

bool OnRoad(const Vector3& point) {
    NavMeshHit hit;
    return NavMeshQuery::SamplePosition(point, 0.3f, NavAreas::MaskOf(NavAreas::Walkable), hit);
}

// The turn at points[i], 0 (straight on) .. 180 degrees.
float TurnAngle(const std::vector<Vector3>& points, size_t i) {
    if (i == 0 || i + 1 >= points.size()) return 0;
    const Vector3 in = Flat(points[i] - points[i - 1]), out = Flat(points[i + 1] - points[i]);
    if (in.sqrMagnitude() < 1e-4f || out.sqrMagnitude() < 1e-4f) return 0;
    return Vector3::Angle(in, out);
}

void Append(std::vector<Vector3>& points, const Vector3& p) {
    if (points.empty() || Vector3::Distance(Flat(points.back()), Flat(p)) >= MinSpacing) points.push_back(p);
}

}  // namespace

float PolylineLength(const std::vector<Vector3>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += Vector3::Distance(Flat(points[i - 1]), Flat(points[i]));
    return length;
}

namespace {

constexpr int Streets = NavAreas::MaskOf(NavAreas::Walkable) | NavAreas::MaskOf(NavAreas::Pavement);

bool Complete(const NavMeshPath& path) { return path.status == engine::NavMeshPathStatus::PathComplete; }

NavMeshPath StreetPath(const Vector3& from, const Vector3& to) {
    // The yards open on the street across the pavement, so the route may cross it but should not follow it.
    NavMeshPath path;
    const float pavementCost = NavAreas::GetAreaCost(NavAreas::Pavement);
    NavAreas::SetAreaCost(NavAreas::Pavement, pavementCost * PavementPenalty);
    NavMeshQuery::CalculatePath(from, to, Streets, path);
    NavAreas::SetAreaCost(NavAreas::Pavement, pavementCost);
    if (!Complete(path)) {
        NavMeshPath anywhere;
        NavMeshQuery::CalculatePath(from, to, NavAreas::AllAreas, anywhere);
        if (anywhere.corners.size() >= 2 && (Complete(anywhere) || path.corners.size() < 2)) path = std::move(anywhere);
    }
    return path;
}

}  // namespace

StreetRoute PlanStreetRoute(const Vector3& from, const Vector3& to) {
    StreetRoute route;
    std::vector<Vector3> points;
    Append(points, Flat(from));
    const NavMeshPath path = StreetPath(Flat(from), Flat(to));
    if (path.corners.size() >= 2) {
        for (const Vector3& corner : path.corners) Append(points, corner);
        route.complete = Complete(path);
    }
    if (points.size() < 2 && !route.complete) return {};
    Append(points, Flat(to));
    if (points.size() < 2) points.push_back(Flat(to));

    // The shortest path hugs the inside of every bend; a truck there would climb the kerb.
    route.points = points;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        if (TurnAngle(points, i) < 10) continue;
        const Vector3 in = Flat(points[i] - points[i - 1]).normalized();
        const Vector3 out = Flat(points[i + 1] - points[i]).normalized();
        const Vector3 away = (in - out).normalized();
        for (float offset = BendOffset; offset > 0.5f; offset *= 0.5f) {
            const Vector3 moved = points[i] + away * offset;
            if (OnRoad(moved)) {
                route.points[i] = moved;
                break;
            }
        }
    }
    return route;
}

void DemoDriver::Follow(const std::vector<Vector3>& route, engine::GameObject& holder) {
    for (const auto& marker : markers)
        if (engine::GameObject* object = marker.get()) object->engine().Destroy(object);
    markers.clear();
    waypoints.clear();
    points = route;
    arcAt.assign(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        arcAt[i] = arcAt[i - 1] + Vector3::Distance(Flat(points[i - 1]), Flat(points[i]));
    // The AI base keeps its waypoints as transforms: one marker per point after the start.
    for (size_t i = 1; i < points.size(); ++i) {
        engine::GameObject* marker = engine::GameObject::Create("Waypoint" + std::to_string(i - 1));
        marker->transform().SetParent(&holder.transform(), false);
        marker->transform().SetPosition(points[i]);
        markers.emplace_back(marker);
        waypoints.emplace_back(&marker->transform());
    }
    currentWaypoint = 0;
    progress = 0;
    remainingMetres = arcAt.empty() ? 0 : arcAt.back();
    reverseLeft = 0;
    hasArrived = points.size() < 2;
    parked = false;
    SetDirection(1);
}

void DemoDriver::Park() {
    points.clear();
    arcAt.clear();
    remainingMetres = 0;
    reverseLeft = 0;
    parked = true;
}

void DemoDriver::BackOff(float seconds) {
    reverseLeft = seconds;
    // Backing with the wheels turned away from the goal swings the nose towards it.
    reverseSteer = steerInput > 0.05f ? -1.0f : steerInput < -0.05f ? 1.0f : -1.0f;
}

void DemoDriver::DriveStep() {
    AdvanceWaypoint();
    if (reverseLeft > 0) {
        reverseLeft -= engine::Time::deltaTime();
        SetDirection(reverseLeft > 0 ? -1 : 1);
        steerInput = reverseSteer;
        gasInput = controller->speed < 8 ? 0.6f : 0.0f;
        brakeInput = 0;
        ApplyInputs();
        return;
    }
    Navigate();
    HoldSpeed();
    ApplyInputs();
}

void DemoDriver::AdvanceWaypoint() {
    if (points.size() < 2) return;
    Project();
    if (!hasArrived && remainingMetres <= arriveDistance) hasArrived = true;
}

// The nearest point of the route to the car, searched around the current leg so a route that crosses itself
// cannot make the car skip ahead.
void DemoDriver::Project() {
    const Vector3 car = Flat(transform().position());
    const int legs = int(points.size()) - 1;
    const int first = std::max(0, currentWaypoint - 1), last = std::min(legs - 1, currentWaypoint + 3);
    float best = Mathf::Infinity;
    for (int leg = first; leg <= last; ++leg) {
        const Vector3 a = Flat(points[size_t(leg)]), b = Flat(points[size_t(leg) + 1]);
        const Vector3 ab = b - a;
        const float lengthSq = ab.sqrMagnitude();
        const float t = lengthSq > 1e-6f ? Mathf::Clamp01(Vector3::Dot(car - a, ab) / lengthSq) : 0.0f;
        const float distance = Vector3::Distance(car, a + ab * t);
        if (distance < best) {
            best = distance;
            currentWaypoint = leg;
            progress = arcAt[size_t(leg)] + t * std::sqrt(lengthSq);
        }
    }
    remainingMetres = std::max(0.0f, arcAt.back() - progress);
}

Vector3 DemoDriver::PointAt(float arc) const {
    if (arc >= arcAt.back()) return points.back();
    const auto it = std::upper_bound(arcAt.begin(), arcAt.end(), arc);
    const size_t i = size_t(std::max<std::ptrdiff_t>(1, it - arcAt.begin()));
    const float span = arcAt[i] - arcAt[i - 1];
    const float t = span > 1e-6f ? (arc - arcAt[i - 1]) / span : 1.0f;
    return Vector3::Lerp(points[i - 1], points[i], t);
}

void DemoDriver::Navigate() {
    if (parked || hasArrived || points.size() < 2) {
        steerInput = 0;
        return;
    }
    const float lookAhead = Mathf::Clamp(3 + controller->speed * 0.25f, 4.0f, 14.0f);
    const Vector3 local = transform().InverseTransformPoint(PointAt(progress + lookAhead));
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    steerInput = Mathf::Clamp(angle / std::max(controller->steerAngle, 1.0f), -1.0f, 1.0f);
}

// The fastest speed from which the car can still slow for every bend ahead and stop at the end.
float DemoDriver::SpeedPlan() const {
    float limit = cruiseSpeed;
    const float reach = 2 * deceleration;
    for (size_t j = size_t(currentWaypoint) + 1; j + 1 < points.size(); ++j) {
        const float distance = arcAt[j] - progress;
        if (distance > 120) break;
        const float turn = TurnAngle(points, j);
        if (turn < 10) continue;
        const float bend = std::max(8.0f, Mathf::LerpUnclamped(cruiseSpeed, bendSpeed, turn / 90)) / KmhPerMs;
        limit = std::min(limit, std::sqrt(bend * bend + reach * std::max(0.0f, distance - 2)) * KmhPerMs);
    }
    const float stop = std::sqrt(reach * std::max(0.0f, remainingMetres - arriveDistance * 0.5f)) * KmhPerMs;
    // A crawl until the very end, or the car would stop short of it.
    return std::min(limit, std::max(stop, 4.0f));
}

void DemoDriver::HoldSpeed() {
    if (parked || hasArrived || points.size() < 2) {
        gasInput = 0;
        brakeInput = 1;
        return;
    }
    const float error = SpeedPlan() - controller->speed;
    gasInput = Mathf::Clamp01(error / 5);
    brakeInput = Mathf::Clamp01(-error / 8);
}

void DemoDriver::ApplyInputs() {
    VehicleAIDriver::ApplyInputs();
    controller->handbrakeInput = (parked || hasArrived) && reverseLeft <= 0 ? 1.0f : 0.0f;
}

}  // namespace citydrive
