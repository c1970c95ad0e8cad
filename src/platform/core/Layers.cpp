/*
 * Translates between layer numbers, names and bit masks through one table of 32 strings, built on
 * first use and changed only by SetLayerName.
 */
#include "platform/core/Layers.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::Count>& Names() {
    static std::array<std::string, LayerMask::Count> names = [] {
        std::array<std::string, LayerMask::Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
constexpr int FirstGameLayer = 8;
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Names()[std::size_t(layer)];
}

// Unknown names add no bit: {"UI", "Water"} gives 32 + 16 = 48, and a list without a known name
// gives 0.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < FirstGameLayer || layer >= Count) return false;
    Names()[std::size_t(layer)] = std::move(name);
    return true;
}

}  // namespace engine
