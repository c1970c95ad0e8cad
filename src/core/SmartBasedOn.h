#pragma once
// Keeps a widget's aspect mode in step with the screen: sized from its height in landscape, free in portrait.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Widget;
}

namespace citydrive {

class SmartBasedOn : public engine::Component {
public:
    engine::Ref<engine::Widget> targetWidget;

    void Start() override;
    void Update() override;

private:
    void Apply();
};

}  // namespace citydrive
