/*
 * Catalog files are loaded through Catalogs::Load and judged by the result, the error text and the
 * warnings. The first tests start from one small valid document, change a single thing in a fresh
 * copy and write it to a temporary folder, so each error can be traced to that change. Others hand
 * the loader broken text and paths that are no ordinary files. The last group loads the game's own
 * catalog once and checks balance rules that the loader does not enforce, such as a starter that
 * is cheaper than every other car.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../platform/core/HostileFiles.h"
#include "StoreTestSupport.h"
#include "core/Catalogs.h"
#include "platform/core/Log.h"

namespace {

using citydrive::Catalogs;
using Json = nlohmann::json;
using store_test::TempFolder;

const std::filesystem::path DataDir = GAME_DATA_DIR;

// The smallest catalog the rules accept: a starter car and a taxi, two cargo kinds, one of everything else.
Json SmallCatalog() {
    // Parsed anew on each call, so a test may change its copy freely. The parts depend on each
    // other: there is one taxi, so each tariff list has one entry, and the two hunter cars run
    // from weaker to stronger. Adding to one part may mean extending another to keep the document
    // valid.
    return Json::parse(R"({
        "carInfo": {"CoefForEngine_2": 1.2, "CoefForEngine_3": 1.5},
        "cars": [
            {"CarName": "Car_A", "CarPref": "Cars/A", "CarPrice": 0, "DefaultEnginePower": 100, "Tonazh": 5,
             "SmallLoadPoints": 2},
            {"CarName": "Car_B", "CarPref": "Cars/B", "CarPrice": 900, "DefaultEnginePower": 120, "Tonazh": 1,
             "BigLoadPoints": 1, "Taxi": true}
        ],
        "trailers": [],
        "characters": [{"CharacterName": "Char_A", "CharacterPref": "Drivers/A", "Price": 0}],
        "itemCategories": [],
        "cargo": [
            {"CargoName": "Cargo_A", "Reward": 0.2, "Hrypkost": 50, "MinMass": 2, "MaxMass": 6,
             "BigSpawnPoint": true, "MassForOneObj": 2, "CargoVariantGO": "Cargo/A"},
            {"CargoName": "Cargo_B", "Reward": 0.1, "Hrypkost": 90, "MinMass": 1, "MaxMass": 3,
             "SmallSpawnPoint": true, "MassForOneObj": 1, "CargoVariantGO": "Cargo/B"}
        ],
        "enemies": [
            {"TypeName": "Police", "Faction": "Ment", "EnemyCarPref": [
                {"Pref": "Hunters/Weak", "MaxHP": 100, "TopSpeed": 120},
                {"Pref": "Hunters/Strong", "MaxHP": 200, "TopSpeed": 150}]}
        ],
        "engines": [{"EngineName": "Engine_0", "PriceCoef": 0}, {"EngineName": "Engine_1", "PriceCoef": 0.3},
                    {"EngineName": "Engine_2", "PriceCoef": 0.6}],
        "upgrades": [
            {"UpgradeName": "ForsedEngine", "Price": 1, "Icon": "I/1"},
            {"UpgradeName": "Rama", "Price": 2, "Icon": "I/2"},
            {"UpgradeName": "Pnevmopodveska", "Price": 3, "Icon": "I/3"},
            {"UpgradeName": "MaxFuellUp", "Price": 4, "Icon": "I/4"},
            {"UpgradeName": "FuellPerSec", "Price": 5, "Icon": "I/5"}
        ],
        "paints": [{"PaintName": "Paint_Red", "Color": [1, 0, 0]}],
        "outfits": {
            "Skin": [{"Name": "Skin_A", "SkinMesh": ["Head"], "Elbows": "Elbows"}],
            "Cloth": [{"Name": "Cloth_A", "Price": 0, "Mesh": "Shirt"}],
            "Hat": [{"Name": "Hat_A", "Price": 0, "Mesh": "Cap"}]
        },
        "gameInfo": {"pricesPosadka": [50], "koef_KM": 1, "pricesForKm": [10], "pricesCars": [900],
                     "zarplats": [300], "koefForNight": 1.5},
        "stations": [{"StationName": "Station_A", "StationPrice": 100,
                      "StationBildObj": [{"BuildObjName": "Build_A", "BuildPrice": 10}]}],
        "traffic": {"CarModels": [{"Pref": "Traffic/A"}], "car_colors": [[0.5, 0.5, 0.5, 1]]}
    })");
}

class CatalogsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetEcho(false); }
    void TearDown() override { engine::Debug::SetEcho(true); }

    // The fixed file name matters, since the expected errors and warnings begin with
    // "catalogs.json: ".
    std::optional<Catalogs> LoadText(const std::string& text, std::string& error) {
        return Catalogs::Load(folder.Write("catalogs.json", text), error);
    }

    TempFolder folder;
};

TEST_F(CatalogsTest, SmallCatalogLoadsWithTheTextsDefaults) {
    engine::LogCapture log;
    std::string error;
    std::optional<Catalogs> catalogs = LoadText(SmallCatalog().dump(), error);
    ASSERT_TRUE(catalogs) << error;
    // Fields left out must take their defaults silently; a warning here would mean that the loader
    // does not know a name used in the small catalog.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    const citydrive::CarVariant& car = catalogs->PlayerCarI.PlayerCar[0];
    EXPECT_EQ(car.CarName, "Car_A");
    EXPECT_FLOAT_EQ(car.Tonazh, 5.0f);
    // From here on, mostly values the document does not give. Mass, durability, tint, fuel cost
    // and the rest must come from the loader's defaults, while 5 for Tonazh above and 1.5 for
    // CoefForEngine_3 below are read from the file.
    EXPECT_FLOAT_EQ(car.DefaultMass, 1650.0f);
    EXPECT_FLOAT_EQ(car.Durability, 70.0f);
    EXPECT_FLOAT_EQ(car.FakeEnginePower, 100.0f);
    EXPECT_FALSE(car.CanHaveTrailer);
    EXPECT_FLOAT_EQ(catalogs->PlayerCarI.CoefForEngine_3, 1.5f);
    EXPECT_FLOAT_EQ(catalogs->PlayerCarI.DefaultTintedAlpha, 0.3f);
    EXPECT_FLOAT_EQ(catalogs->PlayerCarI.CostGasolinePerUnit, 4.0f);
    EXPECT_EQ(catalogs->PlayerCharI.PeopleKillPenalty, 1000);
    EXPECT_FLOAT_EQ(catalogs->CargoI.CarNumberAndMinMasCoef, 1.1f);
    EXPECT_FLOAT_EQ(catalogs->EnemyI.KarmaForStartAgro, 200.0f);
    EXPECT_FLOAT_EQ(catalogs->EnemyI.playerKarma, 0.0f);
    EXPECT_EQ(catalogs->Tariffs.needZayavokForZP, 5);
    // Counted from the cars' Taxi flags: only Car_B has one.
    EXPECT_EQ(catalogs->TaxiCarCount(), 1);
    EXPECT_EQ(catalogs->Enemys[0].Faction, citydrive::EEnemyType::Ment);
    EXPECT_FLOAT_EQ(catalogs->Traffic.CarModels[0].MaxHP, 100.0f);
    // A three-part colour is opaque.
    EXPECT_FLOAT_EQ(catalogs->Paints[0].Color.a, 1.0f);
}

TEST_F(CatalogsTest, ItemCategoriesAlsoFillTheFlatItemList) {
    Json doc = SmallCatalog();
    // The base document has no categories. Two of unequal size show that the flat list keeps the
    // order of the categories and, within each, of its items.
    doc["itemCategories"] = Json::parse(R"([
        {"KategorieName": "Kat_A", "KatPanel": "P/A", "KategorieItem": [{"ItemName": "Item_1", "ItemPrice": 5}]},
        {"KategorieName": "Kat_B", "KatPanel": "P/B", "KategorieItem": [{"ItemName": "Item_2", "ItemPrice": 7},
                                                                         {"ItemName": "Item_3", "ItemPrice": 9}]}
    ])");
    std::string error;
    std::optional<Catalogs> catalogs = LoadText(doc.dump(), error);
    ASSERT_TRUE(catalogs) << error;
    std::vector<std::string> names;
    for (const citydrive::Item& item : catalogs->PlayerItemI.PlayerItem) names.push_back(item.ItemName);
    EXPECT_THAT(names, ::testing::ElementsAre("Item_1", "Item_2", "Item_3"));
    // The nested form must survive next to the flat one: the second item of the second category is
    // still Item_3 at 9.
    EXPECT_EQ(catalogs->PlayerItemI.Kategories[1].KategorieItem[1].ItemPrice, 9);
}

TEST_F(CatalogsTest, UnknownFieldsAreWarnedAboutAndIgnored) {
    Json doc = SmallCatalog();
    // A near miss for the real field Tonazh. The 12 must not reach the car, which keeps its 1, and
    // the warning is what tells a data author about the slip.
    doc["cars"][1]["Tonnage"] = 12;
    doc["comment"] = "made by hand";
    engine::LogCapture log;
    std::string error;
    std::optional<Catalogs> catalogs = LoadText(doc.dump(), error);
    ASSERT_TRUE(catalogs) << error;
    EXPECT_FLOAT_EQ(catalogs->PlayerCarI.PlayerCar[1].Tonazh, 1.0f);
    // One warning per unknown field, each with its full path, for a field inside a list entry as
    // well as one at the top level.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("catalogs.json: cars[1].Tonnage is not a known field (ignored)"));
    EXPECT_TRUE(log.Contains("catalogs.json: comment is not a known field (ignored)"));
}

TEST_F(CatalogsTest, MalformedFilesNameTheFieldAndTheRule) {
    // The change edits a valid document in place, and the error is compared in full, so path,
    // quoted value and stated reason are all part of what the loader promises.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* error;
    };
    // Several cases break more than one rule, and the expected text also fixes which is reported
    // first. Renaming the last upgrade to "Rama" both repeats a name and leaves "FuellPerSec"
    // unsold; the repeat wins. Limits are tested at or near the edge: MaxMass 2 equals MinMass 2,
    // which leaves no mass to draw below an exclusive bound, and 2.5 per object exceeds twice the
    // least mass of 1. A hunter is out of order if just its top speed drops, here 100 after 120,
    // even with more health.
    const Case cases[] = {
        {"text for a number", [](Json& d) { d["cars"][1]["Tonazh"] = "heavy"; },
         "catalogs.json: cars[1].Tonazh must be a number"},
        {"flag for a number", [](Json& d) { d["cargo"][0]["Reward"] = true; },
         "catalogs.json: cargo[0].Reward must be a number"},
        {"required field missing", [](Json& d) { d["cars"][1].erase("CarPrice"); },
         "catalogs.json: cars[1].CarPrice is missing"},
        {"engine grade factor has no default", [](Json& d) { d["carInfo"].erase("CoefForEngine_2"); },
         "catalogs.json: carInfo.CoefForEngine_2 is missing"},
        {"fraction for an integer", [](Json& d) { d["cars"][0]["CarPrice"] = 10.5; },
         "catalogs.json: cars[0].CarPrice must be a whole number"},
        {"integer beyond 32 bits", [](Json& d) { d["cargo"][1]["Hrypkost"] = 3000000000LL; },
         "catalogs.json: cargo[1].Hrypkost must fit a 32-bit integer"},
        {"number for a flag", [](Json& d) { d["cars"][1]["Taxi"] = 1; },
         "catalogs.json: cars[1].Taxi must be true or false"},
        {"empty name", [](Json& d) { d["characters"][0]["CharacterName"] = ""; },
         "catalogs.json: characters[0].CharacterName must not be empty"},
        {"object for a list", [](Json& d) { d["cars"] = Json::object(); }, "catalogs.json: cars must be a list"},
        {"list entry not an object", [](Json& d) { d["paints"][0] = 3; }, "catalogs.json: paints[0] must be an object"},
        {"tariff entry not an integer", [](Json& d) { d["gameInfo"]["pricesForKm"][0] = "ten"; },
         "catalogs.json: gameInfo.pricesForKm[0] must be a whole number"},
        {"colour part above 1", [](Json& d) { d["traffic"]["car_colors"][0][2] = 255; },
         "catalogs.json: traffic.car_colors[0][2] must be between 0 and 1"},
        {"unknown faction", [](Json& d) { d["enemies"][0]["Faction"] = "Army"; },
         "catalogs.json: enemies[0].Faction must be \"Ment\" or \"Bandos\""},
        {"repeated car name", [](Json& d) { d["cars"][1]["CarName"] = "Car_A"; },
         "catalogs.json: cars[1].CarName \"Car_A\" repeats cars[0] (car names must be unique)"},
        {"repeated cargo name", [](Json& d) { d["cargo"][1]["CargoName"] = "Cargo_A"; },
         "catalogs.json: cargo[1].CargoName \"Cargo_A\" repeats cargo[0] (cargo names must be unique)"},
        {"one cargo kind", [](Json& d) { d["cargo"].erase(1); },
         "catalogs.json: cargo needs at least 2 entries (the tutorial takes the second)"},
        {"no character", [](Json& d) { d["characters"] = Json::array(); },
         "catalogs.json: characters needs at least 1 entries (the first one names the hunger and sleep keys)"},
        {"upgrade the code does not know", [](Json& d) { d["upgrades"][4]["UpgradeName"] = "Turbo"; },
         "catalogs.json: upgrades[4].UpgradeName \"Turbo\" is not an upgrade the game knows (ForsedEngine, Rama, "
         "Pnevmopodveska, MaxFuellUp, FuellPerSec)"},
        {"upgrade missing", [](Json& d) { d["upgrades"].erase(4); },
         "catalogs.json: upgrades lacks \"FuellPerSec\" (every upgrade the game knows is sold)"},
        {"upgrade twice", [](Json& d) { d["upgrades"][4]["UpgradeName"] = "Rama"; },
         "catalogs.json: upgrades[4].UpgradeName \"Rama\" repeats upgrades[1] (upgrade names must be unique)"},
        {"two engine grades", [](Json& d) { d["engines"].erase(2); },
         "catalogs.json: engines must have exactly 3 entries (one per engine grade), not 2"},
        {"tariff list shorter than the taxi cars", [](Json& d) { d["gameInfo"]["zarplats"] = Json::array(); },
         "catalogs.json: gameInfo.zarplats has 0 entries for 1 taxi cars (a tariff list covers every taxi car)"},
        {"second taxi without tariffs", [](Json& d) { d["cars"][0]["Taxi"] = true; },
         "catalogs.json: gameInfo.pricesPosadka has 1 entries for 2 taxi cars (a tariff list covers every taxi car)"},
        {"karma scale of zero",
         [](Json& d) {
             // The base document has no enemyInfo, so this creates it with the one field under
             // test.
             d["enemyInfo"] = {{"KarmaForStartAgro", 0}};
         },
         "catalogs.json: enemyInfo.KarmaForStartAgro must be above 0"},
        {"negative car price", [](Json& d) { d["cars"][1]["CarPrice"] = -5; },
         "catalogs.json: cars[1].CarPrice must not be negative"},
        {"car without load points", [](Json& d) { d["cars"][0]["SmallLoadPoints"] = 0; },
         "catalogs.json: cars[0] needs at least one load point (the top speed under load divides by their number)"},
        {"empty mass range", [](Json& d) { d["cargo"][0]["MaxMass"] = 2; },
         "catalogs.json: cargo[0].MaxMass must be above MinMass (the upper bound is exclusive)"},
        {"objects heavier than twice the least mass", [](Json& d) { d["cargo"][1]["MassForOneObj"] = 2.5; },
         "catalogs.json: cargo[1].MassForOneObj must be at most twice MinMass (every contract loads at least one "
         "object)"},
        {"cargo with no load point kind", [](Json& d) { d["cargo"][0]["BigSpawnPoint"] = false; },
         "catalogs.json: cargo[0] needs SmallSpawnPoint or BigSpawnPoint (cargo must sit on some load point)"},
        {"trailer numbers out of order",
         [](Json& d) {
             // The base list is empty, so the new trailer is the first entry and should carry
             // number 1, not 2.
             d["trailers"] = Json::parse(R"([{"TrailerNumber": 2, "Tonazh": 30, "TrailerPref": "T/2",
                                              "TrailerPointPref": "T/2p"}])");
         },
         "catalogs.json: trailers[0].TrailerNumber must be 1 (trailer numbers run from 1 in list order)"},
        {"trailer car without trailers", [](Json& d) { d["cars"][1]["CanHaveTrailer"] = true; },
         "catalogs.json: trailers needs at least 1 entries (a car couples trailers)"},
        {"hunters out of order", [](Json& d) { d["enemies"][0]["EnemyCarPref"][1]["TopSpeed"] = 100; },
         "catalogs.json: enemies[0].EnemyCarPref[1] is weaker than the car before it (cars run from weakest to "
         "strongest)"},
        {"faction named Default", [](Json& d) { d["enemies"][0]["TypeName"] = "Default"; },
         "catalogs.json: enemies[0].TypeName must not be \"Default\" (it marks an unsaved point)"},
        {"no traffic colours", [](Json& d) { d["traffic"]["car_colors"] = Json::array(); },
         "catalogs.json: traffic.car_colors needs at least 1 entries (traffic cars draw a colour from the list)"},
        {"store key shared by a car and a hat", [](Json& d) { d["outfits"]["Hat"][0]["Name"] = "Car_B"; },
         "catalogs.json: outfits.Hat[0].Name \"Car_B\" is also cars[1].CarName (store keys must not clash across "
         "catalogs)"},
        {"repeated building of a station",
         [](Json& d) {
             // Appends a second building with the name of the first; the price differs to show
             // that the name alone decides.
             d["stations"][0]["StationBildObj"].push_back({{"BuildObjName", "Build_A"}, {"BuildPrice", 5}});
         },
         "catalogs.json: stations[0].StationBildObj[1].BuildObjName \"Build_A\" repeats stations[0].StationBildObj[0] "
         "(building names of a station must be unique)"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one case's damage out of the next.
        Json doc = SmallCatalog();
        c.change(doc);
        std::string error;
        EXPECT_FALSE(LoadText(doc.dump(), error)) << c.what;
        // The case text is part of each message because the loop runs on after a failure.
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST_F(CatalogsTest, UnreadableFilesAreErrorsNotThrows) {
    struct Case {
        const char* what;
        const char* text;
        // Only the beginning is compared, since the words after it come from the JSON library's
        // own message.
        const char* error;  // the start of the error
    };
    // The first text is ten characters long, so the parser runs out of input at column 11. The
    // second is valid JSON with the wrong top-level type, which is a different error from a parse
    // failure.
    const Case cases[] = {
        {"cut short", R"({"cars": [)", "catalogs.json: not valid JSON: parse error at line 1, column 11"},
        {"not an object", "[1, 2]", "catalogs.json: the file must be an object"},
        {"empty", "", "catalogs.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadText(c.text, error)) << c.what;
        EXPECT_THAT(error, ::testing::StartsWith(c.error)) << c.what;
    }
    std::string error;
    // Neither the folder nor the file exists, so this fails on opening and must say so instead of
    // blaming the JSON.
    EXPECT_FALSE(Catalogs::Load(folder.path / "missing" / "catalogs.json", error));
    EXPECT_THAT(error, ::testing::StartsWith("catalogs.json: can't be read"));
}

TEST_F(CatalogsTest, HostileFilesAreErrorsNamingTheFileAndNeverCrashOrWait) {
    Json deep = SmallCatalog();
    deep["cars"][0]["Handling"] = Json::array();
    // The deep nesting is put in as text in place of the first "[]" of the dump. Object keys are
    // dumped in sorted order, so "cars" comes before "itemCategories" and "trailers", whose lists
    // are empty too, and the pair found is the Handling value set above. Another empty list in an
    // earlier key would shift the target and the expected path.
    const std::string nested = deep.dump().replace(deep.dump().find("[]"), 2, hostile::NestedArrays(100000));
    struct Case {
        const char* what;
        std::string text;
        // Null for cases that are plain text; otherwise it creates something at the path that is
        // no readable ordinary file.
        hostile::Maker make;  // instead of the text
        std::vector<const char*> parts;  // of the error, which starts with the file's name
    };
    // The oversized number stands in a field the loader does not know, yet it is still an error
    // and not an ignored field with a warning. Column 36 is where its minus sign stands. The
    // nesting error names only the start of the path, so the message stays short however deep the
    // file goes.
    const Case cases[] = {
        {"a number too large", R"({"cars": [], "carInfo": {"Unused": -1e999}})", nullptr,
         {"the number at line 1, column 36 is too large"}},
        {"nested deep", nested, nullptr, {"cars[0].Handling[0][0]", "nested deeper than 64 levels"}},
        {"a folder", "", hostile::Folder, {"can't be read", "a folder, not a file"}},
        {"a pipe", "", hostile::Pipe, {"can't be read", "not a regular file"}},
        {"a read error", "", hostile::ReadError, {"can't be read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder.path / "hostile" / "catalogs.json";
        // The previous case may have left a folder or a pipe under this very name, so the parent
        // folder is removed whole before the next file is made.
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        if (c.make)
            c.make(file);
        else
            std::ofstream(file, std::ios::binary) << c.text;
        std::string error;
        // Declared outside the lambda so that the result can still be checked after the timed
        // call.
        std::optional<Catalogs> catalogs;
        // Opening a pipe that nobody writes to can block for good, so it is not enough that the
        // load fails: it also has to return on its own.
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { catalogs = Catalogs::Load(file, error); }));
        EXPECT_FALSE(catalogs);
        EXPECT_THAT(error, ::testing::StartsWith("catalogs.json: "));
        // Checks fragments, because the full wording of a system error can differ between
        // platforms.
        for (const char* part : c.parts) EXPECT_THAT(error, ::testing::HasSubstr(part));
    }
}

// ---- The shipped data -----------------------------------------------------------------------------------------

class ShippedCatalogsTest : public ::testing::Test {
protected:
    // Runs once for the whole group, so all its tests share one loaded catalog and must not change
    // it. The log capture ends with this function, which is why the warning count and the error
    // text are copied into static members.
    static void SetUpTestSuite() {
        engine::Debug::SetEcho(false);
        engine::LogCapture log;
        std::string error;
        shipped = Catalogs::Load(DataDir / "catalogs.json", error);
        loadError = error;
        warnings = log.Count(engine::LogLevel::Warning);
        engine::Debug::SetEcho(true);
    }
    // A failure here skips the test body, so a catalog that did not load fails every test with the
    // loader's own reason.
    void SetUp() override { ASSERT_TRUE(shipped) << loadError; }

    // Dereferences the optional unchecked and relies on SetUp having confirmed that it holds a
    // value.
    static const Catalogs& C() { return *shipped; }

    static inline std::optional<Catalogs> shipped;
    static inline std::string loadError;
    static inline int warnings = 0;
};

TEST_F(ShippedCatalogsTest, LoadsCleanly) {
    // Unknown fields give warnings, not errors, so a misspelt name in the shipped data would load
    // and be caught only here.
    EXPECT_EQ(warnings, 0);
}

TEST_F(ShippedCatalogsTest, CarsCoverEveryKindOfWork) {
    const auto& cars = C().PlayerCarI.PlayerCar;
    // Fatal because the next lines read the first entry, which is the starter.
    ASSERT_GE(cars.size(), 6u);
    // The starter is the cheapest car, and it still has a price: its repairs are priced from it.
    EXPECT_GT(cars[0].CarPrice, 0);
    // Strictly greater, so no other car may even match the starter's price.
    for (size_t i = 1; i < cars.size(); ++i) EXPECT_GT(cars[i].CarPrice, cars[0].CarPrice) << cars[i].CarName;

    // Takes any test on a car; each line below asks for at least one car for a certain kind of
    // work.
    auto count = [&](auto test) { return std::count_if(cars.begin(), cars.end(), test); };
    EXPECT_GE(count([](const citydrive::CarVariant& c) { return c.CanHaveTrailer; }), 1);
    EXPECT_GE(count([](const citydrive::CarVariant& c) { return c.TrolleyPoles; }), 1);
    // Trolley vehicles are left out, so an ordinary taxi must exist even if a trolley one is
    // flagged as a taxi as well.
    EXPECT_GE(count([](const citydrive::CarVariant& c) { return c.Taxi && !c.TrolleyPoles; }), 1);
    EXPECT_GE(count([](const citydrive::CarVariant& c) { return c.BigLoadPoints > c.SmallLoadPoints; }), 1);

    // A set drops duplicates, so its size equals the number of cars only if no two are alike. For
    // handling, a difference in one of the four numbers is enough; for capacity, the single value
    // must differ.
    std::set<std::tuple<float, float, float, float>> handlings;
    std::set<float> capacities;
    for (const citydrive::CarVariant& car : cars) {
        handlings.insert(
            {car.Handling.SteerAngle, car.Handling.BrakeTorque, car.Handling.Grip, car.Handling.CenterOfMassHeight});
        capacities.insert(car.Tonazh);
    }
    EXPECT_EQ(handlings.size(), cars.size()) << "every car handles differently";
    EXPECT_EQ(capacities.size(), cars.size()) << "every car carries a different load";

    ASSERT_GE(C().Trailers.size(), 3u);
    for (const citydrive::TrailerVariant& trailer : C().Trailers) {
        // Every trailer is measured against the first car in the list that can couple one, and
        // must carry more than that car does by itself.
        const auto& tractor = *std::find_if(cars.begin(), cars.end(), [](auto& c) { return c.CanHaveTrailer; });
        EXPECT_GT(trailer.Tonazh, tractor.Tonazh) << "a trailer is worth coupling";
    }
}

TEST_F(ShippedCatalogsTest, TutorialCargoSuitsTheStarterCar) {
    const auto& cargo = C().CargoI.AllCargo;
    ASSERT_GE(cargo.size(), 8u);
    // Rates are compared as exact floats, so two kinds may lie close together but may not be
    // equal.
    std::set<float> rewards;
    for (const citydrive::CargoVariant& kind : cargo) rewards.insert(kind.Reward);
    EXPECT_EQ(rewards.size(), cargo.size()) << "every cargo kind pays its own rate";

    // Index 1 is the entry the tutorial takes, which is also why the loader insists on two cargo
    // kinds. Reordering the shipped list changes the tutorial.
    const citydrive::CargoVariant& tutorial = cargo[1];
    const citydrive::CarVariant& starter = C().PlayerCarI.PlayerCar[0];
    // The heaviest draw for the starter (car number 0, no raise) still fits its bed.
    EXPECT_LE(static_cast<float>(tutorial.MaxMass - 1), starter.Tonazh);
    // If the starter has any small load points, the cargo must fit small ones; otherwise it must
    // fit big ones. A mismatch would leave the tutorial with nowhere to put its load.
    EXPECT_TRUE(starter.SmallLoadPoints > 0 ? tutorial.SmallSpawnPoint : tutorial.BigSpawnPoint);
    // The tutorial hands over a mass of 1, which must still make one whole object.
    EXPECT_LE(tutorial.MassForOneObj, 2.0f);
    const auto sturdiest =
        std::max_element(cargo.begin(), cargo.end(), [](auto& a, auto& b) { return a.Hrypkost < b.Hrypkost; });
    const auto frailest =
        std::min_element(cargo.begin(), cargo.end(), [](auto& a, auto& b) { return a.Hrypkost < b.Hrypkost; });
    // The bar is the midpoint between the extremes: with 50 as the lowest and 90 as the highest
    // Hrypkost, the tutorial cargo would need more than 70.
    EXPECT_GT(tutorial.Hrypkost, (sturdiest->Hrypkost + frailest->Hrypkost) / 2) << "the tutorial cargo is sturdy";
}

TEST_F(ShippedCatalogsTest, BothHunterFactionsAndShopsAreStocked) {
    std::set<citydrive::EEnemyType> factions;
    for (const citydrive::EnemyType& type : C().Enemys) factions.insert(type.Faction);
    // The loader accepts only "Ment" and "Bandos", so two distinct values mean that both are
    // present.
    EXPECT_EQ(factions.size(), 2u);
    EXPECT_GE(C().PlayerCharI.PlayerCharacter.size(), 3u);
    // Equal sizes suffice, because the loader already refuses unknown, repeated and missing
    // upgrade names.
    EXPECT_EQ(C().Upgrade.size(), Catalogs::UpgradeNames.size());
    EXPECT_GT(C().PlayerCarI.CoefForEngine_3, C().PlayerCarI.CoefForEngine_2);
    // Together with the line above this gives 1 < grade 2 < grade 3, so a better engine is never a
    // step down.
    EXPECT_GT(C().PlayerCarI.CoefForEngine_2, 1.0f);
    EXPECT_GE(C().Station.size(), 1u);
    EXPECT_GE(C().Traffic.car_colors.size(), 2u);
    // The taxi shop's prices are the catalogue's own for the same cars.
    std::vector<int32_t> taxiPrices;
    // Collects prices in catalog order, and the comparison below respects that order. Moving a
    // taxi within the car list therefore means moving its entry in pricesCars too. In the small
    // catalog the result would be the single price 900 of Car_B.
    for (const citydrive::CarVariant& car : C().PlayerCarI.PlayerCar) {
        if (car.Taxi) taxiPrices.push_back(car.CarPrice);
    }
    EXPECT_EQ(C().Tariffs.pricesCars, taxiPrices);
}

TEST_F(ShippedCatalogsTest, KeyListNamesExactlyTheCatalogsLocalisationKeys) {
    std::ifstream in(DataDir / "catalog-keys.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        // Each line must be one bare key. Rejecting the carriage return also catches a file saved
        // with Windows line ends, where getline would leave it at the end of every key.
        EXPECT_FALSE(line.empty() || line.find_first_of(" \t\r") != std::string::npos) << "line: '" << line << "'";
        listed.push_back(line);
    }
    const std::vector<std::string> keys = C().LocalizationKeys();
    // Checked on its own so that a double entry is reported as such and not only as a mismatch of
    // the two lists below.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "a key is listed twice";
    // Order is free, but both directions count: a key missing from the text file fails, and so
    // does a leftover one that no catalog uses.
    EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(keys));
    // Two fixed samples, a car's name and the upgrade name "Rama" with a D added, guard against
    // both lists being empty, which the comparison above would accept.
    EXPECT_THAT(keys, ::testing::Contains("CarName_Van"));
    EXPECT_THAT(keys, ::testing::Contains("RamaD"));
}

}  // namespace
