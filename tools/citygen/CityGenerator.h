#pragma once
// Deterministic city layout generator: the same seed always gives the same bytes.
#include <cstdint>
#include <string>

namespace citygen {

std::string GenerateCityJson(std::uint64_t seed);

}  // namespace citygen
