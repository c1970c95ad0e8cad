#pragma once
// The player car's dashboard: the vehicle controller's speed, engine speed and gear turned into the HUD's needles
// and labels every frame, the seated driver (swapped for a pair of hands in the inside view, and turning with the
// steering) and the windscreen wipers.
//
// The city start seats the driver in use and hands over the HUD's widgets before this component starts; only a
// car that was given no driver seats its own default one.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Label;
class Transform;
class VehicleController;
}  // namespace engine

namespace citydrive {

class DriverAnimator;
class WiperSweep;

class CarMETERS : public engine::Component {
public:
    // Needle angles with nothing on the clock, in degrees about the needle's depth axis.
    static constexpr float SpeedNeedleRest = 141.0f;  // then 2 degrees less per km/h
    static constexpr float RpmNeedleRest = 145.0f;    // then 1 degree less per 40 rpm
    // The number texts end here: faster cars, or engines revving higher, show the last one.
    static constexpr int SpeedTexts = 400;  // "0" .. "399"
    static constexpr int RpmTexts = 9000;   // "0" .. "8999"
    static constexpr int GearTexts = 16;    // "1" .. "16"

    // The car's dashboard; cleared when that car goes.
    static inline engine::Ref<CarMETERS> Instance;

    engine::Ref<engine::VehicleController> rcc;  // found on the car when it starts

    // The HUD's widgets, handed over by the city start.
    engine::Ref<engine::Label> labSpeed, labRPM, labGear;
    engine::Ref<engine::Transform> arrowSpeed, arrowRPM;

    // Read from the controller every frame. KMH is what the speed cameras check.
    float RPM = 0.0f;
    float KMH = 0.0f;
    int32_t direction = 1;  // 1 forward, -1 reverse
    float Gear = 0.0f;      // forward gear index, 0 for first gear
    bool NGear = false;     // the gearbox is changing gear
    float RPMNeedleRotation = 0.0f, KMHNeedleRotation = 0.0f;  // degrees each needle has turned from rest

    // The seated driver: the template of the default one, the model in the seat and its pose.
    std::string borisPref;
    engine::Ref<engine::GameObject> boris;
    engine::Ref<DriverAnimator> animBoris;
    // The hands on the wheel the inside view shows instead of the driver.
    engine::Ref<engine::GameObject> ruki;
    float realDir = 0.5f;  // the steering handed to the driver's pose: 0 full left, 0.5 straight, 1 full right

    // The wipers and the mode the controls set: 0 parked, 1 normal, 2 fast.
    engine::Ref<WiperSweep> _anim;
    int32_t numAnimDwor = 0;

    // The car's light objects, for the shop podium to switch off.
    engine::Ref<engine::GameObject> LightObj;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Seats `driver` (already placed in the seat) as the car's driver, in place of any driver seated before.
    void TakeDriver(engine::GameObject& driver);

    static void Reflect(engine::ClassBuilder<CarMETERS>& c);

private:
    void SeatDefaultDriver();
    void UpdateGearLabel();
    void UpdateDriver(float steering);
    void UpdateWipers();
};

}  // namespace citydrive
