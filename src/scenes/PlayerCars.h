#pragma once
// The player's cars, built from boxes and cylinders: one template per catalogue car, named by its CarPref. The
// body style comes from the template name ("Cars/Van", "Cars/BoxTruck", "Cars/Flatbed", "Cars/TractorUnit",
// "Cars/Taxi", "Cars/Trolleybus"); a name the game does not know takes the style that fits what the car carries
// (trailer hitch, trolley poles, taxi, big load points).
#include <string>
#include <string_view>

#include "core/Catalogs.h"
#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"

namespace citydrive {

enum class PlayerCarStyle { Van, BoxTruck, Flatbed, TractorUnit, Taxi, Trolleybus };

PlayerCarStyle StyleFor(const CarVariant& car);

// The prefix of the car's saved fuel, damage and body shape; it differs from CarName, which keys the ownership.
std::string FuelKeyFor(const CarVariant& car);
// A fresh copy of the car's undented body, as its template builds it.
engine::MeshPtr IntactBodyMesh(const CarVariant& car);

// The car's template: its mass, handling, load points and trailer anchors come from `car`; a tractor unit gets
// one trailer anchor per trailer number, 0 to trailerCount. Its dashboard seats `defaultDriver` (a template name)
// when the city start seats no driver of its own.
engine::Template PlayerCarTemplate(const CarVariant& car, int trailerCount, std::string defaultDriver);

// Registers the template of every catalogue car under its CarPref; the default driver is the first character of
// the catalogue.
void RegisterPlayerCars(const Catalogs& catalogs);

}  // namespace citydrive
