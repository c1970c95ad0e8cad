/*
 * Turns collisions into lost strength and reports a broken object to the CargoController. Start
 * notes the full strength and arms the object after a delay; OnCollisionEnter then subtracts hard
 * hits. The controller calls back into Break before it destroys the object.
 */
#include "jobs/Cargo.h"

#include "core/SavedKeys.h"
#include "jobs/CargoController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

void Cargo::Awake() {
    if (!_rig) _rig = GetComponent<engine::Rigidbody>();
}

void Cargo::Start() {
    // The loader has set the kind's strength by now: the template keeps Cargo disabled until then.
    PowerLimit = PowerForDestroy;
    Invoke("Arm", SettleSeconds);
    // With the scale at 0.75 a 3 m/s contact counts as 2.25, which stays under HitSpeed and does
    // no harm.
    velocityScale = engine::PlayerPrefs::GetString(keys::AirSuspension, "closed") == "open" ? AirSuspensionScale : 1.0f;
    cantDestr = engine::PlayerPrefs::GetString(keys::Tutorial, "false") != "true";
}

void Cargo::Arm() { _flag = true; }

void Cargo::OnCollisionEnter(const engine::Collision& collision) {
    if (!isActiveAndEnabled()) return;
    CargoController* controller = CargoController::Instance.get();
    const float hit = collision.relativeVelocity.magnitude() * velocityScale;
    if (_flag && hit > HitSpeed) {
        // The whole hit is taken off, not just the part above HitSpeed: strength 100 after a hit
        // of 10 is 90.
        PowerForDestroy -= hit;
        if (PowerForDestroy <= 0.0f) {
            _flag = false;
            if (controller) controller->BreakCargo(*this);
        }
    }
    const engine::GameObject* other = collision.gameObject;
    // This check does not wait for arming. It may follow a break reported just above; BreakCargo
    // ignores an object already off its list.
    if (other && other->CompareTag("Untagged") && !cantDestr && controller) controller->BreakCargo(*this);
}

void Cargo::Break() {
    engine::GameObject* pieces = DestrPart.get();
    if (!pieces) return;
    // The pieces must leave the cargo object first, or they would be destroyed along with it.
    pieces->transform().SetParent(nullptr, true);
    pieces->SetActive(true);
    engine::Destroy(pieces, BrokenPiecesSeconds);
}

void Cargo::Reflect(engine::ClassBuilder<Cargo>& c) {
    c.Field("PowerForDestroy", &Cargo::PowerForDestroy)
        .Field("PowerLimit", &Cargo::PowerLimit)
        .Field("_flag", &Cargo::_flag)
        .Field("velocityScale", &Cargo::velocityScale)
        .Field("cantDestr", &Cargo::cantDestr)
        .Method("Arm", &Cargo::Arm);
}

}  // namespace citydrive
