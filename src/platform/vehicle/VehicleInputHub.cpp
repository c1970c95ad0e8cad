/*
 * Holds the published hub's address in one function-local static shared by getter and setter;
 * ownership stays outside.
 */
#include "platform/vehicle/VehicleInputHub.h"

namespace engine {

namespace {
VehicleInputHub*& Slot() {
    static VehicleInputHub* current = nullptr;
    return current;
}
}  // namespace

VehicleInputHub* VehicleInputHub::Current() { return Slot(); }

void VehicleInputHub::SetCurrent(VehicleInputHub* hub) { Slot() = hub; }

}  // namespace engine
