#pragma once
// Removes a temporary object (a splash of sparks, a pop-up) once it has lived LifeTime seconds of game time.
#include "platform/core/Component.h"

namespace citydrive {

class LifetimeDestroyer : public engine::Component {
public:
    float LifeTime = 1.0f;
    float timer = 0.0f;

    void Update() override;

    static void Reflect(engine::ClassBuilder<LifetimeDestroyer>& c);

private:
    bool expired = false;
};

}  // namespace citydrive
