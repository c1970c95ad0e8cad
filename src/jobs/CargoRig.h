#pragma once
// How the cargo contracts join the game: the load bed on a player car, the offer and settlement windows on the
// HUD, the stations with their markers in the city, and the cargo object templates.
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class CargoController;
struct Catalogs;
struct CityData;

inline constexpr std::string_view CargoControllerName = "CargoController";
inline constexpr std::string_view CargoHudName = "CargoHud";
inline constexpr std::string_view CargoBarrierName = "CargoUIBarrier";
inline constexpr std::string_view CargoOfferWindowName = "CargoContractWindow";
inline constexpr std::string_view CargoDeliveryWindowName = "CargoDeliveryWindow";
inline constexpr std::string_view CargoMarkerName = "CargoMarker";

// The scene's controller: the live one, or a new object "CargoController" carrying it.
CargoController& CargoControllerInScene();

// Adds the load bed (CargoLoadController) to a freshly built player car: its slots are the "SmallSpawnPoint*" and
// "BigSpawnPoint*" children of "LoadPoints", where the carried objects are also placed.
void AttachCargoToPlayerCar(engine::GameObject& car);

// Builds, under a 1280x720 canvas root, the offer window, the settlement window and the full-screen barrier
// behind them (under every other widget, so it never blocks the HUD), all hidden, and hands them to the
// controller. Returns the windows' root "CargoHud".
engine::GameObject* BuildCargoHud(engine::Transform& hudRoot);

// Fills the controller's stations from the city's cargo stations, in station order: each station's pickup and
// delivery trigger zones (found by name among the scene's objects) get their markers and 3D texts, and its spawn
// transform is "Stations/<name>/SpawnPotion". Zones the scene lacks are logged and left out.
CargoController& BuildCargoInCity(const CityData& city);

// One template per cargo kind's CargoVariantGO ("Cargo/BrickPallet", ...), registered with Templates.
void RegisterCargoTemplates(const Catalogs& catalogs);

}  // namespace citydrive
