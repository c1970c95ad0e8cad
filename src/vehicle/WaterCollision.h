#pragma once
// A water trigger: a player car that drives in is put back, standing still, at the chosen spawn station.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Transform;
}

namespace citydrive {

class WaterCollision : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    // The spawn marker of each cargo station, in station order; the saved "Spawn" indexes it.
    std::vector<engine::Ref<engine::Transform>> stationSpawns;

    // The marker the saved "Spawn" picks; an index the list does not have is saved back as 0. Null when the list
    // is empty.
    engine::Transform* ChosenSpawn();

    static void Reflect(engine::ClassBuilder<WaterCollision>& c);
};

}  // namespace citydrive
