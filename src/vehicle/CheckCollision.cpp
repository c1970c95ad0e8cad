/*
 * Fines the player for pedestrians the sensor touches and turns struck roadside props into falling
 * physics bodies. A sensed pedestrian shows the fine and adds one to razbitost on the car's
 * GasolineControl, while a countdown run in physics steps spaces the contacts. KnockDown is static
 * and shares no state with the sensor.
 */
#include "vehicle/CheckCollision.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DamageRig.h"
#include "vehicle/GasolineControl.h"

namespace citydrive {

void CheckCollision::Start() {
    // A link set beforehand is kept. With no GasolineControl above the sensor, the fine still
    // shows and nothing is added.
    if (!gasControl) gasControl = GetComponentInParent<GasolineControl>();
}

void CheckCollision::FixedUpdate() {
    if (timeCollision > 0.0f) timeCollision -= engine::Time::fixedDeltaTime();
}

void CheckCollision::OnTriggerEnter(engine::Collider& other) {
    if (timeCollision > 0.0f) return;
    timeCollision = Cooldown;
    const engine::GameObject& hit = other.gameObject();
    if (!hit.CompareTag("char") || hit.layer() == IgnoredLayer) return;
    DamageLinks::ShowFine(0);
    if (GasolineControl* gas = gasControl.get()) gas->razbitost += 1.0f;
}

bool CheckCollision::KnockDown(engine::GameObject& prop) {
    if (!prop.CompareTag("Snosimoe")) return false;
    // The tag goes first, so another contact with the falling prop fails the check above and
    // neither the lights call nor the timed removal is repeated.
    prop.SetTag("Untagged");
    engine::Rigidbody* body = prop.GetComponent<engine::Rigidbody>();
    if (!body) body = prop.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    body->WakeUp();
    if (prop.name == "Trafficlight03") {
        // The crossroad renames its poles when it goes dark, so a second pole of it no longer matches here.
        if (engine::Component* crossroad = DamageLinks::FindInParentsWithMethod(prop, "OffSvetofors"))
            crossroad->classInfo().Call(crossroad, "OffSvetofors", {});
        else
            engine::Debug::LogWarning("Trafficlight03 knocked down with no crossroad above it");
    }
    engine::Destroy(&prop, KnockedPropLife);
    return true;
}

void CheckCollision::Reflect(engine::ClassBuilder<CheckCollision>& c) {
    c.Field("timeCollision", &CheckCollision::timeCollision);
}

}  // namespace citydrive
