#pragma once
// Route scenery: of the scene objects of every route, only the chosen route's are switched on, and none in free
// ride.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace citydrive {

class MarshrutHelper : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> routes;

    void Start() override;
};

}  // namespace citydrive
