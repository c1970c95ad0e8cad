#pragma once
// Holds its body to another body (or to the world when connectedBody is null) at their poses when the joint
// was made. When the force or torque the joint applies in a step exceeds breakForce or breakTorque, the joint is
// removed, every component on its object hears OnJointBreak(applied force or torque), and the component is
// destroyed at the end of the frame. Bodies joined by a joint do not collide with each other.
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

class Rigidbody;
namespace detail {
struct JointState;
struct WorldState;
}

class FixedJoint final : public Component {
public:
    FixedJoint();
    ~FixedJoint() override;

    Rigidbody* connectedBody() const { return connected.get(); }
    // Remakes the joint at the bodies' current poses.
    void SetConnectedBody(Rigidbody* body);

    float breakForce = std::numeric_limits<float>::infinity();   // newtons
    float breakTorque = std::numeric_limits<float>::infinity();  // newton-metres
    bool broken() const { return brokenFlag; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<FixedJoint>& c);

    detail::JointState& state() const { return *data; }

private:
    friend struct detail::WorldState;
    std::unique_ptr<detail::JointState> data;
    Ref<Rigidbody> connected;
    bool brokenFlag = false;
};

}  // namespace engine
