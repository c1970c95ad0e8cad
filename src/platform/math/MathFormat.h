#pragma once
// Locale-independent text for maths values, shared by the ToString methods.
#include <string>

namespace engine::detail {

// "(a, b, c)" with each float in its shortest round-trip form.
std::string FormatTuple(const float* values, int count);

}  // namespace engine::detail
