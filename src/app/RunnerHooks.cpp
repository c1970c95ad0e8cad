/*
 * Holds the one shared set of hooks, built on first use.
 */
#include "app/RunnerHooks.h"

namespace citydrive {

RunnerHooks& RunnerHooks::Current() {
    static RunnerHooks hooks;
    return hooks;
}

}  // namespace citydrive
