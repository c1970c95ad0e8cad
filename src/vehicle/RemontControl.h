#pragma once
// A repair point: a tagged trigger the player's car is repaired at. Once used it is hidden and untagged, and it
// comes back 10 seconds later.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Renderer;
}

namespace citydrive {

class RemontControl : public engine::Component {
public:
    static constexpr const char* Tag = "remont";
    static constexpr float ComebackSeconds = 10.0f;

    bool flag = false;  // used, waiting to come back
    float timeEnable = ComebackSeconds;
    std::vector<engine::Ref<engine::Renderer>> mrend;  // every renderer below the point when unset

    // The car has been served here: hide the point until it comes back.
    void Use();

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<RemontControl>& c);
};

}  // namespace citydrive
