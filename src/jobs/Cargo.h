#pragma once
// One carried cargo object: a body of its own on the bed that loses strength in hard contacts and breaks.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace citydrive {

class Cargo : public engine::Component {
public:
    static constexpr float HitSpeed = 2.5f;      // m/s of scaled contact speed that does no harm yet
    static constexpr float SettleSeconds = 1.5f;  // a fresh load is left alone while it settles on the bed
    static constexpr float AirSuspensionScale = 0.75f;
    static constexpr float BrokenPiecesSeconds = 10.0f;  // how long the pieces lie on the road

    engine::Ref<engine::Rigidbody> _rig;
    float PowerForDestroy = 100.0f;
    float PowerLimit = 100.0f;
    bool _flag = false;  // armed
    engine::Ref<engine::GameObject> DestrPart;
    float velocityScale = 1.0f;
    bool cantDestr = false;

    void Awake() override;
    void Start() override;
    // Contact begins only: a resting object touches its bed on every step.
    void OnCollisionEnter(const engine::Collision& collision) override;

    void Arm();
    // Leaves the broken pieces where the object was and shows them; the controller destroys the object.
    void Break();

    static void Reflect(engine::ClassBuilder<Cargo>& c);
};

}  // namespace citydrive
