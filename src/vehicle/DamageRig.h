#pragma once
// Where the damage components join the game: the seams that put them on cars and water, and the calls they make
// into components of other subsystems (fines banner, karma, hunters, crossroads, traffic pool).
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Value.h"
#include "vehicle/CarHealthSystem.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

struct EnemyInfo;

// On a freshly built player car root: CarDamage2 with sparks on the root, and a "PedestrianSensor" trigger child
// with CheckCollision around the car's bounds. Missing parts ("Body", the fuel component) are logged.
void AttachDamageToPlayerCar(engine::GameObject& car);

// On a traffic, parked, police or bandit car root: CarHealthSystem with its HP bar, chunk, smokes and explosion.
CarHealthSystem* AttachHealthToTrafficCar(engine::GameObject& car, float maxHp, CarKind kind);

// WaterCollision on every trigger tagged "Water" under the root, each given the cargo stations' spawn markers
// in station order (what the saved "Spawn" indexes). Returns how many triggers it fitted.
int BuildWaterInCity(engine::Transform& cityRoot, const std::vector<engine::Ref<engine::Transform>>& stationSpawns);

namespace DamageLinks {

// Components reached by the name of the method or field their class registers, so a car works before (and
// without) the behaviour another subsystem adds to it.
engine::Component* FindWithMethod(const engine::GameObject& object, std::string_view method);
engine::Component* FindInParentsWithMethod(const engine::GameObject& object, std::string_view method);
// False when nothing on the object registers the method.
bool Call(const engine::GameObject& object, std::string_view method, const engine::Value& arg = {});
// Sets the field on every component of the object that registers it.
void SetField(const engine::GameObject& object, std::string_view field, const engine::Value& value);

// The fines banner of the job HUD: 0 pedestrian, 1 car hit.
void ShowFine(int type);
// The chase notice: 2 a bandit car turns on the player, 3 a police car.
void ShowChaseWindow(int type);
// The player's karma moves by delta (saved, and shown on the reputation bar).
void ChangeKarma(float delta);
// The catalogs' enemy record, or null when no catalogs holder is live.
EnemyInfo* Enemies();

}  // namespace DamageLinks

}  // namespace citydrive
