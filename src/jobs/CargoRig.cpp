/*
 * Puts the scene side of the cargo contracts together: the load bed on the player's car, the offer
 * and settlement windows in the HUD, and the markers, texts and ground plates at the stations. The
 * HUD and city builders both get their controller from CargoControllerInScene and write the
 * objects they make into its fields, so either may run first. The bed is a separate component on
 * the car and does not touch the controller. The city builder looks its zones up by name, so they
 * must already be in the scene, and it refills the Station list, so it has to run before the
 * controller starts.
 */
#include "jobs/CargoRig.h"

#include <cmath>
#include <memory>
#include <string>

#include "jobs/CargoController.h"
#include "jobs/CargoLoadController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "ui/HudKit.h"
#include "world/CityData.h"
#include "world/TemplateKit.h"

namespace citydrive {

using namespace engine;

namespace {

// Turns a world text about the vertical so it reads from the main camera.
class FaceMainCamera : public Component {
public:
    void LateUpdate() override {
        const Camera* camera = Camera::main();
        if (!camera) return;
        Vector3 look = transform().position() - camera->transform().position();
        look.y = 0;
        // With the camera almost straight above or below, the flattened direction has no usable
        // heading, so the text keeps its last rotation. The limit is on the squared length: 1e-4
        // means a horizontal distance of 0.01.
        if (look.sqrMagnitude() < 1e-4f) return;
        // The heading runs from the camera to the text, not back, and atan2 takes x first because
        // yaw is measured from the z axis: a look of (5, 0, 5) gives 45 degrees.
        transform().SetRotation(Quaternion::Euler(0, std::atan2(look.x, look.z) * Mathf::Rad2Deg, 0));
    }
};

GameObject* Child(Transform& parent, const std::string& name, const Vector3& localPosition = Vector3::zero()) {
    GameObject* o = HudKit::NewChild(parent, name);
    o->transform().SetLocalPosition(localPosition);
    return o;
}

// ---- the bed ----

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// ---- the windows ----

using namespace HudKit;

const Color PanelColour{0.09f, 0.12f, 0.17f, 0.96f};
const Color RowColour{1, 1, 1, 0.06f};
const Color CaptionColour{0.72f, 0.76f, 0.82f, 1};
const Color LeaveColour{0.42f, 0.45f, 0.5f, 1};
const Color PenaltyColour{1.0f, 0.42f, 0.36f, 1};
// Base of a small depth stack: the panel is at 60, the title and row bands at 61, row labels and
// buttons at 62, button captions at 63. A new part needs a depth above whatever it is drawn on.
constexpr int WindowDepth = 60;
constexpr float WindowWidth = 700;
constexpr float RowHeight = 50;
constexpr float RowGap = 8;

// Lays out one window from the top down. Open must come first, because it sets the panel and the
// row cursor that Row and AddButton rely on; use a fresh builder for each window.
struct WindowBuilder {
    CargoController& controller;
    Transform* panel = nullptr;
    float nextRowTop = 0;

    // The height is not worked out from the rows, so the caller must leave room for them. With 500
    // and five rows, the last row ends 368 below the top (86 + 4 x 58 + 50) and the buttons begin
    // at 394 (500 - 26 - 80). A sixth row would overlap them.
    GameObject* Open(Transform& hud, std::string_view name, float height, const char* titleKey) {
        const Place place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {WindowWidth, height}};
        auto* sprite = AddWidget<Sprite>(hud, std::string(name), place, WindowDepth);
        sprite->spriteName = "ui_window";
        sprite->color = PanelColour;
        panel = &sprite->transform();
        Label* title = AddLabel(*panel, "Title", {{0.5f, 1}, {0.5f, 1}, {0, -18}, {WindowWidth - 40, 52}}, 36,
                                WindowDepth + 1, TextAnchor::MiddleCenter, WindowGold);
        Localize(*title, titleKey);
        nextRowTop = -86;
        sprite->gameObject().SetActive(false);
        return &sprite->gameObject();
    }

    // A caption on the left and its value on the right, on a faint band. Returns the band and the value.
    std::pair<GameObject*, Label*> Row(const std::string& name, const char* captionKey, int fontSize = 28,
                                       const Color& valueColour = Color::white()) {
        const Place place{{0.5f, 1}, {0.5f, 1}, {0, nextRowTop}, {WindowWidth - 60, RowHeight}};
        auto* band = AddWidget<Sprite>(*panel, name, place, WindowDepth + 1);
        band->color = RowColour;
        band->raycastTarget = false;
        // Each row moves the cursor down by 58, so the tops fall at -86, -144, -202 and so on. The
        // order of the Row calls is therefore the order on screen.
        nextRowTop -= RowHeight + RowGap;
        Label* caption = AddLabel(band->transform(), "Caption", {{0, 0.5f}, {0, 0.5f}, {18, 0}, {400, RowHeight}},
                                  fontSize, WindowDepth + 2, TextAnchor::MiddleLeft, CaptionColour);
        Localize(*caption, captionKey);
        Label* value = AddLabel(band->transform(), "Value", {{1, 0.5f}, {1, 0.5f}, {-18, 0}, {240, RowHeight}},
                                fontSize, WindowDepth + 2, TextAnchor::MiddleRight, valueColour);
        return {&band->gameObject(), value};
    }

    // The handler is given as text, so the compiler does not check it against the controller:
    // renaming a handler there means changing the string here as well. At x = -140 and 140, two
    // buttons 260 wide leave a gap of 20 between them.
    Button* AddButton(const std::string& name, float x, const Color& colour, const char* method, const char* key) {
        Button* button = HudKit::AddButton(*panel, name, {{0.5f, 0}, {0.5f, 0}, {x, 26}, {260, 80}}, colour, controller,
                                           method, WindowDepth + 2);
        Label* caption = AddLabel(button->transform(), "Caption", {}, 30, WindowDepth + 3, TextAnchor::MiddleCenter);
        FillParent(*caption);
        Localize(*caption, key);
        return button;
    }

    // Shows the raw key at first and records the label with its key in the controller's LocLabel,
    // where the translated text can be looked up later. Value labels are not recorded, since they
    // hold figures and names rather than fixed captions.
    void Localize(Label& label, const char* key) {
        label.SetText(key);
        controller.LocLabel.push_back({&label, key});
    }
};

// ---- the stations ----

GameObject* FindZone(const CityZone& zone) {
    // A missing zone is logged as an error and gives null, which callers must check. A wrong tag
    // only brings a warning, and the zone is still used.
    GameObject* found = GameObject::Find(zone.name);
    if (!found) {
        Debug::LogError("Cargo: the scene has no zone " + zone.name);
        return nullptr;
    }
    if (!found->CompareTag(zone.tag))
        Debug::LogWarning("Cargo: zone " + zone.name + " is tagged " + found->tag() + ", not " + zone.tag);
    return found;
}

TextMesh* AddWorldText(Transform& parent, const std::string& name, float height, float size, const Color& colour) {
    GameObject* o = Child(parent, name, {0, height, 0});
    auto* text = o->AddComponent<TextMesh>();
    text->anchor = TextAnchor::MiddleCenter;
    text->alignment = TextAlignment::Center;
    text->characterSize = size;
    text->fontSize = 40;
    text->color = colour;
    text->castShadows = false;
    o->AddComponent<FaceMainCamera>();
    return text;
}

// A post with a floating box over the pickup zone: its colour says whether the offer can be taken.
MeshRenderer* AddPickupMarker(Transform& zone, const MaterialPtr& initial) {
    GameObject* marker = Child(zone, std::string(CargoMarkerName), {0, 3.2f, 0});
    marker->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box({1.2f, 1.2f, 1.2f}));
    auto* renderer = marker->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(initial);
    renderer->castShadows = false;
    return renderer;
}

void AddGroundPlate(Transform& zone, const Vector3& size, const MaterialPtr& material) {
    // Subtracting the zone's world height puts the plate at world height 0.03 wherever the zone's
    // origin sits: a zone at y = 1.5 gives a local -1.47. This holds for upright, unscaled zones
    // over ground at height 0.
    GameObject* plate = Child(zone, "Plate", {0, 0.03f - zone.position().y, 0});
    plate->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box({size.x, 0.04f, size.z}));
    auto* renderer = plate->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->castShadows = false;
}

}  // namespace

// Tries the published instance, then a search of the scene, and creates a controller only when
// both fail. Repeated calls during one build thus share a single controller instead of splitting
// the HUD and the stations between two.
CargoController& CargoControllerInScene() {
    if (CargoController* live = CargoController::Instance.get()) return *live;
    // Inside a scene build the created hooks wait, so the slot may not be published yet.
    if (CargoController* built = FindObjectOfType<CargoController>(true)) return *built;
    return *GameObject::Create(std::string(CargoControllerName))->AddComponent<CargoController>();
}

// Adds a new bed component on every call, so call it once per car. Without a LoadPoints child the
// car itself becomes the cargo parent and both slot lists stay empty, which leaves it no capacity.
void AttachCargoToPlayerCar(GameObject& car) {
    auto* bed = car.AddComponent<CargoLoadController>();
    Transform* points = car.transform().Find("LoadPoints");
    if (!points) {
        Debug::LogWarning("AttachCargoToPlayerCar: " + car.name + " has no LoadPoints, so it carries no cargo");
        bed->ParentForCargo = &car.transform();
        return;
    }
    bed->ParentForCargo = points;
    // The name prefix decides the slot's size, and the order of the children becomes the loading
    // order. Children with any other name are skipped.
    for (Transform* slot : points->children()) {
        const std::string& name = slot->gameObject().name;
        if (StartsWith(name, "SmallSpawnPoint"))
            bed->CargoLoadPoint.emplace_back(slot);
        else if (StartsWith(name, "BigSpawnPoint"))
            bed->BigLoadPoint.emplace_back(slot);
    }
    if (bed->CargoLoadPoint.empty() && bed->BigLoadPoint.empty())
        Debug::LogWarning("AttachCargoToPlayerCar: " + car.name + " has no load points");
}

GameObject* BuildCargoHud(Transform& hudRoot) {
    CargoController& controller = CargoControllerInScene();
    GameObject* root = Child(hudRoot, std::string(CargoHudName));
    auto* area = root->AddComponent<Widget>();
    FillParent(*area);
    // The root spans the whole HUD, so it is fully transparent and takes no presses; otherwise it
    // would block what lies beneath it.
    area->color = {0, 0, 0, 0};
    area->raycastTarget = false;
    Transform& hud = root->transform();

    // Below every HUD widget: it swallows presses that would reach the world, but never the HUD's own.
    auto* barrier = AddWidget<Widget>(hud, std::string(CargoBarrierName), {}, -1);
    FillParent(*barrier);
    barrier->color = {0, 0, 0, 0.45f};
    barrier->gameObject().SetActive(false);
    controller.UIBarrier = &barrier->gameObject();

    WindowBuilder offer{controller};
    controller.CargoContractWindows = offer.Open(hud, CargoOfferWindowName, 500, "CargoWin_Title");
    controller.CargoNameText = offer.Row("CargoRow", "CargoWin_Cargo", 30, WindowGold).second;
    controller.RewardText = offer.Row("RewardRow", "CargoWin_Reward").second;
    controller.MassText = offer.Row("MassRow", "CargoWin_Mass").second;
    controller.DistanceText = offer.Row("DistanceRow", "CargoWin_Distance").second;
    controller.HrypkostText = offer.Row("StrengthRow", "CargoWin_Strength").second;
    offer.AddButton("Take", -140, TakeGreen, "SelectCargoVariant", "CargoWin_Take");
    offer.AddButton("Close", 140, LeaveColour, "CancelCargoVariant", "Close");

    WindowBuilder settle{controller};
    controller.CargoDeliveryWindows = settle.Open(hud, CargoDeliveryWindowName, 560, "DeliveryWin_Title");
    controller.ContractRewardCount = settle.Row("ContractRewardRow", "DeliveryWin_ContractReward").second;
    // The field names are easily swapped: PenaltyDestrCount shows the objects lost on the way,
    // PenaltyBreakCount the damage to those still carried.
    controller.PenaltyDestrCount = settle.Row("BrokenRow", "DeliveryWin_Broken", 28, PenaltyColour).second;
    controller.PenaltyBreakCount = settle.Row("DamagedRow", "DeliveryWin_Damaged", 28, PenaltyColour).second;
    // For this row and the black market one the band is kept along with the value, so that the
    // whole line can be hidden. Row positions are fixed when built, so hiding one leaves a gap and
    // the total stays in place.
    auto [penaltyLine, penalty] = settle.Row("PenaltyLine", "DeliveryWin_Penalty", 28, PenaltyColour);
    controller.PenaltyLine = penaltyLine;
    controller.PenaltyCount = penalty;
    auto [marketLine, market] = settle.Row("BlackMarketLine", "DeliveryWin_BlackMarket", 28, PenaltyColour);
    controller.BlackMarketLine = marketLine;
    controller.BlackMarketComCount = market;
    controller.TotalContractReward = settle.Row("TotalRow", "DeliveryWin_Total", 34, WindowGold).second;
    settle.AddButton("Accept", -140, TakeGreen, "CloseDeliveryWindow", "DeliveryWin_Accept");
    controller.DeliveryWindowsCloseButton =
        &settle.AddButton("Leave", 140, LeaveColour, "ExitDeliveryWindow", "DeliveryWin_Leave")->gameObject();
    penaltyLine->SetActive(false);
    marketLine->SetActive(false);
    return root;
}

CargoController& BuildCargoInCity(const CityData& city) {
    CargoController& controller = CargoControllerInScene();
    // Materials already set on the controller are kept. Both must exist before the loop, as each
    // marker starts out with the red one.
    if (!controller.GreenMat)
        controller.GreenMat = TemplateKit::Material("CargoPointGreen", ShaderKind::Emissive, {0.15f, 0.85f, 0.3f, 1});
    if (!controller.RedMat)
        controller.RedMat = TemplateKit::Material("CargoPointRed", ShaderKind::Emissive, {0.9f, 0.15f, 0.12f, 1});
    MaterialPtr pickupPlate =
        TemplateKit::Material("CargoPickupPlate", ShaderKind::Transparent, {1.0f, 0.8f, 0.2f, 0.35f});
    MaterialPtr deliveryPlate =
        TemplateKit::Material("CargoDeliveryPlate", ShaderKind::Transparent, {0.2f, 0.55f, 1.0f, 0.4f});

    // Clearing drops the records but not the plates, markers and texts already parented to the
    // zones, so a second run would add another set. Reserving the full count keeps the records
    // from moving while the loop fills them.
    controller.Station.clear();
    controller.Station.reserve(city.stations.size());
    for (const CityStation& data : city.stations) {
        // A record is added even when its zones are missing, so Station keeps the same indices as
        // city.stations. Such a record may have an empty CargPoint or no ExitPointLegal.
        CargoStation& station = controller.Station.emplace_back();
        if (GameObject* pickup = FindZone(data.pickup)) {
            CargoPoint& point = station.CargPoint.emplace_back();
            point.MainPointObj = pickup;
            Transform& zone = pickup->transform();
            AddGroundPlate(zone, data.pickup.box.size, pickupPlate);
            point.PointMeshRender = AddPickupMarker(zone, controller.RedMat);
            point.NameText = AddWorldText(zone, "NameText", 5.4f, 0.12f, Color::white());
            point.RewardText = AddWorldText(zone, "RewardText", 4.5f, 0.1f, WindowGold);
        }
        if (GameObject* delivery = FindZone(data.delivery)) {
            station.ExitPointLegal = delivery;
            AddGroundPlate(delivery->transform(), data.delivery.box.size, deliveryPlate);
            AddWorldText(delivery->transform(), "AcceptanceText", 3.6f, 0.12f, {0.55f, 0.8f, 1.0f, 1});
        }
        // A missing spawn object is not logged; SpawnPotion is simply left unset.
        if (GameObject* spawn = GameObject::Find("Stations/" + data.name + "/SpawnPotion"))
            station.SpawnPotion = &spawn->transform();
    }
    return controller;
}

}  // namespace citydrive
