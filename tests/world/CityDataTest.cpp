/*
 * Checks the city generator and the city reader against each other: generated text must be
 * repeatable and match the committed city file, and a loaded city must hold together as a place to
 * drive in. CityLayout runs its tests once per seed on a CityData that is loaded once and shared
 * through a cache, with seed 1 read from the committed file and the others generated in memory.
 * Reach and DepthIntoCarriageways do the graph and distance work for those tests. CityReader works
 * from the other side: it breaks one value in a valid document and expects a failed result whose
 * message names the place.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/core/HostileFiles.h"
#include "CityGenerator.h"
#include "../core/StoreTestSupport.h"
#include "world/CityData.h"

namespace citydrive {
namespace {

using engine::Vector3;
using nlohmann::json;
using ::testing::HasSubstr;

// The path is built from this source file's own location rather than the working directory, so the
// tests need the source tree, with data/city.json two folders up, to be present where they run.
std::string CityFilePath() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "city.json").string();
}

// Binary mode keeps line endings as they are on disk, which the byte comparison with generated
// text depends on. A file that cannot be opened gives an empty string instead of an error, so the
// caller has to check for that.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CityGenerator, SameSeedGivesSameBytesAndOtherSeedsDiffer) {
    std::string first = citygen::GenerateCityJson(7);
    EXPECT_EQ(first, citygen::GenerateCityJson(7));
    EXPECT_NE(first, citygen::GenerateCityJson(8));
}

TEST(CityGenerator, CommittedFileIsSeedOneOutput) {
    std::string committed = ReadText(CityFilePath());
    ASSERT_FALSE(committed.empty()) << CityFilePath();
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole city texts, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(committed == citygen::GenerateCityJson(1)) << "data/city.json is stale: rerun citygen --seed 1";
    EXPECT_LT(committed.size(), 4u * 1024u * 1024u);
}

TEST(CityGenerator, NumbersUseFixedTwoDecimals) {
    std::string text = citygen::GenerateCityJson(1);
    EXPECT_EQ(text.find("-0.00"), std::string::npos);
    int fractions = 0;
    // The scan leaves out the first and last character so that text[i - 1] and text[i + 1] stay
    // inside the string.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        bool digitBefore = std::isdigit(static_cast<unsigned char>(text[i - 1])) != 0;
        if (text[i] == '.' && digitBefore) {
            // A point after a digit is taken as a decimal point, and the digits behind it are
            // counted: for "12.50", end stops two places past the point, so end - i - 1 is 2.
            std::size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            ASSERT_EQ(end - i - 1, 2u) << text.substr(i - 8, 16);
            ++fractions;
        }
        // An exponent is an e that follows a digit and precedes a sign, as in 1e+20. The letter e
        // inside names does not fit that pattern.
        bool exponent = (text[i] == 'e' || text[i] == 'E') && (text[i + 1] == '+' || text[i + 1] == '-');
        ASSERT_FALSE(digitBefore && exponent) << text.substr(i - 8, 16);
    }
    // Without a lower bound the loop would also pass on a text that holds no fractions at all.
    EXPECT_GT(fractions, 1000);
}

// Every city property is checked on the committed file and on a few other seeds, so a seed that merely happens to
// work does not hide a generator fault.
class CityLayout : public ::testing::TestWithParam<int> {
protected:
    // Loads a city on its first use and hands out references to the cached copy. References into a
    // std::map stay valid when other seeds are added later, so the fixture may keep one. A failed
    // load is cached as well, so it is reported once and not tried again.
    static const CityData& City(int seed) {
        static std::map<int, CityData> cache;
        auto it = cache.find(seed);
        if (it == cache.end()) {
            CityLoadResult result = seed == 1
                                        ? LoadCity(CityFilePath())
                                        : ParseCity(citygen::GenerateCityJson(static_cast<std::uint64_t>(seed)), "gen");
            // ASSERT_TRUE cannot be used here, because it returns without a value and this
            // function returns a reference.
            EXPECT_TRUE(result.ok) << result.error;
            it = cache.emplace(seed, std::move(result.city)).first;
        }
        return it->second;
    }
    // GoogleTest builds a new fixture for each test, so this runs every time, but only the first
    // test of a seed pays for loading.
    const CityData& city = City(GetParam());
};

// Breadth-first search over the waypoint links. With reversed set, the links are turned round
// first, so the result marks the waypoints that can get to from, not those that from can get to.
// Ids are used directly as list positions, so waypoint n must be entry n of city.waypoints.
std::vector<bool> Reach(const CityData& city, int from, bool reversed) {
    std::vector<std::vector<int>> next(city.waypoints.size());
    for (const CityWaypoint& wp : city.waypoints) {
        for (const CityEdge& edge : wp.links) {
            if (reversed)
                next[static_cast<std::size_t>(edge.to)].push_back(wp.id);
            else
                next[static_cast<std::size_t>(wp.id)].push_back(edge.to);
        }
    }
    std::vector<bool> seen(city.waypoints.size(), false);
    std::deque<int> queue{from};
    seen[static_cast<std::size_t>(from)] = true;
    while (!queue.empty()) {
        int n = queue.front();
        queue.pop_front();
        for (int m : next[static_cast<std::size_t>(n)]) {
            if (!seen[static_cast<std::size_t>(m)]) {
                // Marking a waypoint when it is queued, not when it is taken out, keeps it from
                // being queued twice through two neighbours.
                seen[static_cast<std::size_t>(m)] = true;
                queue.push_back(m);
            }
        }
    }
    return seen;
}

TEST_P(CityLayout, EveryCrossroadReachesEveryOther) {
    // This must stop the test on failure, because the hub is taken from front(), which needs at
    // least one crossroad.
    ASSERT_GE(city.crossroads.size(), 20u);
    // Reaching all from one and one from all makes every pair mutually reachable.
    int hub = city.crossroads.front().waypoint;
    std::vector<bool> forward = Reach(city, hub, false);
    std::vector<bool> backward = Reach(city, hub, true);
    for (const CityCrossroad& crossroad : city.crossroads) {
        EXPECT_TRUE(forward[static_cast<std::size_t>(crossroad.waypoint)]) << crossroad.name;
        EXPECT_TRUE(backward[static_cast<std::size_t>(crossroad.waypoint)]) << crossroad.name;
        // The reference has to hold both ways: the crossroad names its waypoint, and that waypoint
        // names the crossroad.
        EXPECT_EQ(city.waypoints[static_cast<std::size_t>(crossroad.waypoint)].crossroad, crossroad.id);
    }
}

TEST_P(CityLayout, CountsCoverWhatTheGameNeeds) {
    EXPECT_GE(city.stations.size(), 8u);
    EXPECT_GE(city.fuelStations.size(), 4u);
    EXPECT_GE(city.repairPoints.size(), 3u);
    EXPECT_GE(city.foodShops.size(), 3u);
    EXPECT_GE(city.motels.size(), 3u);
    EXPECT_GE(city.trailerPoints.size(), 1u);
    EXPECT_GE(city.speedCameras.size(), 1u);
    EXPECT_GE(city.tram.stops.size(), 2u);
    EXPECT_GE(city.overheadWires.size(), 1u);
    EXPECT_GE(city.billboards.size(), 1u);
    EXPECT_GE(city.trafficSpawns.size(), 10u);
    EXPECT_GE(city.bridges.size(), 1u);
    EXPECT_GE(city.water.size(), 1u);
    // The number of buyable stations is exact, unlike the minimums above it.
    ASSERT_EQ(city.buyableStations.size(), 3u);
    for (const CityBuyableStation& station : city.buyableStations) EXPECT_EQ(station.plots.size(), 4u) << station.name;
    auto count = [&](const char* kind) {
        return std::count_if(city.taxiPoints.begin(), city.taxiPoints.end(),
                             [&](const CityTaxiPoint& p) { return p.kind == kind; });
    };
    EXPECT_GE(count("pickup") + count("destination"), 20);
    EXPECT_GE(count("pickup"), 1);
    EXPECT_GE(count("destination"), 1);
    std::size_t places = 0;
    for (const CityParkingLot& lot : city.parkingLots) places += lot.places.size();
    EXPECT_GE(places, 8u);
    std::set<std::string> factions;
    for (const CityControlPoint& point : city.controlPoints) factions.insert(point.typeName);
    // Comparing whole sets demands that both factions occur and that no third name slips in.
    EXPECT_EQ(factions, (std::set<std::string>{"Bandos", "Ment"}));
    std::set<int> disks;
    for (const CityDisk& disk : city.disks) disks.insert(disk.id);
    // Equal sizes mean no id occurs twice. With the lowest id 0 and the highest one less than the
    // count, the ids then have to fill the range without a gap: ten disks carry exactly 0 to 9.
    EXPECT_EQ(disks.size(), city.disks.size());
    EXPECT_EQ(*disks.begin(), 0);
    EXPECT_EQ(*disks.rbegin(), static_cast<int>(disks.size()) - 1);
}

TEST_P(CityLayout, ZonesCarryTheTagsTheGameLooksFor) {
    std::set<std::string> tags;
    // Tags are gathered over the whole city first, so the list below only asks that each tag
    // occurs somewhere. The loops after it check that particular zones carry the right one.
    for (const CityZone* zone : city.AllZones()) tags.insert(zone->tag);
    for (const char* tag : {"CargoPoint", "ExitPoint", "FoodShop", "SleepPoint", "SpawnPoint", "TrailerPoint",
                            "TutorialCargoPoint", "BuyStationPoint", "BuildPoint", "RedBrake", "BrakeZone",
                            "BrakeZoneTrafficLight", "stopTram", "gasoline", "remont", "Water"}) {
        EXPECT_TRUE(tags.count(tag)) << tag;
    }
    for (const CityStation& station : city.stations) {
        EXPECT_EQ(station.pickup.tag, "CargoPoint");
        EXPECT_EQ(station.delivery.tag, "ExitPoint");
        EXPECT_EQ(station.spawnZone.tag, "SpawnPoint");
    }
    for (const CityCrossroad& crossroad : city.crossroads) {
        // The generator makes a crossroad only where three or more streets meet and gives it one
        // light per incoming street, hence at least three.
        ASSERT_GE(crossroad.lights.size(), 3u) << crossroad.name;
        for (const CityTrafficLight& light : crossroad.lights) {
            EXPECT_EQ(light.name, "Trafficlight03");
            EXPECT_EQ(light.tag, "Snosimoe");
            std::set<std::string> halos;
            for (const CityHalo& halo : light.halos) halos.insert(halo.name);
            // The set ignores the order of the halos but fails on a missing or misspelt one.
            EXPECT_EQ(halos, (std::set<std::string>{"Halo Green", "Halo Red", "Halo Yellow"}));
            EXPECT_EQ(light.stopZone.tag, "BrakeZoneTrafficLight");
            EXPECT_EQ(light.fineZone.tag, "RedBrake");
        }
    }
}

TEST_P(CityLayout, MostStationPairsAreFartherThan300Metres) {
    int pairs = 0, far = 0;
    for (std::size_t a = 0; a < city.stations.size(); ++a) {
        for (std::size_t b = a + 1; b < city.stations.size(); ++b) {
            ++pairs;
            // The comparison yields 0 or 1, so far counts the pairs that lie more than 300 m
            // apart.
            far += Vector3::Distance(city.stations[a].pickup.box.center, city.stations[b].pickup.box.center) > 300.0f;
        }
    }
    // Three quarters, written with whole numbers. Nine stations give 36 pairs, and 27 far ones are
    // just enough: 27 * 4 = 108 = 36 * 3.
    EXPECT_GE(far * 4, pairs * 3) << far << " of " << pairs;
}

TEST_P(CityLayout, StationSpawnsFaceIntoTheCity) {
    // The bounds start inside out, so the first road point replaces them whatever its coordinates
    // are.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const CityRoad& road : city.roads)
        for (const Vector3& p : road.points) {
            minX = std::min(minX, p.x - road.corridorHalfWidth), maxX = std::max(maxX, p.x + road.corridorHalfWidth);
            minZ = std::min(minZ, p.z - road.corridorHalfWidth), maxZ = std::max(maxZ, p.z + road.corridorHalfWidth);
        }
    // Out over its street, a car driven straight on from the spawn is still on the city's pavements or within them.
    for (const CityStation& station : city.stations) {
        // Degrees to radians. Yaw 0 looks along +z and yaw 90 along +x, which is why sine goes to
        // x and cosine to z below.
        const float yaw = station.spawn.yaw * 0.0174532925f;
        const Vector3 ahead = station.spawn.position + Vector3(std::sin(yaw), 0.0f, std::cos(yaw)) * 35.0f;
        EXPECT_TRUE(ahead.x > minX && ahead.x < maxX && ahead.z > minZ && ahead.z < maxZ)
            << station.name << " faces out of the city, yaw " << station.spawn.yaw;
    }
}

TEST_P(CityLayout, NoZoneOverlapsABuilding) {
    // With few or no buildings the loops below would pass without having checked much.
    ASSERT_GT(city.buildings.size(), 100u);
    for (const CityZone* zone : city.AllZones()) {
        for (const CityBuilding& building : city.buildings) {
            EXPECT_FALSE(BoxesOverlapXZ(zone->box, building.box)) << zone->name << " / " << building.name;
        }
    }
}

// How far a point lies inside the nearest carriageway (negative: that far clear of every one).
float DepthIntoCarriageways(const CityData& city, const Vector3& p) {
    float deepest = -1e9f;
    for (const CityRoad& road : city.roads)
        for (std::size_t k = 0; k + 1 < road.points.size(); ++k) {
            Vector3 a = road.points[k], ab = road.points[k + 1] - a, ap = p - a;
            // Heights are dropped so that the distance is measured on the ground plane.
            ab.y = ap.y = 0.0f;
            // t is the nearest point's position along the segment, held to 0 to 1 so that a point
            // past the end is measured from the end itself. The small lower bound keeps two equal
            // road points from causing a division by zero.
            float t = std::clamp(Vector3::Dot(ap, ab) / std::max(Vector3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            // A road with a half width of 3.75 m gives 3.75 for a point on its centre line and
            // -1.25 for a point 5 m to the side. The largest value over all segments belongs to
            // the carriageway that matters most to the point.
            deepest = std::max(deepest, road.carriagewayHalfWidth - (ap - ab * t).magnitude());
        }
    return deepest;
}

TEST_P(CityLayout, BillboardsAndWalkersKeepOffTheCarriageways) {
    for (std::size_t i = 0; i < city.billboards.size(); ++i) {
        const CityBillboard& board = city.billboards[i];
        // The generator keeps 1 m of clearance and 12 m between boards. The looser limits here
        // leave room for coordinates rounded to two decimals.
        EXPECT_LT(DepthIntoCarriageways(city, board.pose.position), -0.5f) << board.name;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(Vector3::Distance(board.pose.position, city.billboards[j].pose.position), 10.0f)
                << board.name << " / " << city.billboards[j].name;
    }
    for (const CityPedestrianLoop& loop : city.pedestrianLoops)
        for (std::size_t k = 0; k < loop.points.size(); ++k) {
            const Vector3 &from = loop.points[k], &to = loop.points[(k + 1) % loop.points.size()];
            // Samples along one side of the loop. The far end of a side is also the start of the
            // next one, where t is 0, so corners are covered even if the summed steps miss 1.0
            // slightly.
            for (float t = 0.0f; t <= 1.0f; t += 0.05f)
                EXPECT_LT(DepthIntoCarriageways(city, Vector3::Lerp(from, to, t)), 0.0f) << loop.name;
        }
}

TEST_P(CityLayout, RoadsCrossWaterOnlyOnBridges) {
    int onBridge = 0;
    for (const CityRoad& road : city.roads) {
        for (std::size_t k = 0; k + 1 < road.points.size(); ++k) {
            Vector3 a = road.points[k], b = road.points[k + 1];
            // Unit vector to the right of travel from a to b: a road heading along +z has its
            // right side towards +x.
            Vector3 right = Vector3(b.z - a.z, 0.0f, a.x - b.x).normalized();
            // Samples lie less than 2 m apart: a 100 m piece gets 51 steps of about 1.96 m.
            int steps = static_cast<int>(Vector3::Distance(a, b) / 2.0f) + 1;
            for (int s = 0; s <= steps; ++s) {
                // Both edges of the corridor are tested besides the centre line, so the pavements
                // need a bridge under them too.
                for (float side : {-road.corridorHalfWidth, 0.0f, road.corridorHalfWidth}) {
                    Vector3 p = Vector3::Lerp(a, b, static_cast<float>(s) / steps) + right * side;
                    bool wet = std::any_of(city.water.begin(), city.water.end(),
                                           [&](const CityZone& w) { return BoxContainsXZ(w.box, p); });
                    if (!wet) continue;
                    bool bridged = std::any_of(city.bridges.begin(), city.bridges.end(), [&](const CityBridge& br) {
                        // The bridge must belong to this very road. A neighbouring road's bridge
                        // covering the same point does not count.
                        return br.road == road.id && BoxContainsXZ(br.box, p);
                    });
                    EXPECT_TRUE(bridged) << road.name << " at " << p.ToString();
                    onBridge += bridged;
                }
            }
        }
    }
    // Shows that the check above met water at least once, so it did not pass for want of anything
    // to test.
    EXPECT_GT(onBridge, 0) << "no road reaches the river at all";
}

TEST_P(CityLayout, BusRoutesAreClosedLoopsNumberedZeroToThree) {
    std::set<int> numbers;
    for (const CityBusRoute& route : city.busRoutes) {
        numbers.insert(route.number);
        ASSERT_GE(route.waypoints.size(), 3u);
        for (std::size_t k = 0; k < route.waypoints.size(); ++k) {
            const CityWaypoint& wp = city.waypoints[static_cast<std::size_t>(route.waypoints[k])];
            // The index wraps, so the last waypoint must link back to the first. The route's list
            // does not repeat its first waypoint.
            int next = route.waypoints[(k + 1) % route.waypoints.size()];
            EXPECT_TRUE(std::any_of(wp.links.begin(), wp.links.end(), [&](const CityEdge& e) { return e.to == next; }))
                << "route " << route.number << " breaks after " << wp.name;
        }
        EXPECT_FALSE(route.stops.empty());
        EXPECT_FALSE(route.spawns.empty());
    }
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3}));
}

TEST_P(CityLayout, LanesLieRightOfTravelAtTheirOffsets) {
    for (const CityWaypoint& wp : city.waypoints) {
        // A waypoint without outgoing links would strand a car that drives there.
        ASSERT_FALSE(wp.links.empty()) << wp.name;
        for (const CityEdge& edge : wp.links) {
            const Vector3 to = city.waypoints[static_cast<std::size_t>(edge.to)].position;
            Vector3 d = to - wp.position;
            Vector3 right = Vector3(d.z, 0.0f, -d.x).normalized();
            // Positions and directions are stored rounded to two decimals, so the values
            // recomputed here agree only within a small tolerance.
            EXPECT_LT((edge.direction - d.normalized()).magnitude(), 0.02f);
            ASSERT_GE(edge.linesCount, 1);
            ASSERT_LE(edge.linesCount, 2);
            for (const CityLane& lane : edge.lanes) {
                // Distance from the centre line to the middle of the lane. With an offset of 0.25
                // and lanes 3.5 m wide, lane 0 lies at 2.0 m and lane 1 at 5.5 m.
                float offset = edge.fromWPCenterOffset + lane.index * edge.lineWidth + edge.lineWidth / 2;
                EXPECT_LT((lane.start - (wp.position + right * offset)).magnitude(), 0.02f) << wp.name;
                EXPECT_LT((lane.end - (to + right * offset)).magnitude(), 0.02f) << wp.name;
                // Lane 0 is the innermost, so its left neighbour is -1, which also stands for
                // "none" on the right of the outermost lane.
                EXPECT_EQ(lane.left, lane.index - 1);
                EXPECT_EQ(lane.right, lane.index + 1 < edge.linesCount ? lane.index + 1 : -1);
            }
            for (const CityLaneLink& link : edge.laneLinks) {
                const CityWaypoint& far = city.waypoints[static_cast<std::size_t>(edge.to)];
                auto next = std::find_if(far.links.begin(), far.links.end(),
                                         [&](const CityEdge& e) { return e.to == link.toWaypoint; });
                // The link found here is dereferenced next, so a lane link that leads to a
                // waypoint not joined to the far end must stop the test.
                ASSERT_NE(next, far.links.end());
                EXPECT_LT(link.toLane, next->linesCount);
                EXPECT_LT(link.lane, edge.linesCount);
            }
        }
    }
}

// Each CityLayout test runs once per value. Seed 1 reads the committed file and so also exercises
// LoadCity; the others go through ParseCity.
INSTANTIATE_TEST_SUITE_P(Seeds, CityLayout, ::testing::Values(1, 2, 3, 42));

TEST(CityOverlap, RotatedBoxesUseTheirRealOutline) {
    // The square spans -5 to 5 on both axes. A box centred at x = 9 begins at 4 and overlaps it,
    // while one at 10.5 begins at 5.5 and stays clear. The diamond at 11.5 has its near face about
    // 11.3 m from the origin along the diagonal, beyond the square's corner at 7.1 m; moved to 8,
    // that face is at 6.3 m and cuts the corner.
    CityBox square{{0, 0, 0}, {10, 1, 10}, 0};
    struct Case {
        CityBox other;
        bool overlaps;
    };
    const Case cases[] = {
        {{{9, 0, 0}, {10, 1, 10}, 0}, true},
        {{{10.5f, 0, 0}, {10, 1, 10}, 0}, false},
        // Its bounding square would touch the corner; the diamond itself stays clear.
        {{{11.5f, 0, 11.5f}, {10, 1, 10}, 45}, false},
        {{{8, 0, 8}, {10, 1, 10}, 45}, true},
        {{{0, 0, 0}, {1, 1, 40}, 90}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxesOverlapXZ(square, c.other), c.overlaps) << c.other.center.ToString();
        // Swapping the arguments must not change the answer, whichever of the two boxes is the
        // turned one.
        EXPECT_EQ(BoxesOverlapXZ(c.other, square), c.overlaps) << c.other.center.ToString();
    }
    CityBox along{{0, 0, 0}, {2, 1, 20}, 90};  // 20 m along x once turned
    EXPECT_TRUE(BoxContainsXZ(along, {9, 0, 0}));
    EXPECT_FALSE(BoxContainsXZ(along, {0, 0, 9}));
}

class CityReader : public ::testing::Test {
protected:
    // Parses the document once and returns a copy, so a test may damage its own copy without
    // touching the next case.
    static json Valid() {
        static const json doc = json::parse(citygen::GenerateCityJson(5));
        return doc;
    }
    // Also checks that a refused document leaves no waypoints behind, so a caller cannot end up
    // with half a city.
    static std::string Error(const json& doc) {
        CityLoadResult result = ParseCity(doc.dump(), "city.json");
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.city.waypoints.empty());
        return result.error;
    }
};

TEST_F(CityReader, ReportsTheFileAndFieldPathOfABadValue) {
    struct Case {
        // JSON pointer to the value that is replaced, or removed when erase is set. The expected
        // text is only a part of the message, so a case may leave out the file name or the end.
        const char* pointer;
        json value;
        bool erase;
        const char* expected;
    };
    const Case cases[] = {
        {"/stations/2/pickup/box", nullptr, true, "city.json: stations[2].pickup.box: missing"},
        {"/waypoints/3/links/0/to", 999999, false, "city.json: waypoints[3].links[0].to: refers to no entry"},
        {"/waypoints/4/position/1", "up", false, "city.json: waypoints[4].position[1]: expected a number"},
        {"/busRoutes/1/waypoints/0", -1, false, "city.json: busRoutes[1].waypoints[0]: refers to no entry"},
        {"/crossroads/0/lights/1/halos", json::object(), false, "crossroads[0].lights[1].halos: expected an array"},
        {"/roads/0/lanesPerDirection", 1.5, false, "roads[0].lanesPerDirection: expected an integer"},
        {"/buildings/0/box/size/0", -3.0, false, "buildings[0].box.size: negative size"},
        {"/taxiPoints/0/kind", "helicopter", false, "taxiPoints[0].kind: unknown kind"},
        {"/version", 2, false, "version: unsupported version 2"},
        {"/tram", nullptr, true, "city.json: tram: missing"},
        // Values of the right type that no city can have.
        {"/roads/0/laneWidth", -2147483649LL, false, "roads[0].laneWidth: out of range (0.5 to 50)"},
        {"/waypoints/3/links/0/lineWidth", 0.0, false, "waypoints[3].links[0].lineWidth: out of range"},
        {"/waypoints/4/position/0", 1e23, false, "waypoints[4].position[0]: out of range"},
        {"/stations/0/spawn/yaw", 1e9, false, "stations[0].spawn.yaw: out of range"},
        {"/stations/0/pickup/box/size/2", 0.0, false, "stations[0].pickup.box.size[2]: out of range"},
        {"/size/0", 0.0, false, "city.json: size[0]: out of range"},
        {"/roads/0/lanesPerDirection", 0, false, "roads[0].lanesPerDirection: out of range"},
        {"/waypoints/3/links/0/lanes/0/index", 7, false, "waypoints[3].links[0].lanes[0].index: out of range"},
        {"/trafficSpawns/0/radius", -1.0, false, "trafficSpawns[0].radius: out of range"},
        {"/trailerPoints/0/tonnage", 1e12, false, "trailerPoints[0].tonnage: out of range"},
        {"/buyableStations/0/price", -5, false, "buyableStations[0].price: out of range"},
        {"/pavements/0/side", 0, false, "pavements[0].side: expected 1 or -1"},
        {"/seed", 18446744073709551615ULL, false, "seed: integer out of range"},
    };
    for (const Case& c : cases) {
        // A new copy per case, so each case has exactly one fault and its message cannot come from
        // an earlier one.
        json doc = Valid();
        json::json_pointer pointer(c.pointer);
        if (c.erase)
            doc[pointer.parent_pointer()].erase(pointer.back());
        else
            doc[pointer] = c.value;
        EXPECT_THAT(Error(doc), HasSubstr(c.expected)) << c.pointer;
    }
}

TEST_F(CityReader, UnreadableInputFailsWithoutThrowing) {
    // Cutting the text at 5000 characters leaves brackets open, so the parser itself has to fail
    // and not the field checks.
    CityLoadResult truncated = ParseCity(citygen::GenerateCityJson(5).substr(0, 5000), "cut.json");
    EXPECT_FALSE(truncated.ok);
    EXPECT_THAT(truncated.error, ::testing::StartsWith("cut.json: not valid JSON: parse error at line "));
    CityLoadResult missing = LoadCity("/nonexistent/city.json");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "/nonexistent/city.json: cannot be read (No such file or directory)");
    EXPECT_THAT(Error(json::array({1, 2})), HasSubstr("city.json: (root): expected an object"));
}

// What a player's disk may hold at the city file's path: the reader refuses it, names the file and never waits.
TEST_F(CityReader, HostileFilesAreErrorsNamingTheFile) {
    json deep = Valid();
    // Emptying the array makes it appear in the dump as "points":[], eleven characters that the
    // replacement below finds and swaps. Splicing text avoids building the very deep nesting as a
    // json value here.
    deep["tram"]["points"] = json::array();
    const std::string deepText = deep.dump();
    const std::string nested =
        std::string(deepText).replace(deepText.find("\"points\":[]"), 11, "\"points\":" + hostile::NestedArrays(100000));
    struct Case {
        const char* what;
        std::string text;
        // When set, this creates something other than an ordinary text file at the path, and text
        // is ignored.
        hostile::Maker make;  // instead of the text
        const char* error;
    };
    const Case cases[] = {
        {"a number too large", R"({"version": 1, "seed": 1e999})", nullptr, "is too large"},
        {"nested deep", nested, nullptr, "tram.points[0][0]"},
        {"a folder", "", hostile::Folder, "cannot be read (a folder, not a file)"},
        {"a pipe", "", hostile::Pipe, "cannot be read (not a regular file)"},
        {"a read error", "", hostile::ReadError, "cannot be read"},
    };
    const store_test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder named after it. Only that folder is created beforehand, so
        // the maker is free to decide what stands at city.json.
        const std::filesystem::path file = folder.path / c.what / "city.json";
        std::filesystem::create_directories(file.parent_path());
        if (c.make)
            c.make(file);
        else
            std::ofstream(file, std::ios::binary) << c.text;
        CityLoadResult result;
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { result = LoadCity(file.string()); }));
        EXPECT_FALSE(result.ok);
        // The message must begin with the full path, so that a player or a log shows which file
        // was refused.
        EXPECT_THAT(result.error, ::testing::StartsWith(file.string() + ": "));
        EXPECT_THAT(result.error, HasSubstr(c.error));
    }
}

}  // namespace
}  // namespace citydrive
