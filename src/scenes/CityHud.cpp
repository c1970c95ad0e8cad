#include "scenes/CityHud.h"

#include <string>

#include "city/StartGenerate.h"
#include "driver/NeedsRig.h"
#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "jobs/BusController.h"
#include "jobs/CargoRig.h"
#include "jobs/JobRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "ui/CameraViewport.h"
#include "ui/HudKit.h"
#include "vehicle/MobileController.h"
#include "vehicle/RadarCamControl.h"

namespace citydrive {

using namespace engine;

namespace {

const Color PanelColor{0.06f, 0.08f, 0.11f, 0.72f};
const Color GaugeFace{0.10f, 0.12f, 0.16f, 0.85f};
const Color NeedleColor{1.0f, 0.42f, 0.18f, 1.0f};

// Standstill angles of the needles, as the dashboard sets them with nothing on the clock.
constexpr float SpeedNeedleRest = 141.0f;
constexpr float RpmNeedleRest = 145.0f;

using namespace HudKit;

// A plain rectangle that pointers pass through, so the HUD never swallows a touch meant for the controls.
Widget* Panel(const std::string& name, GameObject* parent, const Place& place, Color color = PanelColor) {
    Widget* panel = AddWidget<Widget>(parent->transform(), name, place);
    panel->color = color;
    panel->raycastTarget = false;
    return panel;
}

// A label filling its parent's rectangle.
Label* Text(const std::string& name, GameObject* parent, const std::string& text, int fontSize, TextAnchor alignment,
            Color color = Color::white()) {
    Label* label = AddLabel(parent->transform(), name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}}, fontSize, 0, alignment,
                            color);
    FillParent(*label);
    label->SetText(text);
    return label;
}

Sprite* Needle(const std::string& name, GameObject* gauge, float restAngle) {
    Sprite* needle = AddWidget<Sprite>(gauge->transform(), name, {{0.5f, 0.5f}, {0.5f, 0.0f}, {}, {5.0f, 52.0f}});
    needle->color = NeedleColor;
    needle->raycastTarget = false;
    // The dashboard turns the transform about its depth axis; the sprite draws the same angle.
    needle->transform().SetLocalEulerAngles({0.0f, 0.0f, restAngle});
    needle->rotation = restAngle;
    return needle;
}

struct Dial {
    Label* reading;
    Transform* needle;
};

// A round gauge: its unit along the bottom, the reading and the needle. The reading sits above the hub, clear of
// the needle at rest.
Dial Gauge(const std::string& name, GameObject* dashboard, float x, const std::string& unit,
           const std::string& readingName, int readingSize, const std::string& needleName, float restAngle) {
    Widget* face = Panel(name, dashboard, {{0.0f, 0.5f}, {0.5f, 0.5f}, {x, 0.0f}, {128.0f, 128.0f}}, GaugeFace);
    GameObject* faceObject = &face->gameObject();
    GameObject* unitRow = &Panel(name + "Unit", faceObject, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 6.0f}, {120.0f, 22.0f}},
                                 Color::clear())
                               ->gameObject();
    Text("Caption", unitRow, unit, 16, TextAnchor::MiddleCenter, {0.7f, 0.74f, 0.8f, 1.0f});
    Label* reading = Text(readingName, faceObject, "0", readingSize, TextAnchor::MiddleCenter);
    reading->anchorMin = {0.0f, 0.55f};
    reading->sizeDelta = {0.0f, -12.0f};
    return {reading, &Needle(needleName, faceObject, restAngle)->transform()};
}

void BuildTopBar(GameObject* canvas, CityHud& hud) {
    // Money, top right.
    GameObject* moneyPanel =
        &Panel("MoneyPanel", canvas, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -16.0f}, {236.0f, 54.0f}})->gameObject();
    const Color moneyColor{0.55f, 0.95f, 0.45f, 1.0f};
    Text("MoneySign", moneyPanel, "$", 30, TextAnchor::MiddleLeft, moneyColor)->sizeDelta = {-24.0f, 0.0f};
    Label* money = Text("MoneyLabel", moneyPanel, "", 30, TextAnchor::MiddleRight, moneyColor);
    money->sizeDelta = {-28.0f, 0.0f};
    hud.money = money;

    // Karma, top centre: the caption is a localisation key, translated when the label starts.
    GameObject* karmaPanel =
        &Panel("KarmaPanel", canvas, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {380.0f, 62.0f}})->gameObject();
    GameObject* captionRow = &Panel("KarmaCaption", karmaPanel,
                                    {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -4.0f}, {360.0f, 26.0f}}, Color::clear())
                                  ->gameObject();
    Localize(*Text("Caption", captionRow, "", 20, TextAnchor::MiddleCenter), "Meter_Karma");
    ProgressBar* karma = AddWidget<ProgressBar>(karmaPanel->transform(), "KarmaBar",
                                                {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {348.0f, 16.0f}});
    karma->color = {0.36f, 0.72f, 1.0f, 1.0f};
    karma->SetValueWithoutNotify(0.5f);
    hud.karma = karma;
}

// The driver's meters, top left under the route captions: a caption and a bar each.
void BuildNeedsBars(GameObject* canvas, CityHud& hud) {
    GameObject* panel =
        &Panel("NeedsPanel", canvas, {{0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -140.0f}, {300.0f, 74.0f}})->gameObject();
    struct Row {
        const char* name;
        const char* key;
        Color colour;
        Ref<ProgressBar>& bar;
    };
    const Row rows[] = {{"Food", "Meter_Food", {0.95f, 0.62f, 0.18f, 1.0f}, hud.hunger},
                        {"Sleep", "Meter_Sleep", {0.62f, 0.48f, 0.95f, 1.0f}, hud.sleep}};
    float y = -8.0f;
    for (const Row& row : rows) {
        GameObject* line = &Panel(std::string(row.name) + "Row", panel,
                                  {{0.0f, 1.0f}, {0.0f, 1.0f}, {10.0f, y}, {280.0f, 26.0f}}, Color::clear())
                                ->gameObject();
        GameObject* captionBox = &Panel("CaptionBox", line, {{0.0f, 0.5f}, {0.0f, 0.5f}, {}, {86.0f, 26.0f}},
                                        Color::clear())
                                      ->gameObject();
        Localize(*Text("Caption", captionBox, "", 18, TextAnchor::MiddleLeft), row.key);
        ProgressBar* bar = AddWidget<ProgressBar>(line->transform(), std::string(row.name) + "Bar",
                                                  {{1.0f, 0.5f}, {1.0f, 0.5f}, {}, {190.0f, 14.0f}});
        bar->color = row.colour;
        bar->SetValueWithoutNotify(1.0f);  // a fresh driver is fed and rested
        row.bar = bar;
        y -= 32.0f;
    }
}

void BuildCameraButton(GameObject* canvas, StartGenerate& rig, CityHud& hud) {
    Button* button = AddWidget<Button>(canvas->transform(), "CameraButton",
                                       {{1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -82.0f}, {84.0f, 84.0f}});
    button->normalColor = {0.16f, 0.42f, 0.78f, 0.9f};
    button->pressedColor = {0.10f, 0.28f, 0.56f, 0.9f};
    button->color = button->normalColor;
    // A camera drawn from two shapes: the body and its lens.
    GameObject* face = &button->gameObject();
    Sprite* body =
        AddWidget<Sprite>(face->transform(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -2.0f}, {44.0f, 28.0f}});
    body->color = Color::white();
    body->raycastTarget = false;
    Sprite* viewfinder =
        AddWidget<Sprite>(face->transform(), "Viewfinder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-8.0f, 15.0f}, {14.0f, 6.0f}});
    viewfinder->color = Color::white();
    viewfinder->raycastTarget = false;
    Sprite* lens = AddWidget<Sprite>(body->transform(), "Lens", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {16.0f, 16.0f}});
    lens->color = button->normalColor;
    lens->raycastTarget = false;
    button->onClick.AddBinding(&rig, "ChangeCamera", Value(false));
    hud.cameraButton = button;
}

// A square driving button in the row above the dashboard, bound to the input hub; its icon is drawn from sprites
// the hub colours as the car's lamps change.
Button* DrivingButton(GameObject* canvas, const std::string& name, float x, MobileController& hub,
                      const char* method) {
    return AddButton(canvas->transform(), name, {{1.0f, 0.0f}, {1.0f, 0.0f}, {x, 176.0f}, {72.0f, 72.0f}},
                     {0.14f, 0.17f, 0.22f, 0.9f}, hub, method, 0);
}

Sprite* IconPart(Button* button, const char* name, const Vector2& at, const Vector2& size, float rotation = 0.0f) {
    Sprite* part = AddWidget<Sprite>(button->transform(), name, {{0.5f, 0.5f}, {0.5f, 0.5f}, at, size});
    part->color = MobileController::IconOff;
    part->raycastTarget = false;
    part->rotation = rotation;
    return part;
}

// An arrow of a diamond head and a shaft, pointing left (-1) or right (+1).
void Arrow(Button* button, float side) {
    IconPart(button, "Head", {side * 9.0f, 0.0f}, {24.0f, 24.0f}, 45.0f);
    IconPart(button, "Shaft", {side * -6.0f, 0.0f}, {22.0f, 10.0f});
}

// Above the dashboard, from the left: the left indicator, the low beams, the right indicator.
void BuildLightButtons(GameObject* canvas) {
    auto* hub = canvas->AddComponent<MobileController>();
    Button* right = DrivingButton(canvas, "butIndicatorRight", -16.0f, *hub, "ButIndicatorRight_Click");
    Arrow(right, 1.0f);
    Button* lights = DrivingButton(canvas, "butHeadLight", -98.0f, *hub, "ButHeadLight_Click");
    // A lamp and the beams it throws down the road.
    IconPart(lights, "Lamp", {10.0f, 0.0f}, {16.0f, 28.0f});
    for (float y : {-9.0f, 0.0f, 9.0f}) IconPart(lights, "Beam", {-10.0f, y - 2.0f}, {18.0f, 4.0f}, -15.0f);
    Button* left = DrivingButton(canvas, "butIndicatorLeft", -180.0f, *hub, "ButIndicatorLeft_Click");
    Arrow(left, -1.0f);
    hub->butHeadLight = &lights->gameObject();
    hub->butIndicatorLeft = &left->gameObject();
    hub->butIndicatorRight = &right->gameObject();
}

// The radar, top left under the driver's meters: a frame around an empty view that the radar camera draws into,
// above the car and turned with it.
void BuildRadar(GameObject* canvas, StartGenerate& rig, CityHud& hud) {
    constexpr float Side = 220.0f, Rim = 5.0f;
    GameObject* radar = &Panel("Radar", canvas, {{0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -226.0f}, {Side, Side}},
                               Color::clear())
                             ->gameObject();
    // Four strips, not a filled panel: the HUD draws over the world, so the view inside must stay uncovered.
    struct Strip {
        const char* name;
        Vector2 anchor, pivot, size;
    };
    const Strip strips[] = {{"RimTop", {0.5f, 1.0f}, {0.5f, 1.0f}, {Side, Rim}},
                            {"RimBottom", {0.5f, 0.0f}, {0.5f, 0.0f}, {Side, Rim}},
                            {"RimLeft", {0.0f, 0.5f}, {0.0f, 0.5f}, {Rim, Side}},
                            {"RimRight", {1.0f, 0.5f}, {1.0f, 0.5f}, {Rim, Side}}};
    for (const Strip& s : strips) Panel(s.name, radar, {s.anchor, s.pivot, {}, s.size}, GaugeFace);
    Widget* view = Panel("RadarView", radar, {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {Side - 2 * Rim, Side - 2 * Rim}},
                         Color::clear());
    hud.radarView = view;

    GameObject* cameraObject = GameObject::Create("RadarCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->depth = 1.0f;  // after the main camera, over its picture
    camera->fieldOfView = 90.0f;
    camera->farClipPlane = 150.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.30f, 0.34f, 0.30f, 1.0f};
    cameraObject->AddComponent<RadarCamControl>();
    auto* viewport = cameraObject->AddComponent<CameraViewport>();
    viewport->camera = camera;
    viewport->area = view;
    rig.radarCam = cameraObject;
}

void BuildDashboard(GameObject* canvas, StartGenerate& rig) {
    GameObject* dashboard =
        &Panel("Dashboard", canvas, {{1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, 16.0f}, {420.0f, 148.0f}})->gameObject();

    const Dial speed = Gauge("Speedometer", dashboard, 76.0f, "km/h", "labSpeed", 30, "arrowSpeed", SpeedNeedleRest);
    rig.labSpeed = speed.reading;
    rig.arrowSpeed = speed.needle;
    const Dial rpm = Gauge("Tachometer", dashboard, 212.0f, "rpm", "labRPM", 26, "arrowRPM", RpmNeedleRest);
    rig.labRPM = rpm.reading;
    rig.arrowRPM = rpm.needle;

    GameObject* gearBox =
        &Panel("Gear", dashboard, {{0.0f, 0.5f}, {0.5f, 0.5f}, {306.0f, 22.0f}, {52.0f, 60.0f}}, GaugeFace)
             ->gameObject();
    rig.labGear = Text("labGear", gearBox, "N", 36, TextAnchor::MiddleCenter);

    // Fuel: the needle sweeps a short scale; the lamp beside it changes colour as the tank runs low.
    GameObject* fuel =
        &Panel("Fuel", dashboard, {{0.0f, 0.5f}, {0.5f, 0.5f}, {376.0f, 0.0f}, {70.0f, 128.0f}}, GaugeFace)
             ->gameObject();
    Sprite* lamp = AddWidget<Sprite>(fuel->transform(), "sprite_gasoline",
                                     {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {30.0f, 30.0f}});
    lamp->color = Color::white();
    lamp->raycastTarget = false;
    rig.sprite_gasoline = lamp;
    Sprite* fuelNeedle =
        AddWidget<Sprite>(fuel->transform(), "benzArrow", {{0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {4.0f, 30.0f}});
    fuelNeedle->color = NeedleColor;
    fuelNeedle->raycastTarget = false;
    rig.benzArrow = &fuelNeedle->transform();

    // Damage alarm, shown only once the car is wrecked.
    Sprite* alarm = AddWidget<Sprite>(dashboard->transform(), "alarmIcon",
                                      {{0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 8.0f}, {40.0f, 40.0f}});
    alarm->color = {0.92f, 0.16f, 0.12f, 1.0f};
    alarm->raycastTarget = false;
    alarm->gameObject().SetActive(false);
    rig.alarmIcon = &alarm->gameObject();
}

void BuildPopups(GameObject* canvas, StartGenerate& rig) {
    // The charge pop-up under the karma bar, shown while a charge fades in and out.
    Sprite* charge = AddWidget<Sprite>(canvas->transform(), "sprShtrafi",
                                       {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -96.0f}, {380.0f, 86.0f}});
    charge->color = {0.72f, 0.12f, 0.10f, 0.9f};
    charge->raycastTarget = false;
    rig.sprShtrafi = &charge->gameObject();
    rig.uisprShtrafi = charge;
    Label* kind = Text("labTypeShtraf", &charge->gameObject(), "", 24, TextAnchor::UpperCenter);
    kind->sizeDelta = {-16.0f, -12.0f};
    rig.labTypeShtraf = kind;
    Label* amount = Text("labShtrafValue", &charge->gameObject(), "", 30, TextAnchor::LowerCenter);
    amount->sizeDelta = {-16.0f, -12.0f};
    rig.labShtrafValue = amount;
    charge->gameObject().SetActive(false);
}

}  // namespace

CityHud BuildCityHud(StartGenerate& rig) {
    CityHud hud;
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceWidth = 1280.0f;
    canvas->referenceHeight = 720.0f;
    // Landscape phones differ mostly in width, so the HUD keeps its size by the height.
    canvas->matchWidthOrHeight = 1.0f;
    hud.canvas = canvasObject;

    BuildTopBar(canvasObject, hud);
    BuildNeedsBars(canvasObject, hud);
    BuildCameraButton(canvasObject, rig, hud);
    BuildRadar(canvasObject, rig, hud);
    BuildDashboard(canvasObject, rig);
    BuildLightButtons(canvasObject);
    BuildPopups(canvasObject, rig);
    // The job HUD: route captions, the fines banner, the refill offers and the hold mark the car's job points fill;
    // then the cargo offer and settlement windows.
    if (GameObject* jobs = BuildJobHud(canvasObject->transform())) {
        if (BusController* controller = jobs->GetComponent<BusController>()) {
            rig.spriteCircle = controller->progressCircle;
            rig.spriteFillAmontCircle = controller->progressFill;
            hud.jobHud = controller;
        }
    }
    if (GameObject* cargo = BuildCargoHud(canvasObject->transform()))
        if (Transform* barrier = cargo->transform().Find(CargoBarrierName)) hud.barrier = &barrier->gameObject();
    return hud;
}

void HandNeedsHud(const CityHud& hud, Rider_Parameters& meters, Rider_Parameters_Events& effects) {
    meters.HungryBar = hud.hunger;
    meters.SleepBar = hud.sleep;
    meters.UIBarrier = hud.barrier;
    if (GameObject* canvas = hud.canvas.get()) BuildNeedsHud(canvas->transform(), meters, effects);
    if (const BusController* jobs = hud.jobHud.get()) {
        effects.butSleepPlus = jobs->butSleepPlus;
        effects.sprSleepPlus = jobs->sprSleepPlus;
        effects.butHungryPlus = jobs->butHungryPlus;
        effects.sprHungryPlus = jobs->sprHungryPlus;
    }
}

}  // namespace citydrive
