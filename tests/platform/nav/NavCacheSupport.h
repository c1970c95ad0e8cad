#pragma once
// For the cache tests: file bytes in and out, a folder for the cache, and a fingerprint of a mesh's answers.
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

}  // namespace navtest
