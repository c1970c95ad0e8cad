#pragma once
// A tagged trigger the player's car is served at. Once used it is hidden and untagged, and it comes back 10 seconds
// later.
#include "platform/core/Component.h"

namespace citydrive {

class ServicePoint : public engine::Component {
public:
    static constexpr float ComebackSeconds = 10.0f;

    bool flag = false;  // used, waiting to come back
    float timeEnable = ComebackSeconds;

    // The car has been served here: hide the point until it comes back.
    void Use();

    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<ServicePoint>& c);

protected:
    explicit ServicePoint(const char* tag) : tag(tag) {}
    virtual void Show(bool shown) = 0;

private:
    const char* tag;  // the one it takes back
};

}  // namespace citydrive
