/*
 * Runs the core's registration, then asks the registry for three component classes that the city
 * scene adds to its manager and rig objects.
 */
#include "scenes/GameClasses.h"

#include "city/StartGenerate.h"
#include "core/CoreClasses.h"
#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "platform/core/Registry.h"

namespace citydrive {

void RegisterGameClasses() {
    RegisterCoreClasses();
    // Called only for the side effect of registering the type, so the result is dropped.
    engine::ClassRegistry::Of<Rider_Parameters>();
    engine::ClassRegistry::Of<Rider_Parameters_Events>();
    engine::ClassRegistry::Of<StartGenerate>();
}

}  // namespace citydrive
