/*
 * Turns the text of a city description into a checked CityData and answers ground-plane questions
 * about its boxes. LoadCity reads the text and passes it to ParseCity, which parses the JSON and
 * runs ReadCity over it field by field. Each reader carries the path of the value it is reading,
 * and the first bad value throws a FieldError that ParseCity turns into a message. Once all the
 * lists are read, CheckReferences tests indices that point from one list into another. The box
 * tests at the end share one yaw convention and ignore height.
 */
#include "world/CityData.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"

namespace citydrive {
namespace {

using engine::Vector3;
using nlohmann::json;

// Carries the field path of the first bad value up to ParseCity.
struct FieldError : std::runtime_error {
    std::string path;
    FieldError(std::string path, const std::string& what) : std::runtime_error(what), path(std::move(path)) {}
};

// An empty path stands for the root, so a root field is named "roads" and not ".roads". Together
// with Index this builds paths such as "waypoints[3].links[0].to".
std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The result refers into the parsed document and is valid only as long as that document is. A
// value that is not an object is reported under its own path, a missing member under the path it
// would have had.
const json& Field(const json& object, const std::string& path, const char* key) {
    if (!object.is_object()) throw FieldError(path.empty() ? "(root)" : path, "expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw FieldError(Join(path, key), "missing");
    return *it;
}

// The span a value must lie within to make sense in a city; the reader names the field of any value outside.
struct Range {
    // Both ends are allowed values.
    double low, high;
};

// Every coordinate, size and offset: 100 km either way is far beyond any city and well inside float precision.
constexpr Range AnyLength{-1e5, 1e5};
// The widest range an int field can have, for fields with no tighter limit of their own.
constexpr Range AnyInt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
constexpr Range CitySize{1, 20000};
constexpr Range BoxSize{0.01, 20000};  // a zone of size 0 is never entered
constexpr Range Yaw{-720, 720};        // degrees
constexpr Range LaneWidth{0.5, 50};
constexpr Range LaneCount{1, 16};
// Matches LaneCount: with at most 16 lanes the highest lane number is 15.
constexpr Range LaneIndex{0, 15};
constexpr Range HalfWidth{0.5, 500};
constexpr Range Offset{-500, 500};
constexpr Range SpeedLimit{1, 400};  // km/h
constexpr Range TargetSpeed{0, 400};
constexpr Range Radius{0.1, 10000};
constexpr Range Tonnage{0, 1000};
// Prices are read as ints, and 1e9 still fits below the int maximum of 2147483647.
constexpr Range Price{0, 1e9};
constexpr Range TrailerNumber{1, 100};
constexpr Range RouteNumber{0, 99};
constexpr Range SignSize{0.1, 1000};

// The classic locale keeps the decimal point and leaves out digit grouping whatever locale the
// program runs in. Six significant digits are shown, so 100000 appears in full and 1e9 as "1e+09".
std::string Shown(double number) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << number;
    return text.str();
}

// A NaN would pass both comparisons, so ReadFloat turns away non-finite numbers before it calls
// this.
void CheckRange(double number, const std::string& path, Range range) {
    if (number < range.low || number > range.high)
        throw FieldError(path, "out of range (" + Shown(range.low) + " to " + Shown(range.high) + ")");
}

// Whole numbers are accepted too, so 5 and 5.0 both pass. The range is tested on the double,
// before the value is narrowed to float.
float ReadFloat(const json& value, const std::string& path, Range range = AnyLength) {
    if (!value.is_number()) throw FieldError(path, "expected a number");
    double number = value.get<double>();
    if (!std::isfinite(number)) throw FieldError(path, "number out of range");
    CheckRange(number, path, range);
    return static_cast<float>(number);
}

// A number written with a decimal point is refused even when it is whole: 5.0 is not an integer to
// the JSON library.
int ReadInt(const json& value, const std::string& path, Range range = AnyInt) {
    if (!value.is_number_integer()) throw FieldError(path, "expected an integer");
    // Large unsigned values must be caught before the conversion to a signed type:
    // 18446744073709551615 would turn into -1 there and pass the next test.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
        throw FieldError(path, "integer out of range");
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw FieldError(path, "integer out of range");
    }
    // A double holds every int exactly, so the comparison loses nothing.
    CheckRange(double(number), path, range);
    return static_cast<int>(number);
}

// The short-named readers look a member up by key and extend the path with that key, so an error
// names the member and not the object around it.
float Float(const json& o, const std::string& p, const char* key, Range range = AnyLength) {
    return ReadFloat(Field(o, p, key), Join(p, key), range);
}
int Int(const json& o, const std::string& p, const char* key, Range range = AnyInt) {
    return ReadInt(Field(o, p, key), Join(p, key), range);
}

std::string String(const json& o, const std::string& p, const char* key) {
    const json& value = Field(o, p, key);
    if (!value.is_string()) throw FieldError(Join(p, key), "expected a string");
    return value.get<std::string>();
}

// Exactly three elements are required. Each is read under its own index, so a bad height is
// reported as, for example, "center[1]".
Vector3 ReadVector(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 3) throw FieldError(path, "expected [x, y, z]");
    return Vector3(ReadFloat(value[0], Index(path, 0)), ReadFloat(value[1], Index(path, 1)),
                   ReadFloat(value[2], Index(path, 2)));
}

Vector3 Vec(const json& o, const std::string& p, const char* key) { return ReadVector(Field(o, p, key), Join(p, key)); }

// Reads an array member by calling readOne on each element with that element's path. File order is
// kept, so a position in the result is the same as in the file, which CheckReferences depends on.
// An empty array gives an empty list, while a missing one is an error.
template <class T, class ReadOne>
std::vector<T> List(const json& o, const std::string& p, const char* key, ReadOne readOne) {
    const json& value = Field(o, p, key);
    std::string path = Join(p, key);
    if (!value.is_array()) throw FieldError(path, "expected an array");
    std::vector<T> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) list.push_back(readOne(value[i], Index(path, i)));
    return list;
}

std::vector<Vector3> Points(const json& o, const std::string& p, const char* key) {
    return List<Vector3>(o, p, key, ReadVector);
}

std::vector<int> Ints(const json& o, const std::string& p, const char* key) {
    // The lambda is needed because ReadInt has a third parameter, and its default value is lost
    // when the function is passed as an argument.
    return List<int>(o, p, key, [](const json& value, const std::string& path) { return ReadInt(value, path); });
}

// The braces make the fields be read in the order written, here and in the other readers, so the
// first bad field in that order is the one reported.
CityBox ReadBox(const json& o, const std::string& p) {
    CityBox box{Vec(o, p, "center"), Vec(o, p, "size"), Float(o, p, "yaw", Yaw)};
    // Negative sizes get their own message before the general range test.
    if (box.size.x < 0.0f || box.size.y < 0.0f || box.size.z < 0.0f) throw FieldError(Join(p, "size"), "negative size");
    const std::string size = Join(p, "size");
    // A size of 0 gets past the test above and is refused here, since BoxSize starts at 0.01. The
    // path names the axis: a flat box fails at "size[1]".
    for (int axis = 0; axis < 3; ++axis) CheckRange(box.size[axis], Index(size, axis), BoxSize);
    return box;
}
// The pairs split the work: this form finds the member, and the Read form takes the object itself,
// which lets ReadZone and ReadPose be handed straight to List.
CityBox Box(const json& o, const std::string& p, const char* key) { return ReadBox(Field(o, p, key), Join(p, key)); }

CityZone ReadZone(const json& o, const std::string& p) {
    return CityZone{String(o, p, "name"), String(o, p, "tag"), Box(o, p, "box")};
}
CityZone Zone(const json& o, const std::string& p, const char* key) { return ReadZone(Field(o, p, key), Join(p, key)); }

CityPose ReadPose(const json& o, const std::string& p) {
    return CityPose{Vec(o, p, "position"), Float(o, p, "yaw", Yaw)};
}
CityPose Pose(const json& o, const std::string& p, const char* key) { return ReadPose(Field(o, p, key), Join(p, key)); }

CityService ReadService(const json& o, const std::string& p) {
    return CityService{String(o, p, "name"), Zone(o, p, "zone")};
}

// The order of reading matters: linesCount has to be known before the lanes, as it sets the range
// of their numbers.
CityEdge ReadEdge(const json& o, const std::string& p) {
    CityEdge edge;
    // Any int is accepted at this point, because the waypoint list is still being built;
    // CheckReferences tests it later.
    edge.to = Int(o, p, "to");
    edge.linesCount = Int(o, p, "linesCount", LaneCount);
    edge.lineWidth = Float(o, p, "lineWidth", LaneWidth);
    edge.centerLinesOffset = Float(o, p, "centerLinesOffset", Offset);
    edge.fromWPCenterOffset = Float(o, p, "fromWPCenterOffset", Offset);
    edge.toWPCenterOffset = Float(o, p, "toWPCenterOffset", Offset);
    edge.direction = Vec(o, p, "direction");
    // Lane numbers are positions on an edge: 0 nearest the centre line, -1 for no neighbour.
    const Range lane{0, double(edge.linesCount - 1)}, neighbour{-1, double(edge.linesCount - 1)};
    // On an edge with 3 lanes an index may be 0 to 2, and left and right may be -1 to 2.
    edge.lanes = List<CityLane>(o, p, "lanes", [&](const json& l, const std::string& lp) {
        return CityLane{Int(l, lp, "index", lane), Vec(l, lp, "start"), Vec(l, lp, "end"),
                        Int(l, lp, "left", neighbour), Int(l, lp, "right", neighbour)};
    });
    // Lane numbers are limited by linesCount, so a shorter list would leave accepted numbers with
    // no lane behind them.
    if (static_cast<int>(edge.lanes.size()) != edge.linesCount)
        throw FieldError(Join(p, "lanes"), "count differs from linesCount");
    // The lane a link leaves must be on this edge. The lane it arrives at is not tied to this
    // edge's count, so it gets the general limit of 0 to 15.
    edge.laneLinks = List<CityLaneLink>(o, p, "laneLinks", [&](const json& l, const std::string& lp) {
        return CityLaneLink{Int(l, lp, "lane", lane), Int(l, lp, "toWaypoint"), Int(l, lp, "toLane", LaneIndex)};
    });
    return edge;
}

CityTrafficLight ReadLight(const json& o, const std::string& p) {
    CityTrafficLight light;
    light.name = String(o, p, "name");
    light.tag = String(o, p, "tag");
    light.pose = Pose(o, p, "pose");
    light.approachFrom = Int(o, p, "approachFrom");
    light.halos = List<CityHalo>(o, p, "halos", [](const json& h, const std::string& hp) {
        return CityHalo{String(h, hp, "name"), Vec(h, hp, "offset")};
    });
    light.stopZone = Zone(o, p, "stopZone");
    light.fineZone = Zone(o, p, "fineZone");
    return light;
}

// Ids in the file are list positions; a reference outside its list would send the game off the end of an array.
void CheckIndex(int value, std::size_t count, const std::string& path) {
    // The negative test comes first so that the cast sees no negative value. With a count of 5 the
    // values 0 to 4 pass, and with an empty list nothing does.
    if (value < 0 || static_cast<std::size_t>(value) >= count) throw FieldError(path, "refers to no entry");
}

// Has to run on a finished city, since references also point forward: waypoints are read before
// the crossroads they name. Like the readers, it throws at the first bad reference.
void CheckReferences(const CityData& city) {
    std::size_t waypoints = city.waypoints.size();
    for (std::size_t w = 0; w < waypoints; ++w) {
        const CityWaypoint& wp = city.waypoints[w];
        std::string path = Index("waypoints", w);
        // This equality is what lets a waypoint's id be used directly as its index.
        if (wp.id != static_cast<int>(w)) throw FieldError(Join(path, "id"), "must equal its position in the list");
        // A negative crossroad means the waypoint belongs to none, so it is not looked up.
        if (wp.crossroad >= 0) CheckIndex(wp.crossroad, city.crossroads.size(), Join(path, "crossroad"));
        for (std::size_t e = 0; e < wp.links.size(); ++e) {
            CheckIndex(wp.links[e].to, waypoints, Join(Index(Join(path, "links"), e), "to"));
        }
    }
    for (std::size_t c = 0; c < city.crossroads.size(); ++c) {
        CheckIndex(city.crossroads[c].waypoint, waypoints, Join(Index("crossroads", c), "waypoint"));
    }
    // A route holds two lists of indices into different arrays, one into waypoints and one into
    // busStops, so each is tested against its own count.
    for (std::size_t r = 0; r < city.busRoutes.size(); ++r) {
        std::string path = Index("busRoutes", r);
        for (std::size_t k = 0; k < city.busRoutes[r].waypoints.size(); ++k) {
            CheckIndex(city.busRoutes[r].waypoints[k], waypoints, Index(Join(path, "waypoints"), k));
        }
        for (std::size_t k = 0; k < city.busRoutes[r].stops.size(); ++k) {
            CheckIndex(city.busRoutes[r].stops[k], city.busStops.size(), Index(Join(path, "stops"), k));
        }
    }
    for (std::size_t s = 0; s < city.trafficSpawns.size(); ++s) {
        CheckIndex(city.trafficSpawns[s].waypoint, waypoints, Join(Index("trafficSpawns", s), "waypoint"));
    }
    for (std::size_t b = 0; b < city.bridges.size(); ++b) {
        CheckIndex(city.bridges[b].road, city.roads.size(), Join(Index("bridges", b), "road"));
    }
}

// The root's path is empty, so its members are reported by their bare names. An exception leaves
// this function with no city returned.
CityData ReadCity(const json& root) {
    const std::string p;
    CityData city;
    city.version = Int(root, p, "version");
    // Tested before anything else is read, so a file of another version is refused for its version
    // and not for some field that differs.
    if (city.version != 1) throw FieldError("version", "unsupported version " + std::to_string(city.version));
    city.seed = Int(root, p, "seed");
    const json& size = Field(root, p, "size");
    // The size is a pair, x then z, unlike the three-part vectors elsewhere, so it is read by hand
    // with its paths written out.
    if (!size.is_array() || size.size() != 2) throw FieldError("size", "expected [x, z]");
    city.sizeX = ReadFloat(size[0], "size[0]", CitySize);
    city.sizeZ = ReadFloat(size[1], "size[1]", CitySize);
    city.roads = List<CityRoad>(root, p, "roads", [](const json& o, const std::string& rp) {
        CityRoad road{Int(o, rp, "id"),
                      String(o, rp, "name"),
                      String(o, rp, "kind"),
                      Points(o, rp, "points"),
                      Int(o, rp, "lanesPerDirection", LaneCount),
                      Float(o, rp, "laneWidth", LaneWidth),
                      Float(o, rp, "carriagewayHalfWidth", HalfWidth),
                      Float(o, rp, "corridorHalfWidth", HalfWidth),
                      Float(o, rp, "speedLimit", SpeedLimit)};
        // A single point has no direction and no length, so it cannot describe a stretch of road.
        if (road.points.size() < 2) throw FieldError(Join(rp, "points"), "a road needs two points");
        return road;
    });
    city.pavements = List<CityPavement>(root, p, "pavements", [](const json& o, const std::string& pp) {
        CityPavement pavement{Int(o, pp, "road"), Int(o, pp, "side"), Float(o, pp, "innerOffset", Offset),
                              Float(o, pp, "outerOffset", Offset)};
        // The side is a sign, so 0 is refused although it lies between the two allowed values.
        if (pavement.side != 1 && pavement.side != -1) throw FieldError(Join(pp, "side"), "expected 1 or -1");
        return pavement;
    });
    city.buildings = List<CityBuilding>(root, p, "buildings", [](const json& o, const std::string& bp) {
        return CityBuilding{String(o, bp, "name"), Box(o, bp, "box")};
    });
    city.water = List<CityZone>(root, p, "water", ReadZone);
    city.bridges = List<CityBridge>(root, p, "bridges", [](const json& o, const std::string& bp) {
        return CityBridge{String(o, bp, "name"), Int(o, bp, "road"), Box(o, bp, "box")};
    });
    // The ids are taken as written here and compared with the list positions in CheckReferences.
    city.waypoints = List<CityWaypoint>(root, p, "waypoints", [](const json& o, const std::string& wp) {
        return CityWaypoint{Int(o, wp, "id"), String(o, wp, "name"), Vec(o, wp, "position"), Int(o, wp, "crossroad"),
                            List<CityEdge>(o, wp, "links", ReadEdge)};
    });
    city.crossroads = List<CityCrossroad>(root, p, "crossroads", [](const json& o, const std::string& cp) {
        return CityCrossroad{Int(o, cp, "id"),          String(o, cp, "name"),
                             Int(o, cp, "waypoint"),    Vec(o, cp, "center"),
                             Zone(o, cp, "connection"), List<CityTrafficLight>(o, cp, "lights", ReadLight)};
    });
    city.speedZones = List<CitySpeedZone>(root, p, "speedZones", [](const json& o, const std::string& sp) {
        return CitySpeedZone{Zone(o, sp, "zone"), Float(o, sp, "targetSpeed", TargetSpeed)};
    });
    city.stations = List<CityStation>(root, p, "stations", [](const json& o, const std::string& sp) {
        return CityStation{Int(o, sp, "id"),        String(o, sp, "name"),    Zone(o, sp, "pickup"),
                           Zone(o, sp, "delivery"), Zone(o, sp, "spawnZone"), Pose(o, sp, "spawn")};
    });
    // The tutorial is a single object, not a list, so its path is a plain name. If it is not an
    // object, the first lookup inside it reports that.
    const json& tutorial = Field(root, p, "tutorial");
    city.tutorial = CityTutorial{Zone(tutorial, "tutorial", "zone"), Pose(tutorial, "tutorial", "home")};
    city.fuelStations = List<CityService>(root, p, "fuelStations", ReadService);
    city.repairPoints = List<CityService>(root, p, "repairPoints", ReadService);
    city.foodShops = List<CityService>(root, p, "foodShops", ReadService);
    city.motels = List<CityService>(root, p, "motels", ReadService);
    city.trailerPoints = List<CityTrailerPoint>(root, p, "trailerPoints", [](const json& o, const std::string& tp) {
        return CityTrailerPoint{Zone(o, tp, "zone"), Int(o, tp, "trailerNumber", TrailerNumber),
                                Float(o, tp, "tonnage", Tonnage), Pose(o, tp, "trailer")};
    });
    // The lists nest, and the paths with them: a bad plot price is reported as, for example,
    // "buyableStations[0].plots[2].price".
    city.buyableStations =
        List<CityBuyableStation>(root, p, "buyableStations", [](const json& o, const std::string& bp) {
            return CityBuyableStation{String(o, bp, "name"), Int(o, bp, "price", Price), Zone(o, bp, "zone"),
                                      Pose(o, bp, "cameraTarget"),
                                      List<CityPlot>(o, bp, "plots", [](const json& q, const std::string& qp) {
                                          return CityPlot{String(q, qp, "name"), Int(q, qp, "price", Price),
                                                          Zone(q, qp, "zone"), Box(q, qp, "footprint")};
                                      })};
        });
    city.controlPoints = List<CityControlPoint>(root, p, "controlPoints", [](const json& o, const std::string& cp) {
        return CityControlPoint{String(o, cp, "pointName"), String(o, cp, "typeName"), Pose(o, cp, "pose"),
                                List<CityPose>(o, cp, "spawns", ReadPose)};
    });
    city.speedCameras = List<CitySpeedCamera>(root, p, "speedCameras", [](const json& o, const std::string& sp) {
        return CitySpeedCamera{String(o, sp, "name"), Pose(o, sp, "pose"), Float(o, sp, "speedLimit", SpeedLimit),
                               Zone(o, sp, "trigger")};
    });
    city.busStops = List<CityBusStop>(root, p, "busStops", [](const json& o, const std::string& sp) {
        return CityBusStop{Int(o, sp, "id"), Zone(o, sp, "zone")};
    });
    city.busRoutes = List<CityBusRoute>(root, p, "busRoutes", [](const json& o, const std::string& rp) {
        return CityBusRoute{Int(o, rp, "number", RouteNumber), Ints(o, rp, "waypoints"), Ints(o, rp, "stops"),
                            List<CityPose>(o, rp, "spawns", ReadPose)};
    });
    // Like the tutorial, a single object read under its own name; its points and stops may be
    // empty arrays but must be present.
    const json& tram = Field(root, p, "tram");
    city.tram = CityTram{String(tram, "tram", "prefix"), Points(tram, "tram", "points"),
                         List<CityZone>(tram, "tram", "stops", ReadZone)};
    city.parkingLots = List<CityParkingLot>(root, p, "parkingLots", [](const json& o, const std::string& lp) {
        return CityParkingLot{String(o, lp, "name"), Box(o, lp, "box"), List<CityPose>(o, lp, "places", ReadPose)};
    });
    city.pedestrianLoops =
        List<CityPedestrianLoop>(root, p, "pedestrianLoops", [](const json& o, const std::string& lp) {
            CityPedestrianLoop loop{String(o, lp, "name"), Points(o, lp, "points")};
            if (loop.points.size() < 2) throw FieldError(Join(lp, "points"), "a walking loop needs two points");
            return loop;
        });
    city.taxiPoints = List<CityTaxiPoint>(root, p, "taxiPoints", [](const json& o, const std::string& tp) {
        CityTaxiPoint point{String(o, tp, "name"), String(o, tp, "kind"), Pose(o, tp, "pose")};
        // The comparison is exact, so a different case or an empty kind is refused too.
        if (point.kind != "pickup" && point.kind != "destination") throw FieldError(Join(tp, "kind"), "unknown kind");
        return point;
    });
    city.disks = List<CityDisk>(root, p, "disks", [](const json& o, const std::string& dp) {
        return CityDisk{Int(o, dp, "id"), Vec(o, dp, "position")};
    });
    city.billboards = List<CityBillboard>(root, p, "billboards", [](const json& o, const std::string& bp) {
        return CityBillboard{String(o, bp, "name"), Pose(o, bp, "pose"), Float(o, bp, "width", SignSize),
                             Float(o, bp, "height", SignSize)};
    });
    city.overheadWires = List<CityWire>(root, p, "overheadWires", [](const json& o, const std::string& wp) {
        return CityWire{String(o, wp, "name"), Int(o, wp, "route", RouteNumber), Points(o, wp, "points")};
    });
    city.trafficSpawns = List<CityTrafficSpawn>(root, p, "trafficSpawns", [](const json& o, const std::string& sp) {
        return CityTrafficSpawn{String(o, sp, "name"), Pose(o, sp, "pose"), Float(o, sp, "radius", Radius),
                                Int(o, sp, "waypoint"), Int(o, sp, "lane", LaneIndex)};
    });
    // Comes last because it needs the full length of the lists it compares against.
    CheckReferences(city);
    return city;
}

// The box's corners on the ground plane, in order around it.
void Corners(const CityBox& box, float (&xs)[4], float (&zs)[4]) {
    // Yaw is in degrees and turns from +z towards +x: at 0 forward is (0, 1) in x and z, and at 90
    // it is (1, 0) with right at (0, -1).
    float r = box.yaw * 3.14159265358979f / 180.0f;
    float fx = std::sin(r), fz = std::cos(r);   // forward
    float rx = std::cos(r), rz = -std::sin(r);  // right
    float hx = box.size.x * 0.5f, hz = box.size.z * 0.5f;
    // Neighbouring rows differ in one sign, so successive corners share an edge, which Separated
    // relies on. A box 4 wide and 2 deep at the origin with yaw 0 gives (-2, -1), (2, -1), (2, 1),
    // (-2, 1).
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        xs[k] = box.center.x + rx * hx * signs[k][0] + fx * hz * signs[k][1];
        zs[k] = box.center.z + rz * hx * signs[k][0] + fz * hz * signs[k][1];
    }
}

// Whether a's axes separate the two boxes.
bool Separated(const CityBox& a, const CityBox& b) {
    float ax[4], az[4], bx[4], bz[4];
    Corners(a, ax, az);
    Corners(b, bx, bz);
    // Two edges are enough, because the other two are parallel to them.
    for (int k = 0; k < 2; ++k) {
        // The axis is left at the edge's length: both boxes are projected on the same axis, so the
        // scale does not change the comparison.
        float nx = ax[k + 1] - ax[k], nz = az[k + 1] - az[k];
        // The ranges start inside out, so the first corner sets both ends.
        float aMin = std::numeric_limits<float>::max(), aMax = -aMin, bMin = aMin, bMax = -aMin;
        for (int c = 0; c < 4; ++c) {
            float pa = ax[c] * nx + az[c] * nz, pb = bx[c] * nx + bz[c] * nz;
            aMin = std::min(aMin, pa), aMax = std::max(aMax, pa);
            bMin = std::min(bMin, pb), bMax = std::max(bMax, pb);
        }
        // Boxes that merely touch count as apart. For two boxes 2 wide centred at x = 0 and x = 2,
        // the projections on the x edge are -2 to 2 and 2 to 6, and 2 <= 2 separates them.
        if (aMax <= bMin || bMax <= aMin) return true;
    }
    // No gap along a's axes does not prove an overlap, as b's axes may still show one.
    return false;
}

}  // namespace

// The pointers lead into this city's own lists and its tutorial member, so they hold only while
// the city lives and those lists are not changed. The tutorial's zone is added without a
// condition, so the result is never empty.
std::vector<const CityZone*> CityData::AllZones() const {
    std::vector<const CityZone*> zones;
    for (const CityZone& zone : water) zones.push_back(&zone);
    for (const CityCrossroad& crossroad : crossroads) {
        zones.push_back(&crossroad.connection);
        for (const CityTrafficLight& light : crossroad.lights) {
            zones.push_back(&light.stopZone);
            zones.push_back(&light.fineZone);
        }
    }
    for (const CitySpeedZone& zone : speedZones) zones.push_back(&zone.zone);
    for (const CityStation& station : stations) {
        zones.push_back(&station.pickup);
        zones.push_back(&station.delivery);
        zones.push_back(&station.spawnZone);
    }
    zones.push_back(&tutorial.zone);
    // These four lists have the same element type, which lets one loop walk them through pointers
    // without copying.
    for (const auto* list : {&fuelStations, &repairPoints, &foodShops, &motels}) {
        for (const CityService& service : *list) zones.push_back(&service.zone);
    }
    for (const CityTrailerPoint& point : trailerPoints) zones.push_back(&point.zone);
    for (const CityBuyableStation& station : buyableStations) {
        zones.push_back(&station.zone);
        for (const CityPlot& plot : station.plots) zones.push_back(&plot.zone);
    }
    for (const CitySpeedCamera& camera : speedCameras) zones.push_back(&camera.trigger);
    for (const CityBusStop& stop : busStops) zones.push_back(&stop.zone);
    for (const CityZone& stop : tram.stops) zones.push_back(&stop);
    return zones;
}

// Bad input is reported through the result, not by an exception from the readers: ok is set only
// after ReadCity has returned, and on failure the city is an empty one. sourceName serves just to
// begin the messages.
CityLoadResult ParseCity(std::string_view text, const std::string& sourceName) {
    CityLoadResult result;
    std::string error;
    std::optional<json> root = engine::ParseJson(text, error);
    if (!root) {
        result.error = sourceName + ": " + error;
        return result;
    }
    try {
        result.city = ReadCity(*root);
        result.ok = true;
    } catch (const FieldError& error) {
        // This handler must stand before the general one, which would also catch a FieldError and
        // lose the path. A message reads like "name: waypoints[3].id: missing".
        result.error = sourceName + ": " + error.path + ": " + error.what();
        result.city = CityData{};
    } catch (const std::exception& error) {
        // Catches whatever else the standard or JSON library throws during reading, where no field
        // path is known.
        result.error = sourceName + ": " + error.what();
        result.city = CityData{};
    }
    return result;
}

// The path doubles as the source name, so read errors and content errors both begin with it.
CityLoadResult LoadCity(const std::string& path) {
    std::string error;
    std::optional<std::string> text = engine::ReadDataFile(path, error);
    if (!text) {
        CityLoadResult result;
        result.error = path + ": cannot be read (" + error + ")";
        return result;
    }
    return ParseCity(*text, path);
}

// Both calls are needed: a box turned 45 degrees near another's corner may be separated along its
// own axes alone. Boxes that share just an edge do not overlap.
bool BoxesOverlapXZ(const CityBox& a, const CityBox& b) { return !Separated(a, b) && !Separated(b, a); }

// Points on the edge count as inside, unlike touching boxes in BoxesOverlapXZ.
bool BoxContainsXZ(const CityBox& box, const Vector3& point) {
    float r = box.yaw * 3.14159265358979f / 180.0f;
    float dx = point.x - box.center.x, dz = point.z - box.center.z;
    // Projects the offset on the box's forward and right directions, the same ones Corners uses.
    // For a box 4 wide and 2 deep at the origin, the point (0, 0, 1.5) is outside at yaw 0, where
    // along is 1.5 against a limit of 1, but inside at yaw 90, where across is -1.5 against a
    // limit of 2.
    float along = dx * std::sin(r) + dz * std::cos(r);
    float across = dx * std::cos(r) - dz * std::sin(r);
    return std::fabs(across) <= box.size.x * 0.5f && std::fabs(along) <= box.size.z * 0.5f;
}

}  // namespace citydrive
