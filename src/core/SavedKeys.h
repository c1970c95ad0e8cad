#pragma once
// Every key the game saves, in one place: the vocabulary of the saved state. Plain-store keys unless noted.
// Keys built from data are functions of their parts; a part that is itself the whole key (a car's name holding
// its ownership) has a function too, so readers say which meaning they use.
#include <string>
#include <string_view>

#include "platform/text/Format.h"

namespace citydrive::keys {

namespace detail {
inline std::string Join(std::string_view a, std::string_view b) {
    std::string key;
    key.reserve(a.size() + b.size());
    return key.append(a).append(b);
}
}  // namespace detail

// Game core and settings.

// Secure store: the wallet, whole money units.
inline constexpr std::string_view Money = "SMoney";
// Index of the current language.
inline constexpr std::string_view CurrentLanguage = "currentLanguageN";
// 1 once the system language has been mapped to a game language.
inline constexpr std::string_view LanguageMapped = "changeLangF1";
// Sound effects on (1) or off (0).
inline constexpr std::string_view Sound = "sound";
// Music on (1) or off (0).
inline constexpr std::string_view Music = "music";
// Last camera type; written, never read.
inline constexpr std::string_view Camera = "camera";
// Unused control-type value of the user settings; not the same as TypeControl.
inline constexpr std::string_view ControlType = "controlType";
// On-screen controls: 0 tilt, 1 arrows, 2 steering wheel.
inline constexpr std::string_view TypeControl = "TypeControl";
// Driving model index.
inline constexpr std::string_view TypeCarMode = "TypeCarMode";
// 1 free ride, 0 route.
inline constexpr std::string_view FreeRide = "FreeRide";
// Music volume, float 0 to 1.
inline constexpr std::string_view MusicVolume = "musicVolume";
// Favourite radio station index.
inline constexpr std::string_view FavouriteStation = "likyStation";
// 1 after the first start of the main menu.
inline constexpr std::string_view FirstStart = "firstStart";
// Index of the spawn station in the cargo station list.
inline constexpr std::string_view Spawn = "Spawn";

// Player car and driver.

// A car's ownership: "Closed", "Open" (owned) or "Use" (owned and driven).
inline std::string CarState(std::string_view carName) { return std::string(carName); }
// Array-layer boolean under the car's store prefix: its initial state has been written.
inline std::string CarInitialised(std::string_view carKey) { return std::string(carKey); }
// Fuel level, float.
inline std::string CarFuel(std::string_view carKey) { return detail::Join(carKey, "benz"); }
// Damage level, float.
inline std::string CarDamage(std::string_view carKey) { return detail::Join(carKey, "razb"); }
// Array layer, 3-vectors: the body mesh's deformed vertex positions.
inline std::string CarBody(std::string_view carKey) { return detail::Join(carKey, "kuzov"); }
// 1 after the one-time reset of all saved bodies.
inline constexpr std::string_view BodiesReset = "SbrosMesheiAfterUpdate1";
// The player's karma, float.
inline constexpr std::string_view Karma = "Carma";
// Number of the coupled trailer, 0 for none.
inline constexpr std::string_view Trailer = "Trailer";
// Array-layer boolean flipped at every game over caused by the trolley poles.
inline constexpr std::string_view PolesAdvert = "ShowAdProvoda";
// "Use" marks the driver to seat.
inline std::string CharacterState(std::string_view characterName) { return std::string(characterName); }
// Driver's satiety, float.
inline std::string CharacterHunger(std::string_view characterName) { return detail::Join(characterName, "HUNGRY"); }
// Driver's rest, float.
inline std::string CharacterSleep(std::string_view characterName) { return detail::Join(characterName, "SLEEP"); }
// Count of quick-service offers shown (refuel, repair, food, sleep).
inline constexpr std::string_view AdOffersShown = "ADS_number";
// "true" once the quick-service offer window is not to be shown again.
inline constexpr std::string_view NoMoreAdOffers = "NoMoreADS_Number";
// "true" until the first dressing of the driver has marked the first items worn.
inline constexpr std::string_view FirstGame = "FistGame";

// Shop, garage and build mode.

// A shop item's state: "Closed", "Open" or "Use".
inline std::string ItemState(std::string_view itemName) { return std::string(itemName); }
// Window tint opacity of a car, float.
inline std::string CarTint(std::string_view carName) { return detail::Join("Tinted", carName); }
// Body colour components of a car, floats.
inline std::string CarColorR(std::string_view carName) { return detail::Join(carName, "ColorR"); }
inline std::string CarColorG(std::string_view carName) { return detail::Join(carName, "ColorG"); }
inline std::string CarColorB(std::string_view carName) { return detail::Join(carName, "ColorB"); }
// Engine grade 0, 1 or 2 of a car: "closed", "open" (bought) or "used".
inline std::string CarEngine(std::string_view carName, int grade) {
    return detail::Join(carName, detail::Join("Engine", engine::ToInvariant(grade)));
}
// An upgrade's state: "closed" or "open" (bought).
inline std::string UpgradeState(std::string_view upgradeName) { return std::string(upgradeName); }
// Upgrade names the code itself knows (their keys are the names).
inline constexpr std::string_view ForcedEngine = "ForsedEngine";
inline constexpr std::string_view Frame = "Rama";
inline constexpr std::string_view AirSuspension = "Pnevmopodveska";
inline constexpr std::string_view BigTank = "MaxFuellUp";
inline constexpr std::string_view LowConsumption = "FuellPerSec";
// A taxi car's wheel set: "used" or "buy" (bought).
inline std::string WheelSet(int taxiCar, int wheelSet) {
    return detail::Join(engine::ToInvariant(taxiCar), detail::Join("Whell", engine::ToInvariant(wheelSet)));
}
// Array layer, integers: per taxi car, 1 when owned.
inline constexpr std::string_view OpenedTaxi = "OpenedTaxi";
// Array layer, integers: per upgrade, 1 when bought.
inline constexpr std::string_view OpenedUpgrades = "OpenedUpdates";
// Array layer, integers: per taxi car engine level.
inline constexpr std::string_view EngineUpgrades = "engUpgrades";
// Array layer, integers: per taxi car suspension level.
inline constexpr std::string_view SuspensionUpgrades = "susUpgrades";
// Array layer, floats: per taxi car suspension setting.
inline constexpr std::string_view SuspensionDistance = "susDistance";
// Array-layer boolean: window tinting unlocked.
inline constexpr std::string_view TintingUnlocked = "OpenToning";
// Chosen taxi car number.
inline constexpr std::string_view ChosenBus = "ChoosenBus";
// A driver skin, clothes or hat: "used" (worn) or "buy" (bought).
inline std::string OutfitState(std::string_view itemName) { return std::string(itemName); }
// A station: "closed" or "buy" (bought).
inline std::string StationState(std::string_view stationName) { return std::string(stationName); }
// A building of a station: "closed" or "buy" (built).
inline std::string BuildingState(std::string_view stationName, std::string_view buildObjName) {
    return detail::Join(stationName, buildObjName);
}
// Big-map zoom step.
inline constexpr std::string_view MapScale = "MapScale";
// A map marker group's visibility: "On" or "Off".
inline std::string MarkerVisibility(std::string_view markerName) { return std::string(markerName); }

// Jobs, world and services.

// "true" once the tutorial is done.
inline constexpr std::string_view Tutorial = "Tutorial";
// "true" once the trailer tutorial has run.
inline constexpr std::string_view TutorialTrailer = "Tutorial_trailer";
// 1 once the first-steps window was closed.
inline constexpr std::string_view TrainingComplete = "TrainingComplete";
// Taxi order counter towards the salary.
inline constexpr std::string_view SalaryCounter = "CheckZP";
// 0 day, 1 night.
inline constexpr std::string_view ItsDay = "ItsDay";
// 0 summer, 1 winter.
inline constexpr std::string_view ItsSummer = "ItsSummer";
// Chosen route, 0 to 3.
inline constexpr std::string_view RouteNumber = "numberRoute";
// Current taxi passenger model index.
inline constexpr std::string_view CurrentPassenger = "curPassenger";
// Passenger progress counters, at most 100.
inline constexpr std::string_view StrengthProgress = "SilaProgress";
inline constexpr std::string_view ShootingProgress = "StrelbaProgress";
// Passenger kill counter.
inline constexpr std::string_view SumKills = "SumKills";
// A collectible disk: "DontTake" or "Take".
inline std::string Coin(int number) { return detail::Join("Coin", engine::ToInvariant(number)); }
// A police control point's current type name.
inline std::string ControlPointType(std::string_view pointName) { return std::string(pointName); }
// Traffic density, 1 to 5.
inline constexpr std::string_view TrafficSettings = "TraficSettings";
// 1 low detail, 0 high; also read as an array-layer boolean.
inline constexpr std::string_view LowerDetail = "LowerDetail";
// Dynamic shadows on (1) or off (0).
inline constexpr std::string_view DynamicShadows = "dynamic_shadows_active";
// 1 non-personalised adverts, 0 personalised.
inline constexpr std::string_view NonPersonalisedAds = "npa";
// 1 once the ads consent window was confirmed.
inline constexpr std::string_view NonPersonalisedAdsAsked = "npaShowWindow";

// Read but never written, so they always give their defaults.

// Maps 2 to 4 unlocked.
inline constexpr std::string_view OpenMap2 = "openMap2";
inline constexpr std::string_view OpenMap3 = "openMap3";
inline constexpr std::string_view OpenMap4 = "openMap4";
// Amount shown on the reward window.
inline constexpr std::string_view RewardedSum = "RewardedSum";
// First control choice flag of the main menu.
inline constexpr std::string_view FirstChooseControl = "firstChooseControlN";
// Post-update flag of the main menu, read without effect.
inline constexpr std::string_view AfterUpdate = "AfterUpdate4011111";

}  // namespace citydrive::keys
