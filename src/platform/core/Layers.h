#pragma once
// The 32 layers: a few built-in names, the rest named by the game.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr uint32_t Everything = 0xffffffffu;
    // The mask ray casts use when none is given: everything but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Names a game layer (8 to 31); the built-in ones stay.
    static bool SetLayerName(int layer, std::string name);
    static bool Contains(uint32_t mask, int layer) { return layer >= 0 && layer < Count && (mask >> layer) & 1u; }
};

}  // namespace engine
