#pragma once
// The land the city stands on, laid out from city.json before anything is built:
//   - the ground, a slab whose top is just under the streets, with the river cut out of it, so a car that leaves
//     the bank falls into the water zones and onto the river bed below them;
//   - a wall round the streets beyond a strip of open land, too high to climb and too thick for a car to pass,
//     standing on the river bed where the river runs under it;
//   - more land beyond the wall, out to where the fog hides it;
//   - the height under which a car counts as fallen through the world, 10 m below the lowest road.
#include <vector>

#include "world/CityData.h"

namespace citydrive {

struct CityBounds {
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

struct GroundPlan {
    static constexpr float GroundTop = -0.01f;    // the streets' slabs sit on it
    static constexpr float RiverBedTop = -3.0f;   // the ground reaches down to it, so the banks are walls
    static constexpr float OpenLand = 25.0f;      // between the outermost pavement and the wall
    static constexpr float WallThickness = 3.0f;
    static constexpr float WallHeight = 3.0f;     // above the ground
    static constexpr float LandBeyond = 150.0f;   // past the wall
    static constexpr float RowDepth = 2.0f;       // the river's banks are cut in rows this deep
    static constexpr float FallDepth = 10.0f;     // below the lowest road

    CityBounds inside;            // between the wall's inner faces
    CityBounds outside;           // the land's outer edge
    std::vector<CityBox> land;    // the ground, in slabs
    std::vector<CityBox> riverBed;
    std::vector<CityBox> walls;
    float fallenBelow = 0.0f;     // a car under this height has fallen through the world
};

GroundPlan PlanGround(const CityData& city);

}  // namespace citydrive
