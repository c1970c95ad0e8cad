#pragma once
// Stop-and-hold job points on the player's car. Job points are trigger zones told apart by tag; stopping inside
// one (slower than 1 km/h) fills a circular mark over about 2.9 s, and then the point's owner opens its window,
// once per stay. The same component fines crossing a red-light zone against its direction.
//
// The points' owners (cargo, driver's needs, spawn window, trailers, tutorial, stations) plug in through the job
// HUD's PointFired / PointLeft events (BusController), so this component never names them.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Collider;
class GameObject;
class Sprite;
class VehicleController;
}  // namespace engine

namespace citydrive {

enum class ETriggerType : int32_t {
    CargoPoint = 0,
    ExitPoint = 1,
    FoodPoint = 2,
    SleepPoint = 3,
    SpawnPoint = 4,
    TrailerPoint = 5,
    TutorialCargoPoint = 6,
    BuyStationPoint = 7,
    BuildPoint = 8,
};
inline constexpr int TriggerTypeCount = 9;

// The zone tag of each type, in type order.
inline constexpr std::array<std::string_view, TriggerTypeCount> TriggerTags = {
    "CargoPoint",         "ExitPoint",       "FoodShop",  "SleepPoint", "SpawnPoint", "TrailerPoint",
    "TutorialCargoPoint", "BuyStationPoint", "BuildPoint"};
inline constexpr std::string_view RedLightTag = "RedBrake";

std::optional<ETriggerType> TriggerTypeOfTag(std::string_view tag);
// "CargoPoint", "ExitPoint", ... for log lines.
std::string_view TriggerTypeName(ETriggerType type);

class BusAI : public engine::Component {
public:
    static constexpr float HoldSpeed = 1.0f;        // km/h: the car counts as stopped below it
    static constexpr float FillPerSecond = 0.34f;   // the mark fills in about 2.9 s
    static constexpr float RedLightAngle = 125.0f;  // degrees between car and zone that count as against the light

    engine::Ref<engine::VehicleController> carContr;
    engine::Ref<engine::GameObject> spriteCircle;
    engine::Ref<engine::Sprite> spriteFillAmontCircle;
    bool inTrigger = false;
    bool onPoint = false;
    bool exit = false;
    engine::Ref<engine::Collider> curColl;
    ETriggerType _triggerType = ETriggerType::CargoPoint;
    engine::Ref<engine::GameObject> mapPanel;

    // A contract was taken or a needs window closed: the next stop may fire again.
    void StartContract();
    // A settlement was closed.
    void EndContract();

    // The mark's fill, 0..1 (kept here as well, for a car without a mark).
    float fill() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::ClassBuilder<BusAI>& c);

private:
    void SetFill(float value);
    void ShowMark(bool shown);
    void Fire(engine::Collider& zone);
    void Reset();
    // Joins the job HUD's contract and window events when it exists and is not joined yet.
    void Subscribe();

    float fillValue = 0.0f;
    std::vector<Subscription> subscriptions;
    std::array<bool, TriggerTypeCount> unownedReported{};  // the kinds whose missing owner has been logged
};

}  // namespace citydrive
