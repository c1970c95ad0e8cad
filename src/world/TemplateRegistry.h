#pragma once
// The game's templates by the names the catalogs use ("Cars/Van", "Trailers/Reefer", ...). Builders register
// themselves once (the scenes register the game's whole set); anyone instantiates by name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace citydrive::Templates {

void Register(engine::Template t);
// The template of that name, or null (logged) when none is registered.
const engine::Template* Find(std::string_view name);
std::vector<std::string> Names();

}  // namespace citydrive::Templates
