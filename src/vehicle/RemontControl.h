#pragma once
// A repair point: a tagged trigger the player's car is repaired at. Once used it is hidden and untagged, and it
// comes back 10 seconds later.
#include <vector>

#include "platform/core/Handle.h"
#include "vehicle/ServicePoint.h"

namespace engine {
class Renderer;
}

namespace citydrive {

class RemontControl : public ServicePoint {
public:
    static constexpr const char* Tag = "remont";

    std::vector<engine::Ref<engine::Renderer>> mrend;  // every renderer below the point when unset

    RemontControl() : ServicePoint(Tag) {}

    void Awake() override;

    static void Reflect(engine::ClassBuilder<RemontControl>& c);

protected:
    void Show(bool shown) override;
};

}  // namespace citydrive
