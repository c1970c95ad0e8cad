#include "scenes/CityGround.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace citydrive {

using engine::Vector3;

namespace {

struct Span {
    float lo = 0.0f, hi = 0.0f;
};

// Where the line across the city at depth z crosses the box's footprint, if it does.
std::optional<Span> SpanAt(const CityBox& box, float z) {
    const float yaw = box.yaw * 0.0174532925f;
    const float dz = z - box.center.z;
    Span span{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // Inside is |a.x dx + a.z dz| <= half along both of the box's axes a (its right and its forward).
    struct Axis {
        float x, z, half;
    };
    for (const Axis& a : {Axis{std::cos(yaw), -std::sin(yaw), box.size.x * 0.5f},
                          Axis{std::sin(yaw), std::cos(yaw), box.size.z * 0.5f}}) {
        const float lo = -a.half - a.z * dz, hi = a.half - a.z * dz;  // what a.x dx may be
        if (std::fabs(a.x) < 1e-6f) {
            if (lo > 0.0f || hi < 0.0f) return std::nullopt;
            continue;
        }
        const float from = std::min(lo / a.x, hi / a.x), to = std::max(lo / a.x, hi / a.x);
        span = {std::max(span.lo, from), std::min(span.hi, to)};
    }
    if (!(span.lo < span.hi)) return std::nullopt;
    return Span{box.center.x + span.lo, box.center.x + span.hi};
}

// How far the box's footprint reaches from its centre along z.
float HalfDepth(const CityBox& box) {
    const float yaw = box.yaw * 0.0174532925f;
    return std::fabs(box.size.x * 0.5f * std::sin(yaw)) + std::fabs(box.size.z * 0.5f * std::cos(yaw));
}

float HalfWidth(const CityBox& box) {
    const float yaw = box.yaw * 0.0174532925f;
    return std::fabs(box.size.x * 0.5f * std::cos(yaw)) + std::fabs(box.size.z * 0.5f * std::sin(yaw));
}

// A slab of ground from x0 to x1 and z0 to z1.
CityBox Slab(float x0, float x1, float z0, float z1) {
    constexpr float top = GroundPlan::GroundTop, bottom = GroundPlan::RiverBedTop;
    return {{(x0 + x1) * 0.5f, (top + bottom) * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, top - bottom, z1 - z0}, 0.0f};
}

// The streets with their pavements and the buildings between them.
CityBounds BuiltArea(const CityData& city) {
    constexpr float far = std::numeric_limits<float>::max();
    CityBounds area{far, -far, far, -far};
    auto add = [&](float x, float z, float halfX, float halfZ) {
        area.minX = std::min(area.minX, x - halfX), area.maxX = std::max(area.maxX, x + halfX);
        area.minZ = std::min(area.minZ, z - halfZ), area.maxZ = std::max(area.maxZ, z + halfZ);
    };
    for (const CityRoad& road : city.roads)
        for (const Vector3& p : road.points) add(p.x, p.z, road.corridorHalfWidth, road.corridorHalfWidth);
    for (const CityBuilding& building : city.buildings)
        add(building.box.center.x, building.box.center.z, HalfWidth(building.box), HalfDepth(building.box));
    if (area.minX > area.maxX) area = {};  // nothing built: the land centres on the origin
    return area;
}

// The ground of one row from x0 to x1 with the river's crossing of the row left out: only where the whole depth of
// the row lies in one water zone is open, so the water always lies under an opening.
void AddRow(const std::vector<CityZone>& water, float x0, float x1, float z0, float z1, std::vector<CityBox>& land) {
    std::vector<Span> open;
    for (const CityZone& zone : water) {
        const std::optional<Span> near = SpanAt(zone.box, z0), far = SpanAt(zone.box, z1);
        if (near && far && std::max(near->lo, far->lo) < std::min(near->hi, far->hi))
            open.push_back({std::max(near->lo, far->lo), std::min(near->hi, far->hi)});
    }
    std::sort(open.begin(), open.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    float from = x0;
    for (const Span& gap : open) {
        if (gap.lo > from) land.push_back(Slab(from, std::min(gap.lo, x1), z0, z1));
        from = std::max(from, gap.hi);
        if (from >= x1) return;
    }
    land.push_back(Slab(from, x1, z0, z1));
}

}  // namespace

GroundPlan PlanGround(const CityData& city) {
    GroundPlan plan;
    const CityBounds built = BuiltArea(city);
    constexpr float open = GroundPlan::OpenLand;
    plan.inside = {built.minX - open, built.maxX + open, built.minZ - open, built.maxZ + open};
    constexpr float out = GroundPlan::WallThickness + GroundPlan::LandBeyond;
    plan.outside = {plan.inside.minX - out, plan.inside.maxX + out, plan.inside.minZ - out, plan.inside.maxZ + out};
    const CityBounds& o = plan.outside;

    // The rows the river crosses, and whole slabs south and north of them.
    float riverFrom = o.maxZ, riverTo = o.minZ;
    for (const CityZone& zone : city.water) {
        riverFrom = std::min(riverFrom, zone.box.center.z - HalfDepth(zone.box));
        riverTo = std::max(riverTo, zone.box.center.z + HalfDepth(zone.box));
    }
    riverFrom = std::max(riverFrom, o.minZ), riverTo = std::min(riverTo, o.maxZ);
    if (riverFrom >= riverTo) {
        plan.land.push_back(Slab(o.minX, o.maxX, o.minZ, o.maxZ));
    } else {
        if (riverFrom > o.minZ) plan.land.push_back(Slab(o.minX, o.maxX, o.minZ, riverFrom));
        for (float z = riverFrom; z < riverTo; z += GroundPlan::RowDepth)
            AddRow(city.water, o.minX, o.maxX, z, std::min(z + GroundPlan::RowDepth, riverTo), plan.land);
        if (riverTo < o.maxZ) plan.land.push_back(Slab(o.minX, o.maxX, riverTo, o.maxZ));
    }

    // The bed reaches a metre under each bank.
    for (const CityZone& zone : city.water)
        plan.riverBed.push_back({{zone.box.center.x, GroundPlan::RiverBedTop - 0.5f, zone.box.center.z},
                                 {zone.box.size.x + 2.0f, 1.0f, zone.box.size.z},
                                 zone.box.yaw});

    // West and east run the whole length, corners included; south and north fit between them.
    const CityBounds& in = plan.inside;
    constexpr float t = GroundPlan::WallThickness;
    constexpr float bottom = GroundPlan::RiverBedTop, top = GroundPlan::GroundTop + GroundPlan::WallHeight;
    const float y = (top + bottom) * 0.5f, height = top - bottom;
    const float midX = (in.minX + in.maxX) * 0.5f, midZ = (in.minZ + in.maxZ) * 0.5f;
    const float width = in.maxX - in.minX, depth = in.maxZ - in.minZ;
    plan.walls = {{{in.minX - t * 0.5f, y, midZ}, {t, height, depth + 2.0f * t}, 0.0f},
                  {{in.maxX + t * 0.5f, y, midZ}, {t, height, depth + 2.0f * t}, 0.0f},
                  {{midX, y, in.minZ - t * 0.5f}, {width, height, t}, 0.0f},
                  {{midX, y, in.maxZ + t * 0.5f}, {width, height, t}, 0.0f}};

    float lowestRoad = std::numeric_limits<float>::max();
    for (const CityRoad& road : city.roads)
        for (const Vector3& p : road.points) lowestRoad = std::min(lowestRoad, p.y);
    if (city.roads.empty()) lowestRoad = 0.0f;
    plan.fallenBelow = lowestRoad - GroundPlan::FallDepth;
    return plan;
}

}  // namespace citydrive
