/*
 * Fills the template registry from the loaded catalogs; without a catalog it logs an error and
 * registers nothing, not even the trailers, trams and people.
 */
#include "scenes/Templates.h"

#include "core/Infos.h"
#include "jobs/CargoRig.h"
#include "platform/core/Log.h"
#include "scenes/PlayerCars.h"
#include "scenes/VehicleTemplates.h"

namespace citydrive::Templates {

void RegisterAll() {
    auto asset = Infos::Asset();
    if (!asset) {
        engine::Debug::LogError("Templates: no catalog loaded, so no player car templates");
        return;
    }
    RegisterPlayerCars(*asset);
    RegisterCargoTemplates(*asset);
    RegisterVehicleTemplates();
}

}  // namespace citydrive::Templates
