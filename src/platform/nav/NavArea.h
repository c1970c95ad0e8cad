#pragma once
// Area types of the navigation mesh. Every triangle given to the builder carries one; paths and agents choose the
// areas they may cross with a mask (bit n = area n) and pay each area's cost per metre travelled in it.
#include <string>
#include <string_view>

namespace engine {

class NavAreas {
public:
    // Detour keeps sixteen flag bits per polygon, one per area, so masks can tell areas apart.
    static constexpr int Count = 16;
    static constexpr int Walkable = 0;  // roads and anything else open by default
    static constexpr int Pavement = 1;
    static constexpr int NotWalkable = 2;  // obstacles: solid below their upper faces, never part of the mesh
    static constexpr int AllAreas = -1;

    static constexpr int MaskOf(int area) { return area >= 0 && area < Count ? 1 << area : 0; }

    // -1 for a name no area has.
    static int GetAreaFromName(std::string_view name);
    // Empty for an index out of range or an unnamed area.
    static const std::string& GetAreaName(int area);
    static void SetAreaName(int area, std::string name);
    // Costs below 1 would let the path search overlook cheaper routes, so they are raised to 1.
    static float GetAreaCost(int area);
    static void SetAreaCost(int area, float cost);
    // Names and costs back to the defaults.
    static void Reset();
};

}  // namespace engine
