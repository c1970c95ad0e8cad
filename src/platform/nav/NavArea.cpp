/*
 * Keeps one process-wide table of area names and travel costs, which the static methods read and
 * change. Setters log and ignore an index out of range, while getters answer it with a neutral
 * value. The table is created on first use and has no lock.
 */
#include "platform/nav/NavArea.h"

#include <array>

#include "platform/core/Log.h"

namespace engine {
namespace {

struct AreaTable {
    std::array<std::string, NavAreas::Count> names;
    std::array<float, NavAreas::Count> costs;
    AreaTable() {
        // Areas from 3 up start unnamed at cost 1.
        costs.fill(1.0f);
        names[NavAreas::Walkable] = "Walkable";
        names[NavAreas::Pavement] = "Pavement";
        names[NavAreas::NotWalkable] = "Not Walkable";
    }
};

AreaTable& Table() {
    static AreaTable table;
    return table;
}

bool InRange(int area) { return area >= 0 && area < NavAreas::Count; }

}  // namespace

int NavAreas::GetAreaFromName(std::string_view name) {
    // Unnamed slots are skipped, and of two areas sharing a name the lower index wins.
    for (int i = 0; i < Count; ++i)
        if (!Table().names[i].empty() && Table().names[i] == name) return i;
    return -1;
}

const std::string& NavAreas::GetAreaName(int area) {
    // Static so the returned reference outlives the call.
    static const std::string none;
    return InRange(area) ? Table().names[area] : none;
}

void NavAreas::SetAreaName(int area, std::string name) {
    if (!InRange(area)) {
        Debug::LogError("Navigation area " + std::to_string(area) + " is out of range");
        return;
    }
    Table().names[area] = std::move(name);
}

float NavAreas::GetAreaCost(int area) { return InRange(area) ? Table().costs[area] : 1.0f; }

void NavAreas::SetAreaCost(int area, float cost) {
    if (!InRange(area)) {
        Debug::LogError("Navigation area " + std::to_string(area) + " is out of range");
        return;
    }
    // Written as a negation so NaN is raised to 1 as well.
    if (!(cost >= 1.0f)) {
        Debug::LogWarning("Navigation area costs below 1 are raised to 1");
        cost = 1.0f;
    }
    Table().costs[area] = cost;
}

void NavAreas::Reset() { Table() = AreaTable(); }

}  // namespace engine
