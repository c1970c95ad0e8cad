/*
 * Fills the gaps that street pavements leave at the ends of their roads with flat pieces, laid
 * both as solid slabs and as walkable navigation surface. PavementCorners works the pieces out
 * from the city data, and both outputs call it for themselves, so what is drawn and what can be
 * walked on come from one calculation. The slabs only join a batch of the kit and become geometry
 * when the kit emits its batches.
 */
#include <algorithm>
#include <vector>

#include "platform/math/Quaternion.h"
#include "scenes/CityDecor.h"
#include "scenes/CityDecorKit.h"

namespace citydrive::decor {

using namespace engine;

namespace {

constexpr float SlabDepth = 0.3f;

// How far each pavement is held back from the ends of its street, as the streets are laid.
float TrimAt(const CityRoad& road, const Vector3& end, const Vector3& next) {
    // The 0.45 keeps the two trims of a single-segment road from meeting: with a 20 m segment and
    // a 12 m corridor half-width, each end gives up 9 m and 2 m stay between them.
    return std::min(road.corridorHalfWidth, (next - end).magnitude() * 0.45f);
}

}  // namespace

std::vector<PavementPiece> PavementCorners(const DecorKit& kit) {
    std::vector<PavementPiece> pieces;
    for (const CityPavement& pavement : kit.city.pavements) {
        const CityRoad& road = kit.city.roads[pavement.road];
        if (road.points.size() < 2) continue;
        std::size_t last = road.points.size() - 1;
        const std::pair<std::size_t, std::size_t> ends[] = {{0, 1}, {last, last - 1}};
        for (const auto& [endIndex, nextIndex] : ends) {
            Vector3 end{road.points[endIndex].x, 0.0f, road.points[endIndex].z};
            Vector3 next{road.points[nextIndex].x, 0.0f, road.points[nextIndex].z};
            float trim = TrimAt(road, end, next);
            // This also skips a segment of zero length, which has no direction to normalize below.
            if (trim < 0.1f) continue;
            Vector3 inward = (next - end).normalized();
            // Only the streets near this end can reach into its gap.
            std::vector<const CityRoad*> nearby;
            // A tested point is at most the trim along the street and the outer offset across it
            // from the end, so their sum bounds the search.
            float reach = trim + pavement.outerOffset;
            for (const CityRoad& other : kit.city.roads)
                if (&other != &road && DistanceToRoad(other, end) < reach + other.corridorHalfWidth)
                    nearby.push_back(&other);
            // The street's own right, in its point order, whichever end this is.
            Vector3 forward = endIndex == 0 ? inward : inward * -1.0f;
            // With forward along +z and side 1 this is +x; side -1 mirrors it to the left
            // pavement.
            Vector3 across = Vector3{forward.z, 0.0f, -forward.x} * float(pavement.side);
            // The gap is filled back from where the pavement starts, up to the first carriageway it meets.
            auto rowClear = [&](float s) {
                Vector3 at = end + inward * s;
                for (float t : {0.0f, 0.5f, 1.0f}) {
                    float offset = pavement.innerOffset + (pavement.outerOffset - pavement.innerOffset) * t;
                    for (const CityRoad* other : nearby)
                        if (DistanceToRoad(*other, at + across * offset) < other->carriagewayHalfWidth + 0.3f)
                            return false;
                }
                return true;
            };
            // Steps toward the road's end by 0.25 m and keeps the last clear row. With a trim of 9
            // m and the row at 4 m blocked, start stops at 4.25 and the piece is 4.75 m long.
            float start = trim;
            while (start > 0.0f && rowClear(std::max(start - 0.25f, 0.0f))) start = std::max(start - 0.25f, 0.0f);
            if (trim - start < 0.1f) continue;
            float middleAcross = (pavement.innerOffset + pavement.outerOffset) * 0.5f;
            Vector3 center = end + inward * ((start + trim) * 0.5f) + across * middleAcross;
            pieces.push_back({center, pavement.outerOffset - pavement.innerOffset, trim - start, YawOf(inward)});
        }
    }
    return pieces;
}

void BuildPavementCorners(DecorKit& kit) {
    Batch& slabs = kit.Get("DecorPavementCorners", {0.66f, 0.65f, 0.62f, 1.0f}, true);
    // The centre sits half a slab below PavementTop, which puts the top face exactly at the height
    // the navigation piece uses.
    for (const PavementPiece& piece : PavementCorners(kit))
        kit.AddBox(slabs, BoxMatrix({piece.center.x, PavementTop - SlabDepth * 0.5f, piece.center.z},
                                    {piece.across, SlabDepth, piece.along}, piece.yaw));
}

}  // namespace citydrive::decor

namespace citydrive {

void AddCityDecorNavSources(const CityData& city, std::vector<engine::NavMeshBuildSource>& sources) {
    using namespace engine;
    // PavementCorners reads nothing but the kit's city, so no city root is needed here and no
    // batch is emitted.
    decor::DecorKit kit(city, nullptr);
    NavMeshBuildSource surface;
    surface.area = NavAreas::Pavement;
    for (const decor::PavementPiece& piece : decor::PavementCorners(kit)) {
        Quaternion turn = Quaternion::Euler(0.0f, piece.yaw, 0.0f);
        Vector3 right = turn * Vector3::right() * (piece.across * 0.5f);
        Vector3 forward = turn * Vector3::forward() * (piece.along * 0.5f);
        Vector3 center{piece.center.x, decor::PavementTop, piece.center.z};
        // Taken before the insert, so the six indices below refer to this piece's own four
        // vertices.
        int base = int(surface.vertices.size());
        // Clockwise seen from above, so the piece faces up.
        surface.vertices.insert(surface.vertices.end(), {center - right - forward, center - right + forward,
                                                         center + right + forward, center + right - forward});
        surface.indices.insert(surface.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // With no pieces the source list stays as it was, without an empty surface in it.
    if (!surface.indices.empty()) sources.push_back(std::move(surface));
}

}  // namespace citydrive
