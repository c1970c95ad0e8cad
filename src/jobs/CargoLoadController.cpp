/*
 * Narrows the load bed's two slot lists to the transforms that still exist when asked, and
 * publishes the most recently awakened bed as the shared instance.
 */
#include "jobs/CargoLoadController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace citydrive {

namespace {

// Rebuilt on each call, so slots after a destroyed one move up and an index must not be kept
// between calls.
std::vector<engine::Transform*> Live(const std::vector<engine::Ref<engine::Transform>>& slots) {
    std::vector<engine::Transform*> out;
    out.reserve(slots.size());
    for (const auto& slot : slots)
        if (engine::Transform* t = slot.get()) out.push_back(t);
    return out;
}

}  // namespace

std::vector<engine::Transform*> CargoLoadController::SmallSlots() const { return Live(CargoLoadPoint); }
std::vector<engine::Transform*> CargoLoadController::BigSlots() const { return Live(BigLoadPoint); }

void CargoLoadController::Awake() { Instance = this; }

void CargoLoadController::OnDestroy() {
    // A newer bed may already hold the instance.
    if (Instance.get() == this) Instance.reset();
}

void CargoLoadController::Reflect(engine::ClassBuilder<CargoLoadController>& c) {
    c.Property<int>("smallSlots", [](CargoLoadController& s) { return int(s.SmallSlots().size()); })
        .Property<int>("bigSlots", [](CargoLoadController& s) { return int(s.BigSlots().size()); });
}

}  // namespace citydrive
