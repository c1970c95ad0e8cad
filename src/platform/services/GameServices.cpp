/*
 * Keeps the one process-wide game service in a function-local static that starts as the simulated
 * service. Install swaps null for a fresh simulated one, so the pointer is never empty and Get can
 * dereference it unchecked.
 */
#include "platform/services/GameServices.h"

#include <utility>

#include "platform/services/SimulatedGameServices.h"

namespace engine {
namespace {

std::unique_ptr<IGameServices>& Installed() {
    static std::unique_ptr<IGameServices> services = std::make_unique<SimulatedGameServices>();
    return services;
}

}  // namespace

IGameServices& GameServices::Get() { return *Installed(); }

void GameServices::Install(std::unique_ptr<IGameServices> services) {
    Installed() = services ? std::move(services) : std::make_unique<SimulatedGameServices>();
}

SimulatedGameServices* GameServices::Simulated() { return dynamic_cast<SimulatedGameServices*>(Installed().get()); }

void GameServices::Reset() { Install(nullptr); }

}  // namespace engine
