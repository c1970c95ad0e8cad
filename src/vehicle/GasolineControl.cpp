/*
 * Runs the car's fuel and body damage: it burns fuel, drives the gauge, lamp, smoke and alarm, and
 * charges for service. Start loads the saved state, and FixedUpdate then steps the needle, fuel,
 * offers, charge pop-up and damage in that order. Fuel and damage share one weak-engine flag,
 * changed through SetWeak, and each side checks the other's state before lifting it. Entering a
 * service point restores the car at once, but the money is taken only when the pop-up has faded
 * out or the component is destroyed. Saving happens when the job HUD asks for it.
 */
#include "vehicle/GasolineControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ArrayPrefs.h"
#include "core/Infos.h"
#include "core/Languages.h"
#include "core/SavedKeys.h"
#include "core/Wallet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "ui/CarHudLink.h"
#include "ui/HudKit.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/KanistraControl.h"
#include "vehicle/RemontControl.h"

namespace citydrive {
namespace {

constexpr float LowFuel = 10.0f;    // below: the lamp turns yellow
constexpr float FuelFloor = 5.0f;   // the tank never drops below this
// How long the lamp holds each colour, so a full blink takes 0.6 s.
constexpr float BlinkSeconds = 0.3f;
// Seconds from the car first needing fuel or repair to the offer appearing.
constexpr float OfferDelay = 5.0f;
constexpr float PopUpUpRate = 0.2f;     // 5 s fading in
constexpr float PopUpDownRate = 0.15f;  // about 6.7 s fading out
constexpr float SmokeShare = 0.7f;      // of durability: from here on the car smokes
constexpr float RecoveredDamage = 10.0f;  // a refuel lifts the weak engine only below this damage

// An upgrade with no saved entry counts as closed.
bool IsOpen(std::string_view upgrade) { return engine::PlayerPrefs::GetString(upgrade, "closed") == "open"; }

// Whole money, truncated toward zero; amounts past the 32-bit range saturate and nonsense costs nothing.
int32_t ToMoney(float amount) {
    // Written as a negated test so that NaN, for which every comparison is false, also ends here.
    if (!(amount > 0.0f)) return 0;
    // Has to come before the cast, which is undefined for a value that does not fit. The limit
    // rounds up to 2147483648 as a float, so >= catches the first value that is too large.
    if (amount >= float(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(amount);
}

// Called on every physics step, so the object is switched only when its state really changes.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

void StopSmoke(const engine::Ref<engine::ParticleSystem>& smoke) {
    if (engine::ParticleSystem* p = smoke.get(); p && p->isPlaying()) p->Stop();
}

// The check keeps the repeated calls from UpdateDamage from restarting smoke that is already
// running.
void PlaySmoke(const engine::Ref<engine::ParticleSystem>& smoke) {
    if (engine::ParticleSystem* p = smoke.get(); p && !p->isPlaying()) p->Play();
}

// Why a saved body cannot be a dented copy of `intact`, or empty when it can: it must have the same vertex count,
// and every vertex must be finite and within the body's own size of its box (no dent moves a vertex that far).
std::string SavedBodyFault(const std::vector<engine::Vector3>& saved, const std::vector<engine::Vector3>& intact) {
    // Past this check both lists have the same, non-zero length, so front() below is valid.
    if (saved.empty() || saved.size() != intact.size())
        return "has " + engine::ToInvariant(saved.size()) + " vertices, the body " +
               engine::ToInvariant(intact.size());
    engine::Vector3 low = intact.front(), high = intact.front();
    for (const engine::Vector3& v : intact) {
        low = engine::Vector3::Min(low, v);
        high = engine::Vector3::Max(high, v);
    }
    const engine::Vector3 size = high - low;
    // A body reaching from -1 to 1 on an axis has size 2, so saved vertices from -3 to 3 are
    // accepted there.
    const engine::Vector3 reachLow = low - size, reachHigh = high + size;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const engine::Vector3& v = saved[i];
        // Has to come before the range test: every comparison with NaN is false, so such a vertex
        // would pass it.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "has a vertex that is not a number (" + engine::ToInvariant(i) + ")";
        if (v.x < reachLow.x || v.y < reachLow.y || v.z < reachLow.z || v.x > reachHigh.x || v.y > reachHigh.y ||
            v.z > reachHigh.z)
            return "has a vertex far outside the body (" + engine::ToInvariant(i) + ")";
    }
    return {};
}

}  // namespace

void GasolineControl::Start() {
    float tank = maxGasolineLvl;
    if (const PlayerCarInfo* catalog = PlayerCarCatalog()) {
        tank = catalog->DefaultGasoline;
        priceBenz = catalog->CostGasolinePerUnit;
    } else {
        engine::Debug::LogWarning("GasolineControl: no car catalog; the tank and fuel price keep their defaults");
    }
    // A tank of 60 becomes 120 with the upgrade open.
    maxGasolineLvl = IsOpen(keys::BigTank) ? tank * 2.0f : tank;
    // Units per second, whatever the name says, since FixedUpdate multiplies it by the step time.
    // At 0.2 a tank of 60 lasts 300 s, and at 0.1 twice as long.
    tickPerFrame = IsOpen(keys::LowConsumption) ? 0.1f : 0.2f;

    // The car's own key goes into all three names, so each car keeps its own state. They have to
    // be built before the loads below, and SaveStats writes under the same names.
    keyBenz = keys::CarFuel(key);
    keyRazbitost = keys::CarDamage(key);
    keyKuzov = keys::CarBody(key);
    SetLamp(engine::Color::white());

    const bool russian = SystemLanguageIsRussian();
    str1 = russian ? "ПОЛНЫЙ БАК ТОПЛИВА:" : "Full tank:";
    str2 = russian ? "ПОЛНЫЙ РЕМОНТ АВТО:" : "Full repair:";

    // The fade works on this copy of the sprite's colour, so its tint is kept and only the alpha
    // moves.
    if (engine::Sprite* s = uisprShtrafi.get()) curColorPlus2 = s->color;

    // With nothing saved the level starts at 0, and the first UpdateFuelBands lifts it to the
    // floor.
    levelGasoline = engine::PlayerPrefs::GetFloat(keyBenz, 0.0f);
    razbitost = engine::PlayerPrefs::GetFloat(keyRazbitost, 0.0f);
    curMesh = ArrayPrefs::GetVector3Array(keyKuzov);
    if (engine::MeshFilter* filter = bodyMesh.get()) {
        engine::Mesh* body = filter->mesh();
        body->MarkDynamic();
        // Checked against the intact shape when there is one, otherwise against the vertices the
        // body has now. An empty saved array counts as a fault too.
        const std::string fault = SavedBodyFault(curMesh, intactMesh ? intactMesh->vertices() : body->vertices());
        if (fault.empty()) {
            body->SetVertices(curMesh);
            body->RecalculateBounds();
        } else {
            engine::Debug::LogWarning("GasolineControl: the saved body '" + keyKuzov + "' " + fault +
                                      "; the intact body is used");
            RestoreIntactBody();
        }
    }
    JoinJobHud();
}

// Does nothing while no job HUD is live. FixedUpdate calls it again until the save subscription is
// active.
void GasolineControl::JoinJobHud() {
    CarHudLink* hud = CarHudLink::Current.get();
    if (!hud) return;
    saveRequest = hud->SavePrefs.Add([this] { SaveStats(); });
    repairReward = hud->FullRemontRequested.Add([this] { FullRemont(); });
    // Widgets that were already handed over are kept; only empty references are filled from the
    // HUD.
    if (!gasolinePlusGO) gasolinePlusGO = hud->butGasolinePlus;
    if (!gasolinePlusSptGO) gasolinePlusSptGO = hud->sprGasolinePlus;
    if (!remontPlusGO) remontPlusGO = hud->butRemontPlus;
    if (!remontPlusSptGO) remontPlusSptGO = hud->sprRemontPlus;
}

void GasolineControl::FixedUpdate() {
    // The job HUD may come up after the car.
    if (!saveRequest.active()) JoinJobHud();
    const float dt = engine::Time::deltaTime();

    UpdateNeedle();
    levelGasoline -= tickPerFrame * dt;
    // Has to follow the burn, so that a level below the floor is put back before UpdateDamage
    // compares it with the floor.
    UpdateFuelBands(dt);
    UpdateOffer(showGasolinePlus, dopFlag, timerToShowGasPlus, gasolinePlusGO.get(), gasolinePlusSptGO.get(), dt);
    if (CarHudLink* hud = CarHudLink::Current.get(); hud && hud->clickingToWatch) {
        // Cleared as it is read, so one request fills the tank once. This fill makes no charge,
        // and the lamp and weak engine react on the next step.
        hud->clickingToWatch = false;
        levelGasoline = maxGasolineLvl;
    }
    UpdateOffer(showRemontPlus, dopFlag2, timerToShowRemontPlus, remontPlusGO.get(), remontPlusSptGO.get(), dt);
    UpdatePopUp(dt);
    UpdateDamage();
}

void GasolineControl::UpdateNeedle() {
    // A tank size of 0 reads as empty instead of dividing by zero.
    const float fullness = maxGasolineLvl > 0.0f ? levelGasoline * 100.0f / maxGasolineLvl : 0.0f;
    // The needle sweeps 180 degrees: a full tank gives 270, half a tank 360 and an empty one 450.
    rotateArrow = (100.0f - fullness) * 1.8f + 270.0f;
    if (engine::Transform* needle = benzArrow.get()) HudKit::TurnNeedle(*needle, rotateArrow);
}

// From 10 up, the lamp is white and the offer is re-armed. From 5 to 10 only the lamp changes, so
// a weak engine or a pending offer stays as it was. Below 5 the car runs on the floor level with a
// weak engine and a blinking lamp.
void GasolineControl::UpdateFuelBands(float dt) {
    if (levelGasoline >= LowFuel) {
        SetLamp(engine::Color::white());
        // Damage may also be the reason for the weak engine, so enough fuel alone does not lift
        // it.
        if (razbitost < RecoveredDamage && EngineLowSpeed) SetWeak(false);
        showGasolinePlus = false;
        dopFlag = true;
        timerToShowGasPlus = OfferDelay;
        SetShown(gasolinePlusGO, false);
    } else if (levelGasoline >= FuelFloor) {
        SetLamp(engine::Color::yellow());
    } else {
        // The next step's burn takes the level just under the floor again, so this branch keeps
        // running and the lamp keeps blinking until fuel is added.
        levelGasoline = FuelFloor;
        if (!EngineLowSpeed) SetWeak(true);
        timer -= dt;
        if (timer <= 0.0f) {
            onn = !onn;
            timer = BlinkSeconds;
        }
        SetLamp(onn ? engine::Color::red() : engine::Color::white());
        // The countdown is set only on the first step here; setting it on each step would keep the
        // offer from ever coming due.
        if (!showGasolinePlus) {
            showGasolinePlus = true;
            timerToShowGasPlus = OfferDelay;
        }
    }
}

// Shows one offer per shortage. notShown goes false when the offer appears and is set again by the
// caller's side once the fuel or damage has recovered.
void GasolineControl::UpdateOffer(bool pending, bool& notShown, float& countdown, engine::GameObject* button,
                                  engine::GameObject* window, float dt) {
    if (!pending || !notShown) return;
    countdown -= dt;
    if (countdown > 0.0f) return;
    notShown = false;
    // An offer whose button is already on screen is not counted again.
    if (!button || !button->activeSelf()) CountOffer();
    if (button) button->SetActive(true);
    if (window) window->SetActive(true);
}

// The fuel and repair offers share one saved count. The first two are only counted; from the third
// on, preOfferWindow opens too, unless the saved setting turns it off.
void GasolineControl::CountOffer() {
    const int offers = engine::PlayerPrefs::GetInt(keys::AdOffersShown, 0) + 1;
    engine::PlayerPrefs::SetInt(keys::AdOffersShown, offers);
    if (offers > 2 && engine::PlayerPrefs::GetString(keys::NoMoreAdOffers, "false") != "true")
        SetShown(preOfferWindow, true);
}

// timerShow2 climbs from 0 to 1 and falls back to 0 while the alpha moves by the same amounts. The
// charge therefore lands about 11.7 s after the pop-up starts.
void GasolineControl::UpdatePopUp(float dt) {
    if (!showShtrafflag) {
        SetShown(sprShtrafi, false);
        return;
    }
    SetShown(sprShtrafi, true);
    if (timerShow2 < 1.0f && goUp2) {
        timerShow2 += PopUpUpRate * dt;
        curColorPlus2.a += PopUpUpRate * dt;
    } else {
        // Once the top is reached this keeps the fade going down; otherwise it would turn upwards
        // as soon as the timer fell below 1.
        goUp2 = false;
        timerShow2 -= PopUpDownRate * dt;
        curColorPlus2.a -= PopUpDownRate * dt;
        if (timerShow2 <= 0.0f) {
            TakePendingCharge();
            // Reset so that the next charge fades in again instead of landing at once.
            goUp2 = true;
            timerShow2 = 0.0f;
            // The last step can take the alpha slightly below 0, which would delay the next
            // fade-in.
            curColorPlus2.a = std::max(curColorPlus2.a, 0.0f);
        }
    }
    if (engine::Sprite* s = uisprShtrafi.get()) s->color = curColorPlus2;
}

void GasolineControl::TakePendingCharge() {
    if (!showShtrafflag) return;
    // Cleared before charging, so a later call, such as the one from OnDestroy, does not take the
    // same money twice.
    showShtrafflag = false;
    Wallet::Charge(minusShtraf);  // clamped at 0, and the money display is refreshed
    minusShtraf = 0;
}

void GasolineControl::UpdateDamage() {
    // Zero means the durability is not known yet, so the car record is asked on each step until it
    // gives one. Going on with 0 would treat an undamaged car as a wreck, since 0 < 0 is false in
    // both tests below.
    if (durability == 0.0f) {
        CarCustomizator* record = GetComponent<CarCustomizator>();
        if (!record) record = CarCustomizator::Instance.get();
        if (record) durability = record->Durability;
        if (durability == 0.0f) return;
    }
    // With a durability of 200 the car counts as sound below 140, smokes lightly from 140 and is a
    // wreck from 200.
    if (razbitost < SmokeShare * durability) {
        SetShown(alarmIcon, false);
        // With the tank at its floor the engine stays weak; lifting it here would only have
        // UpdateFuelBands weaken it again on the next step.
        if (levelGasoline > FuelFloor && EngineLowSpeed) SetWeak(false);
        showRemontPlus = false;
        dopFlag2 = true;
        timerToShowRemontPlus = OfferDelay;
        SetShown(remontPlusGO, false);
        return;
    }
    // Between the two limits only the light smoke starts. The alarm, the weak engine and a pending
    // offer stay as they were.
    if (razbitost < durability) {
        PlaySmoke(SmallSmokePrt);
        return;
    }
    // A wreck smokes heavily and steadily.
    StopSmoke(SmallSmokePrt);
    PlaySmoke(BigSmokePrt);
    SetShown(alarmIcon, true);
    if (!EngineLowSpeed) SetWeak(true);
    if (!showRemontPlus) {
        showRemontPlus = true;
        timerToShowRemontPlus = OfferDelay;
    }
}

// The flag is set before the event, so listeners that read it see the new state. Callers compare
// the flag first, which makes this an announcement of changes and not of every step.
void GasolineControl::SetWeak(bool weak) {
    EngineLowSpeed = weak;
    (weak ? LowLvl : Refueled).Invoke();
}

void GasolineControl::SetLamp(const engine::Color& color) {
    if (engine::Sprite* lamp = sprite_gasoline.get()) lamp->color = color;
}

void GasolineControl::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& point = other.gameObject();
    if (point.CompareTag(KanistraControl::Tag)) Refuel(point);
    else if (point.CompareTag(RemontControl::Tag)) Repair(point);
}

// With a tank of 60, 20 units left and a price of 2.5, the cost is 40 x 2.5 = 100.
int32_t GasolineControl::RefuelCost() const { return ToMoney((maxGasolineLvl - levelGasoline) * priceBenz); }

// Null without a catalog, without a car record, or when no entry has the car's name. The result
// points into the catalog, which keeps ownership.
const CarVariant* GasolineControl::CatalogCar() const {
    const PlayerCarInfo* catalog = PlayerCarCatalog();
    CarCustomizator* record = GetComponent<CarCustomizator>();
    if (!record) record = CarCustomizator::Instance.get();
    if (!catalog || !record) return nullptr;
    // The last entry of the name, as the car record takes it.
    for (auto it = catalog->PlayerCar.rbegin(); it != catalog->PlayerCar.rend(); ++it)
        if (it->CarName == record->CarName) return &*it;
    return nullptr;
}

int32_t GasolineControl::RepairCost() const {
    const CarVariant* car = CatalogCar();
    const PlayerCarInfo* catalog = PlayerCarCatalog();
    if (!car || !catalog) {
        engine::Debug::LogWarning("GasolineControl: no catalogue record for this car; the repair is free");
        return 0;
    }
    const float perPercent = car->Durability * 0.01f;
    // Also catches NaN, and keeps the division below from dividing by zero.
    if (!(perPercent > 0.0f)) return 0;
    const float pricePerPercent = float(car->CarPrice) * catalog->RepairCostCoef * 0.01f;
    // With a durability of 200, 50 damage is 25 percent. At a car price of 50000 and a coefficient
    // of 0.2, each percent costs 100, so the repair costs 2500.
    return ToMoney(razbitost / perPercent * pricePerPercent);
}

// Nothing is paid here: the amount waits in minusShtraf until TakePendingCharge.
void GasolineControl::ShowCharge(int32_t amount, const std::string& caption) {
    // A second visit while the pop-up runs replaces the amount and keeps the fade where it is.
    minusShtraf = amount;
    showShtrafflag = true;
    if (engine::Label* l = labShtrafValue.get()) l->SetText(Wallet::ChargeText(amount));
    if (engine::Label* l = labTypeShtraf.get()) l->SetText(caption);
}

void GasolineControl::Refuel(engine::GameObject& point) {
    // The cost is worked out before the tank is filled; afterwards it would be 0.
    ShowCharge(RefuelCost(), str1);
    levelGasoline = maxGasolineLvl;
    if (auto* station = point.GetComponent<KanistraControl>()) station->Use();
    if (CarHudLink* hud = CarHudLink::Current.get()) hud->NonRewardedAdRequested.Invoke();
}

void GasolineControl::Repair(engine::GameObject& point) {
    // The price depends on the damage, so it is taken before the damage is cleared.
    ShowCharge(RepairCost(), str2);
    razbitost = 0.0f;
    RestoreIntactBody();
    StopSmoke(SmallSmokePrt);
    StopSmoke(BigSmokePrt);
    if (auto* garage = point.GetComponent<RemontControl>()) garage->Use();
    if (CarHudLink* hud = CarHudLink::Current.get()) hud->NonRewardedAdRequested.Invoke();
}

// Needs both the body and its intact copy. If the mesh refuses the vertices, its bounds and
// normals are left as they were.
void GasolineControl::RestoreIntactBody() {
    engine::MeshFilter* filter = bodyMesh.get();
    if (!filter || !intactMesh) return;
    engine::Mesh* body = filter->mesh();
    if (!body->SetVertices(intactMesh->vertices())) return;
    body->RecalculateBounds();
    body->RecalculateNormals();
}

// Repairs without a charge, unlike Repair. The alarm is left to the next UpdateDamage, which sees
// no damage and hides it; the weak engine is lifted only if there is fuel above the floor.
void GasolineControl::FullRemont() {
    razbitost = 0.0f;
    StopSmoke(SmallSmokePrt);
    StopSmoke(BigSmokePrt);
    RestoreIntactBody();
    if (CarHudLink* hud = CarHudLink::Current.get()) hud->clickingToWatch1 = false;
}

// A car without a body mesh saves only its fuel and damage. A charge still waiting in the pop-up
// is not part of the saved state.
void GasolineControl::SaveStats() {
    engine::Debug::Log("Save fuel level and crash level + mesh");
    engine::PlayerPrefs::SetFloat(keyBenz, levelGasoline);
    engine::PlayerPrefs::SetFloat(keyRazbitost, razbitost);
    if (engine::MeshFilter* filter = bodyMesh.get()) {
        curMesh = filter->mesh()->vertices();
        ArrayPrefs::SetVector3Array(keyKuzov, curMesh);
    }
}

void GasolineControl::OnDestroy() {
    // Leaving the scene must not make a service visit free.
    TakePendingCharge();
}

void GasolineControl::Reflect(engine::ClassBuilder<GasolineControl>& c) {
    // By-name access, such as DamageLinks::SetField, reaches only the members registered here.
    c.Method("SaveStats", &GasolineControl::SaveStats)
        .Method("FullRemont", &GasolineControl::FullRemont)
        .Field("key", &GasolineControl::key)
        .Field("levelGasoline", &GasolineControl::levelGasoline)
        .Field("maxGasolineLvl", &GasolineControl::maxGasolineLvl)
        .Field("tickPerFrame", &GasolineControl::tickPerFrame)
        .Field("priceBenz", &GasolineControl::priceBenz)
        .Field("razbitost", &GasolineControl::razbitost)
        .Field("durability", &GasolineControl::durability)
        .Field("EngineLowSpeed", &GasolineControl::EngineLowSpeed)
        .Field("showShtrafflag", &GasolineControl::showShtrafflag)
        .Field("timerShow2", &GasolineControl::timerShow2)
        .Field("minusShtraf", &GasolineControl::minusShtraf);
}

}  // namespace citydrive
