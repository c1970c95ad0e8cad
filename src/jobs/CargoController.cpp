/*
 * Runs cargo jobs from offer to payout. Each pickup point first gets a target station and
 * distance, then a random kind of goods with mass and reward; accepting an offer starts a
 * coroutine that fills the truck bed, and a settlement is worked out on arrival at a zone or after
 * the last object breaks. Money and karma change when the settlement window is closed, which also
 * starts the next round of offers. CurrentCargoContract and SelectedCargoContract point into the
 * Station lists, so those lists must not be resized while the pointers are in use. contractActive
 * and settlementOpen keep a contract from being taken or paid twice.
 */
#include "jobs/CargoController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/Wallet.h"
#include "jobs/BusAI.h"
#include "jobs/BusController.h"
#include "jobs/CarPath.h"
#include "jobs/Cargo.h"
#include "jobs/CargoLoadController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"
#include "ui/SharedBarrier.h"
#include "vehicle/CarCustomizator.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

using engine::Debug;

namespace {

// Logged when a route measures 0. It tells whoever edits the scene that pickup and delivery points
// must lie right against the navigation mesh.
constexpr std::string_view NoRouteError =
    "Навмеш не нашёл дорогу, поправь все Каргопоинты и Пункты приёма товара. Они должны лежать впритык к "
    "навигационной сетке";

// Lets sums be made in 64 bits and then limited: 3000000000 becomes 2147483647 instead of wrapping
// to a negative amount.
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncation toward zero, limited to the 32-bit range; NaN reads as 0.
int32_t Trunc32(float v) {
    // Tested first because comparisons with NaN are false, so it would pass both limits and reach
    // a cast that is undefined for it.
    if (std::isnan(v)) return 0;
    // As a float this constant is 2147483648, one past the largest int32_t. The next float below
    // it is 2147483520, which still fits the cast.
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

const CargoInfo* CatalogCargo() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->CargoI) return infos->CargoI;
    // The shared_ptr ends with this statement, so the returned pointer relies on the asset staying
    // loaded.
    if (auto asset = Infos::Asset()) return &asset->CargoI;
    return nullptr;
}

EnemyInfo* CatalogEnemies() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->EnemyI) return infos->EnemyI;
    if (auto asset = Infos::Asset()) return &asset->EnemyI;
    return nullptr;
}

// Without a car the payload reads 0, which DrawStation takes as a reason to accept its first draw.
float CarTonazh() {
    const CarCustomizator* car = CarCustomizator::Instance.get();
    return car ? car->Tonazh : 0.0f;
}

int32_t CarNumber() {
    const CarCustomizator* car = CarCustomizator::Instance.get();
    return car ? car->CarNumber : 0;
}

// A kind without slots gives an empty list, so loading it would place nothing.
std::vector<engine::Transform*> SlotsOf(const CargoLoadController& bed, CargoRules::SlotKind kind) {
    switch (kind) {
        case CargoRules::SlotKind::Small: return bed.SmallSlots();
        case CargoRules::SlotKind::Big: return bed.BigSlots();
        case CargoRules::SlotKind::None: break;
    }
    return {};
}

void SetText(const engine::Ref<engine::Label>& label, std::string text) {
    if (engine::Label* l = label.get()) l->SetText(std::move(text));
}

void SetText(const engine::Ref<engine::TextMesh>& mesh, std::string text) {
    if (engine::TextMesh* m = mesh.get()) m->text = std::move(text);
}

// Walks up from the transform and compares objects by identity, so a collider on a child of the
// zone counts as the zone. A null ancestor gives false, which OnPointFired turns into a
// black-market sale.
bool IsOrUnder(const engine::Transform& t, const engine::GameObject* ancestor) {
    if (!ancestor) return false;
    for (const engine::Transform* at = &t; at; at = at->parent())
        if (&at->gameObject() == ancestor) return true;
    return false;
}

}  // namespace

// ---- the arithmetic ----

namespace CargoRules {

// Big slots win when a kind has both flags set.
SlotKind SlotsFor(const CargoVariant& kind) {
    if (kind.BigSpawnPoint) return SlotKind::Big;
    if (kind.SmallSpawnPoint) return SlotKind::Small;
    return SlotKind::None;
}

int SlotsNeeded(int32_t mass, float massForOneObj) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // masses.
    if (!(massForOneObj > 0.0f)) return 0;
    // Rounds up except for very small remainders. Mass 100 at 30 per object gives 3.33 + 0.49 =
    // 3.82, so 4 slots; mass 90 gives 3.49, so 3.
    const float n = std::nearbyint(float(mass) / massForOneObj + 0.49f);  // the default mode: ties to even
    return Trunc32(n);
}

int ObjectsLoaded(int32_t mass, float massForOneObj) {
    if (!(massForOneObj > 0.0f)) return 0;
    // Rounds to the nearest count, unlike SlotsNeeded. Mass 100 at 30 per object gives 3.83, cut
    // to 3 objects although 4 slots are asked for; mass 110 gives 4.17, so 4 objects.
    return std::max(0, Trunc32(float(mass) / massForOneObj + 0.5f));
}

// The fraction is cut off: distance 1200.5, mass 10 and rate 0.02 give 240.1 and so a reward of
// 240.
int32_t OfferReward(float distance, int32_t mass, float rate) { return Trunc32(distance * float(mass) * rate); }

// Splits the reward evenly over the loaded objects and pays for those still carried, less their
// damage. For 1000 over 4 objects the share is 250. With 3 left, one of them at half strength and
// below the damage threshold, damage is 125, the reward 750 - 125 = 625 and the broken value 250.
Settlement Settle(int32_t contractReward, int32_t loaded, const std::vector<CarriedObject>& carried,
                  const CargoInfo& info, bool reachedZone, bool blackMarket) {
    Settlement s;
    // A contract that loaded nothing has nothing to share out.
    s.share = loaded > 0 ? contractReward / loaded : 0;
    // The share was divided as whole numbers: 1000 over 3 objects gives 333, and the last 1 goes
    // unpaid.
    const float share = float(s.share);
    int64_t damage = 0;
    for (const CarriedObject& o : carried) {
        // Strength as a percentage of its limit; an object without a positive limit counts as
        // undamaged.
        const float percent = o.limit > 0.0f ? o.power / (o.limit * 0.01f) : 100.0f;
        // DmgCargoAfter is a fraction, so 0.9 means that wear down to 90% costs nothing. Below
        // that the whole loss is charged, not just the part under the threshold.
        if (percent < info.DmgCargoAfter * 100.0f) damage += Trunc32(share - percent * share * 0.01f);
    }
    s.damagePenalty = Clamp32(damage);
    // Computed in 64 bits, because the share times the object count could pass the 32-bit range
    // before the limit is applied.
    const int64_t kept = int64_t(s.share) * int64_t(carried.size()) - damage;
    s.reward = Clamp32(std::max<int64_t>(0, kept));
    s.brokenValue = Clamp32(int64_t(s.share) * (int64_t(loaded) - int64_t(carried.size())));
    // Sells at ResaleCoef of the value: 625 at 0.5 pays 312 after truncation and shows a
    // commission of 312.5. The early return means that the failure penalty below does not apply to
    // such a sale.
    if (blackMarket) {
        s.blackMarket = true;
        s.blackMarketCommission = float(s.reward) - float(s.reward) * info.ResaleCoef;
        if (s.reward > 0) s.reward = Trunc32(float(s.reward) * info.ResaleCoef);
        s.upKarma = false;
        return s;
    }
    // A failed contract replaces whatever was kept with a negative reward. A contract of 1000 with
    // a coefficient of 0.5 gives -500, which CloseDeliveryWindow later adds to the wallet.
    if (!reachedZone) {
        s.failed = true;
        s.reward = s.failPenalty = Trunc32(-float(contractReward) * info.ContractFailPenaltyCoef);
    }
    // Reaching the zone is not enough for good karma; something must also have been earned.
    s.upKarma = s.reward > 0;
    return s;
}

}  // namespace CargoRules

// Resolves the stored indices at each call instead of keeping a pointer. Returns null when the
// controller is gone or either index is out of range.
CargoPoint* CargoPointInfo::OurCargopoint() const {
    CargoController* controller = CargoController::Instance.get();
    if (!controller || station < 0 || size_t(station) >= controller->Station.size()) return nullptr;
    auto& points = controller->Station[size_t(station)].CargPoint;
    return point >= 0 && size_t(point) < points.size() ? &points[size_t(point)] : nullptr;
}

// ---- lifecycle ----

void CargoController::Awake() { Instance = this; }

void CargoController::Start() {
    if (const LocalizationLanguage* language = LocalizationLanguage::Instance.get()) lang = language->currentLanguge;
    for (const LocalizationVariant& entry : LocLabel) SetText(entry.LocalizationTextGO, Text(entry.LocKey));

    for (size_t s = 0; s < Station.size(); ++s) {
        CargoStation& station = Station[s];
        if (engine::GameObject* exit = station.ExitPointLegal.get())
            if (auto* label = exit->GetComponentInChildren<engine::TextMesh>(true))
                label->text = Text("item_acceptance");
        for (size_t p = 0; p < station.CargPoint.size(); ++p) {
            CargoPoint& point = station.CargPoint[p];
            engine::GameObject* object = point.MainPointObj.get();
            if (!object) {
                Debug::LogError("CargoController: station " + std::to_string(s) + " point " + std::to_string(p) +
                                " has no scene object");
                continue;
            }
            // A point that already carries its link keeps the indices stored there.
            if (object->GetComponent<CargoPointInfo>()) continue;
            auto* info = object->AddComponent<CargoPointInfo>();
            info->station = int32_t(s);
            info->point = int32_t(p);
            if (!point.PointMeshRender)
                point.PointMeshRender = object->GetComponentInChildren<engine::MeshRenderer>(true);
        }
    }
    // Every zone, also at a station without points: with no contract there is nothing to deliver.
    ShowDeliveryZones(false);

    // Must come before the offers are drawn, because DrawStation multiplies DistanceToTarget into
    // the reward.
    InitCargoPointsTargetStation();
    // The method is named by a string, so it has to stay in step with the name registered in
    // Reflect.
    Invoke("InitCargoVariants", FirstOffersDelay);
    JoinPointEvents();
}

void CargoController::OnEnable() { JoinPointEvents(); }

// Tried on each frame because the HUD may appear later than this component or be replaced. Once
// joined, the call returns after comparing the two.
void CargoController::Update() { JoinPointEvents(); }

void CargoController::OnDisable() {
    hudSubscriptions.clear();
    // Without this JoinPointEvents would still see the HUD as joined after the component is
    // enabled again, and no point event would arrive.
    joinedHud.reset();
}

void CargoController::OnDestroy() {
    // The handlers capture this, so they have to be gone before the object is.
    hudSubscriptions.clear();
    if (Instance.get() == this) Instance.reset();
}

void CargoController::JoinPointEvents() {
    BusController* hud = BusController::Instance.get();
    if (!hud || joinedHud.get() == hud) return;
    joinedHud = hud;
    // Drops the handlers held for an earlier HUD, so that a replacement does not leave two sets
    // behind.
    hudSubscriptions.clear();
    const auto cargo = size_t(ETriggerType::CargoPoint), exit = size_t(ETriggerType::ExitPoint);
    hudSubscriptions.push_back(
        hud->PointFired[cargo].Add([this](BusAI&, engine::Collider& z) { OnPointFired(z, true); }));
    hudSubscriptions.push_back(
        hud->PointFired[exit].Add([this](BusAI&, engine::Collider& z) { OnPointFired(z, false); }));
    hudSubscriptions.push_back(hud->PointLeft[cargo].Add([this](BusAI&, engine::Collider&) { CancelCargoVariant(); }));
    // Only the zone's own settlement goes with it, as with the leave button: a failed contract must still be settled.
    hudSubscriptions.push_back(hud->PointLeft[exit].Add([this](BusAI&, engine::Collider&) { ExitDeliveryWindow(); }));
}

void CargoController::OnPointFired(engine::Collider& zone, bool cargoPoint) {
    if (cargoPoint) {
        // Searches upward from the collider, since the link sits on the point's main object and
        // the zone may be a child of it.
        const auto* info = zone.gameObject().GetComponentInParent<CargoPointInfo>(true);
        CargoPoint* point = info ? info->OurCargopoint() : nullptr;
        if (!point) {
            Debug::LogWarning("CargoController: " + zone.gameObject().name + " is not one of the stations' points");
            return;
        }
        OpenCargoContract(*point);
        return;
    }
    // Stays null when no valid target exists, and the zone then counts as a foreign one.
    const engine::GameObject* target = nullptr;
    if (CurrentCargoContract && CurrentCargoContract->TargetStation >= 0 &&
        size_t(CurrentCargoContract->TargetStation) < Station.size())
        target = Station[size_t(CurrentCargoContract->TargetStation)].ExitPointLegal.get();
    // Arriving at a zone other than the contract's target sells the cargo on the black market.
    // Without an active contract DeliveryCargo ignores the call.
    DeliveryCargo(true, !IsOrUnder(zone.transform(), target));
}

// ---- offers ----

float CargoController::RouteLength(const engine::Vector3& from, const engine::Vector3& to) {
    // Adds up the straight pieces between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7.
    // Fewer than two corners give 0, which the caller that draws targets reports as a missing
    // route.
    engine::NavMeshPath path;
    engine::NavMeshQuery::CalculatePath(from, to, engine::NavAreas::AllAreas, path);
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += engine::Vector3::Distance(path.corners[i - 1], path.corners[i]);
    return length;
}

// Draws random stations for each point until one is far enough, and keeps the farthest seen in
// case none is. With a minimum of 500, draws of 300, 200 and 650 keep 300, skip 200, then take 650
// and stop.
void CargoController::InitCargoPointsTargetStation() {
    const CargoInfo* info = CatalogCargo();
    const float minDistance = info ? info->MinDistance : CargoInfo{}.MinDistance;
    const int stations = int(Station.size());
    for (CargoStation& station : Station) {
        for (CargoPoint& point : station.CargPoint) {
            const engine::GameObject* object = point.MainPointObj.get();
            if (!object || stations == 0) continue;
            const engine::Vector3 from = object->transform().position();
            int best = -1;
            // Starts below 0 so that even a route of length 0 is taken as the best so far, which
            // leaves a real station index rather than -1.
            float bestLength = -1.0f;
            // Limits the error to one log entry for each point, however many draws fail.
            bool reported = false;
            for (int draw = 0; draw < MaxDraws && bestLength < minDistance; ++draw) {
                const int target = engine::Random::Range(0, stations);
                const engine::GameObject* exit = Station[size_t(target)].ExitPointLegal.get();
                const float length = exit ? RouteLength(from, exit->transform().position()) : 0.0f;
                if (length == 0.0f && !reported) {
                    Debug::LogError(std::string(NoRouteError));
                    reported = true;
                }
                if (length > bestLength) {
                    best = target;
                    bestLength = length;
                }
            }
            if (bestLength < minDistance)
                Debug::LogWarning("CargoController: no station lies " + engine::ToInvariant(minDistance) +
                                  " away from " + object->name + " after " + std::to_string(MaxDraws) +
                                  " draws; it keeps the farthest found (" + engine::ToInvariant(bestLength) + ")");
            point.TargetStation = best;
            // Turns the starting value of -1 into 0, so a reward cannot come out negative through
            // the distance.
            point.DistanceToTarget = std::max(bestLength, 0.0f);
        }
    }
}

// Redraws the whole station until the car can take at least one of its offers. On false the offers
// of the last draw stay on the points.
bool CargoController::DrawStation(CargoStation& station, const CargoInfo& info) {
    // Bigger car numbers shift the lightest mass upward: number 3 with a coefficient of 50 adds
    // 150 to each kind's MinMass.
    const int32_t raise = Trunc32(float(CarNumber()) * info.CarNumberAndMinMasCoef);
    for (int draw = 0; draw < MaxDraws; ++draw) {
        // The list works as a bag refilled for each draw. A picked kind is removed, so two points
        // of one station do not pick the same catalog entry.
        station._variants.clear();
        for (int i = 0; i < int(info.AllCargo.size()); ++i) station._variants.push_back(i);
        bool takeable = false;
        for (CargoPoint& point : station.CargPoint) {
            // Points beyond the number of kinds are blanked, so that no offer from an earlier
            // round stays on them.
            if (station._variants.empty()) {
                if (draw == 0) Debug::LogError("CargoController: a station has more points than there are cargo kinds");
                point.CargoOnPoint.reset();
                point.Mass = point.Reward = 0;
                SetText(point.NameText, "");
                SetText(point.RewardText, "");
                continue;
            }
            const int pick = engine::Random::Range(0, int(station._variants.size()));
            const CargoVariant& kind = info.AllCargo[size_t(station._variants[size_t(pick)])];
            station._variants.erase(station._variants.begin() + pick);
            point.CargoOnPoint = kind;
            // Added in 64 bits and then limited. With MinMass 100, MaxMass 500 and a raise of 150
            // the mass is drawn from 250 to 499; a raise of 400 reaches the top and gives 499.
            const int32_t low = Clamp32(int64_t(kind.MinMass) + raise);
            // A raised bound at or past the top leaves the heaviest mass the kind allows.
            point.Mass = low < kind.MaxMass ? engine::Random::Range(low, kind.MaxMass)
                                            : std::max(kind.MaxMass - 1, kind.MinMass);
            SetText(point.NameText, Text(kind.CargoName));
            point.Reward = CargoRules::OfferReward(point.DistanceToTarget, point.Mass, kind.Reward);
            SetText(point.RewardText, engine::ToInvariant(point.Reward));
            takeable = takeable || Takeable(point);
        }
        // With a payload of 0 further draws would not help, so the first one is accepted.
        if (takeable || CarTonazh() == 0.0f) return true;
    }
    return false;
}

void CargoController::InitCargoVariants() {
    const CargoInfo* info = CatalogCargo();
    if (!info || info->AllCargo.empty()) {
        Debug::LogError("CargoController: the cargo catalog is empty, so no point offers a contract");
        return;
    }
    for (size_t s = 0; s < Station.size(); ++s)
        if (!DrawStation(Station[s], *info))
            Debug::LogWarning("CargoController: station " + std::to_string(s) +
                              " has no offer this car can take after " + std::to_string(MaxDraws) +
                              " draws (payload " + engine::ToInvariant(CarTonazh()) +
                              (CargoLoadController::Instance ? ")" : ", no load bed)"));
    // Comes after the drawing, since the colours and CanTake depend on the new mass and kind of
    // each point.
    swapPointsColor();
}

bool CargoController::Takeable(const CargoPoint& point) const {
    if (!point.CargoOnPoint) return false;
    const CargoVariant& kind = *point.CargoOnPoint;
    // A mass exactly equal to the payload is still allowed.
    if (CarTonazh() < float(point.Mass)) return false;
    const CargoLoadController* bed = CargoLoadController::Instance.get();
    if (!bed) return false;
    const CargoRules::SlotKind slots = CargoRules::SlotsFor(kind);
    if (slots == CargoRules::SlotKind::None) return false;
    // A light offer can round to no object at all: mass 40 at 100 per object gives 0.9, cut to 0.
    if (CargoRules::ObjectsLoaded(point.Mass, kind.MassForOneObj) < 1) return false;
    // Compares with the rounded-up need, which may be one slot more than the objects that
    // LoadCargo will place.
    return int(SlotsOf(*bed, slots).size()) >= CargoRules::SlotsNeeded(point.Mass, kind.MassForOneObj);
}

void CargoController::swapPointsColor() {
    for (CargoStation& station : Station)
        for (CargoPoint& point : station.CargPoint) {
            // Kept on the point as well as shown by colour, because SelectCargoVariant asks for it
            // before accepting.
            point.CanTake = Takeable(point);
            const engine::MaterialPtr& wanted = point.CanTake ? GreenMat : RedMat;
            engine::MeshRenderer* marker = point.PointMeshRender.get();
            if (marker && wanted && marker->sharedMaterial() != wanted) marker->SetSharedMaterial(wanted);
        }
}

void CargoController::OpenCargoContract(CargoPoint& point) {
    if (!point.CargoOnPoint) {
        Debug::LogWarning("CargoController: the point has no offer yet");
        return;
    }
    const CargoVariant& kind = *point.CargoOnPoint;
    // Opening the window commits to nothing; it remembers the point for SelectCargoVariant.
    SelectedCargoContract = &point;
    SetText(CargoNameText, Text(kind.CargoName));
    SetText(RewardText, engine::ToInvariant(point.Reward));
    SetText(MassText, engine::ToInvariant(point.Mass));
    SetText(DistanceText, engine::FormatFixed(point.DistanceToTarget, "0.0"));
    SetText(HrypkostText, engine::ToInvariant(kind.Hrypkost));
    ShowWindow(CargoContractWindows, true);
}

void CargoController::CancelCargoVariant() {
    const engine::GameObject* window = CargoContractWindows.get();
    // Leaving a pickup zone calls this even with no window open, and the barrier should then be
    // left alone.
    if (!window || !window->activeSelf()) return;
    ShowWindow(CargoContractWindows, false);
}

// ---- taking and loading ----

void CargoController::SelectCargoVariant() {
    CargoPoint* point = SelectedCargoContract;
    // The car may have changed since the colours were drawn.
    if (!point || contractActive || !point->CanTake || !Takeable(*point)) return;
    // Both are set before the events below go out, so a listener already sees the contract as
    // taken and a second acceptance is refused.
    CurrentCargoContract = point;
    contractActive = true;
    // A TargetStation of -1 turns into a huge size_t and fails the range check, which leaves the
    // contract without guidance.
    const size_t target = size_t(point->TargetStation);
    const engine::GameObject* targetZone = target < Station.size() ? Station[target].ExitPointLegal.get() : nullptr;
    SetGuidance(targetZone ? targetZone->transform().position() : engine::Vector3::zero(), targetZone != nullptr);
    ShowPickups(false);

    ContractWindowClose.Invoke();
    if (BusController* hud = BusController::Instance.get()) hud->ContractTaken.Invoke();
    ShowWindow(CargoContractWindows, false);

    const CargoInfo* info = CatalogCargo();
    const float minDistance = info ? info->MinDistance : CargoInfo{}.MinDistance;
    const engine::GameObject* pickup = point->MainPointObj.get();
    // Opens the target zone and those far enough from the pickup. The others keep their state, so
    // a nearby station does not become an easy place to sell.
    for (size_t s = 0; s < Station.size(); ++s) {
        engine::GameObject* zone = Station[s].ExitPointLegal.get();
        if (!zone) continue;
        const float length = pickup ? RouteLength(zone->transform().position(), pickup->transform().position()) : 0.0f;
        // The target always accepts, even when its draw gave up short of the minimum.
        zone->SetActive(length >= minDistance || s == target);
    }
    // The handle is kept so that DestroyCargoObj can stop a load still in progress.
    loading = StartCoroutine(LoadCargo(point));
    RequestAdvert();
}

engine::Routine CargoController::LoadCargo(CargoPoint* contract) {
    // Copied because the coroutine sleeps between objects, and the point's own offer may be
    // replaced in that time.
    const CargoVariant kind = *contract->CargoOnPoint;
    const CargoLoadController* bed = CargoLoadController::Instance.get();
    // Held as Refs rather than raw pointers, so that a bed removed during a wait shows up as null
    // in the loop below.
    std::vector<engine::Ref<engine::Transform>> slots;
    if (bed)
        for (engine::Transform* slot : SlotsOf(*bed, CargoRules::SlotsFor(kind))) slots.emplace_back(slot);
    engine::Ref<engine::Transform> parent = bed ? bed->ParentForCargo : engine::Ref<engine::Transform>();
    // The count is limited by the slots found now, as the bed may differ from the one the offer
    // was checked against.
    const int planned = std::min(CargoRules::ObjectsLoaded(contract->Mass, kind.MassForOneObj), int(slots.size()));
    _cargoCurrentContract = planned;
    SetCargoObjCount(planned);

    const engine::Template* shape = Templates::Find(kind.CargoVariantGO);
    int created = 0;
    for (int i = 0; i < planned && shape; ++i) {
        engine::Transform* slot = slots[size_t(i)].get();
        if (!slot) break;  // the bed went while loading
        engine::GameObject* object =
            engine::Instantiate(*shape, slot->position(), slot->rotation(), parent.get());
        if (!object) break;
        // Listed before the wait, so a settlement or a breakage during loading already finds this
        // object.
        _cargoObj.emplace_back(&object->transform());
        if (Cargo* cargo = object->GetComponent<Cargo>()) {
            cargo->PowerForDestroy = float(kind.Hrypkost);
            cargo->SetEnabled(true);
        }
        ++created;
        // Waits between objects but not after the last: four objects take three delays.
        if (i + 1 < planned) co_await engine::WaitForSeconds(CargoLoadDelay);
    }
    if (created < planned) {
        // Pay and top speed follow what is really on the bed.
        Debug::LogWarning("CargoController: loaded " + std::to_string(created) + " of " + std::to_string(planned) +
                          " objects of " + kind.CargoName);
        // Settle divides the reward by this number. If 2 of 4 planned objects were created for
        // 1000, the share becomes 500 instead of 250, and the missing two do not count as broken.
        _cargoCurrentContract = created;
        std::erase_if(_cargoObj, [](const engine::Ref<engine::Transform>& t) { return !t; });
        // Taken from the list instead of from created, because objects may already have broken
        // while others were loading.
        SetCargoObjCount(int32_t(_cargoObj.size()));
    }
}

// The event goes out even when the count is unchanged.
void CargoController::SetCargoObjCount(int32_t count) {
    _cargoObjCount = count;
    ChangeCargoObjCount.Invoke();
}

void CargoController::BreakCargo(Cargo& cargo) {
    const engine::Transform* broken = &cargo.transform();
    auto it = std::find_if(_cargoObj.begin(), _cargoObj.end(),
                           [broken](const engine::Ref<engine::Transform>& t) { return t.get() == broken; });
    // An object already taken off the list is ignored, so repeated contacts cannot lower the count
    // twice.
    if (it == _cargoObj.end()) return;
    _cargoObj.erase(it);
    SetCargoObjCount(_cargoObjCount - 1);
    // Must run before Destroy, because the pieces are left where the object still stands.
    cargo.Break();
    engine::Destroy(&cargo.gameObject());
    // The last loss schedules the settlement instead of opening it at once; preLoseCargoWindow
    // checks again when the delay is over.
    if (std::none_of(_cargoObj.begin(), _cargoObj.end(), [](const auto& t) { return bool(t); }))
        Invoke("preLoseCargoWindow", LostCargoDelay);
}

void CargoController::preLoseCargoWindow() {
    // Settled meanwhile, or reloaded: nothing is lost any more.
    if (!contractActive || std::any_of(_cargoObj.begin(), _cargoObj.end(), [](const auto& t) { return bool(t); }))
        return;
    // Settles as a failure away from any zone, so the contract penalty applies.
    DeliveryCargo(false, false);
}

void CargoController::DestroyCargoObj() {
    // The loader is stopped first; otherwise it would go on adding objects to the list just
    // emptied.
    if (loading) StopCoroutine(loading);
    loading = {};
    for (const auto& t : _cargoObj)
        if (engine::Transform* object = t.get()) engine::Destroy(&object->gameObject());
    _cargoObj.clear();
    SetCargoObjCount(0);
}

// ---- settling ----

void CargoController::DeliveryCargo(bool _buttonCancel, bool _blackMarket) {
    // _buttonCancel means that the settlement happens at a zone: it is passed on as reachedZone
    // and decides whether the leave button is shown.
    if (!contractActive || !CurrentCargoContract) {
        Debug::Log("CargoController: nothing to settle, no contract is carried");
        return;
    }
    // The failure is being shown now; a pending one would charge it again.
    if (!_buttonCancel) CancelInvoke("preLoseCargoWindow");
    const CargoInfo* info = CatalogCargo();
    // Supplies the default coefficients when no catalog can be found.
    const CargoInfo fallback;
    // The window is reused, so the optional lines of an earlier settlement are hidden before the
    // matching ones are shown.
    Show(PenaltyLine, false);
    Show(DeliveryWindowsCloseButton, false);
    Show(BlackMarketLine, false);

    std::vector<CargoRules::CarriedObject> carried;
    // Objects that are gone or have no Cargo component are left out, and Settle therefore counts
    // them as broken.
    for (const auto& t : _cargoObj)
        if (engine::Transform* object = t.get())
            if (const Cargo* cargo = object->gameObject().GetComponent<Cargo>())
                carried.push_back({cargo->PowerForDestroy, cargo->PowerLimit});
    const CargoRules::Settlement s = CargoRules::Settle(CurrentCargoContract->Reward, _cargoCurrentContract, carried,
                                                        info ? *info : fallback, _buttonCancel, _blackMarket);
    // Only stored here. Nothing is paid until CloseDeliveryWindow, so a settlement left at the
    // zone can be worked out again on the next visit.
    _reward = s.reward;
    upKarma = s.upKarma;
    SetText(PenaltyBreakCount, engine::ToInvariant(s.damagePenalty));
    SetText(ContractRewardCount, engine::ToInvariant(CurrentCargoContract->Reward));
    SetText(PenaltyDestrCount, engine::ToInvariant(s.brokenValue));
    if (s.blackMarket) {
        SetText(BlackMarketComCount, engine::ToInvariant(s.blackMarketCommission));
        Show(BlackMarketLine, true);
    } else if (s.failed) {
        SetText(PenaltyCount, engine::ToInvariant(s.failPenalty));
        Show(PenaltyLine, true);
    }
    SetText(TotalContractReward, engine::ToInvariant(_reward));
    // A lost load gets no leave button, so the driver has to accept the penalty.
    if (_buttonCancel) Show(DeliveryWindowsCloseButton, true);
    ShowWindow(CargoDeliveryWindows, true);
    settlementOpen = true;
    settlementFromZone = _buttonCancel;
}

void CargoController::ExitDeliveryWindow() {
    // Leaves the contract active and unpaid, so the driver can drive on to another zone. A failure
    // settlement is not closed this way.
    if (!settlementOpen || !settlementFromZone) return;
    settlementOpen = false;
    ShowWindow(CargoDeliveryWindows, false);
}

void CargoController::CloseDeliveryWindow() {
    // Stops a second press from paying the same reward again.
    if (!settlementOpen) return;
    settlementOpen = false;
    contractActive = false;
    CancelInvoke("preLoseCargoWindow");
    ShowWindow(CargoDeliveryWindows, false);

    // The order matters from here: new distances come before the new offers priced by them, and
    // the old load is removed before the next round is drawn.
    InitCargoPointsTargetStation();
    ShowDeliveryZones(false);
    ShowPickups(true);
    DestroyCargoObj();
    InitCargoVariants();

    // Negative after a failed contract, in which case this takes money away.
    Wallet::Add(_reward);  // no lower clamp here; the money display then keeps the balance at 0 or more

    DeliveryWindowClose.Invoke();
    if (BusController* hud = BusController::Instance.get()) hud->SettlementClosed.Invoke();
    SetGuidance(engine::Vector3::zero(), false);

    if (EnemyInfo* enemies = CatalogEnemies()) {
        // Any result without earnings, and any black-market sale, costs as much karma as a proper
        // delivery brings: with KarmaForQuest 5 it is +5 or -5.
        const float change = upKarma && _reward > 0 ? enemies->KarmaForQuest : -enemies->KarmaForQuest;
        enemies->SetPlayerKarma(enemies->PlayerKarma() + change);
    }
    RequestAdvert();
}

// ---- helpers ----

void CargoController::ShowPickups(bool shown) {
    for (CargoStation& station : Station)
        for (CargoPoint& point : station.CargPoint) Show(point.MainPointObj, shown);
}

void CargoController::ShowDeliveryZones(bool shown) {
    for (CargoStation& station : Station) Show(station.ExitPointLegal, shown);
}

void CargoController::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

void CargoController::ShowWindow(const engine::Ref<engine::GameObject>& window, bool shown) {
    // The barrier goes up before the window appears and comes down after it is hidden, and it is
    // tied to this window by passing it along.
    if (shown) SharedBarrier::ShowFor(UIBarrier.get(), window.get());
    Show(window, shown);
    if (!shown) SharedBarrier::HideFor(UIBarrier.get(), window.get());
}

void CargoController::SetGuidance(const engine::Vector3& target, bool on) {
    BusController* hud = BusController::Instance.get();
    if (!hud) return;
    if (CarPath* path = hud->carPathControl.get()) {
        path->target = target;
        // The line is switched on here but not off; a zero target makes CarPath hide it at its
        // next route update. The arrow has no such rule and is switched directly.
        if (engine::LineRenderer* line = path->line.get(); line && on) line->SetEnabled(true);
    }
    if (engine::Transform* arrow = hud->arrow.get()) arrow->gameObject().SetActive(on);
}

void CargoController::RequestAdvert() {
    if (BusController* hud = BusController::Instance.get()) hud->NonRewardedAdRequested.Invoke();
}

// Uses the language read once in Start, so a later change of language does not reach these texts.
std::string CargoController::Text(std::string_view key) const { return Localizator::GetString(key, lang); }

// Invoke and CancelInvoke in this class use these names as strings. Writing CargoObjCount goes
// through SetCargoObjCount so that listeners are told, and carrying is read-only.
void CargoController::Reflect(engine::ClassBuilder<CargoController>& c) {
    c.Method("SelectCargoVariant", &CargoController::SelectCargoVariant)
        .Method("CancelCargoVariant", &CargoController::CancelCargoVariant)
        .Method("ExitDeliveryWindow", &CargoController::ExitDeliveryWindow)
        .Method("CloseDeliveryWindow", &CargoController::CloseDeliveryWindow)
        .Method("preLoseCargoWindow", &CargoController::preLoseCargoWindow)
        .Method("DestroyCargoObj", &CargoController::DestroyCargoObj)
        .Method("InitCargoPointsTargetStation", &CargoController::InitCargoPointsTargetStation)
        .Method("InitCargoVariants", &CargoController::InitCargoVariants)
        .Method("swapPointsColor", &CargoController::swapPointsColor)
        .Property<int>(
            "CargoObjCount", [](CargoController& s) { return int(s.CargoObjCount()); },
            [](CargoController& s, int v) { s.SetCargoObjCount(v); })
        .Property<bool>("carrying", [](CargoController& s) { return s.carrying(); })
        .Field("_reward", &CargoController::_reward)
        .Field("_cargoCurrentContract", &CargoController::_cargoCurrentContract)
        .Field("upKarma", &CargoController::upKarma)
        .Field("CargoLoadDelay", &CargoController::CargoLoadDelay);
}

}  // namespace citydrive
