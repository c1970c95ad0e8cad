#pragma once
// The player car's consumables: the fuel it burns and the body damage it carries, the dashboard's fuel needle,
// lamp and damage alarm, the engine-weak state, the charges for service points with their fading pop-up, the
// video refill and repair offers, and the saved fuel, damage and body shape.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace engine {
class GameObject;
class Transform;
class MeshFilter;
class ParticleSystem;
class Sprite;
class Label;
}  // namespace engine

namespace citydrive {

struct PlayerCarInfo;
struct CarVariant;

class GasolineControl : public engine::Component {
public:
    // Set on the car template.
    std::string key;                           // the car's store prefix
    engine::Ref<engine::MeshFilter> bodyMesh;  // the deformable body
    engine::MeshPtr intactMesh;                // the undamaged body, same vertex count
    engine::Ref<engine::ParticleSystem> SmallSmokePrt;
    engine::Ref<engine::ParticleSystem> BigSmokePrt;

    // Dashboard widgets, handed over by the city start.
    engine::Ref<engine::Sprite> sprite_gasoline;  // fuel lamp
    engine::Ref<engine::Transform> benzArrow;     // fuel needle
    engine::Ref<engine::GameObject> sprShtrafi;   // charge pop-up
    engine::Ref<engine::Sprite> uisprShtrafi;
    engine::Ref<engine::Label> labTypeShtraf;
    engine::Ref<engine::Label> labShtrafValue;
    engine::Ref<engine::GameObject> alarmIcon;
    engine::Ref<engine::GameObject> mabContr;  // the city map, handed over with the widgets; nothing here tells it

    // The job HUD's video offers (the HUD button and the offer window, for the refill and for the repair), taken
    // from the job HUD at start when unset, and the window shown before an offer once offers have become frequent.
    engine::Ref<engine::GameObject> gasolinePlusGO;
    engine::Ref<engine::GameObject> gasolinePlusSptGO;
    engine::Ref<engine::GameObject> remontPlusGO;
    engine::Ref<engine::GameObject> remontPlusSptGO;
    engine::Ref<engine::GameObject> preOfferWindow;

    float levelGasoline = 100.0f;
    float maxGasolineLvl = 100.0f;
    float tickPerFrame = 0.2f;  // units per second
    float priceBenz = 4.0f;
    float razbitost = 0.0f;
    float durability = 0.0f;  // 0 until read from the car record
    float rotateArrow = 0.0f;
    float timer = 0.3f;
    bool onn = true;
    bool EngineLowSpeed = false;

    bool showShtrafflag = false;
    bool goUp2 = true;
    float timerShow2 = 0.0f;
    engine::Color curColorPlus2 = engine::Color::white();
    int32_t minusShtraf = 0;

    bool showGasolinePlus = false;
    bool dopFlag = true;
    float timerToShowGasPlus = 5.0f;
    bool showRemontPlus = false;
    bool dopFlag2 = true;
    float timerToShowRemontPlus = 5.0f;

    std::string keyBenz, keyRazbitost, keyKuzov;
    std::vector<engine::Vector3> curMesh;
    std::string str1, str2;  // pop-up captions: full tank, full repair

    // Raised when the engine turns weak (nearly empty tank or wreck) and when it recovers.
    Event LowLvl;
    Event Refueled;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Writes fuel, damage level and the body's current vertices under the car's keys.
    void SaveStats();
    // The video reward: no damage, no smoke, the intact body.
    void FullRemont();

    // What a service visit costs, truncated to whole money as charged.
    int32_t RefuelCost() const;
    int32_t RepairCost() const;

    static void Reflect(engine::ClassBuilder<GasolineControl>& c);

private:
    void Refuel(engine::GameObject& point);
    void Repair(engine::GameObject& point);
    void ShowCharge(int32_t amount, const std::string& caption);
    void TakePendingCharge();
    void RestoreIntactBody();
    void UpdateNeedle();
    void UpdateFuelBands(float dt);
    void UpdateOffer(bool pending, bool& notShown, float& countdown, engine::GameObject* button,
                     engine::GameObject* window, float dt);
    void UpdatePopUp(float dt);
    void UpdateDamage();
    void SetWeak(bool weak);
    void SetLamp(const engine::Color& color);
    const CarVariant* CatalogCar() const;
    void JoinJobHud();
    void CountOffer();

    Subscription saveRequest;
    Subscription repairReward;
};

}  // namespace citydrive
