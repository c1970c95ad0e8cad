#pragma once
// The player car's record: which catalogue car it is, where the driver sits and the trailer hitches, and the
// working figures computed from the catalogue and the saved choices (engine power, mass, load capacity,
// durability), plus the saved paint and window tint applied to its materials.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

struct PlayerCarInfo;

// The car catalogue: the live holder's, or the loaded asset where no holder is up yet (a car built before the
// scene's holder woke, or in a test). Null without either.
const PlayerCarInfo* PlayerCarCatalog();

class CarCustomizator : public engine::Component {
public:
    // The last car record created (garage podium or city); cleared when that car goes.
    static inline engine::Ref<CarCustomizator> Instance;

    std::string CarName;
    engine::Ref<engine::Transform> DriverSpawnPotion;
    std::vector<engine::MaterialPtr> MatForSwitchColor;  // painted with the body colour
    engine::MaterialPtr Windows;                         // its alpha is the tint
    engine::Color _ourColor{0.56f, 0.56f, 0.56f, 1.0f};

    int32_t EngineGrade = 0;
    float EnginePower = 0.0f;
    float DefaultMass = 1650.0f;
    float Tonazh = 0.0f;
    float Durability = 70.0f;
    int32_t CarNumber = 0;

    bool CanHaveTrailer = false;
    engine::Ref<engine::GameObject> Trailer;
    std::vector<engine::Ref<engine::Transform>> TrailerSpawnPotion;
    engine::Ref<engine::GameObject> CargoProtector;

    // Created: publish, LoadEngine, LoadColor. Started: karma, catalogue figures, body mass, tint.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadColor();
    void LoadTintedColor();
    void LoadEngine();

    static void Reflect(engine::ClassBuilder<CarCustomizator>& c);
};

}  // namespace citydrive
