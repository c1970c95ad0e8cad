#pragma once
// Standard Base64 with padding, as the store keeps arrays and secure values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace citydrive {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Whitespace between characters is skipped; anything else outside the alphabet, missing or misplaced padding
// gives nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace citydrive
