/*
 * Keeps a line's points and works out the local box around them.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

// A negative count empties the line; growing appends zero points and leaves the existing ones as
// they were.
void LineRenderer::SetPositionCount(int count) { points.resize(std::size_t(std::max(0, count)), Vector3::zero()); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition index " + std::to_string(index) + " out of bounds (" +
                        std::to_string(positionCount()) + " positions) on '" + name() + "'");
        return;
    }
    points[std::size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points[std::size_t(index)];
}

std::optional<Bounds> LineRenderer::LocalBounds() const {
    if (points.empty()) return std::nullopt;
    // Starting from the first point keeps the local origin out of the box unless the line reaches
    // it.
    Bounds box(points.front(), Vector3::zero());
    for (const Vector3& p : points) box.Encapsulate(p);
    // The points have no thickness, so the wider end pads the box.
    box.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return box;
}

}  // namespace engine
