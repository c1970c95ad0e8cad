#pragma once
// The game's fixed design data: cars, drivers, cargo, hunters, shop goods, taxi tariffs, stations and traffic,
// read once from data/catalogs.json. Field names follow the designers' records so data and code read alike.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Events.h"

namespace citydrive {

struct ColorRGBA {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// How the car's template tunes the vehicle controller.
struct CarHandling {
    float SteerAngle = 35.0f;  // degrees at full lock
    float BrakeTorque = 3000.0f;
    float Grip = 1.0f;  // tyre friction multiplier
    float CenterOfMassHeight = 0.5f;
};

struct CarVariant {
    std::string CarName;  // store key and localisation key
    std::string CarPref;  // template name
    int32_t CarPrice = 0;
    float DefaultEnginePower = 0.0f;
    float DefaultMass = 1650.0f;
    float Tonazh = 0.0f;
    float Durability = 70.0f;
    float FakeEnginePower = 100.0f;
    float FakeMass = 1650.0f;
    float FakeDurability = 100.0f;
    // What the car's template carries.
    int32_t SmallLoadPoints = 0;
    int32_t BigLoadPoints = 0;
    bool CanHaveTrailer = false;
    bool TrolleyPoles = false;
    bool Taxi = false;  // takes passenger orders; taxi cars are numbered in catalog order for the tariffs
    CarHandling Handling;
};

struct PlayerCarInfo {
    std::vector<CarVariant> PlayerCar;
    // CarName -> position in PlayerCar, built by the loader (which rejects duplicate names).
    std::map<std::string, size_t, std::less<>> AllCar;
    float DefaultTintedAlpha = 0.3f;
    float MaxRepairValue = 10.0f;
    float CoefForEngine_2 = 0.0f;
    float CoefForEngine_3 = 0.0f;
    float OverloadSpeedCoef = 0.4f;
    float OverloadMassCoef = 0.8f;
    float RepairCostCoef = 0.3f;
    float DefaultGasoline = 100.0f;
    float CostGasolinePerUnit = 4.0f;

    // The car of that name, or null with a warning naming it: a missing car is a designer error, not a reason
    // to stop the game. Records built by hand (without IndexCars) are searched, the last match winning.
    const CarVariant* FindCar(std::string_view name) const;
    // Rebuilds AllCar from PlayerCar; a repeated name keeps its last position.
    void IndexCars();
};

// Trailer n (from 1) is entry n-1.
struct TrailerVariant {
    int32_t TrailerNumber = 0;
    float Tonazh = 0.0f;
    std::string TrailerPref;       // template coupled to the truck
    std::string TrailerPointPref;  // parked template waiting at a trailer point
};

struct Character {
    std::string CharacterName;
    std::string CharacterPref;
    int32_t Price = 0;
};

struct PlayerCharacterInfo {
    std::vector<Character> PlayerCharacter;
    float MaxHungryValue = 10.0f;
    int32_t CostPerHungryUnit = 30;
    float MaxSleepValue = 10.0f;
    int32_t CostPerSleepUnit = 30;
    float LoseParamPerTime = 1.0f;
    float IntervalTime = 1.0f;
    int32_t HitCarPenalty = 500;
    int32_t RetLightPenalty = 100;
    int32_t PeopleKillPenalty = 1000;
    int32_t SpeedCamPenalty = 500;
};

struct Item {
    std::string ItemName;
    int32_t ItemPrice = 0;
};

struct Kategorie {
    std::string KategorieName;
    std::vector<Item> KategorieItem;
    std::string KatPanel;  // panel object name
};

struct PlayerItemInfo {
    std::vector<Item> PlayerItem;  // every category's goods, in category order
    std::vector<Kategorie> Kategories;
};

struct CargoVariant {
    std::string CargoName;
    float Reward = 0.0f;
    int32_t Hrypkost = 0;
    int32_t MinMass = 0;
    int32_t MaxMass = 0;  // exclusive
    bool SmallSpawnPoint = false;
    bool BigSpawnPoint = false;
    float MassForOneObj = 0.0f;
    std::string CargoVariantGO;
};

struct CargoInfo {
    std::vector<CargoVariant> AllCargo;  // the tutorial takes entry 1
    float MinDistance = 100.0f;
    float DmgCargoAfter = 0.8f;
    float ResaleCoef = 0.7f;
    float ContractFailPenaltyCoef = 0.1f;
    float CarNumberAndMinMasCoef = 1.1f;
};

enum class EEnemyType : int32_t { Ment = 0, Bandos = 1 };

struct EnemyInfo {
    float ChanceToAgroForPeace = 20.0f;
    float EnemyPointSpawnRange = 100.0f;
    float EnemyDestroyRange = 150.0f;
    float EnemyDestroyAfterAgroRange = 450.0f;
    float EnemyAgroRange = 50.0f;
    float KarmaForKill = 10.0f;
    float KarmaForQuest = 35.0f;
    float KarmaForStartAgro = 200.0f;
    float playerKarma = 0.0f;

    float PlayerKarma() const { return playerKarma; }
    // Stores and saves "Carma" at once, and raises ReputationChanged for the driver's meters to move their bar.
    void SetPlayerKarma(float value);

    // The reputation bar's new fill on every karma change: karma / KarmaForStartAgro * 0.5 + 0.5, not clamped (a
    // karma beyond the hostility threshold simply fills or empties the bar). Not raised while the threshold is 0.
    static inline EventOf<float> ReputationChanged;
};

struct EnemyCarTemplate {
    std::string Pref;
    float MaxHP = 100.0f;
    float TopSpeed = 0.0f;  // km/h
};

// A hunter faction; its cars run from weakest to strongest.
struct EnemyType {
    std::string TypeName;
    EEnemyType Faction = EEnemyType::Ment;
    std::vector<EnemyCarTemplate> EnemyCarPref;
};

struct EngineVariant {
    std::string EngineName;
    float PriceCoef = 0.0f;
};

struct UpgradeVariant {
    std::string UpgradeName;
    int32_t Price = 0;
    std::string Icon;
};

struct PaintVariant {
    std::string PaintName;
    ColorRGBA Color;
};

enum class EMeshType : int32_t { Skin = 0, Cloth = 1, Hat = 2 };

struct SkinVariant {
    std::string Name;
    std::vector<std::string> SkinMesh;
    std::string Elbows;
};

struct ClothesVariant {
    std::string Name;
    int32_t Price = 0;
    std::string Mesh;
    bool NeedElbows = false;
};

struct DriverOutfits {
    std::vector<SkinVariant> Skin;
    std::vector<ClothesVariant> Cloth;
    std::vector<ClothesVariant> Hat;
};

// Taxi tariffs; every list is indexed by the taxi car number.
struct TaxiTariffs {
    std::vector<int32_t> pricesPosadka;
    int32_t koef_KM = 0;
    std::vector<int32_t> pricesForKm;
    std::vector<int32_t> pricesCars;
    std::vector<int32_t> zarplats;
    int32_t needZayavokForZP = 5;
    float koefForNight = 1.0f;
};

struct BuildObj {
    std::string BuildObjName;
    int32_t BuildPrice = 0;
    int32_t BuildObjProfitability = 0;
    int32_t BuildObjMaintenanceCosts = 0;
    int32_t BuildObjProfit = 0;
    bool Built = false;
};

struct RootStation {
    std::string StationName;
    int32_t StationPrice = 0;
    int32_t Profitability = 0;
    int32_t MaintenanceCosts = 0;
    int32_t BuildingCount = 0;
    int32_t Profit = 0;
    std::vector<BuildObj> StationBildObj;
};

struct TrafficCarModel {
    std::string Pref;
    float MaxHP = 100.0f;
};

struct TrafficInfo {
    std::vector<TrafficCarModel> CarModels;
    std::vector<ColorRGBA> car_colors;
};

struct Catalogs {
    PlayerCarInfo PlayerCarI;
    std::vector<TrailerVariant> Trailers;
    PlayerCharacterInfo PlayerCharI;
    PlayerItemInfo PlayerItemI;
    CargoInfo CargoI;
    EnemyInfo EnemyI;
    std::vector<EnemyType> Enemys;
    std::vector<EngineVariant> Engine;
    std::vector<UpgradeVariant> Upgrade;
    std::vector<PaintVariant> Paints;
    DriverOutfits Outfits;
    TaxiTariffs Tariffs;
    std::vector<RootStation> Station;
    TrafficInfo Traffic;

    static constexpr std::string_view FileName = "catalogs.json";
    // The upgrade names the game's code asks the store about; the catalog must offer exactly these.
    static constexpr std::array<std::string_view, 5> UpgradeNames = {"ForsedEngine", "Rama", "Pnevmopodveska",
                                                                     "MaxFuellUp", "FuellPerSec"};

    // Reads and checks the catalog file. On any fault gives nullopt and an error naming the file, the field path
    // and the broken rule; unknown fields only log a warning.
    static std::optional<Catalogs> Load(const std::filesystem::path& path, std::string& error);
    // The same from the file's text; `file` only names it in the errors and warnings.
    static std::optional<Catalogs> Parse(std::string_view text, std::string_view file, std::string& error);

    int TaxiCarCount() const;
    // Every text the localisation file must translate, each once, in catalog order.
    std::vector<std::string> LocalizationKeys() const;
};

}  // namespace citydrive
