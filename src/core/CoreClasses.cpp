/*
 * Gathers the core's start-up registrations in one call: the layer names first, then four classes.
 */
#include "core/CoreClasses.h"

#include "core/GameLayers.h"
#include "core/Infos.h"
#include "core/MoneyLabelControl.h"
#include "core/UserSettings.h"
#include "platform/core/Registry.h"

namespace citydrive {

void RegisterCoreClasses() {
    GameLayers::Register();
    // These calls matter for their side effect of registering the class; any result is dropped.
    engine::ClassRegistry::Of<Infos>();
    engine::ClassRegistry::Of<GameInfo>();
    engine::ClassRegistry::Of<MoneyLabelControl>();
    engine::ClassRegistry::Of<UserSettings>();
}

}  // namespace citydrive
