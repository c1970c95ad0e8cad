#pragma once
// A filling point: a tagged trigger the player's car refuels at. Once used it is hidden and untagged, and it comes
// back 10 seconds later.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Renderer;
}

namespace citydrive {

class KanistraControl : public engine::Component {
public:
    static constexpr const char* Tag = "gasoline";
    static constexpr float ComebackSeconds = 10.0f;

    bool flag = false;  // used, waiting to come back
    float timeEnable = ComebackSeconds;
    engine::Ref<engine::Renderer> mrend;  // the first renderer on the point or below it when unset

    // The car has been served here: hide the point until it comes back.
    void Use();

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<KanistraControl>& c);
};

}  // namespace citydrive
