/*
 * Recalculates the car's top speed and mass when something they depend on changes, not every
 * frame. Start finds the car's components and subscribes to the cargo count and the fuel
 * announcements, and those callbacks all end in CalculateMaxSpeed. WaitForMass supplies the empty
 * mass, which may become known only later. The weak-engine flag and the empty mass are the state
 * these paths share.
 */
#include "vehicle/EngineControll.h"

#include <algorithm>

#include "core/Catalogs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/CarLoad.h"
#include "vehicle/GasolineControl.h"

namespace citydrive {

void EngineControll::Awake() { Instance = this; }

void EngineControll::OnDestroy() {
    // Another car may have taken Instance in its Awake before this one goes, so only the current
    // holder clears it.
    if (Instance.get() == this) Instance.reset();
}

void EngineControll::Start() {
    CCTruck = GetComponent<engine::VehicleController>();
    _ourCarCust = GetComponent<CarCustomizator>();
    _ourGasCtrl = GetComponent<GasolineControl>();
    _cargoCtrl = GetComponent<CarLoad>();
    _rig = GetComponent<engine::Rigidbody>();
    // These two are required, and without them nothing is subscribed. The fuel, cargo and body
    // components are optional and are checked where they are used.
    if (!CCTruck || !_ourCarCust) {
        engine::Debug::LogWarning("EngineControll: " + gameObject().name +
                                  " needs a vehicle controller and a car record; its limits stay as they are");
        return;
    }

    if (CarLoad* load = _cargoCtrl.get()) cargoCount = load->WatchCount([this] { CalculateMaxSpeed(); });
    if (GasolineControl* fuel = _ourGasCtrl.get()) {
        weakened = fuel->LowLvl.Add([this] { FuellLowLvl(); });
        recovered = fuel->Refueled.Add([this] { FuellNormalLvl(); });
        // The engine may have turned weak before this subscription existed, so the current state
        // is read as well as the later announcements.
        _haventFuell = fuel->EngineLowSpeed;
    }
    // Started before the calculation: when the mass is already known, the routine takes it without
    // recalculating and leaves the cargo's share to the call below.
    StartCoroutine(WaitForMass());
    CalculateMaxSpeed();
}

engine::Routine EngineControll::WaitForMass() {
    bool late = false;
    while (true) {
        // Fetched again on each round, since the car may be destroyed during the wait.
        const CarCustomizator* record = _ourCarCust.get();
        if (!record) co_return;  // gone with its car
        if (record->DefaultMass > 0.0f) break;
        late = true;
        co_await engine::WaitForSeconds(MassPollSeconds);
    }
    // Nothing is awaited between the check that ended the loop and this line, so the record is
    // still there.
    _defaultMass = _ourCarCust->DefaultMass;
    if (engine::Rigidbody* body = _rig.get()) body->SetMass(_defaultMass);
    // Cargo may have come on board while the mass was unknown; its share of the mass is due now.
    if (late) CalculateMaxSpeed();
}

// With 3 objects on 12 load points the result is 25. A negative count is taken as 0.
float EngineControll::LoadPercent() const {
    const CarLoad* load = _cargoCtrl.get();
    if (!load) return 0.0f;
    const int points = load->LoadPoints();
    if (points <= 0) return 0.0f;  // nothing to fill, so nothing weighs on the engine
    return float(std::max(load->ObjectsOnBoard(), 0)) / float(points) * 100.0f;
}

void EngineControll::CalculateMaxSpeed() {
    engine::VehicleController* controller = CCTruck.get();
    const CarCustomizator* record = _ourCarCust.get();
    if (!controller || !record) return;
    if (_haventFuell) {
        controller->SetTopSpeed(WeakTopSpeed);
        return;
    }
    const PlayerCarInfo* catalog = PlayerCarCatalog();
    // Without a catalog the defaults built into PlayerCarInfo are used.
    const float speedCoef = catalog ? catalog->OverloadSpeedCoef : PlayerCarInfo{}.OverloadSpeedCoef;
    const float massCoef = catalog ? catalog->OverloadMassCoef : PlayerCarInfo{}.OverloadMassCoef;
    const float load = LoadPercent();
    // For example, with a power of 120, a speed coefficient of 0.5 and a load of 50, the top speed
    // is 120 - 25 = 95.
    controller->SetTopSpeed(record->EnginePower - speedCoef * load);
    engine::Rigidbody* body = _rig.get();
    // Worked out from the empty mass and not the current one, so repeated calls do not add up.
    // With an empty mass of 2000, a coefficient of 0.4 and a load of 50, the body weighs 2000 x
    // 1.2 = 2400. While the empty mass is unknown, the product would be 0.
    if (body && _defaultMass > 0.0f) body->SetMass(_defaultMass * (1.0f + massCoef * 0.01f * load));
}

void EngineControll::FuellLowLvl() {
    _haventFuell = true;
    CalculateMaxSpeed();
}

// Cargo loaded or dropped while the engine was weak did not change the mass, so this recalculation
// brings it up to date.
void EngineControll::FuellNormalLvl() {
    _haventFuell = false;
    CalculateMaxSpeed();
}

void EngineControll::Reflect(engine::ClassBuilder<EngineControll>& c) {
    using Self = EngineControll;
    // These names are looked up as text, so renaming one breaks callers that use it by name.
    c.Method("CalculateMaxSpeed", &Self::CalculateMaxSpeed)
        .Method("FuellLowLvl", &Self::FuellLowLvl)
        .Method("FuellNormalLvl", &Self::FuellNormalLvl)
        .Field("_haventFuell", &Self::_haventFuell)
        .Field("_defaultMass", &Self::_defaultMass)
        // What the limits came to: the controller's top speed and the body's mass.
        .Property<float>("topSpeed", [](Self& s) { return s.CCTruck ? s.CCTruck->maxspeed : 0.0f; })
        .Property<float>("mass", [](Self& s) { return s._rig ? s._rig->mass() : 0.0f; });
}

}  // namespace citydrive
