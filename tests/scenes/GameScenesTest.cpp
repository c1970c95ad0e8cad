/*
 * Loads the real city scene and checks it against city.json: counts by tag, zone boxes, waypoints,
 * ray hits, navigation and the number of renderers. The CityScene fixture keeps the parsed city
 * and a cache folder for the whole suite, while each test gets its own Engine, loads the scene and
 * runs five frames before looking. ForEachObject and CountWhere walk the hierarchy from its roots
 * and so see inactive objects, which the engine's tag search leaves out; comparing the two shows
 * what exists but is switched off. The splash scene test stands apart, with its own Engine and a
 * small menu scene, and follows the splash by running the clock in steps.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"
#include "scenes/CityGround.h"
#include "scenes/GameScenes.h"
#include "vehicle/WaterCollision.h"
#include "world/CityData.h"

namespace citydrive {
namespace {

using namespace engine;

// Depth first, a parent before its children. The inner function is a std::function captured by
// reference so that it can call itself. The visitors used here only read or collect objects, so
// the child lists stay unchanged during the walk.
void ForEachObject(const std::function<void(GameObject&)>& visit) {
    std::function<void(Transform&)> walk = [&](Transform& t) {
        visit(t.gameObject());
        for (Transform* child : t.children()) walk(*child);
    };
    for (GameObject* root : Engine::Current()->Roots()) walk(root->transform());
}

// Counts over every object, inactive ones included, unless asked for active ones only.
int CountWhere(const std::function<bool(const GameObject&)>& pick, bool activeOnly = false) {
    int count = 0;
    ForEachObject([&](GameObject& o) {
        // activeInHierarchy also takes the parents into account, so an object under a switched-off
        // parent is not counted as active.
        if (pick(o) && (!activeOnly || o.activeInHierarchy())) ++count;
    });
    return count;
}

// One city build per test, from one nav mesh cache shared by the whole run so only the first test builds it.
class CityScene : public ::testing::Test {
protected:
    // Runs once, before the first Engine exists. The folder name carries a time stamp, so the
    // first scene load of the run finds no cache file left by an earlier run.
    static void SetUpTestSuite() {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        cacheFolder = std::filesystem::temp_directory_path() / ("citydrive-city-test-" + std::to_string(stamp));
        std::filesystem::create_directories(cacheFolder);
        CityLoadResult loaded = LoadCity((std::filesystem::path(GAME_DATA_DIR) / "city.json").string());
        ASSERT_TRUE(loaded.ok) << loaded.error;
        city = new CityData(std::move(loaded.city));
    }
    static void TearDownTestSuite() {
        delete city;
        city = nullptr;
        std::filesystem::remove_all(cacheFolder);
    }

    void SetUp() override {
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>();
        RegisterGameScenes({GAME_DATA_DIR, cacheFolder / "navmesh-city.bin"});
        engine->LoadScene(CitySceneIndex);
        // Lets the scene run a few frames, so the tests see it after its components have started
        // and not just as loaded.
        engine->RunFrames(5);
    }
    void TearDown() override {
        engine.reset();
        Debug::SetEcho(true);
    }

    static inline std::filesystem::path cacheFolder;
    static inline CityData* city = nullptr;
    std::unique_ptr<Engine> engine;
};

TEST_F(CityScene, HoldsOneTaggedObjectPerEntryOfTheFile) {
    // Counts lights over the crossroads, since fine zones, brake zones and lamps come one per
    // light. Crossroads with 4 and 3 lights give 7 of each, and 7 halos of each colour.
    std::size_t lights = 0;
    for (const CityCrossroad& c : city->crossroads) lights += c.lights.size();
    struct Case {
        const char* tag;
        std::size_t expected;
    };
    const Case cases[] = {
        {"CargoPoint", city->stations.size()},
        {"SpawnPoint", city->stations.size()},
        {"Water", city->water.size()},
        {"Snosimoe", lights},
        {"BrakeZoneTrafficLight", lights},
        {"BrakeZone", city->speedZones.size()},
        {"TutorialCargoPoint", 1},
        {"gasoline", city->fuelStations.size()},
        {"remont", city->repairPoints.size()},
        {"FoodShop", city->foodShops.size()},
        {"SleepPoint", city->motels.size()},
        {"TrailerPoint", city->trailerPoints.size()},
        {"BusStop", city->busStops.size()},
        {"SpeedCam", city->speedCameras.size()},
        {"MainCamera", 1},
    };
    for (const Case& c : cases) {
        // The tag search returns active objects only, so these must be live from the start, and a
        // stray extra one fails the test just as a missing one does.
        EXPECT_EQ(GameObject::FindGameObjectsWithTag(c.tag).size(), c.expected) << c.tag;
    }
    // Delivery zones are there for every station but show only while a contract is carried.
    EXPECT_EQ(CountWhere([](const GameObject& o) { return o.CompareTag("ExitPoint"); }), int(city->stations.size()));
    // Together with the count above, this shows that the zones exist but are inactive.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ExitPoint").size(), 0u);
    EXPECT_EQ(CountWhere([](const GameObject& o) { return o.name == "Trafficlight03"; }), int(lights));
    for (const char* halo : {"Halo Red", "Halo Yellow", "Halo Green"}) {
        EXPECT_EQ(CountWhere([&](const GameObject& o) {
                      // The parent is checked because the name of a halo alone could also match an
                      // object elsewhere in the scene.
                      const Transform* parent = o.transform().parent();
                      return o.name == halo && parent && parent->gameObject().name == "Trafficlight03";
                  }),
                  int(lights))
            << halo;
    }
    // Fines apply only on red: every fine zone is there, none of them live until a controller switches it on.
    EXPECT_EQ(CountWhere([](const GameObject& o) { return o.CompareTag("RedBrake"); }), int(lights));
    EXPECT_EQ(CountWhere([](const GameObject& o) { return o.CompareTag("RedBrake"); }, true), 0);
    ASSERT_NE(Camera::main(), nullptr);
}

TEST_F(CityScene, EveryZoneIsATriggerBoxOfItsOwnSizeAndPlace) {
    // A multimap, because different zones may share a name; a plain map would keep only the first
    // of them.
    std::multimap<std::string, GameObject*> byName;
    ForEachObject([&](GameObject& o) { byName.emplace(o.name, &o); });
    for (const CityZone* zone : city->AllZones()) {
        bool found = false;
        auto [first, last] = byName.equal_range(zone->name);
        for (auto it = first; it != last && !found; ++it) {
            GameObject& o = *it->second;
            auto* box = o.GetComponent<BoxCollider>();
            // One and the same object must match in tag, trigger, position and size. Testing the
            // properties separately could pass on a mix of two namesakes, each of them only half
            // right.
            found = o.CompareTag(zone->tag) && box && box->isTrigger() &&
                    (o.transform().position() - zone->box.center).magnitude() < 0.01f &&
                    (box->size() - zone->box.size).magnitude() < 0.01f;
        }
        EXPECT_TRUE(found) << zone->name << " (" << zone->tag << ")";
    }
}

TEST_F(CityScene, WaypointsSitUnderOneRootInFileOrder) {
    GameObject* root = GameObject::Find("Waypoints");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform().childCount(), int(city->waypoints.size()));
    for (const CityWaypoint& waypoint : city->waypoints) {
        // The id of a waypoint doubles as its child index, so ids must run from 0 to one less than
        // the count. Code that links waypoints by id depends on this order.
        Transform* child = root->transform().GetChild(waypoint.id);
        EXPECT_EQ(child->gameObject().name, waypoint.name);
        EXPECT_LT((child->position() - waypoint.position).magnitude(), 0.01f) << waypoint.name;
    }
}

TEST_F(CityScene, RaysDownOnRoadsHitTheRoadSurfaceAndBuildingsStopThem) {
    for (const CityRoad& road : city->roads) {
        // Probes the middle of the first segment. The ray starts 50 m above it and is 100 m long,
        // so it goes on well below the road and meets whatever is topmost. Triggers are ignored,
        // or a zone over the road could stop it first.
        Vector3 mid = (road.points[0] + road.points[1]) * 0.5f;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(mid + Vector3{0, 50, 0}, Vector3::down(), hit, 100.0f,
                                     Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
            << road.name;
        EXPECT_EQ(hit.collider->gameObject().name, "RoadSurface") << road.name;
        EXPECT_NEAR(hit.point.y, 0.0f, 0.1f) << road.name;
    }
    const CityBox& tower = city->buildings.front().box;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(tower.center + Vector3{0, 100, 0}, Vector3::down(), hit, 200.0f,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // A box is placed by its centre, so the roof is half a height above that: centre 15 and height
    // 30 give a roof at 30. The ray starts 100 m above the centre, outside the box as long as the
    // half height is less than that.
    EXPECT_NEAR(hit.point.y, tower.center.y + tower.size.y * 0.5f, 0.05f);
}

TEST_F(CityScene, NavMeshReachesEveryWaypointAndIsCached) {
    for (const CityWaypoint& waypoint : city->waypoints) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMeshQuery::SamplePosition(waypoint.position, 2.0f, NavAreas::AllAreas, hit)) << waypoint.name;
        EXPECT_LT(hit.distance, 2.0f) << waypoint.name;
        // The mask names the area type that was hit. Being near some mesh is not enough: the
        // nearest spot must be of the Walkable type and not, for example, pavement.
        EXPECT_EQ(hit.mask, NavAreas::MaskOf(NavAreas::Walkable)) << waypoint.name;
    }
    // Inside a building there is nothing to stand on.
    const CityBox& block = city->buildings.front().box;
    NavMeshHit inside;
    // The radius is kept at half a metre so that the search does not reach the streets around the
    // block.
    EXPECT_FALSE(NavMeshQuery::SamplePosition({block.center.x, 0.0f, block.center.z}, 0.5f, NavAreas::AllAreas,
                                              inside));
    EXPECT_TRUE(std::filesystem::exists(cacheFolder / "navmesh-city.bin"));
}

TEST_F(CityScene, RoutesCrossTheRiverOnEveryBridge) {
    ASSERT_FALSE(city->bridges.empty());
    for (const CityBridge& bridge : city->bridges) {
        // From one bank to the other along the bridge's road: a complete path no longer than the crossing.
        const Vector3 along = Quaternion::Euler(0.0f, bridge.box.yaw, 0.0f) * Vector3::forward();
        // The z side of a bridge box runs along its road, so half of it leads from the centre to
        // either bank.
        const float half = bridge.box.size.z * 0.5f;
        NavMeshHit from, to;
        ASSERT_TRUE(NavMeshQuery::SamplePosition(bridge.box.center - along * half, 3.0f, NavAreas::AllAreas, from));
        ASSERT_TRUE(NavMeshQuery::SamplePosition(bridge.box.center + along * half, 3.0f, NavAreas::AllAreas, to));
        NavMeshPath path;
        ASSERT_TRUE(NavMeshQuery::CalculatePath(from.position, to.position, NavAreas::AllAreas, path)) << bridge.name;
        // The status is checked besides the return value, because a path that stops short of the
        // far bank would not be complete.
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << bridge.name;
        // Adds up the distances between corners. A bridge 40 m long allows just under 60 m, which
        // leaves room for small bends but not for a detour over a distant bridge.
        float length = 0.0f;
        for (std::size_t i = 1; i < path.corners.size(); ++i)
            length += Vector3::Distance(path.corners[i - 1], path.corners[i]);
        EXPECT_LT(length, bridge.box.size.z * 1.5f) << bridge.name;
    }
}

TEST_F(CityScene, TheRiverIsOpenDownToItsBedAndAWallClosesTheCity) {
    auto down = [](const Vector3& at, RaycastHit& hit) {
        return Physics::Raycast(at + Vector3{0, 20, 0}, Vector3::down(), hit, 100.0f, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore);
    };
    // Seen from above only, as height plays no part in the box test. Under a bridge the ray would
    // stop at the road surface, so such places are left out of the river checks.
    auto bridged = [](const Vector3& at) {
        return std::any_of(city->bridges.begin(), city->bridges.end(),
                           [&](const CityBridge& bridge) { return BoxContainsXZ(bridge.box, at); });
    };
    int open = 0;
    for (const CityZone& water : city->water) {
        const CityBox& box = water.box;
        const Vector3 right = Quaternion::Euler(0.0f, box.yaw, 0.0f) * Vector3::right();
        RaycastHit hit;
        for (float side : {-1.0f, 1.0f}) {
            // Lands 2 m beyond the edge of the water on either side: a section 30 m wide is probed
            // 17 m from its centre line.
            const Vector3 bank = box.center + right * (side * (box.size.x * 0.5f + 2.0f));
            if (bridged(bank)) continue;
            ASSERT_TRUE(down(bank, hit)) << water.name;
            EXPECT_EQ(hit.collider->gameObject().name, "Ground") << water.name << " bank " << side;
            EXPECT_NEAR(hit.point.y, GroundPlan::GroundTop, 0.01f) << water.name;
        }
        if (bridged(box.center)) continue;
        ++open;
        ASSERT_TRUE(down(box.center, hit)) << water.name;
        EXPECT_EQ(hit.collider->gameObject().name, "RiverBed") << water.name;
        EXPECT_NEAR(hit.point.y, GroundPlan::RiverBedTop, 0.01f) << water.name;
    }
    // Keeps the skips from emptying the test. With 6 water sections and 2 bridges at least 4
    // centres must have been open, provided no bridge covers more than one; a bridge that covers
    // none only raises the count.
    EXPECT_GE(open, int(city->water.size() - city->bridges.size()));
    for (const CityBridge& bridge : city->bridges) {
        RaycastHit hit;
        ASSERT_TRUE(down(bridge.box.center, hit)) << bridge.name;
        EXPECT_EQ(hit.collider->gameObject().name, "RoadSurface") << bridge.name;
    }

    // Out from the last point of the outermost streets, the wall stands beyond a strip of open land.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // Finds the extent of the street points on the ground plane. The rays below start at the
    // middle of each side of that rectangle and point straight out, 1 m above the ground.
    for (const CityRoad& road : city->roads)
        for (const Vector3& p : road.points)
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    const Vector3 middle{(minX + maxX) * 0.5f, 1.0f, (minZ + maxZ) * 0.5f};
    const std::pair<Vector3, Vector3> outward[] = {{{minX, 1, middle.z}, Vector3::left()},
                                                   {{maxX, 1, middle.z}, Vector3::right()},
                                                   {{middle.x, 1, minZ}, Vector3::back()},
                                                   {{middle.x, 1, maxZ}, Vector3::forward()}};
    for (const auto& [from, direction] : outward) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, direction, hit, 200.0f, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.collider->gameObject().name, "CityWallSide");
        // Allows 1 m of tolerance on either side of the expected place. If OpenLand were 40, the
        // wall would have to be hit between 49 and 51.25 m out.
        EXPECT_GT(hit.distance, 10.0f + GroundPlan::OpenLand - 1.0f);
        EXPECT_LT(hit.distance, 10.25f + GroundPlan::OpenLand + 1.0f);
    }

    // And under everything, 10 m below the roads, the depth that puts a car back at its station.
    GameObject* below = GameObject::Find("BelowTheCity");
    ASSERT_NE(below, nullptr);
    auto* depth = below->GetComponent<BoxCollider>();
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->isTrigger());
    // World bounds are used, so the check covers position and size together: the top of the volume
    // must lie at the fall depth, however thick the box is.
    EXPECT_NEAR(depth->bounds().max().y, -GroundPlan::FallDepth, 0.01f);
    ASSERT_NE(below->GetComponent<WaterCollision>(), nullptr);
    // One spawn per station, so a fallen car can be put back at whichever station applies.
    EXPECT_EQ(below->GetComponent<WaterCollision>()->stationSpawns.size(), city->stations.size());
}

TEST_F(CityScene, StaticMeshesAreCombinedIntoAFewRenderers) {
    // The static world only: cars, markers and HUD come and go with play.
    int renderers = CountWhere([](const GameObject& o) {
        // Climbs to the topmost ancestor, because batched meshes may sit several levels below City
        // or Crossroads.
        const Transform* root = &o.transform();
        while (root->parent()) root = root->parent();
        const std::string& top = root->gameObject().name;
        return o.GetComponent<MeshRenderer>() != nullptr && (top == "City" || top == "Crossroads");
    });
    // The allowance grows with the lights, three halos for each, plus 40 for the rest: 7 lights
    // allow 61 renderers in total.
    std::size_t lights = 0;
    for (const CityCrossroad& c : city->crossroads) lights += c.lights.size();
    // The halos stay separate for the light controller; everything static shares a few dozen meshes.
    EXPECT_LE(std::size_t(renderers), lights * 3 + 40);
}

TEST(SplashScene, ShowsTheStudioForThreeSecondsEvenFromAPausedGameThenOpensTheMenu) {
    Debug::SetEcho(false);
    {
        // Lives in an inner block so that it is destroyed before log echo is switched back on.
        Engine engine;
        RegisterGameScenes({});
        // Registered after the game's own scenes, so the menu index leads to this one-object scene
        // and the test needs no menu assets.
        SceneManager::Register(MainMenuSceneIndex, "MainMenu", [] { GameObject::Create("MainMenu"); });
        // Set before the load, as if the player had left a paused game. With the scale stuck at 0
        // scaled time would stand still, so the scene has to restore it to 1.
        Time::SetTimeScale(0.0f);
        engine.LoadScene(SplashSceneIndex);
        engine.RunFrames(2);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        GameObject* name = GameObject::Find("Canvas/StudioName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetComponent<Label>()->text(), "Tarnhollow");
        EXPECT_EQ(GameObject::Find("Canvas/Presents")->GetComponent<Label>()->text(), "presents");
        // The picture is whole until two seconds are left, then fades out by the last second.
        auto* picture = GameObject::Find("Canvas/Picture")->GetComponent<TextureWidget>();
        // From here the elapsed times add up: 0.9 s whole, 1.5 s half faded, 2.2 s gone, 2.8 s
        // still the splash, 3.2 s the menu. The checks keep clear of the exact turning points at
        // 1, 2 and 3 s, because the frames already run and the frame length shift the clock
        // slightly.
        engine.RunFor(0.9);
        EXPECT_FLOAT_EQ(picture->color.a, 1.0f);
        engine.RunFor(0.6);
        EXPECT_NEAR(picture->color.a, 0.5f, 0.05f);
        engine.RunFor(0.7);
        EXPECT_FLOAT_EQ(picture->color.a, 0.0f);
        engine.RunFor(0.6);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, SplashSceneIndex);
        engine.RunFor(0.4);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, MainMenuSceneIndex);
        EXPECT_NE(GameObject::Find("MainMenu"), nullptr);
    }
    Debug::SetEcho(true);
}

}  // namespace
}  // namespace citydrive
