#pragma once
// The city layout (data/city.json) as plain structs; docs/city-format.md describes the file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace citydrive {

// An upright box turned by yaw degrees about +y; size.x runs along the box's right, size.z along its forward.
struct CityBox {
    engine::Vector3 center;
    engine::Vector3 size;
    float yaw = 0.0f;
};

struct CityZone {
    std::string name;
    std::string tag;
    CityBox box;
};

struct CityPose {
    engine::Vector3 position;
    float yaw = 0.0f;
};

struct CityRoad {
    int id = 0;
    std::string name;
    std::string kind;  // "street", "diagonal" or "curved"
    std::vector<engine::Vector3> points;
    int lanesPerDirection = 1;
    float laneWidth = 0.0f;
    float carriagewayHalfWidth = 0.0f;
    float corridorHalfWidth = 0.0f;  // carriageway plus pavement
    float speedLimit = 0.0f;         // km/h
};

struct CityPavement {
    int road = 0;
    int side = 1;  // +1 right of the road's point order, -1 left
    float innerOffset = 0.0f;
    float outerOffset = 0.0f;
};

struct CityBuilding {
    std::string name;
    CityBox box;  // footprint and height (size.y)
};

struct CityBridge {
    std::string name;
    int road = 0;
    CityBox box;
};

struct CityLane {
    int index = 0;
    engine::Vector3 start;
    engine::Vector3 end;
    int left = -1;  // neighbour lane index, -1 when there is none
    int right = -1;
};

struct CityLaneLink {
    int lane = 0;
    int toWaypoint = 0;  // the far end of the edge the lane continues on
    int toLane = 0;
};

struct CityEdge {
    int to = 0;
    int linesCount = 0;
    float lineWidth = 0.0f;
    float centerLinesOffset = 0.0f;
    float fromWPCenterOffset = 0.0f;
    float toWPCenterOffset = 0.0f;
    engine::Vector3 direction;  // unit travel direction
    std::vector<CityLane> lanes;
    std::vector<CityLaneLink> laneLinks;
};

struct CityWaypoint {
    int id = 0;
    std::string name;
    engine::Vector3 position;
    int crossroad = -1;
    std::vector<CityEdge> links;
};

struct CityHalo {
    std::string name;
    engine::Vector3 offset;  // local to the light
};

struct CityTrafficLight {
    std::string name;
    std::string tag;
    CityPose pose;
    int approachFrom = 0;  // waypoint the controlled traffic comes from
    std::vector<CityHalo> halos;
    CityZone stopZone;
    CityZone fineZone;  // active only while the light is red
};

struct CityCrossroad {
    int id = 0;
    std::string name;
    int waypoint = 0;
    engine::Vector3 center;
    CityZone connection;
    std::vector<CityTrafficLight> lights;
};

struct CitySpeedZone {
    CityZone zone;
    float targetSpeed = 0.0f;  // km/h
};

struct CityStation {
    int id = 0;
    std::string name;
    CityZone pickup;
    CityZone delivery;
    CityZone spawnZone;
    CityPose spawn;
};

struct CityTutorial {
    CityZone zone;
    CityPose home;
};

struct CityService {
    std::string name;
    CityZone zone;
};

struct CityTrailerPoint {
    CityZone zone;
    int trailerNumber = 0;
    float tonnage = 0.0f;
    CityPose trailer;
};

struct CityPlot {
    std::string name;
    int price = 0;
    CityZone zone;
    CityBox footprint;
};

struct CityBuyableStation {
    std::string name;
    int price = 0;
    CityZone zone;
    CityPose cameraTarget;
    std::vector<CityPlot> plots;
};

struct CityControlPoint {
    std::string pointName;
    std::string typeName;
    CityPose pose;
    std::vector<CityPose> spawns;
};

struct CitySpeedCamera {
    std::string name;
    CityPose pose;
    float speedLimit = 0.0f;  // km/h
    CityZone trigger;
};

struct CityBusStop {
    int id = 0;
    CityZone zone;
};

struct CityBusRoute {
    int number = 0;
    std::vector<int> waypoints;  // closed: the last links back to the first
    std::vector<int> stops;
    std::vector<CityPose> spawns;
};

struct CityTram {
    std::string prefix;
    std::vector<engine::Vector3> points;  // closed loop
    std::vector<CityZone> stops;
};

struct CityParkingLot {
    std::string name;
    CityBox box;
    std::vector<CityPose> places;
};

struct CityPedestrianLoop {
    std::string name;
    std::vector<engine::Vector3> points;  // closed loop
};

struct CityTaxiPoint {
    std::string name;
    std::string kind;  // "pickup" or "destination"
    CityPose pose;
};

struct CityDisk {
    int id = 0;
    engine::Vector3 position;
};

struct CityBillboard {
    std::string name;
    CityPose pose;
    float width = 0.0f;
    float height = 0.0f;
};

struct CityWire {
    std::string name;
    int route = 0;
    std::vector<engine::Vector3> points;  // closed loop
};

struct CityTrafficSpawn {
    std::string name;
    CityPose pose;
    float radius = 0.0f;
    int waypoint = 0;  // the waypoint a spawned car drives to first
    int lane = 0;
};

struct CityData {
    int version = 0;
    int seed = 0;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    std::vector<CityRoad> roads;
    std::vector<CityPavement> pavements;
    std::vector<CityBuilding> buildings;
    std::vector<CityZone> water;
    std::vector<CityBridge> bridges;
    std::vector<CityWaypoint> waypoints;
    std::vector<CityCrossroad> crossroads;
    std::vector<CitySpeedZone> speedZones;
    std::vector<CityStation> stations;
    CityTutorial tutorial;
    std::vector<CityService> fuelStations;
    std::vector<CityService> repairPoints;
    std::vector<CityService> foodShops;
    std::vector<CityService> motels;
    std::vector<CityTrailerPoint> trailerPoints;
    std::vector<CityBuyableStation> buyableStations;
    std::vector<CityControlPoint> controlPoints;
    std::vector<CitySpeedCamera> speedCameras;
    std::vector<CityBusStop> busStops;
    std::vector<CityBusRoute> busRoutes;
    CityTram tram;
    std::vector<CityParkingLot> parkingLots;
    std::vector<CityPedestrianLoop> pedestrianLoops;
    std::vector<CityTaxiPoint> taxiPoints;
    std::vector<CityDisk> disks;
    std::vector<CityBillboard> billboards;
    std::vector<CityWire> overheadWires;
    std::vector<CityTrafficSpawn> trafficSpawns;

    // Every trigger zone of the city, water included, for checks that treat them alike.
    std::vector<const CityZone*> AllZones() const;
};

struct CityLoadResult {
    bool ok = false;
    std::string error;  // "<file>: <field path>: <what>" when not ok
    CityData city;
};

CityLoadResult LoadCity(const std::string& path);
CityLoadResult ParseCity(std::string_view text, const std::string& sourceName);

// Overlap and containment on the ground plane (x, z); heights are ignored.
bool BoxesOverlapXZ(const CityBox& a, const CityBox& b);
bool BoxContainsXZ(const CityBox& box, const engine::Vector3& point);

}  // namespace citydrive
