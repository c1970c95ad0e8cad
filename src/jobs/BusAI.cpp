/*
 * Turns trigger contacts into a timed hold. OnTriggerStay records the zone and its type,
 * FixedUpdate fills the mark while the car stands still, and Fire passes the zone to the job HUD's
 * event for that type. The physics callbacks and the fixed step share inTrigger, curColl and
 * onPoint; onPoint blocks a second firing until the zone is left or a HUD event clears it.
 * Red-light fines take a separate path through OnTriggerEnter and touch none of this state.
 */
#include "jobs/BusAI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "jobs/BusController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Sprite.h"
#include "platform/physics/Rigidbody.h"  // VehicleController.h needs the complete body type
#include "platform/vehicle/VehicleController.h"

namespace citydrive {

using engine::Debug;

// The index of the matching tag becomes the enum value, so TriggerTags must keep the enum's order:
// "FoodShop" sits at 2 and gives FoodPoint. Any other tag gives no type, and the trigger callbacks
// ignore it.
std::optional<ETriggerType> TriggerTypeOfTag(std::string_view tag) {
    for (int i = 0; i < TriggerTypeCount; ++i)
        if (TriggerTags[size_t(i)] == tag) return ETriggerType(i);
    return std::nullopt;
}

std::string_view TriggerTypeName(ETriggerType type) {
    static constexpr std::array<std::string_view, TriggerTypeCount> names = {
        "CargoPoint",   "ExitPoint",          "FoodPoint",       "SleepPoint", "SpawnPoint",
        "TrailerPoint", "TutorialCargoPoint", "BuyStationPoint", "BuildPoint"};
    // The range check covers values cast from integers, which an enum class does not confine to
    // its listed names.
    const int index = int(type);
    return index >= 0 && index < TriggerTypeCount ? names[size_t(index)] : std::string_view("Unknown");
}

void BusAI::Awake() {
    if (!carContr) carContr = GetComponentInParent<engine::VehicleController>();
}

void BusAI::OnEnable() { Subscribe(); }

void BusAI::Start() {
    // The fallbacks run only when both references are unset; a mark with just one of them assigned
    // is kept as it is. The parent is asked first, and if it has none at this moment the HUD is
    // tried.
    if (!spriteCircle && !spriteFillAmontCircle) {
        engine::Transform* parent = transform().parent();
        if (BusAI* above = parent ? parent->gameObject().GetComponent<BusAI>() : nullptr) {
            spriteCircle = above->spriteCircle;
            spriteFillAmontCircle = above->spriteFillAmontCircle;
        }
    }
    // The car is built apart from the HUD, so the HUD's own mark is the last resort.
    if (!spriteCircle && !spriteFillAmontCircle) {
        if (BusController* hud = BusController::Instance.get()) {
            spriteCircle = hud->progressCircle;
            spriteFillAmontCircle = hud->progressFill;
        }
    }
    if (!carContr) Debug::LogWarning("BusAI on " + gameObject().name + " has no vehicle controller: it never holds");
    Subscribe();
}

void BusAI::OnDisable() { subscriptions.clear(); }

void BusAI::OnDestroy() { subscriptions.clear(); }

// Runs on every fixed step as well, since the HUD may appear after the car. The three
// subscriptions are added and dropped together, so the first one stands for all.
void BusAI::Subscribe() {
    BusController* hud = BusController::Instance.get();
    if (!hud || (!subscriptions.empty() && subscriptions.front().active())) return;
    // An inactive entry left in front would fail the check above each time, adding three more
    // handlers per step.
    subscriptions.clear();
    subscriptions.push_back(hud->ContractTaken.Add([this] { StartContract(); }));
    subscriptions.push_back(hud->NeedsWindowClosed.Add([this] { StartContract(); }));
    subscriptions.push_back(hud->SettlementClosed.Add([this] { EndContract(); }));
}

// Clearing inTrigger does not lose a zone the car still stands in: the next OnTriggerStay sets it
// again, and a new hold can begin.
void BusAI::StartContract() {
    inTrigger = false;
    onPoint = false;
    curColl.reset();
}

void BusAI::EndContract() {
    inTrigger = false;
    onPoint = false;
    exit = false;
}

// The sprite's own amount wins when there is one, so a change made to it elsewhere counts towards
// the hold.
float BusAI::fill() const {
    const engine::Sprite* sprite = spriteFillAmontCircle.get();
    return sprite ? sprite->fillAmount() : fillValue;
}

void BusAI::SetFill(float value) {
    // NaN is caught first because std::clamp would hand it back unchanged, and the fill could then
    // never reach 1.
    fillValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (engine::Sprite* sprite = spriteFillAmontCircle.get()) sprite->SetFillAmount(fillValue);
}

void BusAI::ShowMark(bool shown) {
    engine::GameObject* mark = spriteCircle.get();
    if (mark && mark->activeSelf() != shown) mark->SetActive(shown);
}

void BusAI::FixedUpdate() {
    Subscribe();
    if (!inTrigger) return;
    const engine::VehicleController* car = carContr.get();
    // The absolute value makes reversing count as moving. Creeping at 1.2 km/h drops a mark at 0.9
    // back to 0, so the hold has to be unbroken.
    if (!car || std::abs(car->speed) >= HoldSpeed || onPoint) {
        ShowMark(false);
        SetFill(0.0f);
        return;
    }
    if (engine::GameObject* map = mapPanel.get(); map && map->activeSelf()) map->SetActive(false);
    ShowMark(true);
    if (fill() < 1.0f) {
        // With a 0.02 s step each pass adds 0.0068, so the mark is full after 148 steps and the
        // point fires on the following one.
        SetFill(fill() + engine::Time::deltaTime() * FillPerSecond);
        return;
    }
    ShowMark(false);
    SetFill(0.0f);
    engine::Collider* zone = curColl.get();
    // The zone may have been destroyed during the hold; nothing fires then, and onPoint stays
    // clear.
    if (!zone) return;
    // Set before the handlers run, so that one leading to StartContract within the call can clear
    // it for good. It also stays set when no owner answers, which keeps the hold from repeating.
    onPoint = true;
    Fire(*zone);
}

void BusAI::Fire(engine::Collider& zone) {
    BusController* hud = BusController::Instance.get();
    if (!hud || hud->PointFired[size_t(_triggerType)].empty()) {
        // Once a kind: the car stops on its spawn point after every start and every reset.
        if (!unownedReported[size_t(_triggerType)])
            Debug::LogWarning("BusAI: no owner opens the " + std::string(TriggerTypeName(_triggerType)) + " point " +
                              zone.gameObject().name);
        unownedReported[size_t(_triggerType)] = true;
        return;
    }
    hud->PointFired[size_t(_triggerType)].Invoke(*this, zone);
}

void BusAI::Reset() {
    curColl.reset();
    inTrigger = false;
    onPoint = false;
    exit = false;
}

void BusAI::OnTriggerEnter(engine::Collider& other) {
    if (!isActiveAndEnabled() || !other.CompareTag(RedLightTag)) return;
    // The vehicle's heading is used where known, as this component may sit on a child turned
    // differently. Angles run from 0 to 180: 130 degrees is fined, 90 is not.
    const engine::Transform& car = carContr ? carContr->transform() : transform();
    // A hair of slack: a zone set at exactly the limit must fine despite rounding in its rotation.
    if (engine::Vector3::Angle(car.forward(), other.transform().forward()) < RedLightAngle - 1e-3f) return;
    if (BusController* hud = BusController::Instance.get())
        hud->showShtraf(BusController::FineRedLight);
    else
        Debug::LogWarning("BusAI: red light crossed with no job HUD to fine it");
}

// Leaves onPoint alone, so staying inside after a firing does not fire again. Where zones overlap,
// the last one reported is held.
void BusAI::OnTriggerStay(engine::Collider& other) {
    if (!isActiveAndEnabled()) return;
    const std::optional<ETriggerType> type = TriggerTypeOfTag(other.tag());
    if (!type) return;
    curColl = &other;
    inTrigger = true;
    _triggerType = *type;
}

void BusAI::OnTriggerExit(engine::Collider& other) {
    if (!isActiveAndEnabled()) return;
    const std::optional<ETriggerType> type = TriggerTypeOfTag(other.tag());
    if (!type) return;
    // Decided by the zone being left, not by _triggerType, which an overlapping zone may have
    // overwritten.
    switch (*type) {
        case ETriggerType::CargoPoint:
        case ETriggerType::TutorialCargoPoint:
            curColl.reset();
            onPoint = false;
            inTrigger = false;
            // Once inTrigger is false FixedUpdate no longer touches the mark, so it is hidden and
            // emptied here.
            ShowMark(false);
            SetFill(0.0f);
            break;
        case ETriggerType::BuyStationPoint:
            inTrigger = false;
            onPoint = false;
            exit = false;
            break;
        default:
            Reset();
            break;
    }
    // Raised after the state is cleared, and also for a point that never fired, so owners must
    // cope with a leave that had no opening.
    if (BusController* hud = BusController::Instance.get()) hud->PointLeft[size_t(*type)].Invoke(*this, other);
}

void BusAI::Reflect(engine::ClassBuilder<BusAI>& c) {
    c.Field("inTrigger", &BusAI::inTrigger)
        .Field("onPoint", &BusAI::onPoint)
        .Field("exit", &BusAI::exit)
        .Property<int>("_triggerType", [](BusAI& s) { return int(s._triggerType); })
        .Property<float>("fill", [](BusAI& s) { return s.fill(); })
        .Method("StartContract", &BusAI::StartContract)
        .Method("EndContract", &BusAI::EndContract);
}

}  // namespace citydrive
