/*
 * Builds the tram line, the trolleybus wires with their poles, the stop shelters and the bus route
 * spawns. Loops are treated as closed: the last point leads back to the first. Tram points and
 * route spawns become named objects for later code, wires become line renderers, and rails,
 * sleepers and poles go into the kit's batches. Stops and poles are placed by asking the kit for
 * the nearest road and measuring outward from its centre line.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/render/LineRenderer.h"
#include "scenes/CityDecorKit.h"

namespace citydrive::decor {

using namespace engine;

namespace {

constexpr float TrackGauge = 1.435f;
constexpr float PoleSpacing = 30.0f;

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// The loop without repeated points, which would leave zero-length segments.
std::vector<Vector3> WithoutRepeats(const std::vector<Vector3>& points) {
    // Compares with the last point kept, not the last one read, so a run of tiny steps cannot slip
    // through. The check after the loop drops a closing point that repeats the first, since the
    // loop is closed anyway.
    std::vector<Vector3> out;
    for (const Vector3& p : points)
        if (out.empty() || (p - out.back()).magnitude() > 0.05f) out.push_back(p);
    if (out.size() > 2 && (out.front() - out.back()).magnitude() <= 0.05f) out.pop_back();
    return out;
}

void BuildTram(DecorKit& kit) {
    const CityTram& tram = kit.city.tram;
    Transform* root = &MakeObject("TramLine", nullptr)->transform();
    std::size_t count = tram.points.size();
    // Objects are numbered by the point's index in the data, and each faces the next point. An
    // empty line never enters the loop, so the modulo by count is never taken with zero.
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 next = tram.points[(i + 1) % count];
        CityPose pose{tram.points[i], YawOf(Flat(next - tram.points[i]))};
        MakePoint(tram.prefix + std::to_string(i), root, pose);
    }

    Batch& rails = kit.Get("DecorRails", {0.42f, 0.42f, 0.44f, 1.0f}, false);
    Batch& sleepers = kit.Get("DecorSleepers", {0.30f, 0.24f, 0.20f, 1.0f}, false);
    // A single point has no segment to lay, hence the count test.
    for (std::size_t i = 0; count > 1 && i < count; ++i) {
        Vector3 a = Flat(tram.points[i]), b = Flat(tram.points[(i + 1) % count]);
        float length = (b - a).magnitude();
        if (length < 1e-3f) continue;
        Vector3 along = (b - a) / length;
        Vector3 right{along.z, 0.0f, -along.x};
        float yaw = YawOf(along);
        for (float side : {-0.5f, 0.5f}) {
            Vector3 mid = (a + b) * 0.5f + right * (side * TrackGauge);
            // Lengthened by the gauge so the rails of neighbouring segments meet at the corners.
            kit.AddBox(rails, BoxMatrix({mid.x, RoadTop + 0.03f, mid.z}, {0.07f, 0.06f, length + TrackGauge}, yaw));
        }
        // Sleepers start 1 m into each segment and repeat every 2 m, so a 6 m segment gets them at
        // 1, 3 and 5 m and the spacing carries on evenly into the next.
        for (float s = 1.0f; s < length; s += 2.0f) {
            Vector3 p = a + along * s;
            kit.AddBox(sleepers, BoxMatrix({p.x, RoadTop + 0.005f, p.z}, {2.3f, 0.02f, 0.24f}, yaw));
        }
    }

    // Shelters stand on the kerb beside each stop, on the stop's side of the street.
    for (const CityZone& stop : tram.stops) {
        RoadSpot spot = kit.NearestRoad(stop.box.center);
        if (!spot.road) continue;
        // The shelter's back goes 2.2 m past the carriageway but stays inside the corridor: with
        // half-widths of 3.5 m and 5 m the second limit wins and gives 4.8 m.
        float across = std::min(spot.road->carriagewayHalfWidth + 2.2f, spot.road->corridorHalfWidth - 0.2f);
        // Beside a segment this is the spot itself. Past the end of a road the closest point is
        // the end, and the projection slides on along the street until it is level with the stop.
        Vector3 projected = spot.point + spot.along * Vector3::Dot(Flat(stop.box.center) - spot.point, spot.along);
        AddShelter(kit, projected + spot.outward * across, spot.along, spot.outward * -1.0f, 6.0f, 1.6f);
    }
}

// Within a couple of metres of a bus or tram stop, where a pole would stand in the shelter.
bool NearStop(const CityData& city, const Vector3& point) {
    // The box is taken by value, so growing it by 2 m on each side leaves the city data alone.
    auto near = [&](CityBox box) {
        box.size.x += 4.0f;
        box.size.z += 4.0f;
        return BoxContainsXZ(box, point);
    };
    for (const CityBusStop& stop : city.busStops)
        if (near(stop.zone.box)) return true;
    for (const CityZone& stop : city.tram.stops)
        if (near(stop.box)) return true;
    return false;
}

// Poles stand on the kerb to the right of the trolleybus's travel, holding an arm out to the wire.
void AddWirePoles(DecorKit& kit, const std::vector<Vector3>& loop, std::vector<Vector3>& poles) {
    Batch& steel = kit.Get("DecorWirePoles", {0.24f, 0.26f, 0.27f, 1.0f}, false);
    // The distance left to the next pole, carried from segment to segment so that spacing follows
    // the whole loop and does not restart at corners.
    float untilNext = PoleSpacing * 0.5f;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Vector3 a = loop[i], b = loop[(i + 1) % loop.size()];
        float length = (Flat(b) - Flat(a)).magnitude();
        // Points can differ in height alone, which WithoutRepeats keeps; on the ground such a
        // segment has no direction.
        if (length < 1e-3f) continue;
        Vector3 travel = Flat(b - a) / length;
        Vector3 right{travel.z, 0.0f, -travel.x};
        // A place rejected below is given up, not shifted; the next try is a full spacing further
        // on.
        for (float s = untilNext; s < length; s += PoleSpacing) {
            // Interpolates the height too, so pole and arm follow a wire that climbs or drops.
            Vector3 wire = a + (b - a) * (s / length);
            RoadSpot spot = kit.NearestRoad(wire);
            // Near a junction the nearest street may be the crossing one: no pole there.
            if (!spot.road || std::abs(Vector3::Dot(spot.along, travel)) < 0.95f) continue;
            // The road's point order may run against the travel, so the perpendicular on the
            // travel's right is picked. Travelling +z on a road listed toward -z, the second form
            // gives +x.
            Vector3 normal = Vector3::Dot(Vector3{spot.along.z, 0.0f, -spot.along.x}, right) >= 0.0f
                                 ? Vector3{spot.along.z, 0.0f, -spot.along.x}
                                 : Vector3{-spot.along.z, 0.0f, spot.along.x};
            Vector3 projected = spot.point + spot.along * Vector3::Dot(Flat(wire) - spot.point, spot.along);
            Vector3 pole = projected + normal * (spot.road->carriagewayHalfWidth + 0.6f);
            // The pole stands 0.6 m off its own carriageway, so the 0.3 m margin turns it down
            // only for other streets.
            if (kit.OnCarriageway(pole, 0.3f) || kit.InBuilding(pole, 0.5f) || NearStop(kit.city, pole)) continue;
            // The list covers all wires, so wires running close together do not each get a row of
            // poles.
            bool crowded = std::any_of(poles.begin(), poles.end(),
                                       [&](const Vector3& p) { return (p - pole).magnitude() < 12.0f; });
            if (crowded) continue;
            poles.push_back(pole);
            float height = wire.y + 0.5f;
            // Stands on the pavement: a wire at 5.5 m gives a 6 m pole with its top at 6.15 m and
            // its arm at 5.65 m.
            kit.AddBox(steel, BoxMatrix({pole.x, PavementTop + height * 0.5f, pole.z}, {0.2f, height, 0.2f}, 0.0f));
            Vector3 reach = Flat(wire) - pole;
            // Centred between pole and wire, the arm runs 0.2 m past both.
            float armLength = reach.magnitude() + 0.4f;
            Vector3 armMid = pole + reach * 0.5f;
            kit.AddBox(steel, BoxMatrix({armMid.x, wire.y + 0.15f, armMid.z}, {0.08f, 0.08f, armLength},
                                        YawOf(reach / std::max(reach.magnitude(), 1e-3f))));
        }
        // With 15 m to go and a 100 m segment, poles fall at 15, 45 and 75 m. fmod(-85, 30) is
        // -25, and adding 30 puts the next one 5 m into the following segment.
        untilNext = std::fmod(untilNext - length, PoleSpacing);
        if (untilNext <= 0.0f) untilNext += PoleSpacing;
    }
}

void BuildWires(DecorKit& kit) {
    Transform* root = &MakeObject("Wires", nullptr)->transform();
    auto material = std::make_shared<Material>("DecorWire", ShaderKind::Unlit);
    material->color = {0.08f, 0.08f, 0.09f, 1.0f};
    // Kept across all wires for the crowding test, so an earlier wire takes precedence over a
    // later one.
    std::vector<Vector3> poles;
    for (const CityWire& wire : kit.city.overheadWires) {
        std::vector<Vector3> loop = WithoutRepeats(wire.points);
        GameObject* object = MakeObject(wire.name, root);
        auto* line = object->AddComponent<LineRenderer>();
        // The renderer draws the closing segment itself, so the points must not repeat the first
        // at the end.
        line->loop = true;
        line->startWidth = line->endWidth = 0.05f;
        line->startColor = line->endColor = material->color;
        line->castShadows = false;
        line->SetSharedMaterial(material);
        line->SetPositions(loop);
        AddWirePoles(kit, loop, poles);
    }
}

void BuildBusStops(DecorKit& kit) {
    for (const CityBusStop& stop : kit.city.busStops) {
        const CityBox& box = stop.zone.box;
        RoadSpot spot = kit.NearestRoad(box.center);
        if (!spot.road) continue;
        // How far the zone reaches away from the street, whichever way the zone box is turned.
        Quaternion turn = Quaternion::Euler(0.0f, box.yaw, 0.0f);
        // Half the box's extent along outward. A 12 by 3 m box turned so that its z side faces
        // away from the street reaches 1.5 m.
        float reach = std::abs(Vector3::Dot(turn * Vector3::right(), spot.outward)) * box.size.x * 0.5f +
                      std::abs(Vector3::Dot(turn * Vector3::forward(), spot.outward)) * box.size.z * 0.5f;
        // The back wall stands at the far edge of the zone unless that leaves the corridor: at
        // distance 5 m, reach 1.5 m and corridor 6 m it is 5.85 m.
        float back = std::min(spot.distance + reach, spot.road->corridorHalfWidth - 0.15f);
        Vector3 projected = spot.point + spot.along * Vector3::Dot(Flat(box.center) - spot.point, spot.along);
        AddShelter(kit, projected + spot.outward * back, spot.along, spot.outward * -1.0f, 5.0f, 1.7f);
    }
}

void BuildBusRoutes(DecorKit& kit) {
    Transform* root = &MakeObject("BusRoutes", nullptr)->transform();
    for (const CityBusRoute& route : kit.city.busRoutes) {
        Transform* node = &MakeObject("Route " + std::to_string(route.number), root)->transform();
        for (std::size_t i = 0; i < route.spawns.size(); ++i)
            MakePoint("Spawn " + std::to_string(i), node, route.spawns[i]);
    }
}

}  // namespace

// The wires come before the bus stops without harm, because poles avoid the stop zones in the city
// data and not the shelters already built.
void BuildTransit(DecorKit& kit) {
    BuildTram(kit);
    BuildWires(kit);
    BuildBusStops(kit);
    BuildBusRoutes(kit);
}

}  // namespace citydrive::decor
