#pragma once
// The city's scenery and job props built from city.json beyond the streets and buildings: pavement corners, disks,
// billboards, parking lots, trailer anchors, the tram line, overhead wires, bus stops and routes, speed cameras,
// service canopies, control points, traffic spawn points, walking loops and taxi points.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMeshBuildSource.h"
#include "world/CityData.h"

namespace engine {
class Transform;
}

namespace citydrive {

// A traffic spawn point as the file gives it, kept on the point's object for the traffic spawner to read.
class TrafficSpawnPoint : public engine::Component {
public:
    float radius = 0.0f;  // the player must come this close for the point to spawn
    int waypoint = 0;     // the first waypoint a spawned car drives to
    int lane = 0;         // lane index on the edge into that waypoint

    static void Reflect(engine::ClassBuilder<TrafficSpawnPoint>& c);
};

// Static meshes go under `cityRoot` (batched per material); the named groups later code looks up are scene roots.
// Trailer anchors hang under their zone objects, so the city's zones should exist before this runs.
void BuildCityDecor(const CityData& city, engine::Transform* cityRoot);

// The pavement corners the decor lays at crossroads, as walkable pavement for the navigation mesh build.
void AddCityDecorNavSources(const CityData& city, std::vector<engine::NavMeshBuildSource>& sources);

}  // namespace citydrive
