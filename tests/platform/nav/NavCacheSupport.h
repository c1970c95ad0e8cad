#pragma once
// For the cache tests: file bytes in and out, a folder for the cache, a fingerprint of a mesh's answers, and
// CacheImage, which finds the Detour tiles inside a cache file so a test can alter one field or one section.
#include <recastnavigation/DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "NavTestSupport.h"
#include "platform/core/Log.h"

namespace navtest {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The cache file of the test world, as WorldMesh saves it.
inline const std::string& GoodCache() {
    static const std::string bytes = [] {
        TempFolder folder;
        WorldMesh()->Save(folder.path / "good.navmesh");
        return ReadBytes(folder.path / "good.navmesh");
    }();
    return bytes;
}

// A quiet log, and a fresh folder for the cache file.
class CacheFolderTest : public ::testing::Test {
protected:
    CacheFolderTest() { Debug::SetEcho(false); }
    ~CacheFolderTest() override { Debug::SetEcho(true); }
    TempFolder folder;
    std::filesystem::path file() const { return folder.path / "city.navmesh"; }
};

// Answers of a spread of queries of every kind, to compare two meshes by (and to walk a mesh that should not
// have loaded, so that a damaged one shows itself).
inline std::vector<Vector3> Fingerprint(const NavMesh& mesh) {
    std::vector<Vector3> out;
    const Vector3 probes[] = {{-20, 0, 0}, {20, 0, 0}, {45, 0, -30}, {-30, 0, 45}, {0, 2, 0}, {60, 0, 10}};
    for (const Vector3& p : probes) {
        NavMeshHit hit;
        out.push_back(mesh.SamplePosition(p, 20, NavAreas::AllAreas, hit) ? hit.position : Vector3(-1, -1, -1));
        out.push_back(mesh.FindClosestEdge(p, NavAreas::AllAreas, hit) ? hit.position : Vector3(-1, -1, -1));
        for (const Vector3& q : probes) {
            NavMeshPath path;
            mesh.CalculatePath(p, q, NavAreas::AllAreas, path);
            out.insert(out.end(), path.corners.begin(), path.corners.end());
            out.push_back(Vector3(float(path.status), float(path.corners.size()), 0));
            out.push_back(mesh.Raycast(p, q, NavAreas::AllAreas, hit) ? hit.position : Vector3(-1, -1, -1));
        }
    }
    return out;
}

// Load refuses the cache file, and LoadOrBuild builds the test world afresh instead; returns Load's reason. A mesh
// Load lets through is walked with every query, so a damaged one shows itself.
inline std::string ExpectRebuilt(const std::filesystem::path& file) {
    std::string error;
    if (std::unique_ptr<NavMesh> loaded = NavMesh::Load(file, &error)) {
        ADD_FAILURE() << "the cache loaded";
        Fingerprint(*loaded);
    }
    EXPECT_FALSE(error.empty());
    std::unique_ptr<NavMesh> mesh = NavMesh::LoadOrBuild(file, WorldSources(), WorldSettings());
    EXPECT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh && mesh->loadedFromCache());
    return error;
}

// A cache file as the loader reads it: the header (NavMesh::CacheHeaderSize bytes), the settings (12 values of 4
// bytes), the bounds (6 floats), Detour's dtNavMeshParams, the tile count, then per tile its size and its data:
// a dtMeshHeader followed by Detour's sections, each a whole number of 4 bytes, in the order of Section.
class CacheImage {
public:
    enum Section { Verts, Polys, Links, DetailMeshes, DetailVerts, DetailTris, BvNodes, OffMeshCons, SectionCount };

    static constexpr std::size_t SettingsAt = NavMesh::CacheHeaderSize;
    static constexpr std::size_t BoundsAt = SettingsAt + 12 * 4;
    static constexpr std::size_t ParamsAt = BoundsAt + 6 * 4;
    static constexpr std::size_t TileCountAt = ParamsAt + sizeof(dtNavMeshParams);

    struct Tile {
        std::size_t sizeAt;  // the u32 size in front of the data
        std::size_t at;      // the dtMeshHeader
        dtMeshHeader header;
        std::size_t sectionAt[SectionCount];
    };

    explicit CacheImage(std::string file) : bytes(std::move(file)) { Index(); }

    template <class T>
    T Get(std::size_t at) const {
        T v;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        return v;
    }
    template <class T>
    void Set(std::size_t at, const T& v) {
        std::memcpy(bytes.data() + at, &v, sizeof(T));
        Index();
    }
    template <class T, class Change>
    void Edit(std::size_t at, Change change) {
        T v = Get<T>(at);
        change(v);
        Set(at, v);
    }
    template <class Change>
    void EditParams(Change change) { Edit<dtNavMeshParams>(ParamsAt, change); }
    template <class Change>
    void EditHeader(int tile, Change change) { Edit<dtMeshHeader>(tiles[tile].at, change); }
    // Element `index` of a section of a tile, as T.
    template <class T>
    T Element(int tile, Section section, int index) const {
        return Get<T>(tiles[tile].sectionAt[section] + std::size_t(index) * ElementSize(section));
    }
    template <class T, class Change>
    void EditElement(int tile, Section section, int index, Change change) {
        Edit<T>(tiles[tile].sectionAt[section] + std::size_t(index) * ElementSize(section), change);
    }

    // Gives a section `count` elements, adding zeroed ones at its end or dropping its last ones, and keeps the
    // header's count and the tile's size in step, so only the loader's checks of the contents can object.
    void Resize(int tile, Section section, int count) {
        const Tile& t = tiles[tile];
        const std::size_t end = t.sectionAt[section] + std::size_t(Count(t.header, section)) * ElementSize(section);
        const long delta = long(count - Count(t.header, section)) * long(ElementSize(section));
        if (delta > 0) bytes.insert(end, std::size_t(delta), '\0');
        if (delta < 0) bytes.erase(end + delta, std::size_t(-delta));
        dtMeshHeader h = t.header;
        CountOf(h, section) = count;
        const uint32_t size = Get<uint32_t>(t.sizeAt) + uint32_t(delta);
        std::memcpy(bytes.data() + t.sizeAt, &size, sizeof(size));
        Set(t.at, h);
    }

    // The tile with the most polygons: it has neighbours, a bounding-volume tree and detail meshes.
    int Busiest() const {
        int best = 0;
        for (int i = 0; i < int(tiles.size()); ++i)
            if (tiles[i].header.polyCount > tiles[best].header.polyCount) best = i;
        return best;
    }

    std::string Sealed() const {
        std::string out = bytes;
        NavMesh::ResealCache(out);
        return out;
    }

    static std::size_t ElementSize(Section s) {
        constexpr std::size_t sizes[] = {3 * sizeof(float), sizeof(dtPoly),      sizeof(dtLink),
                                         sizeof(dtPolyDetail), 3 * sizeof(float), 4,
                                         sizeof(dtBVNode),     sizeof(dtOffMeshConnection)};
        return sizes[s];
    }
    // The header's count of a section's elements.
    static int& CountOf(dtMeshHeader& h, Section s) {
        int* counts[] = {&h.vertCount,       &h.polyCount,      &h.maxLinkCount, &h.detailMeshCount,
                         &h.detailVertCount, &h.detailTriCount, &h.bvNodeCount,  &h.offMeshConCount};
        return *counts[s];
    }
    static int Count(dtMeshHeader h, Section s) { return CountOf(h, s); }

    std::string bytes;
    std::vector<Tile> tiles;

private:
    void Index() {
        tiles.clear();
        std::size_t at = TileCountAt + sizeof(uint32_t);
        const uint32_t count = Get<uint32_t>(TileCountAt);
        for (uint32_t i = 0; i < count && at + sizeof(uint32_t) + sizeof(dtMeshHeader) <= bytes.size(); ++i) {
            Tile t;
            t.sizeAt = at;
            t.at = at + sizeof(uint32_t);
            t.header = Get<dtMeshHeader>(t.at);
            std::size_t section = t.at + sizeof(dtMeshHeader);
            for (int s = 0; s < SectionCount; ++s) {
                t.sectionAt[s] = section;
                section += std::size_t(Count(t.header, Section(s))) * ElementSize(Section(s));
            }
            at = t.at + Get<uint32_t>(t.sizeAt);
            tiles.push_back(t);
        }
    }
};

}  // namespace navtest
