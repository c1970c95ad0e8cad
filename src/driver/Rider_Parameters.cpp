/*
 * Publishes the live driver HUD component through Instance, which OnDestroy clears only if still
 * its own.
 */
#include "driver/Rider_Parameters.h"

namespace citydrive {

void Rider_Parameters::Awake() { Instance = this; }

void Rider_Parameters::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void Rider_Parameters::Reflect(engine::ClassBuilder<Rider_Parameters>& c) { c.Name("Rider_Parameters"); }

}  // namespace citydrive
