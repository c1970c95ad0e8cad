/*
 * Builds the decor from the committed city.json and compares the resulting objects with the same
 * loaded data, entry by entry. The first fixture loads the data once for its whole suite, then
 * gives each test a new Engine holding a few bare trailer zones and the output of BuildCityDecor.
 * Tests reach objects through Root and At, which read Engine::Current(), so an Engine must be
 * alive before they are called. The geometric tests probe the decor with physics spheres, or
 * examine the nav mesh source triangles without building a mesh. The second fixture loads the real
 * city scene instead, and samples its navigation mesh at the points of the walking loops.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/math/Quaternion.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMeshBuildSource.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "scenes/CityDecor.h"
#include "scenes/GameScenes.h"
#include "world/CityData.h"

namespace citydrive {
namespace {

using namespace engine;

// Roots are searched with inactive ones included, unlike GameObject::Find.
Transform* Root(const std::string& name) {
    for (GameObject* root : Engine::Current()->Roots())
        if (root->name == name) return &root->transform();
    return nullptr;
}

// Finds a root by name, then follows a slash-separated path below it; with an empty path the root
// itself is the result. A missing root or a missing step gives null, so callers assert on the
// pointer before using it.
Transform* At(const std::string& rootName, const std::string& path = "") {
    Transform* root = Root(rootName);
    return root && !path.empty() ? root->Find(path) : root;
}

// Keeps only the heading of the rotation, which is the one angle a CityPose stores. Pitch and roll
// are dropped, so a yaw comparison says nothing about tilt.
CityPose PoseOf(const Transform& t) { return {t.position(), t.eulerAngles().y}; }

// Smallest angle between two headings in degrees, from 0 to 180, whichever way round they are
// given. Headings 359 and 1 differ by 358, and min(358, 2) gives 2; headings -10 and 350 differ by
// 360, which fmod turns into 0. A plain subtraction would report a large error for headings that
// are nearly the same.
float YawGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Uses EXPECT because the fatal ASSERT macros only compile in functions returning void. A failed
// load is therefore recorded and the city is still returned, so callers cannot take its lists to
// be filled.
CityData LoadCommittedCity() {
    CityLoadResult loaded = LoadCity((std::filesystem::path(GAME_DATA_DIR) / "city.json").string());
    EXPECT_TRUE(loaded.ok) << loaded.error;
    // The city is a member of a local, which a plain return would copy, so the move is spelled
    // out.
    return std::move(loaded.city);
}

// The decor on its own in an empty scene, with the trailer zones of every point but the last already standing, as
// the city scene leaves them.
class CityDecor : public ::testing::Test {
protected:
    // The file is parsed once and the result is shared by the suite's tests, which only read it.
    // What a test may change lives in the Engine, which is made anew for each one.
    static void SetUpTestSuite() { city = new CityData(LoadCommittedCity()); }
    static void TearDownTestSuite() {
        delete city;
        city = nullptr;
    }

    void SetUp() override {
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>();
        // Two points are the least that cover both cases: one whose zone already stands and one
        // whose zone is missing. A fatal failure here also keeps the test body from running on a
        // city that did not load.
        ASSERT_GE(city->trailerPoints.size(), 2u);
        // Stops one short of the end on purpose. With three trailer points, zones 0 and 1 are
        // created and zone 2 is left out, which the trailer anchor test relies on.
        for (std::size_t i = 0; i + 1 < city->trailerPoints.size(); ++i) {
            const CityZone& zone = city->trailerPoints[i].zone;
            GameObject* object = GameObject::Create(zone.name);
            object->SetTag(zone.tag);
            object->transform().SetPositionAndRotation(zone.box.center, Quaternion::Euler(0.0f, zone.box.yaw, 0.0f));
        }
        // Runs after the zones exist, since the builder hangs trailer anchors under zones it finds
        // standing. The groups it makes are looked up as scene roots in the tests, not as children
        // of the City object passed here.
        BuildCityDecor(*city, &GameObject::Create("City")->transform());
    }
    void TearDown() override {
        // The Engine goes first, so anything logged while the objects are destroyed stays silent
        // too.
        engine.reset();
        Debug::SetEcho(true);
    }

    static inline CityData* city = nullptr;
    std::unique_ptr<Engine> engine;
};

TEST_F(CityDecor, EveryGroupHoldsOneObjectPerEntryOfTheFile) {
    // Points are split by the one kind "destination"; whatever is not a destination is expected
    // among the pickups. With 10 points of which 4 are destinations, the groups must hold 6 and 4.
    std::size_t destinations = std::count_if(city->taxiPoints.begin(), city->taxiPoints.end(),
                                             [](const CityTaxiPoint& p) { return p.kind == "destination"; });
    struct Case {
        const char* root;
        const char* path;
        std::size_t expected;
    };
    // An empty path means the root group itself is counted. Only direct children count, so parts
    // nested inside an entry do not disturb the numbers.
    const Case cases[] = {
        {"Disks", "", city->disks.size()},
        {"Billboards", "", city->billboards.size()},
        {"ParkingLots", "", city->parkingLots.size()},
        {"TramLine", "", city->tram.points.size()},
        {"Wires", "", city->overheadWires.size()},
        {"BusRoutes", "", city->busRoutes.size()},
        {"SpeedCameras", "", city->speedCameras.size()},
        {"ControlPoints", "", city->controlPoints.size()},
        {"TrafficSpawnPoints", "", city->trafficSpawns.size()},
        {"PedestrianLoops", "", city->pedestrianLoops.size()},
        {"TaxiPoints", "Pickups", city->taxiPoints.size() - destinations},
        {"TaxiPoints", "Destinations", destinations},
    };
    for (const Case& c : cases) {
        Transform* group = At(c.root, c.path);
        ASSERT_NE(group, nullptr) << c.root << "/" << c.path;
        EXPECT_EQ(std::size_t(group->childCount()), c.expected) << c.root << "/" << c.path;
        // An empty list would match an empty group and prove nothing, so the data itself must have
        // entries.
        EXPECT_GT(c.expected, 0u) << c.root << "/" << c.path << ": the committed city should have some";
    }
}

// Later code walks these chains by child order (or by name for the tram), so order and poses must match the file.
TEST_F(CityDecor, PointChainsKeepFileOrderNamesAndPoses) {
    // One shape for five kinds of point list, so a single loop can check them. The child at index
    // i must be named namePrefix followed by i, as in "Place 0", "Place 1".
    struct Chain {
        std::string label;
        Transform* parent;
        std::vector<CityPose> poses;
        std::string namePrefix;
        bool checkYaw;
    };
    std::vector<Chain> chains;
    std::vector<CityPose> tram;
    // Tram and walking loop points are bare positions in the data. The yaw of 0 only fills the
    // pose and is never compared, because checkYaw is false for these chains.
    for (const Vector3& p : city->tram.points) tram.push_back({p, 0.0f});
    chains.push_back({"tram", At("TramLine"), tram, city->tram.prefix, false});
    for (const CityParkingLot& lot : city->parkingLots)
        chains.push_back({lot.name, At("ParkingLots", lot.name), lot.places, "Place ", true});
    for (const CityPedestrianLoop& loop : city->pedestrianLoops) {
        std::vector<CityPose> points;
        for (const Vector3& p : loop.points) points.push_back({p, 0.0f});
        chains.push_back({loop.name, At("PedestrianLoops", loop.name), points, "Point ", false});
    }
    for (const CityControlPoint& point : city->controlPoints)
        chains.push_back({point.pointName, At("ControlPoints", point.pointName), point.spawns, "Spawn ", true});
    for (const CityBusRoute& route : city->busRoutes) {
        std::string name = "Route " + std::to_string(route.number);
        chains.push_back({name, At("BusRoutes", name), route.spawns, "Spawn ", true});
    }
    for (const Chain& chain : chains) {
        ASSERT_NE(chain.parent, nullptr) << chain.label;
        // Fatal on purpose: the loop below indexes children by pose number, so the counts have to
        // agree first.
        ASSERT_EQ(std::size_t(chain.parent->childCount()), chain.poses.size()) << chain.label;
        for (std::size_t i = 0; i < chain.poses.size(); ++i) {
            const Transform& child = *chain.parent->GetChild(int(i));
            EXPECT_EQ(child.gameObject().name, chain.namePrefix + std::to_string(i)) << chain.label;
            EXPECT_LT((child.position() - chain.poses[i].position).magnitude(), 0.01f) << chain.label << " " << i;
            if (chain.checkYaw) {
                EXPECT_LT(YawGap(PoseOf(child).yaw, chain.poses[i].yaw), 0.1f) << chain.label << " " << i;
            }
            // The points must be leaves, so code that walks a chain by its children meets nothing
            // but the points themselves.
            EXPECT_EQ(child.childCount(), 0) << chain.label << " " << i;
        }
    }
    // The tram looks its points up by name under the line, not by order.
    for (std::size_t i = 0; i < city->tram.points.size(); ++i)
        EXPECT_NE(At("TramLine")->Find(city->tram.prefix + std::to_string(i)), nullptr) << i;
}

TEST_F(CityDecor, TrafficSpawnPointsWaitUnderAnInactiveParentWithTheirRing) {
    Transform* parent = At("TrafficSpawnPoints");
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(parent->gameObject().activeSelf());
    // The child may be active itself, yet the inactive parent hides it from GameObject::Find. At
    // still reaches the group because Root looks through inactive roots as well.
    EXPECT_EQ(GameObject::Find(city->trafficSpawns.front().name), nullptr) << "hidden from searches of live objects";
    const ClassInfo& info = ClassRegistry::Of<TrafficSpawnPoint>();
    for (std::size_t i = 0; i < city->trafficSpawns.size(); ++i) {
        const CityTrafficSpawn& spawn = city->trafficSpawns[i];
        // Child i must be entry i of the file; the name and position checks that follow would
        // expose a changed order.
        GameObject& object = parent->GetChild(int(i))->gameObject();
        EXPECT_EQ(object.name, spawn.name);
        EXPECT_LT((object.transform().position() - spawn.pose.position).magnitude(), 0.01f) << spawn.name;
        auto* point = object.GetComponent<TrafficSpawnPoint>();
        ASSERT_NE(point, nullptr) << spawn.name;
        // The three settings are read by name through the class registry instead of as members of
        // the component, so the registered names are part of what is tested.
        EXPECT_EQ(info.Get(point, "radius"), std::optional<Value>(spawn.radius)) << spawn.name;
        EXPECT_EQ(info.Get(point, "waypoint"), std::optional<Value>(spawn.waypoint)) << spawn.name;
        EXPECT_EQ(info.Get(point, "lane"), std::optional<Value>(spawn.lane)) << spawn.name;
    }
}

TEST_F(CityDecor, DisksAreUniqueTriggersWithAHiddenEffect) {
    Transform* disks = At("Disks");
    ASSERT_NE(disks, nullptr);
    std::set<std::string> names;
    for (Transform* child : disks->children()) {
        GameObject& disk = child->gameObject();
        // insert reports false for a name already in the set. Uniqueness matters because the
        // second loop finds a disk by "Disk " plus its id, and a lookup by name can return only
        // one of two namesakes.
        EXPECT_TRUE(names.insert(disk.name).second) << "two disks named " << disk.name;
        auto* trigger = disk.GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr) << disk.name;
        EXPECT_TRUE(trigger->isTrigger()) << disk.name;
        EXPECT_NE(disk.GetComponent<MeshRenderer>(), nullptr) << disk.name;
        Transform* effect = child->Find("CoinPref");
        ASSERT_NE(effect, nullptr) << disk.name;
        // The effect must exist but be switched off; Transform::Find reaches it although it is
        // inactive.
        EXPECT_FALSE(effect->gameObject().activeSelf()) << disk.name;
    }
    for (const CityDisk& disk : city->disks) {
        Transform* object = disks->Find("Disk " + std::to_string(disk.id));
        ASSERT_NE(object, nullptr) << disk.id;
        EXPECT_LT((object->position() - disk.position).magnitude(), 0.01f) << disk.id;
    }
}

TEST_F(CityDecor, TaxiDestinationsCarryTheirTargetAndPickupsDoNot) {
    for (const CityTaxiPoint& point : city->taxiPoints) {
        bool destination = point.kind == "destination";
        Transform* object = At("TaxiPoints", std::string(destination ? "Destinations/" : "Pickups/") + point.name);
        ASSERT_NE(object, nullptr) << point.name;
        EXPECT_LT((object->position() - point.pose.position).magnitude(), 0.01f) << point.name;
        Transform* target = object->Find("targetPass");
        // Checks both directions at once: a destination without a target fails, and so does a
        // pickup that has one.
        EXPECT_EQ(target != nullptr, destination) << point.name;
        if (target) {
            EXPECT_LT((target->position() - point.pose.position).magnitude(), 0.01f) << point.name;
        }
    }
}

TEST_F(CityDecor, TrailerAnchorsHangUnderTheirZoneOrUnderTheFallbackGroup) {
    for (std::size_t i = 0; i < city->trailerPoints.size(); ++i) {
        const CityTrailerPoint& point = city->trailerPoints[i];
        // Mirrors the loop in SetUp: true for the zones created there, false for the last one
        // alone. Standing zones are roots, while the last holder is looked for under the
        // TrailerPoints group.
        bool zoneStood = i + 1 < city->trailerPoints.size();
        Transform* holder = zoneStood ? At(point.zone.name) : At("TrailerPoints", point.zone.name);
        ASSERT_NE(holder, nullptr) << point.zone.name;
        // The tag tells the two holders apart. A standing zone still has the tag SetUp gave it,
        // and the fallback holder must not carry it, or a search by tag would count it as a zone.
        EXPECT_EQ(holder->gameObject().CompareTag(point.zone.tag), zoneStood) << point.zone.name;
        Transform* anchor = holder->Find("TrailerSpawn");
        ASSERT_NE(anchor, nullptr) << point.zone.name;
        EXPECT_LT((anchor->position() - point.trailer.position).magnitude(), 0.01f) << point.zone.name;
        EXPECT_LT(YawGap(PoseOf(*anchor).yaw, point.trailer.yaw), 0.1f) << point.zone.name;
    }
    // One fallback child for the one missing zone; more would mean a standing zone was overlooked
    // and given a second holder.
    EXPECT_EQ(At("TrailerPoints")->childCount(), 1);
}

TEST_F(CityDecor, BillboardsFaceTheirPoseEachWithItsOwnMaterial) {
    std::set<const Material*> materials;
    for (const CityBillboard& board : city->billboards) {
        Transform* face = At("Billboards", board.name + "/Board");
        ASSERT_NE(face, nullptr) << board.name;
        auto* renderer = face->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << board.name;
        // Materials are compared by address. If two boards shared one, the set would end up
        // smaller than the list of billboards, and changing one advert would change the other.
        materials.insert(renderer->sharedMaterial().get());
        // The quad's front looks down its own -z.
        Vector3 facing = face->rotation() * Vector3::back();
        Vector3 wanted = Quaternion::Euler(0.0f, board.pose.yaw, 0.0f) * Vector3::forward();
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.999
        // allows about 2.6 degrees of error in any direction, tilt included.
        EXPECT_GT(Vector3::Dot(facing, wanted), 0.999f) << board.name;
        // The pose is the centre of the board, so half the height is taken off to get its lower
        // edge. A board 4 m high centred at 4.5 m has its edge at 2.5 m and passes.
        EXPECT_GT(face->position().y - board.height * 0.5f, 2.0f) << board.name << ": the board sits up on its posts";
    }
    EXPECT_EQ(materials.size(), city->billboards.size());
}

// Nothing solid of the decor may stand on a carriageway or inside a building; speed cameras must be solid.
TEST_F(CityDecor, SolidDecorKeepsClearOfCarriagewaysAndBuildings) {
    for (const CitySpeedCamera& camera : city->speedCameras) {
        Transform* object = At("SpeedCameras", camera.name);
        ASSERT_NE(object, nullptr) << camera.name;
        auto* solid = object->gameObject().GetComponent<Collider>();
        ASSERT_NE(solid, nullptr) << camera.name;
        EXPECT_FALSE(solid->isTrigger()) << camera.name;
    }
    // No frame has run since SetUp placed the objects, so their poses are handed to physics here,
    // before the first query.
    Physics::SyncTransforms();
    auto blocked = [](const Vector3& center, float radius) {
        // Triggers are skipped because pickups such as the disks may lie where cars drive; only
        // solid colliders can block.
        return Physics::CheckSphere(center, radius, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    };
    // Fatal, because a probe that sees nothing would let the checks below pass without testing
    // anything.
    ASSERT_TRUE(blocked(city->speedCameras.front().pose.position + Vector3{0.0f, 1.0f, 0.0f}, 0.5f))
        << "the probe must see the decor's solids";
    for (const CityRoad& road : city->roads) {
        // The sphere fills the carriageway except for 30 cm at either edge, so decor standing
        // right at the kerb is not reported.
        float radius = road.carriagewayHalfWidth - 0.3f;
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            Vector3 a = road.points[i], b = road.points[i + 1];
            float length = (b - a).magnitude();
            for (float s = 0.0f; s <= length; s += 2.0f) {
                // Walks the segment in steps of 2 m, turning metres into a fraction of its length.
                // The lower bound on the divisor matters when two points coincide: the loop then
                // runs once with s = 0, and 0 / 0.001 gives the point itself instead of 0 / 0.
                Vector3 p = a + (b - a) * (s / std::max(length, 1e-3f));
                EXPECT_FALSE(blocked({p.x, 0.5f, p.z}, radius)) << road.name << " at " << s << " m";
            }
        }
    }
    for (const CityBuilding& building : city->buildings) {
        const CityBox& box = building.box;
        Quaternion turn = Quaternion::Euler(0.0f, box.yaw, 0.0f);
        bool wide = box.size.x >= box.size.z;
        // Covers the footprint with a row of spheres along its longer side, kept 30 cm inside the
        // walls. For a 20 by 10 m box the radius is 4.7 and the centres stay within 5 m of the
        // middle, so the row reaches 9.7 m of the 10 m half length. A square box gives a length of
        // 0 and a single sphere.
        float radius = std::min(box.size.x, box.size.z) * 0.5f - 0.3f;
        float length = std::max(box.size.x, box.size.z) * 0.5f - 0.3f - radius;
        Vector3 axis = turn * (wide ? Vector3::right() : Vector3::forward());
        // The extra centimetre keeps rounding from dropping the only sample of a square box. The
        // step is at least 1 m, so the loop also advances when the radius is tiny or negative.
        for (float s = -length; s <= length + 0.01f; s += std::max(radius, 1.0f)) {
            Vector3 p = box.center + axis * s;
            EXPECT_FALSE(blocked({p.x, 2.0f, p.z}, radius)) << building.name;
        }
    }
}

// The walking loops turn at block corners, where the streets' own pavements stop short of the crossing street.
TEST_F(CityDecor, NavSourcesPaveTheCornersTheWalkingLoopsTurnAt) {
    std::vector<NavMeshBuildSource> sources;
    AddCityDecorNavSources(*city, sources);
    ASSERT_EQ(sources.size(), 1u);
    const NavMeshBuildSource& corners = sources.front();
    EXPECT_EQ(corners.area, NavAreas::Pavement);
    auto corner = [&](int i) { return corners.vertices[corners.indices[i]]; };
    // Twice the signed area of triangle a, b, p on the ground plane. The sign tells which side of
    // the line from a to b the point lies on, and 0 means it is on the line.
    auto side = [](const Vector3& a, const Vector3& b, const Vector3& p) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    for (std::size_t t = 0; t + 2 < corners.indices.size(); t += 3) {
        Vector3 a = corner(int(t)), b = corner(int(t + 1)), c = corner(int(t + 2));
        // The winding decides which way a triangle faces. With a at the origin, b one step along z
        // and c one step along x, the cross product is (0, 1, 0), so the triangle faces up.
        ASSERT_GT(Vector3::Cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
    }
    // Distance from a point to the nearest segment of the street's centre line. Clamping t holds
    // the nearest point on the segment: from (0,0,0) to (10,0,0), the point (13,0,4) gives t =
    // 1.3, clamped to 1, and a distance of 5. A street with fewer than two points stays at 1e30
    // and so is never near.
    auto fromStreet = [](const CityRoad& road, const Vector3& p) {
        float best = 1e30f;
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
            Vector3 a = road.points[i], b = road.points[i + 1], ab = b - a;
            float t = std::clamp(Vector3::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, (p - (a + ab * t)).magnitude());
        }
        return best;
    };
    // A corner is a point on the pavements of two streets at once; one standing on a carriageway is on the road.
    auto isCorner = [&](const Vector3& p) {
        int beside = 0;
        for (const CityRoad& road : city->roads) {
            float d = fromStreet(road, p);
            if (d < road.carriagewayHalfWidth) return false;
            // Adds 1 when the point is within the corridor, having already been found off the
            // carriageway. With half widths of 5 and 8 m, a point 6 m from two streets counts
            // twice and is a corner.
            beside += d < road.corridorHalfWidth;
        }
        return beside >= 2;
    };
    int turns = 0;
    for (const CityPedestrianLoop& loop : city->pedestrianLoops) {
        for (const Vector3& p : loop.points) {
            if (!isCorner(p)) continue;
            ++turns;
            bool covered = false;
            for (std::size_t t = 0; t + 2 < corners.indices.size() && !covered; t += 3) {
                Vector3 a = corner(int(t)), b = corner(int(t + 1)), c = corner(int(t + 2));
                float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
                // Inside means no two sides disagree in sign, whichever way the triangle winds.
                // Zero fits both cases, so a point on an edge shared by two triangles is covered.
                covered = (s1 <= 0 && s2 <= 0 && s3 <= 0) || (s1 >= 0 && s2 >= 0 && s3 >= 0);
            }
            EXPECT_TRUE(covered) << loop.name << " at " << p.x << ", " << p.z;
        }
    }
    // If no loop point qualified as a corner, the coverage check would never have run.
    EXPECT_GT(turns, 0);
}

TEST_F(CityDecor, RenderersStayFewAsStaticPiecesAreBatched) {
    int renderers = 0;
    // Counted through the Renderer type, not MeshRenderer alone, so other kinds of renderer use up
    // the budget as well.
    for (GameObject* object : engine->AllObjects()) renderers += int(object->GetComponents<Renderer>().size());
    // Own renderers only where an object must act alone: disks with their effect, advert faces, cameras, wires.
    int single = int(city->disks.size() * 2 + city->billboards.size() + city->speedCameras.size() +
                     city->overheadWires.size());
    RecordProperty("renderers", renderers);
    EXPECT_LE(renderers, single + 20);
    EXPECT_GT(renderers, single) << "the batched scenery is missing";
}

// The walking loops against the real city scene's navigation mesh.
class CityDecorOnCityScene : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        // The time stamp gives each run its own folder, so a navigation mesh cached by an earlier
        // run cannot be picked up.
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        cacheFolder = std::filesystem::temp_directory_path() / ("citydrive-decor-test-" + std::to_string(stamp));
        std::filesystem::create_directories(cacheFolder);
        engine = std::make_unique<Engine>();
        RegisterGameScenes({GAME_DATA_DIR, cacheFolder / "navmesh-city.bin"});
        engine->LoadScene(CitySceneIndex);
        engine->RunFrames(2);
        // The scene builds the decor itself once it is wired in; until then it is added here.
        if (!Root("PedestrianLoops")) {
            GameObject* cityRoot = GameObject::Find("City");
            ASSERT_NE(cityRoot, nullptr);
            BuildCityDecor(city, &cityRoot->transform());
        }
    }
    void TearDown() override {
        engine.reset();
        // Removed only after the Engine is gone, so nothing in the scene can still be using the
        // folder.
        std::filesystem::remove_all(cacheFolder);
        Debug::SetEcho(true);
    }

    CityData city = LoadCommittedCity();
    std::filesystem::path cacheFolder;
    std::unique_ptr<Engine> engine;
};

TEST_F(CityDecorOnCityScene, WalkingLoopPointsLieOnTheNavigationMesh) {
    Transform* loops = Root("PedestrianLoops");
    ASSERT_NE(loops, nullptr);
    int checked = 0;
    for (Transform* loop : loops->children()) {
        for (Transform* point : loop->children()) {
            NavMeshHit hit;
            // The hit distance is tested besides the result, so a point passes only with mesh
            // within 1.5 m of it.
            bool found = NavMeshQuery::SamplePosition(point->position(), 1.5f, NavAreas::AllAreas, hit);
            EXPECT_TRUE(found && hit.distance <= 1.5f) << loop->gameObject().name << "/" << point->gameObject().name;
            ++checked;
        }
    }
    std::size_t expected = 0;
    for (const CityPedestrianLoop& loop : city.pedestrianLoops) expected += loop.points.size();
    // Ties the walk to the data: missing loops or points would otherwise just mean fewer checks
    // and a passing test.
    EXPECT_EQ(std::size_t(checked), expected);
}

}  // namespace
}  // namespace citydrive
