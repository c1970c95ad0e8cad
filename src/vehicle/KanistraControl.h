#pragma once
// A filling point: a tagged trigger the player's car refuels at. Once used it is hidden and untagged, and it comes
// back 10 seconds later.
#include "platform/core/Handle.h"
#include "vehicle/ServicePoint.h"

namespace engine {
class Renderer;
}

namespace citydrive {

class KanistraControl : public ServicePoint {
public:
    static constexpr const char* Tag = "gasoline";

    engine::Ref<engine::Renderer> mrend;  // the first renderer on the point or below it when unset

    KanistraControl() : ServicePoint(Tag) {}

    void Awake() override;

    static void Reflect(engine::ClassBuilder<KanistraControl>& c);

protected:
    void Show(bool shown) override;
};

}  // namespace citydrive
