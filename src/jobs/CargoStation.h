#pragma once
// The cargo stations as the contract controller keeps them: pickup points that each offer one contract, and the
// delivery zone where contracts are settled.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Catalogs.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
class Transform;
}  // namespace engine

namespace citydrive {

struct CargoPoint {
    // Designer data: the "CargoPoint" trigger zone with its marker, and the 3D texts over it.
    engine::Ref<engine::GameObject> MainPointObj;
    engine::Ref<engine::TextMesh> NameText;
    engine::Ref<engine::TextMesh> RewardText;

    // The current offer.
    int32_t Reward = 0;
    std::optional<CargoVariant> CargoOnPoint;  // none before the first draw, or when the station ran out of kinds
    int32_t TargetStation = -1;                // index into the controller's Station
    float DistanceToTarget = 0.0f;             // route length to the target's delivery zone
    engine::Ref<engine::MeshRenderer> PointMeshRender;
    int32_t Mass = 0;
    bool CanTake = false;
};

struct CargoStation {
    std::vector<CargoPoint> CargPoint;
    engine::Ref<engine::GameObject> ExitPointLegal;  // the "ExitPoint" delivery zone
    engine::Ref<engine::Transform> SpawnPotion;
    // Kinds not yet drawn for this station in the current draw, as indices into the cargo catalog.
    std::vector<int> _variants;
};

// Links a pickup point's scene object back to its record, so the point triggers can open the right offer.
class CargoPointInfo : public engine::Component {
public:
    int32_t station = -1;
    int32_t point = -1;

    // The record in the live controller's stations, or null.
    CargoPoint* OurCargopoint() const;
};

}  // namespace citydrive
