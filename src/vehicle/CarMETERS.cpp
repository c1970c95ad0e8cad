/*
 * Drives a car's dashboard from its vehicle controller. Each frame Update copies the controller's
 * readings into the public fields, then sets the needles, labels, driver and wipers; without a
 * controller it does nothing. Number texts come from a table built once, and a label's text or an
 * object's visibility is set only when it differs, which keeps the frame cheap. A driver given
 * through TakeDriver before Start is kept; otherwise Start tries to seat the default one.
 */
#include "vehicle/CarMETERS.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"
#include "platform/vehicle/VehicleController.h"
#include "ui/HudKit.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/DriverAnimator.h"
#include "vehicle/WiperSweep.h"
#include "world/TemplateRegistry.h"

namespace citydrive {
namespace {

// Every text the dashboard shows, made once, so a frame only picks one.
struct DashboardTexts {
    std::vector<std::string> speed, rpm, gear;

    DashboardTexts() {
        speed.reserve(CarMETERS::SpeedTexts);
        for (int i = 0; i < CarMETERS::SpeedTexts; ++i) speed.push_back(engine::ToInvariant(i));
        rpm.reserve(CarMETERS::RpmTexts);
        for (int i = 0; i < CarMETERS::RpmTexts; ++i) rpm.push_back(engine::ToInvariant(i));
        // Starts at 1, so gear index 0 finds the text "1".
        for (int i = 1; i <= CarMETERS::GearTexts; ++i) gear.push_back(engine::ToInvariant(i));
    }
};

const DashboardTexts& Texts() {
    // Built on first use and kept until the program ends, so the references TextFor hands out stay
    // valid.
    static const DashboardTexts texts;
    return texts;
}

// The entry of `texts` for the whole part of |value|, the last one beyond the end and the first for nonsense.
const std::string& TextFor(const std::vector<std::string>& texts, float value) {
    const float whole = std::trunc(std::fabs(value));
    // A NaN fails every comparison, so this form catches it before the cast to an index, which
    // would be undefined for it. A value of -12.7 has become 12 by now.
    if (!(whole >= 0.0f)) return texts.front();
    if (whole >= float(texts.size() - 1)) return texts.back();
    return texts[std::size_t(whole)];
}

void SetText(engine::Label* label, const std::string& text) {
    if (label && label->text() != text) label->SetText(text);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void CarMETERS::Awake() {
    Instance = this;
    Texts();  // made now rather than in a driving frame
}

void CarMETERS::OnDestroy() {
    // Leaves Instance alone when another dashboard has taken it since.
    if (Instance.get() == this) Instance.reset();
}

void CarMETERS::Start() {
    rcc = GetComponent<engine::VehicleController>();
    if (!rcc) engine::Debug::LogWarning("CarMETERS: " + gameObject().name + " has no vehicle controller to read");
    // The driver handed over by the city start stays; the default is only for a car that was given none.
    if (!boris) SeatDefaultDriver();
}

// Creates the borisPref template as a child of the seat that the CarCustomizator on the same
// object names. If the template or the seat is missing, the car stays without a driver, which the
// frame code accepts.
void CarMETERS::SeatDefaultDriver() {
    if (borisPref.empty()) return;
    const CarCustomizator* record = GetComponent<CarCustomizator>();
    engine::Transform* seat = record ? record->DriverSpawnPotion.get() : nullptr;
    if (!seat) {
        engine::Debug::LogWarning("CarMETERS: " + gameObject().name + " has no driver's seat");
        return;
    }
    const engine::Template* driverTemplate = Templates::Find(borisPref);
    if (!driverTemplate) return;
    if (engine::GameObject* driver = engine::Instantiate(*driverTemplate, seat->position(), seat->rotation(), seat))
        TakeDriver(*driver);
}

void CarMETERS::TakeDriver(engine::GameObject& driver) {
    // The car keeps at most one driver, so the earlier one is destroyed; the comparison keeps a
    // driver handed over twice from being destroyed.
    if (engine::GameObject* before = boris.get(); before && before != &driver) engine::Destroy(before);
    boris = &driver;
    animBoris = driver.GetComponent<DriverAnimator>();
}

void CarMETERS::Update() {
    const engine::VehicleController* car = rcc.get();
    if (!car) return;
    RPM = car->engineRPM;
    KMH = car->speed;
    direction = car->direction;
    Gear = float(car->currentGear);
    NGear = car->changingGear;

    // 4000 rpm turns the needle 100 degrees, and 90 km/h turns the other one 180. Both are taken
    // from the rest angle, so the needle's angle falls as the reading rises.
    RPMNeedleRotation = RPM / 40.0f;
    KMHNeedleRotation = 2.0f * KMH;
    if (engine::Transform* needle = arrowRPM.get()) HudKit::TurnNeedle(*needle, RpmNeedleRest - RPMNeedleRotation);
    if (engine::Transform* needle = arrowSpeed.get())
        HudKit::TurnNeedle(*needle, SpeedNeedleRest - KMHNeedleRotation);
    SetText(labSpeed.get(), TextFor(Texts().speed, KMH));
    SetText(labRPM.get(), TextFor(Texts().rpm, RPM));
    UpdateGearLabel();

    UpdateDriver(car->steerInput);
    UpdateWipers();
}

// A gear change in progress takes precedence over reverse, and reverse over the number. Gear index
// 2 shows "3", and an index beyond the table shows its last text.
void CarMETERS::UpdateGearLabel() {
    engine::Label* label = labGear.get();
    if (!label) return;
    if (NGear) {
        SetText(label, "N");
    } else if (direction < 0) {
        SetText(label, "R");
        label->color = engine::Color::red();
    } else {
        // Gear holds a whole gear index; one out of the gearbox's range shows its nearest end.
        SetText(label, Texts().gear[std::size_t(std::clamp(int(Gear), 0, GearTexts - 1))]);
        label->color = engine::Color::white();
    }
}

void CarMETERS::UpdateDriver(float steering) {
    const bool inside = UserSettings::Camera() == CameraType::Inside;
    // From the driver's eyes the driver's own figure would fill the view: only the hands show.
    SetShown(ruki.get(), inside);
    SetShown(boris.get(), !inside);
    // The pose stands still while the figure is hidden; the call that shows it again also brings
    // the pose up to date.
    if (inside) return;
    // Maps steering from -1..1 to 0..1, with 0.5 for straight ahead.
    realDir = steering * 0.5f + 0.5f;
    if (DriverAnimator* pose = animBoris.get()) pose->direction = realDir;
}

void CarMETERS::UpdateWipers() {
    WiperSweep* wipers = _anim.get();
    if (!wipers) return;
    // Settings 1 and 2 double as the play speed; any other value stops the wipers.
    if (numAnimDwor == 1 || numAnimDwor == 2) {
        const float speed = float(numAnimDwor);
        // Play is called only to start the sweep or change its speed, not on every frame.
        if (!wipers->isPlaying() || wipers->speed() != speed) wipers->Play(speed);
    } else if (wipers->isPlaying()) {
        wipers->Stop();  // parked at rest
    }
}

void CarMETERS::Reflect(engine::ClassBuilder<CarMETERS>& c) {
    using Self = CarMETERS;
    // The driver is exposed as the path of its transform, an empty string when there is none.
    c.Field("RPM", &Self::RPM)
        .Field("KMH", &Self::KMH)
        .Field("direction", &Self::direction)
        .Field("Gear", &Self::Gear)
        .Field("NGear", &Self::NGear)
        .Field("RPMNeedleRotation", &Self::RPMNeedleRotation)
        .Field("KMHNeedleRotation", &Self::KMHNeedleRotation)
        .Field("borisPref", &Self::borisPref)
        .Field("realDir", &Self::realDir)
        .Field("numAnimDwor", &Self::numAnimDwor)
        .Property<std::string>("boris", [](Self& s) { return s.boris ? s.boris->transform().path() : ""; });
}

}  // namespace citydrive
