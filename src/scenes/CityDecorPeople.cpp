#include <algorithm>
#include <string>

#include "platform/math/Quaternion.h"
#include "scenes/CityDecor.h"
#include "scenes/CityDecorKit.h"

namespace citydrive::decor {

using namespace engine;

namespace {

constexpr float BayLength = 5.0f;

// The parked-car system takes every transform under a lot as a place, so a lot holds nothing but its places.
void BuildParkingLots(DecorKit& kit) {
    Transform* root = &MakeObject("ParkingLots", nullptr)->transform();
    Batch& surface = kit.Get("DecorLotSurface", {0.24f, 0.25f, 0.27f, 1.0f}, false);
    Batch& paint = kit.Get("DecorBayLines", {0.92f, 0.92f, 0.88f, 1.0f}, false, ShaderKind::Unlit);
    for (const CityParkingLot& lot : kit.city.parkingLots) {
        const CityBox& box = lot.box;
        GameObject* object = MakePoint(lot.name, root, {{box.center.x, 0.0f, box.center.z}, box.yaw});
        Vector3 pad{box.size.x, 1.0f, box.size.z};
        surface.pieces.push_back({kit.unitPlane, 0, BoxMatrix({box.center.x, 0.012f, box.center.z}, pad, box.yaw)});
        for (std::size_t i = 0; i < lot.places.size(); ++i) {
            const CityPose& place = lot.places[i];
            MakePoint("Place " + std::to_string(i), &object->transform(), place);
            // The bay is as wide as the gap to the nearest neighbouring place.
            float width = 2.8f;
            for (std::size_t j = 0; j < lot.places.size(); ++j)
                if (j != i) width = std::min(width, (lot.places[j].position - place.position).magnitude());
            width = std::max(width, 2.2f);
            Matrix4x4 m = PoseMatrix(place);
            for (float side : {-0.5f, 0.5f})
                paint.pieces.push_back(
                    {kit.unitPlane, 0, m * BoxMatrix({side * width, 0.02f, 0.0f}, {0.12f, 1.0f, BayLength}, 0.0f)});
        }
    }
}

// The spawner reads these while the parent stays off, so nothing under it ever runs on its own.
void BuildTrafficSpawns(DecorKit& kit) {
    GameObject* parent = MakeObject("TrafficSpawnPoints", nullptr);
    parent->SetActive(false);
    for (const CityTrafficSpawn& spawn : kit.city.trafficSpawns) {
        GameObject* object = MakePoint(spawn.name, &parent->transform(), spawn.pose);
        auto* point = object->AddComponent<TrafficSpawnPoint>();
        point->radius = spawn.radius;
        point->waypoint = spawn.waypoint;
        point->lane = spawn.lane;
    }
}

void BuildPedestrianLoops(DecorKit& kit) {
    Transform* root = &MakeObject("PedestrianLoops", nullptr)->transform();
    for (const CityPedestrianLoop& loop : kit.city.pedestrianLoops) {
        Transform* node = &MakeObject(loop.name, root)->transform();
        for (std::size_t i = 0; i < loop.points.size(); ++i) {
            const Vector3& next = loop.points[(i + 1) % loop.points.size()];
            Vector3 toward{next.x - loop.points[i].x, 0.0f, next.z - loop.points[i].z};
            MakePoint("Point " + std::to_string(i), node, {loop.points[i], YawOf(toward)});
        }
    }
}

// Passengers wait at the pick-ups; a destination's "targetPass" child is where the passenger walks to.
void BuildTaxiPoints(DecorKit& kit) {
    Transform* root = &MakeObject("TaxiPoints", nullptr)->transform();
    Transform* pickups = &MakeObject("Pickups", root)->transform();
    Transform* destinations = &MakeObject("Destinations", root)->transform();
    for (const CityTaxiPoint& point : kit.city.taxiPoints) {
        bool destination = point.kind == "destination";
        GameObject* object = MakePoint(point.name, destination ? destinations : pickups, point.pose);
        if (destination) MakeObject("targetPass", &object->transform());
    }
}

}  // namespace

void BuildPeoplePoints(DecorKit& kit) {
    BuildParkingLots(kit);
    BuildTrafficSpawns(kit);
    BuildPedestrianLoops(kit);
    BuildTaxiPoints(kit);
}

}  // namespace citydrive::decor
