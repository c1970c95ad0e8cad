#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "city/SmoothFollow.h"
#include "city/StartGenerate.h"
#include "core/Infos.h"
#include "core/LocalizationLanguage.h"
#include "core/MoneyLabelControl.h"
#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "jobs/CargoRig.h"
#include "jobs/NeedsPoints.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuildSource.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "scenes/CityDecor.h"
#include "scenes/CityGround.h"
#include "scenes/CityHud.h"
#include "scenes/GameScenes.h"
#include "scenes/PlayerCars.h"
#include "vehicle/DamageRig.h"
#include "vehicle/FuelRig.h"
#include "vehicle/WaterCollision.h"
#include "world/CityData.h"

namespace citydrive {

using namespace engine;

namespace {

// Heights of the street layers: the kerb lifts pavements above the asphalt, both sit on the ground at 0.
constexpr float RoadTop = 0.02f;
// With RoadTop at 0.02, the pavement stands 0.13 m above the asphalt, which is the step a wheel
// climbs at the kerb.
constexpr float PavementTop = 0.15f;
// Slabs hang down from their top face, so a pavement reaches from 0.15 to -0.15 and a road from
// 0.02 to -0.28. Both undersides end below the ground's surface, which leaves no visible gap under
// an edge.
constexpr float SlabDepth = 0.3f;

MaterialPtr MakeMaterial(const std::string& name, Color color, ShaderKind kind = ShaderKind::Lit) {
    auto material = std::make_shared<Material>(name, kind);
    material->color = color;
    return material;
}

// The size becomes the matrix scale, so this works on a box of side one centred on its origin.
// Callers that know a top height must pass a centre half a thickness lower.
Matrix4x4 BoxMatrix(const Vector3& center, const Vector3& size, float yaw) {
    return Matrix4x4::TRS(center, Quaternion::Euler(0.0f, yaw, 0.0f), size);
}

// Pieces of one static mesh drawn with one material: collected, then combined into a single object.
struct MeshBatch {
    std::vector<CombineInstance> pieces;
    // The matrix places the piece in the space of the object that will hold the batch. The batch
    // roots here are left at the origin, so callers can pass world coordinates directly.
    void AddBox(const MeshPtr& unitBox, const Matrix4x4& m) { pieces.push_back({unitBox, 0, m}); }
};

// Passing false to SetParent keeps the new object's local pose as it is, so it sits at its
// parent's origin until a caller moves it.
GameObject* MakeRoot(const std::string& name, Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->transform().SetParent(parent, false);
    return object;
}

// One object holding the combined mesh, its renderer and a matching static collider.
GameObject* EmitBatch(const std::string& name, MeshBatch& batch, const MaterialPtr& material, Transform* parent,
                      bool solid) {
    // A batch without pieces creates no object, so callers that use the result must allow for
    // null.
    if (batch.pieces.empty()) return nullptr;
    auto mesh = std::make_shared<Mesh>(name);
    mesh->CombineMeshes(batch.pieces, true);
    GameObject* object = MakeRoot(name, parent);
    object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    // The collider takes the merged vertices and triangles, so what is drawn and what is hit have
    // the same shape. Batches that are decorative, or whose objects carry simpler colliders, pass
    // solid as false.
    if (solid) object->AddComponent<MeshCollider>()->SetMesh(mesh->vertices(), mesh->triangles());
    return object;
}

// The unit box's faces (wound outward) moved into place: a solid for the navigation build.
NavMeshBuildSource BoxSource(const MeshPtr& unitBox, const Matrix4x4& m, int area) {
    NavMeshBuildSource source;
    source.area = area;
    // Vertices are baked into world space because a navigation source holds no transform. The
    // triangle order can be copied unchanged, since a box matrix with positive sizes does not
    // mirror the faces.
    for (const Vector3& v : unitBox->vertices()) source.vertices.push_back(m.MultiplyPoint3x4(v));
    source.indices = unitBox->triangles();
    return source;
}

// A flat band along a polyline, between `inner` and `outer` metres to its right (negative: left), facing up.
void AddBand(const std::vector<Vector3>& points, float inner, float outer, float y, NavMeshBuildSource& source) {
    // Fewer than two points give no segments and add nothing. The comparison uses i + 1 rather
    // than size() - 1, which would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vector3 a = points[i], b = points[i + 1];
        Vector3 along = b - a;
        along.y = 0.0f;
        float length = along.magnitude();
        // Segments shorter than a millimetre, such as those from duplicate points, are skipped
        // before the division that would otherwise blow up.
        if (length < 1e-3f) continue;
        along = along / length;
        // A quarter turn clockwise seen from above: heading +z (0, 0, 1) gives right (1, 0, 0),
        // and heading +x gives (0, 0, -1).
        Vector3 right{along.z, 0.0f, -along.x};
        // The source may already hold earlier segments or other roads, so this quad's indices
        // start from the current vertex count.
        int base = int(source.vertices.size());
        for (const Vector3& p : {a, b}) {
            source.vertices.push_back(Vector3{p.x, y, p.z} + right * inner);
            source.vertices.push_back(Vector3{p.x, y, p.z} + right * outer);
        }
        // Corners: 0 a-inner, 1 a-outer, 2 b-inner, 3 b-outer; clockwise from above whichever side the band is.
        bool rightSide = outer > inner;
        // Swapping the sides mirrors the quad and would turn it face down. A right-hand band from
        // 5 to 8 takes the first order; its left-hand twin from -5 to -8 has outer below inner and
        // takes the second, so both still face up.
        if (rightSide)
            source.indices.insert(source.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
        else
            source.indices.insert(source.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
}

// A slab along each segment of the polyline, `halfWidth` either side, lengthened so joints between segments close.
void AddSlabs(const MeshPtr& unitBox, const std::vector<Vector3>& points, float offset, float halfWidth, float top,
              float overlap, MeshBatch& batch) {
    // Each segment becomes its own box. The extra length is shared by both ends: a carriageway of
    // half width 4 passes an overlap of 8, so a 20 m segment gives a slab 8 m wide and 28 m long,
    // reaching 4 m past each joint to fill the corner.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vector3 a = points[i], b = points[i + 1];
        Vector3 along = b - a;
        along.y = 0.0f;
        float length = along.magnitude();
        if (length < 1e-3f) continue;
        Vector3 dir = along / length;
        Vector3 right{dir.z, 0.0f, -dir.x};
        Vector3 mid = (a + b) * 0.5f + right * offset;
        // Yaw is measured from +z towards +x, hence atan2(x, z) and not the usual (y, x) order;
        // the factor converts radians to degrees. A segment heading along +x gives 90.
        float yaw = std::atan2(dir.x, dir.z) * 57.2957795f;
        batch.AddBox(unitBox, BoxMatrix({mid.x, top - SlabDepth * 0.5f, mid.z},
                                        {halfWidth * 2.0f, SlabDepth, length + overlap}, yaw));
    }
}

// The polyline with both ends pulled in by `distance`, so pavements stop at the kerb of the crossing street.
std::vector<Vector3> TrimEnds(std::vector<Vector3> points, float distance) {
    if (points.size() < 2) return points;
    auto pull = [distance](Vector3& end, const Vector3& toward) {
        Vector3 step = toward - end;
        float length = step.magnitude();
        // One pull takes at most 45% of the segment, so the two ends cannot cross. The lower bound
        // on the divisor keeps coincident points where they are instead of dividing by zero.
        end = end + step * (std::min(distance, length * 0.45f) / std::max(length, 1e-3f));
    };
    // On a two-point line the second pull measures the already shortened segment. For 10 m and a
    // distance of 6, the first pull takes 4.5 and leaves 5.5, then the second takes 2.475 and
    // leaves 3.025. A 100 m line trimmed by 8 simply ends up 84 m long.
    pull(points.front(), points[1]);
    pull(points.back(), points[points.size() - 2]);
    return points;
}

// Creates a trigger volume that detects overlap without blocking movement. The zone's data is in
// world space, so the pose is set after parenting; that way a parent standing elsewhere, such as a
// crossroad node, does not shift it.
GameObject* MakeZone(const CityZone& zone, Transform* parent) {
    GameObject* object = GameObject::Create(zone.name);
    object->SetTag(zone.tag);
    object->transform().SetParent(parent, false);
    object->transform().SetPositionAndRotation(zone.box.center, Quaternion::Euler(0.0f, zone.box.yaw, 0.0f));
    auto* collider = object->AddComponent<BoxCollider>();
    collider->SetSize(zone.box.size);
    collider->SetIsTrigger(true);
    return object;
}

// Sets a world pose, so an object must be parented before this call for the pose to hold.
void PlacePose(GameObject* object, const CityPose& pose) {
    object->transform().SetPositionAndRotation(pose.position, Quaternion::Euler(0.0f, pose.yaw, 0.0f));
}

struct CityMaterials {
    MaterialPtr ground = MakeMaterial("Ground", {0.36f, 0.42f, 0.30f, 1.0f});
    MaterialPtr asphalt = MakeMaterial("Asphalt", {0.27f, 0.28f, 0.30f, 1.0f});
    MaterialPtr pavement = MakeMaterial("Pavement", {0.66f, 0.65f, 0.62f, 1.0f});
    MaterialPtr yard = MakeMaterial("Yard", {0.42f, 0.42f, 0.41f, 1.0f});
    MaterialPtr water = MakeMaterial("Water", {0.16f, 0.36f, 0.62f, 0.85f}, ShaderKind::Transparent);
    MaterialPtr riverBed = MakeMaterial("RiverBed", {0.24f, 0.22f, 0.17f, 1.0f});
    MaterialPtr wall = MakeMaterial("CityWall", {0.55f, 0.54f, 0.50f, 1.0f});
    MaterialPtr post = MakeMaterial("TrafficLightPost", {0.15f, 0.15f, 0.16f, 1.0f});
    std::vector<MaterialPtr> facades{
        MakeMaterial("FacadeSand", {0.78f, 0.71f, 0.58f, 1.0f}),
        MakeMaterial("FacadeBrick", {0.62f, 0.36f, 0.29f, 1.0f}),
        MakeMaterial("FacadeConcrete", {0.58f, 0.60f, 0.63f, 1.0f}),
        MakeMaterial("FacadeBlue", {0.42f, 0.50f, 0.60f, 1.0f}),
        MakeMaterial("FacadeCream", {0.86f, 0.84f, 0.78f, 1.0f}),
    };
    std::map<std::string, MaterialPtr> halos{
        {"Halo Red", MakeMaterial("HaloRed", {0.9f, 0.1f, 0.08f, 1.0f}, ShaderKind::Emissive)},
        {"Halo Yellow", MakeMaterial("HaloYellow", {0.95f, 0.75f, 0.1f, 1.0f}, ShaderKind::Emissive)},
        {"Halo Green", MakeMaterial("HaloGreen", {0.1f, 0.85f, 0.3f, 1.0f}, ShaderKind::Emissive)},
    };
};

void BuildLighting(const CityData& city) {
    GameObject* sunObject = GameObject::Create("Sun");
    sunObject->transform().SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* sun = sunObject->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->color = {1.0f, 0.96f, 0.88f, 1.0f};
    sun->intensity = 1.1f;
    sun->shadows = LightShadows::Soft;

    // These are the current global render settings, edited in place, so values not set here keep
    // whatever they had before.
    RenderSettings& settings = RenderSettings::Current();
    settings.sun = sun;
    settings.ambientLight = {0.46f, 0.50f, 0.56f, 1.0f};
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogColor = {0.70f, 0.78f, 0.86f, 1.0f};
    settings.fogStartDistance = 120.0f;
    // The fog closes in relation to the longer side of the city: a map of 1000 by 800 m is fully
    // fogged at 600 m.
    settings.fogEndDistance = std::max(city.sizeX, city.sizeZ) * 0.6f;
    settings.daySkyColor = {0.56f, 0.72f, 0.90f, 1.0f};
    settings.nightBlend = 0.0f;
}

// The main camera starts behind station 0's spawn, where the follow camera takes over once the car exists.
SmoothFollow* BuildMainCamera(const CityData& city) {
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 1200.0f;
    // A city without stations falls back to a default pose, so the camera still exists and the rig
    // still gets a follow component.
    CityPose spawn = city.stations.empty() ? CityPose{} : city.stations.front().spawn;
    Quaternion facing = Quaternion::Euler(0.0f, spawn.yaw, 0.0f);
    // The camera stands 7 m behind the spawn and 2.9 m above it, looking the way the car will
    // face. A spawn at (100, 0, 50) with yaw 90 faces +x and puts the camera at (93, 2.9, 50).
    cameraObject->transform().SetPositionAndRotation(spawn.position - facing * Vector3::forward() * 7.0f +
                                                         Vector3{0.0f, 2.9f, 0.0f},
                                                     facing);
    return cameraObject->AddComponent<SmoothFollow>();
}

// One spawn transform per cargo station, in station order, for the start to pick from and switch off.
std::vector<Ref<Transform>> BuildStationSpawns(const CityData& city) {
    Transform* root = &MakeRoot("Stations")->transform();
    std::vector<Ref<Transform>> spawns;
    // An index in the result matches the same index in city.stations, so no station may be skipped
    // here. The spawn transforms are children of their station's node but hold world poses.
    for (const CityStation& station : city.stations) {
        GameObject* node = MakeRoot(station.name, root);
        GameObject* spawn = MakeRoot("SpawnPotion", &node->transform());
        PlacePose(spawn, station.spawn);
        spawns.emplace_back(&spawn->transform());
    }
    return spawns;
}

// The scene's controllers: the catalogs (kept across scenes), the taxi tariffs, the language, the driver's
// meters with their effects and the food shops and motels that refill them, the money display and the player's
// rig with its HUD.
StartGenerate& BuildControllers(const CityData& city, const ScenePaths& paths) {
    // Loaded here as well, so the city works when it is the first scene entered.
    Infos::LoadAsset(paths.dataFolder);
    GameObject::Create("Infos")->AddComponent<Infos>();

    GameObject* manager = GameObject::Create("GameManager");
    manager->AddComponent<GameInfo>();
    auto* language = manager->AddComponent<LocalizationLanguage>();
    language->langs = {Language::English, Language::Russian};
    if (!language->LoadText(paths.dataFolder)) Debug::LogError("City: " + language->textError);
    auto* meters = manager->AddComponent<Rider_Parameters>();
    auto* effects = manager->AddComponent<Rider_Parameters_Events>();
    manager->AddComponent<NeedsPoints>();

    auto* rig = GameObject::Create("StartGenerate")->AddComponent<StartGenerate>();
    rig->followCamera = BuildMainCamera(city);
    rig->stationSpawns = BuildStationSpawns(city);
    rig->navLine = GameObject::Create("NavLine");

    CityHud hud = BuildCityHud(*rig);
    meters->reputation_Slider = hud.karma;
    HandNeedsHud(hud, *meters, *effects);
    if (Label* money = hud.money.get()) {
        auto* display = money->gameObject().AddComponent<MoneyLabelControl>();
        display->showUiLabMoney = false;
        display->MoneyLabel = money;
    }
    return *rig;
}

// Filling and repair points on their zones, water and the depth below the city that put the car back at its
// station, and the one-time reset of every car's saved body after the models change.
void BuildServices(Transform& cityRoot, GameObject& belowTheCity, const StartGenerate& rig) {
    BuildServicePoints(*Engine::Current());
    BuildWaterInCity(cityRoot, rig.stationSpawns);
    belowTheCity.AddComponent<WaterCollision>()->stationSpawns = rig.stationSpawns;
    std::vector<std::string> keys;
    std::vector<MeshPtr> bodies;
    if (std::shared_ptr<Catalogs> catalogs = Infos::Asset()) {
        for (const CarVariant& car : catalogs->PlayerCarI.PlayerCar) {
            keys.push_back(FuelKeyFor(car));
            bodies.push_back(IntactBodyMesh(car));
        }
    }
    BuildBodyReset(std::move(keys), std::move(bodies));
}

// Collects the input for the navigation mesh while the builders run. A source added after
// BuildNavMesh has no effect on the mesh.
struct StaticWorld {
    std::vector<NavMeshBuildSource> navSources;
};

void BuildStreets(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox, Transform* cityRoot,
                  StaticWorld& world) {
    MeshBatch roads, pavements;
    NavMeshBuildSource roadSurface, pavementSurface;
    // Roads and pavements are kept as separate sources because a source carries a single area, and
    // navigation can then tell the two apart.
    roadSurface.area = NavAreas::Walkable;
    pavementSurface.area = NavAreas::Pavement;
    for (const CityRoad& road : city.roads) {
        AddSlabs(unitBox, road.points, 0.0f, road.carriagewayHalfWidth, RoadTop, road.carriagewayHalfWidth * 2.0f,
                 roads);
        AddBand(road.points, -road.carriagewayHalfWidth, road.carriagewayHalfWidth, RoadTop, roadSurface);
    }
    for (const CityPavement& pavement : city.pavements) {
        // The pavement refers to its road by index, so that index must be valid and the road list
        // must keep its order from the file.
        const CityRoad& road = city.roads[pavement.road];
        std::vector<Vector3> kerb = TrimEnds(road.points, road.corridorHalfWidth);
        float halfWidth = (pavement.outerOffset - pavement.innerOffset) * 0.5f;
        // The side is the sign that picks right (1) or left (-1). With offsets 5 to 8 on the left,
        // the half width is 1.5 and the slab's centre line runs at -6.5, while the band below
        // spans -5 to -8, the same strip.
        float offset = float(pavement.side) * (pavement.innerOffset + halfWidth);
        AddSlabs(unitBox, kerb, offset, halfWidth, PavementTop, 0.0f, pavements);
        AddBand(kerb, float(pavement.side) * pavement.innerOffset, float(pavement.side) * pavement.outerOffset,
                PavementTop, pavementSurface);
    }
    // Bridge decks carry the road over the river at the road's own height.
    for (const CityBridge& bridge : city.bridges) {
        // Decks join the road batch and so share its material and collider. They add no navigation
        // source, as the walkable band comes from the road's polyline.
        Vector3 size = bridge.box.size;
        roads.AddBox(unitBox, BoxMatrix({bridge.box.center.x, RoadTop - SlabDepth * 0.5f, bridge.box.center.z},
                                        {size.x, SlabDepth, size.z}, bridge.box.yaw));
    }
    world.navSources.push_back(std::move(roadSurface));
    world.navSources.push_back(std::move(pavementSurface));

    Transform* roadRoot = &MakeRoot("Roads", cityRoot)->transform();
    Transform* pavementRoot = &MakeRoot("Pavements", cityRoot)->transform();
    EmitBatch("RoadSurface", roads, materials.asphalt, roadRoot, true);
    EmitBatch("PavementSurface", pavements, materials.pavement, pavementRoot, true);
}

// The footprint of a zone on the ground, as min/max corners in x and z (zones turn by multiples of 90 degrees).
struct GroundRect {
    // The limits start inside out, so the first Add replaces all four and later ones can just
    // widen the rectangle.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    void Add(const CityBox& box, float margin) {
        // A quarter turn swaps the box's width and depth. A 10 by 4 box at yaw 90 with margin 2
        // reaches 4 m each way in x and 7 m in z; at yaw 0 or 180 those are 7 and 4.
        const bool quarter = std::fmod(std::fabs(box.yaw), 180.0f) > 45.0f;
        const float hx = (quarter ? box.size.z : box.size.x) * 0.5f + margin;
        const float hz = (quarter ? box.size.x : box.size.z) * 0.5f + margin;
        minX = std::min(minX, box.center.x - hx), maxX = std::max(maxX, box.center.x + hx);
        minZ = std::min(minZ, box.center.z - hz), maxZ = std::max(maxZ, box.center.z + hz);
    }
};

// The nearest point on any road's centre line, and that road's carriageway half width.
std::pair<Vector3, float> NearestRoadPoint(const CityData& city, const Vector3& p) {
    Vector3 best;
    float bestDistance = 1e18f, halfWidth = 0.0f;
    for (const CityRoad& road : city.roads)
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            Vector3 a = road.points[i], b = road.points[i + 1], ab = b - a;
            ab.y = 0.0f;
            const float length2 = ab.sqrMagnitude();
            // Projects the point onto the segment as a fraction of its length, with zero for a
            // segment whose ends coincide. From (0, 0) to (100, 0), the point (30, 20) gives 3000
            // / 10000 = 0.3, so the nearest point is (30, 0) at squared distance 400.
            float t = length2 > 0.0f ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / length2 : 0.0f;
            // Clamping keeps the result on the segment; otherwise a point beyond the end of a
            // street would match its imaginary extension.
            t = std::clamp(t, 0.0f, 1.0f);
            Vector3 q = a + ab * t;
            const float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
            // Squared distances are enough for comparing, which saves a root per segment. On a tie
            // the earlier road wins, and with no roads the result is a default point and zero
            // width.
            if (d < bestDistance) bestDistance = d, best = q, halfWidth = road.carriagewayHalfWidth;
        }
    return {best, halfWidth};
}

// Job points sit in yards beside the street: each yard is paved from the carriageway's edge to past its zones, so
// trucks drive in over the kerb and the navigation mesh reaches every point a job sends them to.
void BuildYards(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox, Transform* cityRoot,
                StaticWorld& world) {
    std::vector<GroundRect> yards;
    // One call makes one rectangle enclosing all the zones passed, each with a 2 m margin. A cargo
    // station's three zones therefore share a yard, whereas a buyable station and each of its
    // plots get their own.
    auto yardOf = [&](std::initializer_list<const CityZone*> zones) {
        GroundRect rect;
        for (const CityZone* zone : zones) rect.Add(zone->box, 2.0f);
        yards.push_back(rect);
    };
    for (const CityStation& station : city.stations) yardOf({&station.pickup, &station.delivery, &station.spawnZone});
    yardOf({&city.tutorial.zone});
    for (const auto* services : {&city.fuelStations, &city.repairPoints, &city.foodShops, &city.motels})
        for (const CityService& service : *services) yardOf({&service.zone});
    for (const CityTrailerPoint& point : city.trailerPoints) yardOf({&point.zone});
    for (const CityBuyableStation& station : city.buyableStations) {
        yardOf({&station.zone});
        for (const CityPlot& plot : station.plots) yardOf({&plot.zone});
    }

    MeshBatch slabs;
    NavMeshBuildSource surface;
    surface.area = NavAreas::Walkable;
    for (GroundRect& yard : yards) {
        const Vector3 centre{(yard.minX + yard.maxX) * 0.5f, 0.0f, (yard.minZ + yard.maxZ) * 0.5f};
        auto [road, halfWidth] = NearestRoadPoint(city, centre);
        // Stretch the yard along the axis that faces the street until it meets the carriageway.
        const float dx = road.x - centre.x, dz = road.z - centre.z;
        // The larger offset decides which side faces the street. For a yard from -10 to 10 in x,
        // centred on z = 0, with the road at x = 30 and half width 6, maxX moves from 10 to 24,
        // the carriageway's edge. The max and min calls keep a yard that already reaches the road
        // from shrinking.
        if (std::fabs(dx) > std::fabs(dz)) {
            if (dx > 0.0f) yard.maxX = std::max(yard.maxX, road.x - halfWidth);
            else yard.minX = std::min(yard.minX, road.x + halfWidth);
        } else {
            if (dz > 0.0f) yard.maxZ = std::max(yard.maxZ, road.z - halfWidth);
            else yard.minZ = std::min(yard.minZ, road.z + halfWidth);
        }
        // Size and middle are taken after the stretch; the centre computed earlier no longer fits
        // the yard.
        const Vector3 size{yard.maxX - yard.minX, SlabDepth, yard.maxZ - yard.minZ};
        const Vector3 middle{(yard.minX + yard.maxX) * 0.5f, RoadTop - SlabDepth * 0.5f, (yard.minZ + yard.maxZ) * 0.5f};
        slabs.AddBox(unitBox, BoxMatrix(middle, size, 0.0f));
        // The band runs along x through the middle and spreads half the depth to either side,
        // covering exactly the slab's top face.
        AddBand({{yard.minX, 0.0f, middle.z}, {yard.maxX, 0.0f, middle.z}}, -size.z * 0.5f, size.z * 0.5f, RoadTop,
                surface);
    }
    world.navSources.push_back(std::move(surface));
    EmitBatch("Yards", slabs, materials.yard, &MakeRoot("Yards", cityRoot)->transform(), true);
}

// The land with the river cut out of it and its bed, the wall round the streets, and far below them the trigger
// that catches a car fallen through the world (BuildServices gives it the stations to put the car back at).
GameObject* BuildGround(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox,
                        Transform* cityRoot) {
    const GroundPlan plan = PlanGround(city);
    auto batch = [&](const std::vector<CityBox>& boxes) {
        MeshBatch pieces;
        for (const CityBox& box : boxes) pieces.AddBox(unitBox, BoxMatrix(box.center, box.size, box.yaw));
        return pieces;
    };
    MeshBatch land = batch(plan.land), bed = batch(plan.riverBed), wall = batch(plan.walls);
    EmitBatch("Ground", land, materials.ground, cityRoot, true);
    EmitBatch("RiverBed", bed, materials.riverBed, cityRoot, true);

    // Boxes rather than a mesh: a box is solid all through, so a fast car that one step takes into it is pushed back
    // the way it came.
    Transform* edge = &MakeRoot("CityEdge", cityRoot)->transform();
    EmitBatch("CityWall", wall, materials.wall, edge, false);
    for (const CityBox& side : plan.walls) {
        GameObject* object = MakeRoot("CityWallSide", edge);
        object->transform().SetPosition(side.center);
        object->AddComponent<BoxCollider>()->SetSize(side.size);
    }

    constexpr float depth = 1000.0f;
    const CityBounds& o = plan.outside;
    GameObject* below = MakeRoot("BelowTheCity", cityRoot);
    below->transform().SetPosition(
        {(o.minX + o.maxX) * 0.5f, plan.fallenBelow - depth * 0.5f, (o.minZ + o.maxZ) * 0.5f});
    auto* trigger = below->AddComponent<BoxCollider>();
    trigger->SetSize({o.maxX - o.minX + 2.0f * depth, depth, o.maxZ - o.minZ + 2.0f * depth});
    trigger->SetIsTrigger(true);
    return below;
}

void BuildBuildings(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox, Transform* cityRoot,
                    StaticWorld& world) {
    std::vector<MeshBatch> byFacade(materials.facades.size());
    for (std::size_t i = 0; i < city.buildings.size(); ++i) {
        const CityBox& box = city.buildings[i].box;
        Matrix4x4 m = BoxMatrix(box.center, box.size, box.yaw);
        // Spread the colours by position rather than index, so neighbours in the file do not march in order.
        std::size_t pick = std::size_t(std::abs(int(box.center.x * 0.37f) * 7 + int(box.center.z * 0.53f) * 13));
        byFacade[pick % byFacade.size()].AddBox(unitBox, m);
        // Buildings go in as solid obstacles marked not walkable, which cuts their footprints out
        // of any surface they overlap.
        world.navSources.push_back(BoxSource(unitBox, m, NavAreas::NotWalkable));
    }
    Transform* root = &MakeRoot("Buildings", cityRoot)->transform();
    for (std::size_t i = 0; i < byFacade.size(); ++i)
        EmitBatch("Buildings " + materials.facades[i]->name, byFacade[i], materials.facades[i], root, true);
}

void BuildWater(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox, Transform* cityRoot) {
    Transform* root = &MakeRoot("Water", cityRoot)->transform();
    MeshBatch surface;
    for (const CityZone& water : city.water) {
        // The trigger is made here, so the caller marks the water zones as placed to stop
        // BuildZones from adding a second one.
        MakeZone(water, root);
        // The drawn surface sits a little below the street so the banks read as banks.
        const CityBox& box = water.box;
        float top = -0.25f;
        surface.AddBox(unitBox, BoxMatrix({box.center.x, top - 0.05f, box.center.z}, {box.size.x, 0.1f, box.size.z},
                                          box.yaw));
        // No navigation source: nothing walkable lies in the river but the bridges' roads, which an obstacle
        // here would stamp out.
    }
    // The sheet gets no collider and cannot hold a car up; contact with water is left to the
    // trigger zones.
    EmitBatch("WaterSurface", surface, materials.water, root, false);
}

void BuildCrossroads(const CityData& city, const CityMaterials& materials, const MeshPtr& unitBox,
                     std::set<const CityZone*>& placed) {
    Transform* root = &MakeRoot("Crossroads")->transform();
    MeshPtr halo = Primitives::Sphere(0.18f, 10, 6);
    MeshBatch posts;
    for (const CityCrossroad& crossroad : city.crossroads) {
        GameObject* node = MakeRoot(crossroad.name, root);
        node->transform().SetPosition(crossroad.center);
        MakeZone(crossroad.connection, &node->transform());
        // The set stores addresses inside the loaded city, so that data must stay alive and
        // unmoved until BuildZones has compared against them.
        placed.insert(&crossroad.connection);
        for (const CityTrafficLight& light : crossroad.lights) {
            GameObject* post = GameObject::Create(light.name);
            post->SetTag(light.tag);
            post->transform().SetParent(&node->transform(), false);
            PlacePose(post, light.pose);
            // Read after PlacePose, since the matrix must already include the final pose. It
            // carries the post's local boxes into world space, where the shared batch lives: the
            // pole spans 0 to 3.2 m in height and the head 2.5 to 3.7 m.
            Matrix4x4 poseMatrix = post->transform().localToWorldMatrix();
            posts.AddBox(unitBox, poseMatrix * BoxMatrix({0.0f, 1.6f, 0.0f}, {0.16f, 3.2f, 0.16f}, 0.0f));
            posts.AddBox(unitBox, poseMatrix * BoxMatrix({0.0f, 3.1f, 0.0f}, {0.45f, 1.2f, 0.35f}, 0.0f));
            // The post object has its own box collider, so the merged mesh is emitted as not
            // solid.
            auto* collider = post->AddComponent<BoxCollider>();
            collider->SetCenter({0.0f, 1.6f, 0.0f});
            collider->SetSize({0.3f, 3.2f, 0.3f});
            for (const CityHalo& haloData : light.halos) {
                GameObject* child = GameObject::Create(haloData.name);
                child->transform().SetParent(&post->transform(), false);
                child->transform().SetLocalPosition(haloData.offset);
                child->AddComponent<MeshFilter>()->SetSharedMesh(halo);
                auto found = materials.halos.find(haloData.name);
                child->AddComponent<MeshRenderer>()->SetSharedMaterial(
                    found != materials.halos.end() ? found->second : materials.post);
            }
            MakeZone(light.stopZone, &node->transform());
            // The fine for running the light applies only on red, which the crossroad's controller switches on.
            MakeZone(light.fineZone, &node->transform())->SetActive(false);
            placed.insert(&light.stopZone);
            placed.insert(&light.fineZone);
        }
    }
    EmitBatch("TrafficLightPosts", posts, materials.post, root, false);
}

void BuildZones(const CityData& city, std::set<const CityZone*>& placed) {
    Transform* root = &MakeRoot("Zones")->transform();
    std::map<std::string, Transform*> groups;
    for (const CityZone* zone : city.AllZones()) {
        if (placed.count(zone)) continue;
        // The reference points into the map, so assigning the new group also stores it; a tag seen
        // for the first time starts as null and gets its parent node then.
        Transform*& group = groups[zone->tag];
        if (!group) group = &MakeRoot(zone->tag, root)->transform();
        MakeZone(*zone, group);
    }
}

void BuildWaypoints(const CityData& city) {
    Transform* root = &MakeRoot("Waypoints")->transform();
    // Waypoints are bare named transforms with no collider or renderer; they mark positions.
    for (const CityWaypoint& waypoint : city.waypoints) {
        GameObject* object = MakeRoot(waypoint.name, root);
        object->transform().SetPosition(waypoint.position);
    }
}

void BuildNavMesh(const StaticWorld& world, const ScenePaths& paths) {
    NavMeshSettings settings;
    settings.agentRadius = 0.6f;
    settings.cellSize = 0.4f;
    settings.cellHeight = 0.1f;
    settings.tileSize = 96;
    auto started = std::chrono::steady_clock::now();
    std::shared_ptr<NavMesh> mesh;
    // An empty cache path means building from scratch on each load; otherwise the cache file is
    // tried and the sources serve for a rebuild. The logged time covers whichever route was taken.
    if (paths.navMeshCache.empty())
        mesh = NavMesh::Build(world.navSources, settings);
    else
        mesh = NavMesh::LoadOrBuild(paths.navMeshCache, world.navSources, settings);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // A failed build leaves the scene running without a new navigation mesh, as the caller does
    // not check for it.
    if (!mesh) {
        Debug::LogError("City: the navigation mesh could not be built");
        return;
    }
    Debug::Log("City: navigation mesh ready in " + std::to_string(ms.count()) + " ms");
    if (NavSystem* nav = NavSystem::Current()) nav->SetNavMesh(std::move(mesh));
}

}  // namespace

void BuildCityScene(const ScenePaths& paths) {
    std::filesystem::path file = paths.dataFolder / "city.json";
    CityLoadResult loaded = LoadCity(file.string());
    if (!loaded.ok) {
        Debug::LogError("City: " + loaded.error);
        return;
    }
    const CityData& city = loaded.city;
    CityMaterials materials;
    MeshPtr unitBox = Primitives::Box();
    StaticWorld world;
    std::set<const CityZone*> placed;

    Transform* cityRoot = &MakeRoot("City")->transform();
    GameObject* belowTheCity = BuildGround(city, materials, unitBox, cityRoot);
    BuildStreets(city, materials, unitBox, cityRoot, world);
    BuildBuildings(city, materials, unitBox, cityRoot, world);
    BuildYards(city, materials, unitBox, cityRoot, world);
    BuildWater(city, materials, unitBox, cityRoot);
    for (const CityZone& water : city.water) placed.insert(&water);
    BuildCrossroads(city, materials, unitBox, placed);
    BuildZones(city, placed);
    BuildCityDecor(city, cityRoot);
    AddCityDecorNavSources(city, world.navSources);
    BuildWaypoints(city);
    BuildLighting(city);
    BuildNavMesh(world, paths);
    StartGenerate& rig = BuildControllers(city, paths);
    BuildCargoInCity(city);
    BuildServices(*cityRoot, *belowTheCity, rig);
}

}  // namespace citydrive
