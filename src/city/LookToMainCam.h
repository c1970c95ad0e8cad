#pragma once
// Keeps an object (a sign, a marker) turned to the city's follow camera. The camera is looked up on the first frame
// and faced from the next; outside the city, where there is no city start, the object stays as it is.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Transform;
}

namespace citydrive {

class LookToMainCam : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> tform;  // its own transform, taken at start

    void Start() override;
    void Update() override;
};

}  // namespace citydrive
