#pragma once
// What the navigation mesh is built from: triangle soups tagged with an area, and the settings of the agents that
// will walk it.
//
// Winding: a triangle faces up when its corners run clockwise seen from above (this world's front-face winding,
// x right and z forward on the screen). Only faces that point up within maxSlope become walkable; walls and
// downward faces are solid and block. Recast sees surfaces only, so a closed walkable box is hollow, with ground
// inside; a Not Walkable source is solid from its lowest vertex up to its upper faces, and a flat Not Walkable patch
// lying on the ground cuts a hole in it.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/nav/NavArea.h"

namespace engine {

struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
    int area = NavAreas::Walkable;

    // A flat rectangle at height y facing up, from (minX, minZ) to (maxX, maxZ).
    static NavMeshBuildSource Quad(float minX, float minZ, float maxX, float maxZ, float y, int area);
    // An axis-aligned box (all six faces outward), for buildings and obstacles.
    static NavMeshBuildSource Box(const Vector3& center, const Vector3& size, int area);
};

struct NavMeshSettings {
    // The agent the mesh is made for: it keeps agentRadius from walls, needs agentHeight of headroom, steps up
    // maxClimb and walks slopes up to maxSlope degrees.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    // Voxel size across and up, in metres. Finer is more exact and slower: the build cost grows with the area
    // divided by cellSize squared.
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    // Tile side in cells. Tiles are built in parallel, and queries only touch the tiles they cross.
    int tileSize = 128;
    // Islands smaller than this (square metres) are dropped: roofs of small props, gaps between cars.
    float minRegionArea = 4.0f;
    // Longest polygon edge along walls, and how far a simplified wall may stray from the voxels (in cells).
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    // Height detail: sample spacing in cells (below 1 keeps the polygons flat) and allowed error in cell heights.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Worker threads for the tile builds; 0 uses every core. Not part of the result, so not part of the cache key.
    int buildThreads = 0;
};

}  // namespace engine
