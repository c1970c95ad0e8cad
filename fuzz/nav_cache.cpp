// The navigation mesh cache (the city's .navmesh file). The harness reseals the input as the game's writer would,
// writing the checksum over the rest into its header, so inputs get past the damage check to the parser and to
// Detour. A mesh that loads must answer the queries the game makes.
#include <string>

#include "FuzzSupport.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMesh.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(fuzz::Text(data, size));
    NavMesh::ResealCache(bytes);
    std::string error;
    std::unique_ptr<NavMesh> mesh = NavMesh::LoadFromBytes(bytes, &error);
    if (!mesh) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const Vector3 low = mesh->bounds().min(), high = mesh->bounds().max(), middle = mesh->bounds().center;
    NavMeshHit hit;
    NavMeshPath path;
    mesh->SamplePosition(middle, 10.0f, NavAreas::AllAreas, hit);
    mesh->CalculatePath(low, high, NavAreas::AllAreas, path);
    mesh->Raycast(low, high, NavAreas::AllAreas, hit);
    mesh->FindClosestEdge(middle, NavAreas::AllAreas, hit);
    return 0;
}
