#pragma once
// The player car's engine limits: its top speed and body mass follow the engine power, the cargo on board and
// the fuel state. A loaded truck is heavier and slower; with the tank at its floor or the body wrecked the car
// crawls at WeakTopSpeed.
//
//   top speed = EnginePower - OverloadSpeedCoef x load,  mass = empty mass x (1 + OverloadMassCoef x 0.01 x load),
//   load = objects on board / load points x 100 (0 for a car without load points).
//
// The weak engine keeps whatever mass the car had. The empty mass is the car record's DefaultMass once that is
// known (above 0); until then the body's mass is left alone.
#include "core/Events.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Rigidbody;
class VehicleController;
}  // namespace engine

namespace citydrive {

class CarCustomizator;
class CarLoad;
class GasolineControl;

class EngineControll : public engine::Component {
public:
    static constexpr float WeakTopSpeed = 15.0f;  // km/h
    static constexpr float MassPollSeconds = 0.1f;

    // The car's engine; cleared when that car goes.
    static inline engine::Ref<EngineControll> Instance;

    // Found on the car when it starts.
    engine::Ref<engine::VehicleController> CCTruck;
    engine::Ref<CarCustomizator> _ourCarCust;
    engine::Ref<GasolineControl> _ourGasCtrl;
    engine::Ref<CarLoad> _cargoCtrl;
    engine::Ref<engine::Rigidbody> _rig;

    bool _haventFuell = false;  // the engine is weak
    float _defaultMass = 0.0f;  // the empty mass, 0 until known

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Sets the top speed (and, unless weak, the mass) from the engine, the load and the fuel state.
    void CalculateMaxSpeed();
    // The fuel component's announcements: the engine turned weak, or recovered.
    void FuellLowLvl();
    void FuellNormalLvl();

    static void Reflect(engine::ClassBuilder<EngineControll>& c);

private:
    // Takes the empty mass from the car record as soon as it is above 0, polling until then.
    engine::Routine WaitForMass();
    // Cargo objects on board as a share of a full bed, in percent.
    float LoadPercent() const;

    Subscription cargoCount, weakened, recovered;
};

}  // namespace citydrive
