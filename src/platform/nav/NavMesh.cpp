/*
 * Turns build sources into a finished mesh object and answers simple questions about it. Build has
 * the tile builder fill an Impl, stores the content hash of the same inputs in it and wraps it;
 * the getters then read from that Impl. InitMesh has to succeed before InitQuery, because the
 * query is bound to the mesh it searches.
 */
#include "platform/nav/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshImpl.h"

namespace engine {

// Pairs each corner with the one before it, so a path with no corners or a single one has length
// 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavMeshPath::Length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

// On false the mesh pointer is left empty, so the Impl's own cleanup has nothing to free a second
// time.
bool NavMesh::Impl::InitMesh(const dtNavMeshParams& params) {
    mesh.reset(dtAllocNavMesh());
    if (!mesh) return false;
    if (dtStatusSucceed(mesh->init(&params))) return true;
    // init sets the tile count before it allocates the tile array, and the destructor walks that many tiles: after
    // a failed init the array is null or not yet cleared. A null array goes with the mesh's bare storage; any
    // other is cleared first, so the destructor finds no tiles in it and frees everything init allocated.
    // (Detour's only public way to the array is const.)
    dtNavMesh* failed = mesh.release();
    if (const dtMeshTile* tiles = std::as_const(*failed).getTile(0)) {
        std::memset(const_cast<void*>(static_cast<const void*>(tiles)), 0,
                    sizeof(dtMeshTile) * std::size_t(failed->getMaxTiles()));
        dtFreeNavMesh(failed);
    } else {
        dtFree(failed);
    }
    return false;
}

bool NavMesh::Impl::InitQuery(std::string& error) {
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), navdetail::QueryNodes))) {
        error = "(the query could not be set up)";
        return false;
    }
    return true;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
// Defaulted here because unique_ptr needs the complete Impl type to delete it, and the header only
// declares it.
NavMesh::~NavMesh() = default;

// The first vertex seeds the box, so the origin is not drawn into the bounds of sources that lie
// far from it. Without any vertex the result is a default Bounds.
Bounds NavMesh::BoundsOf(const std::vector<NavMeshBuildSource>& sources) {
    std::optional<Bounds> b;
    for (const NavMeshBuildSource& s : sources)
        for (const Vector3& v : s.vertices) {
            if (!b) b = Bounds(v, Vector3::zero());
            b->Encapsulate(v);
        }
    return b.value_or(Bounds());
}

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<NavMeshBuildSource>& sources,
                                        const NavMeshSettings& settings) {
    return Build(sources, settings, BoundsOf(sources));
}

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<NavMeshBuildSource>& sources, const NavMeshSettings& settings,
                                        const Bounds& bounds) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Impl> impl = navdetail::BuildDetourMesh(sources, settings, bounds);
    // The builder has already logged the reason.
    if (!impl) return nullptr;
    impl->contentHash = ContentHash(sources, settings, bounds);
    auto mesh = NavMeshAccess::Make(std::move(impl));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Debug::Log("Navigation mesh built: " + std::to_string(mesh->tileCount()) + " tiles, " +
               std::to_string(mesh->polygonCount()) + " polygons in " + std::to_string(ms) + " ms");
    return mesh;
}

uint64_t NavMesh::contentHash() const { return impl->contentHash; }
const NavMeshSettings& NavMesh::settings() const { return impl->settings; }
const Bounds& NavMesh::bounds() const { return impl->bounds; }
bool NavMesh::loadedFromCache() const { return impl->fromCache; }
dtNavMesh* NavMesh::detourMesh() const { return impl->mesh.get(); }

// getMaxTiles is the slot capacity, a power of two, and a slot without a header is empty. A grid
// of 5 tiles has 8 slots.
int NavMesh::tileCount() const {
    const dtNavMesh& m = *impl->mesh;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++count;
    return count;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& m = *impl->mesh;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) count += t->header->polyCount;
    return count;
}

// The minimums hold for small agents: radius 0.5 and height 2 give exactly 2, 4, 2, while radius 1
// widens the sideways reach to 4.
Vector3 NavMesh::placementExtents() const {
    const NavMeshSettings& s = impl->settings;
    return {std::max(2.0f, s.agentRadius * 4), std::max(4.0f, s.agentHeight * 2), std::max(2.0f, s.agentRadius * 4)};
}

}  // namespace engine
