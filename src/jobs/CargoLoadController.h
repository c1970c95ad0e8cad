#pragma once
// The player car's load bed: where carried objects go and the slots they are set on. The slot counts are the
// car's capacity in small and big objects.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Transform;
}  // namespace engine

namespace citydrive {

class CargoLoadController : public engine::Component {
public:
    static inline engine::Ref<CargoLoadController> Instance;

    engine::Ref<engine::Transform> ParentForCargo;
    std::vector<engine::Ref<engine::Transform>> CargoLoadPoint;  // small slots
    std::vector<engine::Ref<engine::Transform>> BigLoadPoint;

    // Live slots only, in order.
    std::vector<engine::Transform*> SmallSlots() const;
    std::vector<engine::Transform*> BigSlots() const;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<CargoLoadController>& c);
};

}  // namespace citydrive
