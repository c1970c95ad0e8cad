#pragma once
// The full-screen barrier the city's windows share (the cargo offer and settlement, the food shop and the motel):
// each window puts it up as it opens and lets it go as it closes, and it stays up until the last window it was put
// up for has gone, whichever of them closes first.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace citydrive {

class SharedBarrier : public engine::Component {
public:
    // Shows `barrier` behind `window`. Either may be null (a window without a barrier, say).
    static void ShowFor(engine::GameObject* barrier, const engine::GameObject* window);
    // `window` no longer needs `barrier`: it goes unless another window it was shown for is still shown.
    static void HideFor(engine::GameObject* barrier, const engine::GameObject* window);

private:
    std::vector<engine::Ref<const engine::GameObject>> windows;
};

}  // namespace citydrive
