/*
 * Start switches the listed objects off first and then at most one back on, so the result doesn't
 * depend on which were active in the scene.
 */
#include "jobs/MarshrutHelper.h"

#include "core/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"

namespace citydrive {

void MarshrutHelper::Start() {
    for (const auto& route : routes)
        if (engine::GameObject* o = route.get()) o->SetActive(false);
    if (engine::PlayerPrefs::GetInt(keys::FreeRide, 0) != 0) return;
    const int chosen = engine::PlayerPrefs::GetInt(keys::RouteNumber, 0);
    // The negative test runs before the cast to size_t, which would turn -1 into a huge index.
    // With 3 routes, 0 to 2 pass, while 3 is logged and leaves them all off.
    if (chosen < 0 || size_t(chosen) >= routes.size()) {
        engine::Debug::LogWarning("MarshrutHelper: no route " + engine::ToInvariant(chosen) + " among " +
                                  engine::ToInvariant(routes.size()));
        return;
    }
    if (engine::GameObject* o = routes[size_t(chosen)].get()) o->SetActive(true);
}

}  // namespace citydrive
