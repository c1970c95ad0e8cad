#pragma once
// The route guidance line: while a job has a destination (`target`, the zero vector for none) the line renderer on
// the car draws the navigation-mesh route from the car to it, recomputed at most every `interval` seconds.
// Jobs write `target` and enable the line when they set a destination; the zero vector hides the line at the
// next route update.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMesh.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace citydrive {

class CarPath : public engine::Component {
public:
    static constexpr float SampleDistance = 40.0f;  // how far off the mesh the car may be and still get a route
    static constexpr int BufferSlots = 1000;

    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Transform> _tform;
    engine::Vector3 target = engine::Vector3::zero();
    engine::NavMeshPath path;
    float interval = 0.3f;
    float elapsed = 0.0f;
    // The drawn points; element 1 is the first bend after the car, which the guidance arrow turns to.
    std::vector<engine::Vector3> linePositions;
    int32_t pathLength = 0;
    engine::NavMeshHit navHit;
    engine::Vector3 firstPoint = engine::Vector3::zero();

    void Start() override;
    void FixedUpdate() override;
    // Recomputes and redraws the route now.
    void UpdateRoute();

    static void Reflect(engine::ClassBuilder<CarPath>& c);
};

}  // namespace citydrive
