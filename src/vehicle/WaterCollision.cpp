/*
 * Sends a player car that enters the trigger back to a spawn marker. OnTriggerEnter filters the
 * contact, finds the rigid body behind it, stops it and moves it to the marker ChosenSpawn
 * returns.
 */
#include "vehicle/WaterCollision.h"

#include "core/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

namespace {

// Matches the tagged object and its direct children; a collider two levels down does not count.
bool IsPlayerPart(const engine::GameObject& object) {
    if (object.CompareTag("Player")) return true;
    const engine::Transform* parent = object.transform().parent();
    return parent && parent->gameObject().CompareTag("Player");
}

}  // namespace

engine::Transform* WaterCollision::ChosenSpawn() {
    if (stationSpawns.empty()) return nullptr;
    int index = engine::PlayerPrefs::GetInt(keys::Spawn, 0);
    // With three stations a saved 5 becomes 0 and is stored, so the warning does not repeat on the
    // next dip.
    if (index < 0 || index >= int(stationSpawns.size())) {
        engine::Debug::LogWarning("Saved spawn station " + std::to_string(index) + " does not exist; using 0");
        index = 0;
        engine::PlayerPrefs::SetInt(keys::Spawn, 0);
    }
    return stationSpawns[std::size_t(index)].get();
}

void WaterCollision::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entered = other.gameObject();
    if (!IsPlayerPart(entered)) return;
    // The car's own body, whichever of its colliders touched the water.
    engine::Rigidbody* body = entered.GetComponent<engine::Rigidbody>();
    if (!body) body = other.attachedRigidbody();
    // The collider may be attached to a body on another object, so the tag test is repeated for
    // what will be moved.
    if (!body || !IsPlayerPart(body->gameObject())) return;
    // Done before the marker is looked up, so the car is halted even when there is nowhere to put
    // it.
    body->SetVelocity(engine::Vector3::zero());
    engine::Transform* spawn = ChosenSpawn();
    if (!spawn) {
        engine::Debug::LogWarning("Car in water but no spawn station to put it back at");
        return;
    }
    body->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
}

void WaterCollision::Reflect(engine::ClassBuilder<WaterCollision>&) {}

}  // namespace citydrive
