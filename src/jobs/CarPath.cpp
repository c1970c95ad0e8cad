/*
 * Redraws the route from the car to `target` on a timer. FixedUpdate gathers time and calls
 * UpdateRoute, which snaps the car to the navigation mesh, asks for a path and writes its corners
 * both to the line renderer and to linePositions. The positions are kept up even without a
 * renderer. An early return leaves linePositions and pathLength as the last full update set them.
 */
#include "jobs/CarPath.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/render/LineRenderer.h"

namespace citydrive {

void CarPath::Start() {
    if (!line) line = GetComponent<engine::LineRenderer>();
    if (!line) engine::Debug::LogWarning("CarPath on " + gameObject().name + " has no line renderer to draw on");
    _tform = &transform();
    linePositions.assign(BufferSlots, engine::Vector3::zero());
}

void CarPath::FixedUpdate() {
    elapsed += engine::Time::deltaTime();
    if (elapsed <= interval) return;
    // Keeps the remainder instead of resetting to zero: at 0.31 s with a 0.3 s interval, 0.01 s
    // counts toward the next update.
    elapsed -= interval;
    UpdateRoute();
}

void CarPath::UpdateRoute() {
    const engine::Transform* car = _tform.get();
    engine::LineRenderer* drawn = line.get();
    if (!car) return;
    // Off the mesh the line keeps its last shape.
    if (!engine::NavMeshQuery::SamplePosition(car->position(), SampleDistance, engine::NavAreas::AllAreas, navHit))
        return;
    if (target == engine::Vector3::zero()) {
        if (drawn) drawn->SetEnabled(false);
        return;
    }
    firstPoint = navHit.position;
    engine::NavMeshQuery::CalculatePath(firstPoint, target, engine::NavAreas::AllAreas, path);
    if (drawn && drawn->positionCount() > 0) drawn->SetPosition(0, firstPoint);

    const int corners = int(path.corners.size());
    // One corner or none is no drawable route, so the line is hidden until a later update finds
    // one.
    if (corners < 2) {
        if (drawn) drawn->SetEnabled(false);
        return;
    }
    if (drawn) {
        drawn->SetEnabled(true);
        drawn->SetPositionCount(corners);
    }
    pathLength = corners;
    // From BufferSlots corners on, the buffer is sized to the route exactly. Shorter routes leave
    // it longer than the route, with old points after pathLength, so readers must stop at
    // pathLength.
    if (pathLength >= BufferSlots && linePositions.size() != size_t(pathLength))
        linePositions.assign(size_t(pathLength), engine::Vector3::zero());
    if (linePositions.size() < size_t(pathLength)) linePositions.resize(size_t(pathLength));  // before Start ran
    linePositions[0] = firstPoint;
    if (drawn) drawn->SetPosition(0, firstPoint);
    for (int i = 1; i < pathLength; ++i) {
        linePositions[size_t(i)] = path.corners[size_t(i)];
        if (drawn) drawn->SetPosition(i, path.corners[size_t(i)]);
    }
}

void CarPath::Reflect(engine::ClassBuilder<CarPath>& c) {
    c.Field("target", &CarPath::target)
        .Field("interval", &CarPath::interval)
        .Field("elapsed", &CarPath::elapsed)
        .Field("pathLength", &CarPath::pathLength)
        .Field("firstPoint", &CarPath::firstPoint)
        .Method("UpdateRoute", &CarPath::UpdateRoute);
}

}  // namespace citydrive
