/*
 * Equips a player car for jobs and builds the screen widgets that a BusController drives. The car
 * gets its point triggers, a route line and a direction arrow; the HUD gets captions, a fines
 * banner, a hold mark, refill buttons and their windows. The two builders may run in either order:
 * whichever comes second finds the other's result and stores the line and arrow in the controller.
 * Most widgets start inactive and are kept in controller fields, so showing one later means
 * switching on an existing object. Buttons name their handlers as text.
 */
#include "jobs/JobRig.h"

#include <memory>
#include <string>

#include "jobs/BusAI.h"
#include "jobs/BusController.h"
#include "jobs/CarPath.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/physics/Rigidbody.h"  // VehicleController.h needs the complete body type
#include "platform/vehicle/VehicleController.h"
#include "ui/HudKit.h"

namespace citydrive {

using namespace engine;

namespace {

using namespace HudKit;

constexpr float ArrowClearance = 1.2f;  // metres above the car's body
constexpr float DefaultArrowHeight = 3.5f;

// ---- the car ----

GameObject* MakeArrowPart(Transform& arrow, const char* name, const MaterialPtr& material, const Vector3& size,
                          const Vector3& at, float yaw) {
    GameObject* part = NewChild(arrow, name);
    part->transform().SetLocalPosition(at);
    part->transform().SetLocalEulerAngles({0, yaw, 0});
    part->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box(size));
    auto* renderer = part->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->castShadows = false;
    return part;
}

// Local height for the arrow: the top of the body's drawn bounds relative to the car's origin,
// plus the clearance. With the car at y 10 and its body top at 11.5, the result is 1.5 + 1.2 =
// 2.7. The bounds are in world space and read once, so the body must already be in place on an
// upright, unscaled car. Without a "Body" descendant that itself carries a renderer, the default
// of 3.5 applies.
float ArrowHeight(const GameObject& car) {
    const Transform* body = car.transform().FindDescendant("Body");
    const Renderer* drawn = body ? body->gameObject().GetComponent<Renderer>() : nullptr;
    if (!drawn) return DefaultArrowHeight;
    return drawn->bounds().max().y - car.transform().position().y + ArrowClearance;
}

// A flat chevron pointing along its forward (z).
Transform& MakeArrow(GameObject& car) {
    GameObject* arrow = NewChild(car.transform(), std::string(JobArrowName));
    arrow->transform().SetLocalPosition({0, ArrowHeight(car), 0});
    // One material serves all three arrow parts, so a colour change on it recolours the whole
    // arrow.
    auto material = std::make_shared<Material>("JobArrow", ShaderKind::Emissive);
    material->color = {1.0f, 0.82f, 0.1f, 1.0f};
    material->emissionColor = {0.9f, 0.7f, 0.05f, 1.0f};
    // The shaft is 1.3 long and centred at z -0.35, so it runs from -1.0 to 0.3. The head pieces
    // turn 40 degrees in opposite directions, which brings their front ends together near z 0.7,
    // ahead of the shaft, and spreads their rear ends to form the point.
    MakeArrowPart(arrow->transform(), "Shaft", material, {0.35f, 0.15f, 1.3f}, {0, 0, -0.35f}, 0);
    MakeArrowPart(arrow->transform(), "HeadLeft", material, {0.3f, 0.15f, 0.9f}, {-0.25f, 0, 0.35f}, 40);
    MakeArrowPart(arrow->transform(), "HeadRight", material, {0.3f, 0.15f, 0.9f}, {0.25f, 0, 0.35f}, -40);
    arrow->SetActive(false);  // a job shows it with its destination
    return arrow->transform();
}

// ---- the HUD ----

// A label that fills its parent widget.
Label* FillLabel(Transform& parent, const std::string& name, int fontSize, int depth) {
    // The empty place is only a placeholder, since FillParent then sets the layout from the
    // parent.
    auto* label = AddLabel(parent, name, {}, fontSize, depth);
    FillParent(*label);
    return label;
}

const Color PanelColour{0.09f, 0.12f, 0.17f, 0.94f};
const Color WatchColour{0.18f, 0.62f, 0.26f, 1.0f};
const Color CloseColour{0.42f, 0.45f, 0.5f, 1.0f};
// Base of the window layers: panel 40, text 41, buttons 42, captions 43. The other widgets built
// here use depths 5 to 31, so the whole window range must stay above those.
constexpr int WindowDepth = 40;

struct Window {
    GameObject* root;
    Label* text;
};

Window MakeWindow(Transform& hud, const std::string& name) {
    auto* panel = AddWidget<Sprite>(hud, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {600, 300}}, WindowDepth);
    panel->spriteName = "ui_window";
    panel->color = PanelColour;
    // The text covers 30 to 180 units below the panel's top. The buttons added later cover 194 to
    // 270 of the 300, so a taller text or button soon uses up the 14 units between them.
    Label* text = AddLabel(panel->transform(), "Text", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {540, 150}}, 30,
                           WindowDepth + 1);
    panel->gameObject().SetActive(false);
    return {&panel->gameObject(), text};
}

// An offer: its text, a watch button and a close button.
Window MakeOffer(Transform& hud, const std::string& name, BusController& controller, const char* watchMethod,
                 engine::Ref<Label>& text, engine::Ref<Label>& watchLabel) {
    Window w = MakeWindow(hud, name);
    // The labels go straight into the controller's fields through these references, while the
    // window object is returned for the caller to store.
    text = w.text;
    Transform& panel = w.root->transform();
    Button* watch = AddButton(panel, "Watch", {{0.5f, 0}, {0.5f, 0}, {-130, 30}, {220, 76}}, WatchColour, controller,
                              watchMethod, WindowDepth + 2);
    // This caption gets no text here; the controller receives the label and can fill it in. The
    // close caption is fixed, so it is localized on the spot.
    watchLabel = FillLabel(watch->transform(), "Caption", 28, WindowDepth + 3);
    Button* close = AddButton(panel, "Close", {{0.5f, 0}, {0.5f, 0}, {130, 30}, {220, 76}}, CloseColour, controller,
                              "ParamPlusClose_Click", WindowDepth + 2);
    Localize(*FillLabel(close->transform(), "Caption", 28, WindowDepth + 3), "Close");
    return w;
}

// A granted reward: its text and an OK button.
Window MakeGranted(Transform& hud, const std::string& name, BusController& controller, engine::Ref<Label>& text) {
    Window w = MakeWindow(hud, name);
    text = w.text;
    // All granted windows share this one handler, just as all offers share one close handler, so
    // neither handler learns from its name which window was pressed.
    Button* ok = AddButton(w.root->transform(), "OK", {{0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 76}}, WatchColour,
                           controller, "GiveFullParamOK_Click", WindowDepth + 2);
    Localize(*FillLabel(ok->transform(), "Caption", 28, WindowDepth + 3), "OK");
    return w;
}

// A refill button on the right edge; rows count down from the top one.
GameObject* MakeRefillButton(Transform& hud, const std::string& name, int row, const Color& colour, const char* key,
                             BusController& controller, const char* method) {
    // Rows 0 to 3 land at 165, 55, -55 and -165, centred on the screen's middle. A step of 110
    // with buttons 90 high leaves 20 between them; a fifth row would break the symmetry.
    const Place place{{1, 0.5f}, {1, 0.5f}, {-24, 165.0f - 110.0f * float(row)}, {190, 90}};
    Button* button = AddButton(hud, name, place, colour, controller, method, 10);
    auto* plus = AddLabel(button->transform(), "Plus", {{0, 0.5f}, {0, 0.5f}, {12, 0}, {40, 60}}, 40, 11);
    plus->SetText("+");
    Label* caption = AddLabel(button->transform(), "Caption", {{1, 0.5f}, {1, 0.5f}, {-10, 0}, {130, 60}}, 24, 11,
                              TextAnchor::MiddleRight);
    Localize(*caption, key);
    button->gameObject().SetActive(false);  // the fuel, damage and needs components show them
    return &button->gameObject();
}

}  // namespace

// Failed checks only log a warning and the setup carries on. Nothing looks for components from an
// earlier call, so call this once per car.
void AttachJobsToPlayerCar(GameObject& car) {
    if (!car.CompareTag("Player")) Debug::LogWarning("AttachJobsToPlayerCar: " + car.name + " is not tagged Player");
    if (!car.GetComponent<VehicleController>())
        Debug::LogWarning("AttachJobsToPlayerCar: " + car.name + " has no vehicle controller; its points never hold");
    car.AddComponent<BusAI>();

    auto* line = car.AddComponent<LineRenderer>();
    auto material = std::make_shared<Material>("RouteLine", ShaderKind::Unlit);
    material->color = {0.1f, 0.85f, 1.0f, 1.0f};
    line->SetSharedMaterial(material);
    line->startWidth = line->endWidth = 1.4f;
    line->castShadows = line->receiveShadows = false;
    line->SetPositionCount(0);
    line->SetEnabled(false);  // a job enables it with its destination
    auto* path = car.AddComponent<CarPath>();
    path->line = line;

    Transform& arrow = MakeArrow(car);
    // With no controller alive yet this is skipped, and BuildJobHud picks up the line and arrow
    // when it runs.
    if (BusController* hud = BusController::Instance.get()) {
        hud->carPathControl = path;
        hud->arrow = &arrow;
    }
}

GameObject* BuildJobHud(Transform& hudRoot) {
    GameObject* root = NewChild(hudRoot, std::string(JobHudName));
    auto* area = root->AddComponent<Widget>();  // lays the HUD out over the whole screen, takes no presses
    FillParent(*area);
    area->color = {0, 0, 0, 0};
    area->raycastTarget = false;
    // The controller must exist before the buttons below, which take it as the target of their
    // presses.
    auto* hud = root->AddComponent<BusController>();
    Transform& t = root->transform();

    // Route number and the job captions, top left.
    hud->labMarsrut = AddLabel(t, "RouteLabel", {{0, 1}, {0, 1}, {24, -20}, {360, 44}}, 32, 5, TextAnchor::MiddleLeft);
    hud->labPerevez = AddLabel(t, "TransportedLabel", {{0, 1}, {0, 1}, {24, -66}, {360, 32}}, 22, 5,
                               TextAnchor::MiddleLeft);
    hud->labZarab = AddLabel(t, "EarnedLabel", {{0, 1}, {0, 1}, {24, -100}, {360, 32}}, 22, 5, TextAnchor::MiddleLeft);

    // Fines banner, top centre; its tint fades in and out, so it starts clear.
    auto* banner = AddWidget<Sprite>(t, "ShtrafBanner", {{0.5f, 1}, {0.5f, 1}, {0, -16}, {560, 116}}, 30);
    banner->spriteName = "ui_fine_banner";
    banner->color = {0.78f, 0.08f, 0.08f, 0.0f};
    banner->raycastTarget = false;
    hud->sprShtrafi = &banner->gameObject();
    hud->uisprShtrafi = banner;
    // Both fine labels are children of the banner, so they appear and vanish with its object.
    hud->labTypeShtraf = AddLabel(banner->transform(), "FineName", {{0.5f, 1}, {0.5f, 1}, {0, -8}, {540, 48}}, 30, 31);
    hud->labShtrafValue = AddLabel(banner->transform(), "FineValue", {{0.5f, 0}, {0.5f, 0}, {0, 8}, {540, 52}}, 40, 31);
    banner->gameObject().SetActive(false);

    // Hold mark, above the centre where the car sits.
    auto* mark = AddWidget<Sprite>(t, "HoldMark", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {150, 150}}, 20);
    mark->spriteName = "ui_circle";
    mark->color = {0, 0, 0, 0.45f};
    mark->raycastTarget = false;
    // The fill is 130 across inside a mark of 150, leaving a dark rim 10 wide. It starts at zero
    // and sweeps clockwise as its amount grows. Being a child of the mark, it is hidden along with
    // it.
    auto* fill = AddWidget<Sprite>(mark->transform(), "HoldFill", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130}}, 21);
    fill->spriteName = "ui_circle";
    fill->color = {1.0f, 0.8f, 0.1f, 1.0f};
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = 2;  // from the top
    fill->fillClockwise = true;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    hud->progressCircle = &mark->gameObject();
    hud->progressFill = fill;
    mark->gameObject().SetActive(false);

    // Refill buttons on the right edge, each opening its offer.
    hud->butGasolinePlus = MakeRefillButton(t, "ButGasolinePlus", 0, {0.85f, 0.45f, 0.1f, 1}, "Stat_Fuel", *hud,
                                            "ButGasPlus_Click");
    hud->butRemontPlus = MakeRefillButton(t, "ButRemontPlus", 1, {0.3f, 0.45f, 0.75f, 1}, "Stat_Condition", *hud,
                                          "ButRemontPlus_Click");
    hud->butSleepPlus = MakeRefillButton(t, "ButSleepPlus", 2, {0.45f, 0.3f, 0.7f, 1}, "Meter_Sleep", *hud,
                                         "ButSleepPlus_Click");
    hud->butHungryPlus = MakeRefillButton(t, "ButHungryPlus", 3, {0.2f, 0.6f, 0.3f, 1}, "Meter_Food", *hud,
                                          "ButHungryPlus_Click");

    // Each offer label pairs with the next number in the granted windows below: labText1 with 2,
    // 11 with 12, 5 with 6, 3 with 4. Swapping a pair would put text in the wrong window.
    hud->sprGasolinePlus =
        MakeOffer(t, "GasolinePlus", *hud, "GasolinePlusWatchVideo_Click", hud->labText1, hud->labWatch).root;
    hud->sprRemontPlus =
        MakeOffer(t, "RemontPlus", *hud, "RemontPlusWatchVideo_Click", hud->labText11, hud->labWatch1).root;
    hud->sprSleepPlus =
        MakeOffer(t, "SleepPlus", *hud, "SleepPlusWatchVideo_Click", hud->labText5, hud->labWatch2).root;
    hud->sprHungryPlus =
        MakeOffer(t, "HungryPlus", *hud, "HungryPlusWatchVideo_Click", hud->labText3, hud->labWatch3).root;

    hud->sprGiveFullBak = MakeGranted(t, "GiveFullBak", *hud, hud->labText2).root;
    hud->sprFullRemont = MakeGranted(t, "FullRemont", *hud, hud->labText12).root;
    hud->sprFullSleep = MakeGranted(t, "FullSleep", *hud, hud->labText6).root;
    hud->sprFullHungry = MakeGranted(t, "FullHungry", *hud, hud->labText4).root;

    // A car built before the HUD hands over its line and arrow now.
    if (CarPath* path = FindObjectOfType<CarPath>(true)) {
        hud->carPathControl = path;
        // The arrow is looked up by name under the object carrying the CarPath, so JobArrowName
        // must match what MakeArrow used. If it is not found, the controller's arrow field is left
        // as it was.
        if (Transform* arrow = path->transform().Find(JobArrowName)) hud->arrow = arrow;
    }
    return root;
}

}  // namespace citydrive
