#pragma once
// The city's other vehicles and people, built from boxes and cylinders: traffic cars, police and bandit hunters,
// the city bus, the tram, parked cars, trailers, the seated drivers and the pedestrians.
//
// What the city's own components find on them, by name:
//   - every car: "Body" (the painted shell, material 0 is the paint; lamps hang below it so a wreck goes dark),
//     "Wheel<axle><L|R>" colliders with "Wheel<axle><L|R>Model" meshes, "brakeIndicatorZone", and the effect
//     anchors "SmallSmokeColum", "BigSmokeColum", "DeathPart" and "HPBar" for the car's health;
//   - police: "Migalka", a flashing roof beacon renderer;
//   - the bus: "frontAxle", "forwardChecker", "sideChecker";
//   - the tram: "Body", "forwardChecker", a kinematic body;
//   - a parked trailer: "StaticTrailerObj", "Trigger" (tagged "TrailerPoint"), "TonazhText", "Hitch";
//   - an attached trailer: its joint on the root (origin at the kingpin), "BasicWheel" and "BackWheels";
//   - a driver (origin at the seat): "Torso", "Head", "ruki", and every outfit piece of the catalog, hidden, at
//     the path the catalog names it by ("Driver/HeadLight");
//   - a pedestrian: tag "char", a capsule on a rigid body, a "HitSensor" trigger and "forwardCheker".
// AI, health and pooling components are added by the systems that own them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "world/TemplateKit.h"

namespace citydrive {

// Registers every template below (idempotent). Trailer numbers and capacities and the drivers' outfit pieces
// come from the loaded catalog when there is one.
void RegisterVehicleTemplates();
void RegisterPeopleTemplates();
void RegisterTrailerTemplates();

namespace VehicleTemplateNames {

inline constexpr std::string_view CityBus = "Traffic/CityBus";
inline constexpr std::string_view Tram = "Traffic/Tram";

// The traffic models, the hunters from weakest to strongest per faction, and the parked versions of the traffic
// models ("Parked/Sedan", ...).
const std::vector<std::string>& TrafficCars();
const std::vector<std::string>& Hunters();
const std::vector<std::string>& ParkedCars();
const std::vector<std::string>& Pedestrians();
const std::vector<std::string>& Drivers();
// Attached and parked trailers, in trailer-number order.
const std::vector<std::string>& Trailers();
const std::vector<std::string>& ParkedTrailers();

}  // namespace VehicleTemplateNames

// Swaps the lit halves of a roof beacon: the children named "BeaconA" and "BeaconB" take turns.
class BeaconFlasher : public engine::Component {
public:
    float interval = 0.25f;  // seconds each half stays lit

    void Start() override;
    void Update() override;

private:
    float phase = 0;
    int shown = -1;  // 1 while half A is lit, 0 for half B; -1 until the first frame sets both
    engine::Ref<engine::GameObject> halfA, halfB;
};

}  // namespace citydrive
