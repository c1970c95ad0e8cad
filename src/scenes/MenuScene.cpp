/*
 * Builds the dusk street corner behind the menu, along with two pieces the garage also uses: a
 * batcher that merges boxes of one look into one mesh, and the holder objects for catalogs,
 * language and money display. BuildMenuScene creates the holders first, which loads the catalogs,
 * then the street and its light, then parks a car and sets a camera circling it. The street is
 * laid out around the origin, where the car stands, and the orbit radius is capped so that the
 * camera stays between the building fronts.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/MoneyLabelControl.h"
#include "core/UserSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "scenes/GameScenes.h"
#include "world/TemplateRegistry.h"

namespace citydrive {

using namespace engine;

// Advances by elapsed time, so the speed does not depend on the frame rate. The fmod keeps the
// angle small, which preserves its float precision over a long session.
void MenuCameraOrbit::LateUpdate() {
    angle = std::fmod(angle + degreesPerSecond * Time::deltaTime(), 360.0f);
    Place();
}

// Derives the position from the current angle and target alone, so it can also be called outside
// the frame update. Angle 0 lies on the target's +z side and 90 on its +x side. Without a target
// the camera stays where it is.
void MenuCameraOrbit::Place() {
    const Transform* centre = target.get();
    if (!centre) return;
    const float radians = angle * 3.14159265f / 180.0f;
    const Vector3 around = centre->position();
    transform().SetPosition(around + Vector3{std::sin(radians) * radius, height, std::cos(radians) * radius});
    transform().LookAt(around + Vector3{0.0f, lookHeight, 0.0f});
}

void MenuCameraOrbit::Reflect(ClassBuilder<MenuCameraOrbit>& c) {
    c.Field("radius", &MenuCameraOrbit::radius)
        .Field("height", &MenuCameraOrbit::height)
        .Field("degreesPerSecond", &MenuCameraOrbit::degreesPerSecond)
        .Field("angle", &MenuCameraOrbit::angle);
}

// One box mesh serves all pieces, and Add sizes each through its matrix, which relies on the mesh
// having sides of length 1. root is kept by reference and must outlive the batch.
StaticBoxes::StaticBoxes(Transform& root) : root(root), unitBox(Primitives::Box()) {}

// Records one box and creates no scene object yet. The first call for a name fixes that look's
// colour, kind and solidity; later calls with the same name add a piece and have those three
// arguments ignored.
void StaticBoxes::Add(const std::string& look, Color color, const Vector3& center, const Vector3& size, float yaw,
                      ShaderKind kind, bool solid) {
    Look& entry = looks[look];
    if (!entry.material) {
        entry.material = std::make_shared<Material>(look, kind);
        entry.material->color = color;
        if (kind == ShaderKind::Emissive) entry.material->emissionColor = color;
        entry.solid = solid;
    }
    // The matrix scales, then turns, then moves, so size is measured along the box's own axes
    // before the yaw.
    entry.pieces.push_back({unitBox, 0, Matrix4x4::TRS(center, Quaternion::Euler(0.0f, yaw, 0.0f), size)});
}

// Creates one object per look under root, however many boxes it holds. Clearing the pieces lets a
// later call emit what was added since, without repeating earlier boxes.
void StaticBoxes::Emit() {
    for (auto& [name, look] : looks) {
        if (look.pieces.empty()) continue;
        auto mesh = std::make_shared<Mesh>(name);
        mesh->CombineMeshes(look.pieces, true);
        GameObject* object = GameObject::Create(name);
        object->transform().SetParent(&root, false);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(look.material);
        // The collider takes the merged mesh, so solidity holds for all boxes of a look together.
        if (look.solid) object->AddComponent<MeshCollider>()->SetMesh(mesh->vertices(), mesh->triangles());
        look.pieces.clear();
    }
}

// Creates the objects that both scenes have in common. A failed load is logged and does not stop
// the build, so callers still have to check Infos::Asset for null.
SceneHolders BuildSceneHolders(const ScenePaths& paths, const std::string& sceneName) {
    SceneHolders holders;
    // Loaded here as well, so a scene entered first still has its catalogs; a failure is logged by the loader and
    // by the holder.
    Infos::LoadAsset(paths.dataFolder);
    holders.infos = GameObject::Create("Infos")->AddComponent<Infos>();

    GameObject* manager = GameObject::Create("GameManager");
    auto* language = manager->AddComponent<LocalizationLanguage>();
    language->langs = {Language::English, Language::Russian};
    if (!language->LoadText(paths.dataFolder)) Debug::LogError(sceneName + ": " + language->textError);
    holders.language = language;

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    holders.canvas = canvas;
    GameObject* panel = GameObject::Create("MoneyPanel");
    panel->transform().SetParent(&canvas->transform(), false);
    auto* frame = panel->AddComponent<Widget>();
    // Anchors and pivot at (1, 1) tie the panel's upper right corner to the canvas's, and the
    // negative offset moves it 16 inward on both axes.
    frame->anchorMin = frame->anchorMax = frame->pivot = {1.0f, 1.0f};
    frame->anchoredPosition = {-16.0f, -16.0f};
    frame->sizeDelta = {236.0f, 54.0f};
    frame->color = {0.06f, 0.08f, 0.11f, 0.72f};
    frame->raycastTarget = false;
    const Color moneyColor{0.55f, 0.95f, 0.45f, 1.0f};
    // Stretches a label over the panel and narrows it by inset: a panel 236 wide with an inset of
    // 24 leaves 212. Sign and amount overlap as rectangles and are kept apart by their left and
    // right alignment.
    auto text = [&](const char* name, TextAnchor alignment, float inset) {
        GameObject* object = GameObject::Create(name);
        object->transform().SetParent(&panel->transform(), false);
        auto* label = object->AddComponent<Label>();
        label->anchorMin = Vector2::zero();
        label->anchorMax = Vector2::one();
        label->sizeDelta = {-inset, 0.0f};
        label->fontSize = 30;
        label->alignment = alignment;
        label->color = moneyColor;
        return label;
    };
    text("MoneySign", TextAnchor::MiddleLeft, 24.0f)->SetText("$");
    Label* amount = text("MoneyLabel", TextAnchor::MiddleRight, 28.0f);
    auto* display = amount->gameObject().AddComponent<MoneyLabelControl>();
    display->showUiLabMoney = false;
    display->MoneyLabel = amount;
    holders.money = display;
    return holders;
}

namespace {

// Heights of the street layers, as in the city.
constexpr float RoadTop = 0.02f;
constexpr float PavementTop = 0.15f;

// The corner: a main street along x with the car at the kerb of its near side, and a side street leaving it
// southward. The camera circles the car inside the space between the building fronts.
constexpr float MainRoadSouth = -1.8f, MainRoadNorth = 8.2f;
constexpr float SideRoadWest = 11.0f, SideRoadEast = 21.0f;
// The camera circles the origin at a radius of at most 8.5, short of the nearer front at 10.5, so
// moving a front inward means checking that cap.
constexpr float SouthFront = -10.5f, NorthFront = 12.5f;
constexpr float StreetEnd = 70.0f;

// Stable pseudo-random lit windows, so the view is the same on every start.
bool WindowLit(int building, int floor, int column) {
    // Unsigned arithmetic wraps by definition, so overflow here gives the same result everywhere.
    // Each index has its own multiplier, so swapping floor and column changes the hash. The shifts
    // mix high bits into low ones before the remainder lights roughly 38 windows in 100.
    uint32_t h = uint32_t(building) * 73856093u ^ uint32_t(floor) * 19349663u ^ uint32_t(column) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % 100u < 38u;
}

// Footprint in x and z plus height above y = 0. Sizes are computed as max minus min, so each min
// must be the smaller value.
struct Block {
    float minX, maxX, minZ, maxZ, height;
    Color facade;
};

// The building as a box, with rows of windows on the faces toward the streets (+z and -z, and -x toward the side
// street for the block on its east side).
void AddBlock(StaticBoxes& boxes, const Block& b, int index, bool facesNorth, bool facesWest) {
    const Vector3 centre{(b.minX + b.maxX) * 0.5f, b.height * 0.5f, (b.minZ + b.maxZ) * 0.5f};
    const Vector3 size{b.maxX - b.minX, b.height, b.maxZ - b.minZ};
    // The index in the name gives each building its own look and so its own colour; plinths, roof
    // edges and windows share looks across the street.
    boxes.Add("Facade" + std::to_string(index), b.facade, centre, size);
    // A darker plinth and a roof edge make the blocks read as buildings rather than crates.
    boxes.Add("Plinth", {0.16f, 0.15f, 0.15f, 1.0f}, {centre.x, 0.5f, centre.z}, {size.x + 0.1f, 1.0f, size.z + 0.1f});
    boxes.Add("RoofEdge", {0.12f, 0.12f, 0.14f, 1.0f}, {centre.x, b.height + 0.2f, centre.z},
              {size.x + 0.3f, 0.4f, size.z + 0.3f});
    // One row for each full 3 units above the lowest 3, and at least one. Height 14 gives int(11 /
    // 3) = 3 rows, centred at y = 3.6, 6.6 and 9.6.
    const int floors = std::max(1, int((b.height - 3.0f) / 3.0f));
    auto row = [&](float along0, float along1, float face, bool alongX, float outward) {
        // Splits the wall into equal bays with a window in the middle of each. A wall from -21.5
        // to -4.5 is 17 long: int(15.5 / 2.6) = 5 columns, a step of 3.4 and the first window at
        // -19.8.
        const int columns = std::max(1, int((along1 - along0 - 1.5f) / 2.6f));
        const float step = (along1 - along0) / float(columns);
        for (int f = 0; f < floors; ++f)
            for (int c = 0; c < columns; ++c) {
                const float a = along0 + step * (float(c) + 0.5f);
                const float y = 3.6f + 3.0f * float(f);
                // The offset of 100 gives the side wall other hash inputs than the front, so its
                // lit pattern does not simply repeat.
                const bool lit = WindowLit(index, f, c + (alongX ? 0 : 100));
                // Centred 0.03 outside the wall, the 0.08 thick pane sinks 0.01 into it and stands
                // 0.07 proud.
                const float out = face + outward * 0.03f;
                const Vector3 at = alongX ? Vector3{a, y, out} : Vector3{out, y, a};
                const Vector3 pane = alongX ? Vector3{1.3f, 1.6f, 0.08f} : Vector3{0.08f, 1.6f, 1.3f};
                if (lit)
                    boxes.Add("WindowLit", {1.0f, 0.78f, 0.45f, 1.0f}, at, pane, 0.0f, ShaderKind::Emissive);
                else
                    boxes.Add("WindowDark", {0.1f, 0.12f, 0.18f, 1.0f}, at, pane);
            }
    };
    if (facesNorth) row(b.minX, b.maxX, b.maxZ, true, 1.0f);
    else row(b.minX, b.maxX, b.minZ, true, -1.0f);
    if (facesWest) row(b.minZ, b.maxZ, b.minX, false, -1.0f);
}

// foot is the base of the post, and armYaw turns the arm: 0 reaches toward +z, 180 toward -z and
// -90 toward -x. The boxes join the caller's batch and appear when it is emitted, while the light
// object is created at once.
void AddStreetLamp(Transform& parent, StaticBoxes& boxes, const Vector3& foot, float armYaw) {
    const Color metal{0.1f, 0.11f, 0.12f, 1.0f};
    boxes.Add("LampPosts", metal, foot + Vector3{0.0f, 2.6f, 0.0f}, {0.16f, 5.2f, 0.16f});
    const Quaternion turn = Quaternion::Euler(0.0f, armYaw, 0.0f);
    const Vector3 arm = turn * Vector3::forward();
    boxes.Add("LampPosts", metal, foot + Vector3{0.0f, 5.2f, 0.0f} + arm * 0.6f, {0.1f, 0.1f, 1.3f}, armYaw);
    const Vector3 head = foot + Vector3{0.0f, 5.1f, 0.0f} + arm * 1.2f;
    boxes.Add("LampGlow", {1.0f, 0.82f, 0.52f, 1.0f}, head, {0.45f, 0.12f, 0.3f}, armYaw, ShaderKind::Emissive);
    GameObject* lamp = GameObject::Create("StreetLamp");
    lamp->transform().SetParent(&parent, false);
    lamp->transform().SetPosition(head - Vector3{0.0f, 0.3f, 0.0f});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.76f, 0.45f, 1.0f};
    light->intensity = 1.7f;
    light->range = 15.0f;
}

void BuildCorner(Transform& root) {
    StaticBoxes boxes(root);
    const Color asphalt{0.16f, 0.16f, 0.18f, 1.0f};
    const Color pavement{0.42f, 0.41f, 0.40f, 1.0f};
    const Color kerb{0.55f, 0.54f, 0.52f, 1.0f};
    const Color verge{0.12f, 0.18f, 0.12f, 1.0f};
    const Color paint{0.85f, 0.85f, 0.8f, 1.0f};
    const float slab = 0.3f;
    // Takes the height of the surface and hangs the slab below it: top 0.02 with thickness 0.3
    // gives a centre at -0.13. The ground's top is at y = 0, so a slab shows above it by exactly
    // its top value.
    auto slabAt = [&](const std::string& look, Color color, float x0, float x1, float z0, float z1, float top) {
        boxes.Add(look, color, {(x0 + x1) * 0.5f, top - slab * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, slab, z1 - z0}, 0.0f,
                  ShaderKind::Lit, true);
    };

    boxes.Add("Ground", {0.08f, 0.09f, 0.08f, 1.0f}, {0.0f, -0.5f, 0.0f}, {260.0f, 1.0f, 260.0f}, 0.0f,
              ShaderKind::Lit, true);
    slabAt("Asphalt", asphalt, -StreetEnd, StreetEnd, MainRoadSouth, MainRoadNorth, RoadTop);
    slabAt("Asphalt", asphalt, SideRoadWest, SideRoadEast, -StreetEnd, MainRoadSouth, RoadTop);
    // Pavements with their kerb edge, the forecourts behind them, and the far side's pavement.
    for (auto [x0, x1] : {std::pair{-StreetEnd, SideRoadWest - 3.5f}, std::pair{SideRoadEast + 3.5f, StreetEnd}}) {
        // These strips end 3.5 short of the side street, and the side street's own pavements below
        // fill that width.
        slabAt("Pavement", pavement, x0, x1, -6.0f, MainRoadSouth, PavementTop);
        slabAt("Verge", verge, x0, x1, SouthFront, -6.0f, PavementTop - 0.02f);
        boxes.Add("Kerb", kerb, {(x0 + x1) * 0.5f, PavementTop * 0.5f, MainRoadSouth - 0.1f},
                  {x1 - x0, PavementTop + 0.02f, 0.2f});
    }
    slabAt("Pavement", pavement, SideRoadWest - 3.5f, SideRoadWest, -StreetEnd, -6.0f, PavementTop);
    slabAt("Pavement", pavement, SideRoadEast, SideRoadEast + 3.5f, -StreetEnd, -6.0f, PavementTop);
    slabAt("Pavement", pavement, SideRoadWest - 3.5f, SideRoadWest, -6.0f, MainRoadSouth, PavementTop);
    slabAt("Pavement", pavement, SideRoadEast, SideRoadEast + 3.5f, -6.0f, MainRoadSouth, PavementTop);
    slabAt("Pavement", pavement, -StreetEnd, StreetEnd, MainRoadNorth, NorthFront, PavementTop);
    boxes.Add("Kerb", kerb, {0.0f, PavementTop * 0.5f, MainRoadNorth + 0.1f},
              {2 * StreetEnd, PavementTop + 0.02f, 0.2f});

    // Road paint: the dashed centre line, the parking bay the car stands in, and a crossing at the side street.
    const float centreLine = (MainRoadSouth + MainRoadNorth) * 0.5f;
    // Dashes are 3 long at a spacing of 6. Those at x = 10, 16 and 22 fail the test below, which
    // leaves the junction clear between the dashes at 4 and 28.
    for (float x = -StreetEnd + 2.0f; x < StreetEnd; x += 6.0f)
        if (x < SideRoadWest - 1.0f || x > SideRoadEast + 1.0f)
            boxes.Add("RoadPaint", paint, {x, RoadTop + 0.005f, centreLine}, {3.0f, 0.01f, 0.15f});
    for (float x : {-4.0f, 4.0f}) boxes.Add("RoadPaint", paint, {x, RoadTop + 0.005f, 0.0f}, {0.12f, 0.01f, 2.4f});
    boxes.Add("RoadPaint", paint, {0.0f, RoadTop + 0.005f, 1.2f}, {8.0f, 0.01f, 0.12f});
    for (float x = SideRoadWest + 0.6f; x < SideRoadEast - 0.4f; x += 1.2f)
        boxes.Add("RoadPaint", paint, {x, RoadTop + 0.005f, -4.2f}, {0.6f, 0.01f, 3.0f});

    const Block south[] = {
        {-60.0f, -22.5f, -26.0f, SouthFront, 14.0f, {0.42f, 0.30f, 0.26f, 1.0f}},
        {-21.5f, -4.5f, -22.0f, SouthFront, 9.0f, {0.50f, 0.46f, 0.40f, 1.0f}},
        {-3.5f, SideRoadWest - 3.6f, -20.0f, SouthFront, 18.0f, {0.34f, 0.36f, 0.40f, 1.0f}},
    };
    // Kept apart from the southern row because it also gets windows on its west wall, toward the
    // side street.
    const Block southEast{SideRoadEast + 3.6f, 60.0f, -26.0f, SouthFront, 12.0f, {0.46f, 0.40f, 0.33f, 1.0f}};
    const Block north[] = {
        {-60.0f, -18.5f, NorthFront, 30.0f, 11.0f, {0.38f, 0.34f, 0.30f, 1.0f}},
        {-17.5f, 8.0f, NorthFront, 27.0f, 16.0f, {0.30f, 0.33f, 0.38f, 1.0f}},
        {9.0f, 60.0f, NorthFront, 30.0f, 10.0f, {0.44f, 0.36f, 0.30f, 1.0f}},
    };
    // The running index feeds both the facade name and the window hash. A repeated index would
    // give a building the colour of an earlier one, and reordering the blocks changes which
    // windows are lit.
    int index = 0;
    for (const Block& b : south) AddBlock(boxes, b, index++, true, false);
    AddBlock(boxes, southEast, index++, true, true);
    for (const Block& b : north) AddBlock(boxes, b, index++, false, false);
    // Far towers close the view down the side street and fade into the haze.
    AddBlock(boxes, {8.0f, 26.0f, -62.0f, -48.0f, 34.0f, {0.26f, 0.27f, 0.31f, 1.0f}}, index++, true, false);
    // This tower rises behind the northern row, whose blocks are 10 to 16 high.
    AddBlock(boxes, {-40.0f, -25.0f, 40.0f, 52.0f, 40.0f, {0.24f, 0.25f, 0.30f, 1.0f}}, index++, false, false);

    // A corner shop under the low block: lit window, awning and a sign.
    boxes.Add("ShopWindow", {0.95f, 0.86f, 0.62f, 1.0f}, {-13.0f, 1.7f, SouthFront + 0.06f}, {9.0f, 2.2f, 0.1f}, 0.0f,
              ShaderKind::Emissive);
    boxes.Add("Awning", {0.55f, 0.12f, 0.14f, 1.0f}, {-13.0f, 3.25f, SouthFront + 0.9f}, {10.0f, 0.12f, 1.8f});
    // The sign's outer face is 0.14 off the wall, so it covers the window panes behind it, which
    // end at 0.07.
    boxes.Add("ShopSign", {0.2f, 0.85f, 0.9f, 1.0f}, {-13.0f, 3.9f, SouthFront + 0.08f}, {6.0f, 0.7f, 0.12f}, 0.0f,
              ShaderKind::Emissive);

    // Hedges along the forecourts and a bench, low enough for the camera to look over.
    for (float x0 : {-58.0f, -3.0f, SideRoadEast + 5.0f})
        boxes.Add("Hedge", {0.10f, 0.22f, 0.11f, 1.0f}, {x0 + 6.0f, PavementTop + 0.4f, -8.8f}, {11.0f, 0.8f, 0.9f});
    boxes.Add("Bench", {0.30f, 0.20f, 0.12f, 1.0f}, {-8.0f, PavementTop + 0.45f, -5.2f}, {2.0f, 0.1f, 0.5f});
    boxes.Add("Bench", {0.30f, 0.20f, 0.12f, 1.0f}, {-8.0f, PavementTop + 0.8f, -5.45f}, {2.0f, 0.5f, 0.08f});

    // The corner's signal, showing red to the main street.
    const Vector3 post{SideRoadWest - 0.6f, PavementTop, MainRoadSouth - 0.6f};
    boxes.Add("SignalPost", {0.1f, 0.1f, 0.11f, 1.0f}, post + Vector3{0.0f, 1.6f, 0.0f}, {0.14f, 3.2f, 0.14f});
    boxes.Add("SignalPost", {0.1f, 0.1f, 0.11f, 1.0f}, post + Vector3{0.0f, 3.4f, 0.0f}, {0.35f, 1.0f, 0.3f});
    boxes.Add("SignalRed", {1.0f, 0.12f, 0.08f, 1.0f}, post + Vector3{0.0f, 3.72f, 0.16f}, {0.2f, 0.2f, 0.05f}, 0.0f,
              ShaderKind::Emissive);
    for (float y : {3.42f, 3.12f})
        boxes.Add("SignalOff", {0.18f, 0.16f, 0.12f, 1.0f}, post + Vector3{0.0f, y, 0.16f}, {0.2f, 0.2f, 0.05f});

    // The street lamps add their posts to the same batch, so they have to come before Emit.
    GameObject* lights = GameObject::Create("StreetLights");
    lights->transform().SetParent(&root, false);
    AddStreetLamp(lights->transform(), boxes, {-10.0f, PavementTop, -2.5f}, 0.0f);
    AddStreetLamp(lights->transform(), boxes, {9.5f, PavementTop, -2.5f}, 0.0f);
    AddStreetLamp(lights->transform(), boxes, {-5.0f, PavementTop, MainRoadNorth + 0.7f}, 180.0f);
    AddStreetLamp(lights->transform(), boxes, {15.0f, PavementTop, MainRoadNorth + 0.7f}, 180.0f);
    AddStreetLamp(lights->transform(), boxes, {SideRoadEast + 0.7f, PavementTop, -18.0f}, -90.0f);
    boxes.Emit();
}

void BuildDusk() {
    GameObject* moonObject = GameObject::Create("Moon");
    moonObject->transform().SetRotation(Quaternion::Euler(38.0f, 150.0f, 0.0f));
    auto* moon = moonObject->AddComponent<Light>();
    moon->type = LightType::Directional;
    moon->color = {0.55f, 0.6f, 0.85f, 1.0f};
    moon->intensity = 0.35f;
    moon->shadows = LightShadows::Soft;

    RenderSettings& settings = RenderSettings::Current();
    settings.sun = moon;
    settings.ambientLight = {0.17f, 0.17f, 0.25f, 1.0f};
    settings.fog = true;
    // Linear fog starts at 25 and is total at 120, so half strength falls at 72.5. The menu
    // camera's far plane at 250 lies well beyond, where objects are already hidden by the fog.
    settings.fogMode = FogMode::Linear;
    settings.fogColor = {0.13f, 0.12f, 0.2f, 1.0f};
    settings.fogStartDistance = 25.0f;
    settings.fogEndDistance = 120.0f;
    settings.daySkyColor = {0.55f, 0.32f, 0.34f, 1.0f};
    settings.nightSkyColor = {0.06f, 0.06f, 0.15f, 1.0f};
    settings.nightBlend = 0.8f;
}

// The player's car parked in the bay, headlights on; null when there is no car to show.
GameObject* ParkCar(const CarVariant& car) {
    const Template* carTemplate = Templates::Find(car.CarPref);
    if (!carTemplate) return nullptr;
    // The yaw of 90 lays the car along x like the main street, between the bay lines at x = -4 and
    // 4.
    GameObject* parked = Instantiate(*carTemplate, Vector3::zero(), Quaternion::Euler(0.0f, 90.0f, 0.0f));
    MakeDisplayModel(*parked, true);
    StandOn(*parked, RoadTop);
    return parked;
}

}  // namespace

void BuildMenuScene(const ScenePaths& paths) {
    // Has to run before Infos::Asset is read below, since it loads the catalogs.
    BuildSceneHolders(paths, "Menu");
    // The menu's switches show the stored sound and music settings from its first frame.
    UserSettings::ReadPrefs();

    BuildCorner(GameObject::Create("Street")->transform());
    BuildDusk();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 250.0f;
    camera->clearFlags = CameraClearFlags::Skybox;
    auto* orbit = cameraObject->AddComponent<MenuCameraOrbit>();
    orbit->angle = 50.0f;

    GameObject* parked = nullptr;
    std::shared_ptr<Catalogs> catalogs = Infos::Asset();
    if (!catalogs || catalogs->PlayerCarI.PlayerCar.empty()) {
        Debug::LogError("Menu: no car catalog, so no car is parked at the corner");
    } else {
        const CarVariant* inUse = CarInUse(*catalogs);
        // With no car marked as in use the first catalogue car is parked, but unlike the garage
        // the menu does not store that choice.
        parked = ParkCar(inUse ? *inUse : catalogs->PlayerCarI.PlayerCar.front());
    }
    // parked is also null when the car has no template, so the camera's centre is decided here and
    // not in the catalogue check.
    if (parked) {
        orbit->target = &parked->transform();
        // Long cars get a wider circle, still inside the building fronts.
        const Vector3 size = DrawnBounds(*parked).size();
        // A car 5 long gives a radius of 7.5; one 8 long asks for 9 and gets 8.5, which stays 2
        // short of the southern front.
        orbit->radius = std::clamp(5.0f + 0.5f * std::max(size.x, size.z), 7.0f, 8.5f);
    } else {
        // An empty object gives the orbit a centre, so the camera still circles the bay when no
        // car is there.
        GameObject* spot = GameObject::Create("ParkingBay");
        orbit->target = &spot->transform();
    }
    // Needs target and radius set first. It puts the camera on its circle at once instead of
    // leaving that to the first LateUpdate.
    orbit->Place();
}

}  // namespace citydrive
