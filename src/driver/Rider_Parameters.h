#pragma once
// The driver's meters and the karma bar on the HUD. (Hunger and sleep join this component with the driver's
// needs; for now it carries the reputation bar, which follows every karma change.)
#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class ProgressBar;
}

namespace citydrive {

class Rider_Parameters : public engine::Component {
public:
    static inline engine::Ref<Rider_Parameters> Instance;

    engine::Ref<engine::ProgressBar> reputation_Slider;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<Rider_Parameters>& c);

private:
    Subscription reputationShown;
};

}  // namespace citydrive
