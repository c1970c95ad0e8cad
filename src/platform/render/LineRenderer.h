#pragma once
// A polyline drawn as a camera-facing strip (route guides, tow lines). Points are in world space, or in the
// object's space when useWorldSpace is off.
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return int(points.size()); }
    // Keeps the points that remain; new ones start at the origin.
    void SetPositionCount(int count);
    // An index outside 0..positionCount()-1 logs an error and changes nothing.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { points = std::move(positions); }
    const std::vector<Vector3>& positions() const { return points; }

    RendererKind kind() const override { return RendererKind::Line; }
    std::optional<Bounds> LocalBounds() const override;
    bool BoundsInWorldSpace() const override { return useWorldSpace; }

private:
    std::vector<Vector3> points{Vector3::zero(), Vector3::forward()};
};

}  // namespace engine
