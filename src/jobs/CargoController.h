#pragma once
// The city's cargo contracts: every pickup point offers one contract (a cargo kind, a mass, a target station and a
// reward that grows with the route length, the mass and the kind's rate). Taking it loads breakable objects onto
// the player car's bed; stopping in a delivery zone (or losing the whole load) settles it.
//
// The point triggers reach this controller through the job HUD's point events, which it joins as soon as a HUD
// is live. Records are addressed by pointer, so `Station` must not be resized once the controller has started.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Catalogs.h"
#include "core/Events.h"
#include "core/Languages.h"
#include "core/LocalizationVariant.h"
#include "jobs/CargoStation.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

namespace engine {
class Collider;
class GameObject;
class Label;
class Transform;
}  // namespace engine

namespace citydrive {

class BusAI;
class BusController;
class Cargo;

// The contract arithmetic, apart from the scene.
namespace CargoRules {

enum class SlotKind { None, Small, Big };

// Big slots when a kind may use both, so the offer check and the loading always agree.
SlotKind SlotsFor(const CargoVariant& kind);
// Slots an offer asks for: round-to-nearest-even of mass / one object's mass + 0.49. 0 for a kind without a mass.
int SlotsNeeded(int32_t mass, float massForOneObj);
// Objects an offer loads: trunc(mass / one object's mass + 0.5), which may be 0 for a light offer.
int ObjectsLoaded(int32_t mass, float massForOneObj);
// trunc(distance x mass x rate) in single precision, limited to the 32-bit range.
int32_t OfferReward(float distance, int32_t mass, float rate);

struct CarriedObject {
    float power = 0.0f;  // remaining strength
    float limit = 0.0f;  // strength when loaded
};

struct Settlement {
    int32_t share = 0;             // the value of one loaded object
    int32_t damagePenalty = 0;     // taken off for damaged objects still carried
    int32_t brokenValue = 0;       // the value of the objects lost on the way
    int32_t failPenalty = 0;       // what a failed contract costs (shown only then)
    float blackMarketCommission = 0.0f;
    int32_t reward = 0;            // what closing pays; negative for a failed contract
    bool failed = false;
    bool blackMarket = false;
    bool upKarma = false;
};

// reachedZone: the player stopped in a delivery zone (false: the contract failed); blackMarket: that zone is not
// the target's.
Settlement Settle(int32_t contractReward, int32_t loaded, const std::vector<CarriedObject>& carried,
                  const CargoInfo& info, bool reachedZone, bool blackMarket);

}  // namespace CargoRules

class CargoController : public engine::Component {
public:
    static inline engine::Ref<CargoController> Instance;

    // Redraws of a target or a station's offers stop here, keeping what they have, with a log line.
    static constexpr int MaxDraws = 64;
    static constexpr float FirstOffersDelay = 2.0f;
    static constexpr float LostCargoDelay = 1.5f;

    ContractWindowState ContractWindowClose;  // a contract was taken
    ContractWindowState DeliveryWindowClose;  // a settlement was closed and paid
    Event ChangeCargoObjCount;

    std::vector<CargoStation> Station;
    CargoPoint* SelectedCargoContract = nullptr;
    CargoPoint* CurrentCargoContract = nullptr;  // kept after its settlement until the next contract is taken

    engine::MaterialPtr GreenMat, RedMat;

    engine::Ref<engine::GameObject> CargoContractWindows;
    engine::Ref<engine::Label> CargoNameText, RewardText, MassText, DistanceText, HrypkostText;

    engine::Ref<engine::GameObject> CargoDeliveryWindows;
    engine::Ref<engine::GameObject> DeliveryWindowsCloseButton;
    engine::Ref<engine::GameObject> BlackMarketLine, PenaltyLine;
    engine::Ref<engine::Label> PenaltyCount, BlackMarketComCount, ContractRewardCount, PenaltyDestrCount,
        PenaltyBreakCount, TotalContractReward;
    // The full-screen blocker behind any open window; other windows show it too (SharedBarrier).
    engine::Ref<engine::GameObject> UIBarrier;

    float CargoLoadDelay = 0.25f;
    int32_t _cargoCurrentContract = 0;
    std::vector<engine::Ref<engine::Transform>> _cargoObj;
    int32_t _reward = 0;
    Language lang = Language::English;
    std::vector<LocalizationVariant> LocLabel;
    bool upKarma = false;

    int32_t CargoObjCount() const { return _cargoObjCount; }
    // Raises ChangeCargoObjCount.
    void SetCargoObjCount(int32_t count);
    // A contract has been taken and not yet settled.
    bool carrying() const { return contractActive; }

    void OpenCargoContract(CargoPoint& point);
    void SelectCargoVariant();
    void CancelCargoVariant();
    void DeliveryCargo(bool _buttonCancel, bool _blackMarket);
    void ExitDeliveryWindow();
    void CloseDeliveryWindow();
    void BreakCargo(Cargo& cargo);
    void preLoseCargoWindow();
    void DestroyCargoObj();
    void InitCargoPointsTargetStation();
    void InitCargoVariants();
    void swapPointsColor();
    // Whether the current car can carry the point's offer: payload, a load bed, and enough of the kind's slots
    // for an offer that loads at least one object.
    bool Takeable(const CargoPoint& point) const;

    // The sum of the straight legs of the navigation path between two points; 0 with fewer than two corners.
    static float RouteLength(const engine::Vector3& from, const engine::Vector3& to);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<CargoController>& c);

private:
    engine::Routine LoadCargo(CargoPoint* contract);
    void JoinPointEvents();
    void OnPointFired(engine::Collider& zone, bool cargoPoint);
    void ShowPickups(bool shown);
    void ShowDeliveryZones(bool shown);
    bool DrawStation(CargoStation& station, const CargoInfo& info);
    void Show(const engine::Ref<engine::GameObject>& object, bool shown);
    // A window, and the shared barrier behind it.
    void ShowWindow(const engine::Ref<engine::GameObject>& window, bool shown);
    void SetGuidance(const engine::Vector3& target, bool on);
    void RequestAdvert();
    std::string Text(std::string_view key) const;

    int32_t _cargoObjCount = 0;
    bool contractActive = false;
    bool settlementOpen = false;      // a settlement was computed and not yet closed
    bool settlementFromZone = false;  // it was opened by stopping in a delivery zone
    engine::RoutineId loading;
    engine::Ref<BusController> joinedHud;
    std::vector<Subscription> hudSubscriptions;
};

}  // namespace citydrive
