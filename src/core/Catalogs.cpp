/*
 * Turns the JSON catalog text into a Catalogs value, or into one error text that names the file
 * and the entry at fault. Parse works in two passes: the record readers copy values out through
 * Fields, which checks their types and notes the names taken, and then the Check functions test
 * ranges, counts and the rules between lists. The first broken rule throws CatalogFault, which
 * Parse turns into the error text, so a caller gets either a catalog that passed every check or
 * nullopt. Unknown fields are logged and do not stop the load. The car name index is built last,
 * once the car list is final, and FindCar reads through it.
 */
#include "core/Catalogs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace citydrive {

namespace {

using Json = nlohmann::json;

// Thrown inside the loader only and turned into the error text at its boundary.
struct CatalogFault {
    std::string text;
};

// Joins path and reason with one space, as in "cars[2].CarPrice must not be negative". For the
// root object the path is empty, so the text begins with that space, and Parse tests for it. Being
// noreturn, it lets callers use a value straight after the check without an else branch.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw CatalogFault{path + " " + what};
}

// One JSON object being read: remembers which fields were taken so the rest can be reported as unknown.
class Fields {
public:
    // The parameter has been moved from by the time the body runs, so the error must use
    // this->path. The object keeps a reference to the node and a view of the file name, so both
    // must outlive it.
    Fields(const Json& node, std::string path, std::string_view file) : node(node), path(std::move(path)), file(file) {
        if (!node.is_object()) Fail(this->path, "must be an object");
    }
    // A copy would carry its own set of taken names, and fields read through it would then be
    // reported as unknown by the original. Readers therefore take Fields by reference.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // The root has an empty path, so its fields get no leading dot: "cars" at the root,
    // "carInfo.DefaultGasoline" one level down.
    std::string PathOf(std::string_view name) const {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

    const Json* Find(std::string_view name) {
        // The name is recorded even when the field is absent, and before its value is looked at.
        // Every reader goes through here, directly or by Need, and WarnUnknown depends on that.
        taken.insert(std::string(name));
        auto it = node.find(name);
        // The pointer leads into the parsed document and lasts as long as that does. A field
        // written as null counts as present, so it fails the type check of its reader instead of
        // falling back to the default.
        return it == node.end() ? nullptr : &*it;
    }
    const Json& Need(std::string_view name) {
        const Json* value = Find(name);
        if (!value) Fail(PathOf(name), "is missing");
        return *value;
    }

    // An absent optional field leaves `out` alone, so the value the record was built with stands
    // as the default. With `required` set, Need throws first and the condition always holds. The
    // other readers of single values follow the same pattern.
    void Float(std::string_view name, float& out, bool required = false) {
        if (const Json* value = required ? &Need(name) : Find(name)) out = AsFloat(*value, PathOf(name));
    }
    void Int(std::string_view name, int32_t& out, bool required = false) {
        if (const Json* value = required ? &Need(name) : Find(name)) out = AsInt(*value, PathOf(name));
    }
    void Bool(std::string_view name, bool& out, bool required = false) {
        if (const Json* value = required ? &Need(name) : Find(name)) {
            if (!value->is_boolean()) Fail(PathOf(name), "must be true or false");
            out = value->get<bool>();
        }
    }
    // Names and template references: a present text must not be empty.
    void Text(std::string_view name, std::string& out, bool required = false) {
        if (const Json* value = required ? &Need(name) : Find(name)) out = AsText(*value, PathOf(name));
    }
    void IntList(std::string_view name, std::vector<int32_t>& out, bool required = false) {
        const Json* value = required ? &Need(name) : Find(name);
        if (!value) return;
        const std::string listPath = PathOf(name);
        if (!value->is_array()) Fail(listPath, "must be a list");
        // A list that is present replaces the default as a whole instead of adding to it. An empty
        // list is accepted here; minimum lengths belong to the Check functions.
        out.clear();
        for (size_t i = 0; i < value->size(); ++i) out.push_back(AsInt((*value)[i], Indexed(listPath, i)));
    }
    void TextList(std::string_view name, std::vector<std::string>& out, bool required = false) {
        const Json* value = required ? &Need(name) : Find(name);
        if (!value) return;
        const std::string listPath = PathOf(name);
        if (!value->is_array()) Fail(listPath, "must be a list");
        out.clear();
        for (size_t i = 0; i < value->size(); ++i) out.push_back(AsText((*value)[i], Indexed(listPath, i)));
    }
    void Color(std::string_view name, ColorRGBA& out, bool required = false) {
        if (const Json* value = required ? &Need(name) : Find(name)) out = AsColor(*value, PathOf(name));
    }

    // Calls read(element, elementPath) for each entry of a list of objects.
    template <class T, class Read>
    void List(std::string_view name, std::vector<T>& out, Read read, bool required = true) {
        const Json* value = required ? &Need(name) : Find(name);
        if (!value) return;
        const std::string listPath = PathOf(name);
        if (!value->is_array()) Fail(listPath, "must be a list");
        out.clear();
        for (size_t i = 0; i < value->size(); ++i) {
            Fields element((*value)[i], Indexed(listPath, i), file);
            out.push_back(read(element));
            // Must come after read(), because before it no name has been taken and each field of
            // the element would be reported.
            element.WarnUnknown();
        }
    }

    template <class Read>
    void Object(std::string_view name, Read read, bool required = true) {
        // An absent optional block skips `read` entirely, so even the fields that the callback
        // marks as required are not asked for.
        const Json* value = required ? &Need(name) : Find(name);
        if (!value) return;
        Fields inner(*value, PathOf(name), file);
        read(inner);
        inner.WarnUnknown();
    }

    // Looks at the names of this one object; nested objects and list elements are checked by their
    // own Fields. A misspelt optional field therefore shows up as a warning while its default
    // stays in force, whereas a misspelt required one has already failed in Need.
    void WarnUnknown() const {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (taken.count(it.key()) == 0) {
                engine::Debug::LogWarning(std::string(file) + ": " + PathOf(it.key()) +
                                          " is not a known field (ignored)");
            }
        }
    }

    static std::string Indexed(const std::string& listPath, size_t i) {
        return listPath + "[" + std::to_string(i) + "]";
    }

    static float AsFloat(const Json& value, const std::string& at) {
        if (!value.is_number()) Fail(at, "must be a number");
        const double number = value.get<double>();
        // Checked while still a double, because converting a double beyond the float range is
        // undefined. A value such as 1e39 is a valid JSON number but stops here.
        if (std::fabs(number) > std::numeric_limits<float>::max()) Fail(at, "is out of range");
        return static_cast<float>(number);
    }
    // Accepts any spelling of a whole number: 5 and 5.0 both give 5, while 5.5 fails. The parser
    // stores numbers as floating, unsigned or signed, and each form needs its own range check
    // before the narrowing cast.
    static int32_t AsInt(const Json& value, const std::string& at) {
        if (!value.is_number()) Fail(at, "must be a whole number");
        if (value.is_number_float()) {
            const double number = value.get<double>();
            if (number != std::floor(number)) Fail(at, "must be a whole number");
            // Also catches integers too long for 64 bits, which the JSON library stores as
            // floating point. Both 32-bit limits are exact in a double, so the comparison loses
            // nothing.
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                Fail(at, "must fit a 32-bit integer");
            }
            return static_cast<int32_t>(number);
        }
        // The library keeps non-negative integers as unsigned. Reading them as int64_t first would
        // let 18446744073709551615 wrap to -1 and pass the signed check below, so they are
        // compared unsigned.
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Fail(at, "must fit a 32-bit integer");
            }
            return static_cast<int32_t>(value.get<uint64_t>());
        }
        // What is left is a signed integer, in practice a negative one from the parser, and it
        // fits int64_t, so the range test itself cannot overflow.
        const int64_t number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            Fail(at, "must fit a 32-bit integer");
        }
        return static_cast<int32_t>(number);
    }
    static std::string AsText(const Json& value, const std::string& at) {
        if (!value.is_string()) Fail(at, "must be a text");
        std::string text = value.get<std::string>();
        if (text.empty()) Fail(at, "must not be empty");
        return text;
    }
    // [r, g, b] or [r, g, b, a], each 0..1.
    static ColorRGBA AsColor(const Json& value, const std::string& at) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4) Fail(at, "must be a list of 3 or 4 numbers");
        // The fourth part starts at 1, so a colour of three numbers is opaque: [0.2, 0.4, 0.6]
        // gives alpha 1.
        float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (size_t i = 0; i < value.size(); ++i) {
            parts[i] = AsFloat(value[i], Indexed(at, i));
            // The index in the path points at the single component, as in "paints[3].Color[1] must
            // be between 0 and 1".
            if (parts[i] < 0.0f || parts[i] > 1.0f) Fail(Indexed(at, i), "must be between 0 and 1");
        }
        return ColorRGBA{parts[0], parts[1], parts[2], parts[3]};
    }

private:
    const Json& node;
    std::string path;
    std::string_view file;
    std::set<std::string, std::less<>> taken;
};

// ---- Record readers -------------------------------------------------------------------------------------------

CarVariant ReadCar(Fields& f) {
    CarVariant car;
    f.Text("CarName", car.CarName, true);
    f.Text("CarPref", car.CarPref, true);
    f.Int("CarPrice", car.CarPrice, true);
    f.Float("DefaultEnginePower", car.DefaultEnginePower, true);
    f.Float("DefaultMass", car.DefaultMass);
    f.Float("Tonazh", car.Tonazh, true);
    f.Float("Durability", car.Durability);
    f.Float("FakeEnginePower", car.FakeEnginePower);
    f.Float("FakeMass", car.FakeMass);
    f.Float("FakeDurability", car.FakeDurability);
    f.Int("SmallLoadPoints", car.SmallLoadPoints);
    f.Int("BigLoadPoints", car.BigLoadPoints);
    f.Bool("CanHaveTrailer", car.CanHaveTrailer);
    f.Bool("TrolleyPoles", car.TrolleyPoles);
    f.Bool("Taxi", car.Taxi);
    // The whole block may be missing, and so may any field in it. A car can thus override its grip
    // alone and keep the other handling defaults.
    f.Object(
        "Handling",
        [&](Fields& h) {
            h.Float("SteerAngle", car.Handling.SteerAngle);
            h.Float("BrakeTorque", car.Handling.BrakeTorque);
            h.Float("Grip", car.Handling.Grip);
            h.Float("CenterOfMassHeight", car.Handling.CenterOfMassHeight);
        },
        false);
    return car;
}

TrailerVariant ReadTrailer(Fields& f) {
    TrailerVariant trailer;
    f.Int("TrailerNumber", trailer.TrailerNumber, true);
    f.Float("Tonazh", trailer.Tonazh, true);
    f.Text("TrailerPref", trailer.TrailerPref, true);
    f.Text("TrailerPointPref", trailer.TrailerPointPref, true);
    return trailer;
}

Character ReadCharacter(Fields& f) {
    Character character;
    f.Text("CharacterName", character.CharacterName, true);
    f.Text("CharacterPref", character.CharacterPref, true);
    f.Int("Price", character.Price, true);
    return character;
}

Item ReadItem(Fields& f) {
    Item item;
    f.Text("ItemName", item.ItemName, true);
    f.Int("ItemPrice", item.ItemPrice, true);
    return item;
}

Kategorie ReadKategorie(Fields& f) {
    Kategorie kategorie;
    f.Text("KategorieName", kategorie.KategorieName, true);
    f.Text("KatPanel", kategorie.KatPanel, true);
    f.List("KategorieItem", kategorie.KategorieItem, ReadItem);
    return kategorie;
}

CargoVariant ReadCargo(Fields& f) {
    CargoVariant cargo;
    f.Text("CargoName", cargo.CargoName, true);
    f.Float("Reward", cargo.Reward, true);
    f.Int("Hrypkost", cargo.Hrypkost, true);
    f.Int("MinMass", cargo.MinMass, true);
    f.Int("MaxMass", cargo.MaxMass, true);
    f.Bool("SmallSpawnPoint", cargo.SmallSpawnPoint);
    f.Bool("BigSpawnPoint", cargo.BigSpawnPoint);
    f.Float("MassForOneObj", cargo.MassForOneObj, true);
    f.Text("CargoVariantGO", cargo.CargoVariantGO, true);
    return cargo;
}

EnemyCarTemplate ReadEnemyCar(Fields& f) {
    EnemyCarTemplate car;
    f.Text("Pref", car.Pref, true);
    f.Float("MaxHP", car.MaxHP);
    f.Float("TopSpeed", car.TopSpeed, true);
    return car;
}

EnemyType ReadEnemyType(Fields& f) {
    EnemyType type;
    f.Text("TypeName", type.TypeName, true);
    // Read into a local text first, since the record holds the enum. The match is exact and
    // case-sensitive: "ment" is refused like any other unknown word.
    std::string faction;
    f.Text("Faction", faction, true);
    if (faction == "Ment") {
        type.Faction = EEnemyType::Ment;
    } else if (faction == "Bandos") {
        type.Faction = EEnemyType::Bandos;
    } else {
        // PathOf gives the full place, for example "enemies[0].Faction", because this check
        // happens after Text has already accepted the value as a text.
        Fail(f.PathOf("Faction"), "must be \"Ment\" or \"Bandos\"");
    }
    f.List("EnemyCarPref", type.EnemyCarPref, ReadEnemyCar);
    return type;
}

EngineVariant ReadEngine(Fields& f) {
    EngineVariant engine;
    f.Text("EngineName", engine.EngineName, true);
    f.Float("PriceCoef", engine.PriceCoef, true);
    return engine;
}

UpgradeVariant ReadUpgrade(Fields& f) {
    UpgradeVariant upgrade;
    f.Text("UpgradeName", upgrade.UpgradeName, true);
    f.Int("Price", upgrade.Price, true);
    f.Text("Icon", upgrade.Icon, true);
    return upgrade;
}

PaintVariant ReadPaint(Fields& f) {
    PaintVariant paint;
    f.Text("PaintName", paint.PaintName, true);
    f.Color("Color", paint.Color, true);
    return paint;
}

SkinVariant ReadSkin(Fields& f) {
    SkinVariant skin;
    f.Text("Name", skin.Name, true);
    f.TextList("SkinMesh", skin.SkinMesh, true);
    f.Text("Elbows", skin.Elbows, true);
    return skin;
}

ClothesVariant ReadClothes(Fields& f) {
    ClothesVariant clothes;
    f.Text("Name", clothes.Name, true);
    f.Int("Price", clothes.Price, true);
    f.Text("Mesh", clothes.Mesh, true);
    f.Bool("NeedElbows", clothes.NeedElbows);
    return clothes;
}

BuildObj ReadBuildObj(Fields& f) {
    BuildObj building;
    f.Text("BuildObjName", building.BuildObjName, true);
    f.Int("BuildPrice", building.BuildPrice, true);
    f.Int("BuildObjProfitability", building.BuildObjProfitability);
    f.Int("BuildObjMaintenanceCosts", building.BuildObjMaintenanceCosts);
    f.Int("BuildObjProfit", building.BuildObjProfit);
    return building;
}

RootStation ReadStation(Fields& f) {
    RootStation station;
    f.Text("StationName", station.StationName, true);
    f.Int("StationPrice", station.StationPrice, true);
    f.Int("Profitability", station.Profitability);
    f.Int("MaintenanceCosts", station.MaintenanceCosts);
    f.Int("BuildingCount", station.BuildingCount);
    f.Int("Profit", station.Profit);
    f.List("StationBildObj", station.StationBildObj, ReadBuildObj);
    return station;
}

TrafficCarModel ReadTrafficModel(Fields& f) {
    TrafficCarModel model;
    f.Text("Pref", model.Pref, true);
    f.Float("MaxHP", model.MaxHP);
    return model;
}

// Fills the catalogs from the root object. General numbers and their list are separate root fields
// although they land in one struct: "carInfo" and "cars" both fill PlayerCarI. A new root field
// must be read here, or WarnUnknown reports it as ignored.
void ReadAll(Fields& root, Catalogs& c) {
    // Required, unlike the character, cargo and enemy blocks below, because it contains fields
    // without a usable default: the two engine coefficients.
    root.Object("carInfo", [&](Fields& f) {
        PlayerCarInfo& info = c.PlayerCarI;
        f.Float("DefaultTintedAlpha", info.DefaultTintedAlpha);
        f.Float("MaxRepairValue", info.MaxRepairValue);
        f.Float("CoefForEngine_2", info.CoefForEngine_2, true);
        f.Float("CoefForEngine_3", info.CoefForEngine_3, true);
        f.Float("OverloadSpeedCoef", info.OverloadSpeedCoef);
        f.Float("OverloadMassCoef", info.OverloadMassCoef);
        f.Float("RepairCostCoef", info.RepairCostCoef);
        f.Float("DefaultGasoline", info.DefaultGasoline);
        f.Float("CostGasolinePerUnit", info.CostGasolinePerUnit);
    });
    root.List("cars", c.PlayerCarI.PlayerCar, ReadCar);
    root.List("trailers", c.Trailers, ReadTrailer);
    root.Object(
        "characterInfo",
        [&](Fields& f) {
            PlayerCharacterInfo& info = c.PlayerCharI;
            f.Float("MaxHungryValue", info.MaxHungryValue);
            f.Int("CostPerHungryUnit", info.CostPerHungryUnit);
            f.Float("MaxSleepValue", info.MaxSleepValue);
            f.Int("CostPerSleepUnit", info.CostPerSleepUnit);
            f.Float("LoseParamPerTime", info.LoseParamPerTime);
            f.Float("IntervalTime", info.IntervalTime);
            f.Int("HitCarPenalty", info.HitCarPenalty);
            f.Int("RetLightPenalty", info.RetLightPenalty);
            f.Int("PeopleKillPenalty", info.PeopleKillPenalty);
            f.Int("SpeedCamPenalty", info.SpeedCamPenalty);
        },
        false);
    root.List("characters", c.PlayerCharI.PlayerCharacter, ReadCharacter);
    root.List("itemCategories", c.PlayerItemI.Kategories, ReadKategorie);
    root.Object(
        "cargoInfo",
        [&](Fields& f) {
            CargoInfo& info = c.CargoI;
            f.Float("MinDistance", info.MinDistance);
            f.Float("DmgCargoAfter", info.DmgCargoAfter);
            f.Float("ResaleCoef", info.ResaleCoef);
            f.Float("ContractFailPenaltyCoef", info.ContractFailPenaltyCoef);
            f.Float("CarNumberAndMinMasCoef", info.CarNumberAndMinMasCoef);
        },
        false);
    root.List("cargo", c.CargoI.AllCargo, ReadCargo);
    root.Object(
        "enemyInfo",
        [&](Fields& f) {
            EnemyInfo& info = c.EnemyI;
            f.Float("ChanceToAgroForPeace", info.ChanceToAgroForPeace);
            f.Float("EnemyPointSpawnRange", info.EnemyPointSpawnRange);
            f.Float("EnemyDestroyRange", info.EnemyDestroyRange);
            f.Float("EnemyDestroyAfterAgroRange", info.EnemyDestroyAfterAgroRange);
            f.Float("EnemyAgroRange", info.EnemyAgroRange);
            f.Float("KarmaForKill", info.KarmaForKill);
            f.Float("KarmaForQuest", info.KarmaForQuest);
            f.Float("KarmaForStartAgro", info.KarmaForStartAgro);
            f.Float("playerKarma", info.playerKarma);
        },
        false);
    root.List("enemies", c.Enemys, ReadEnemyType);
    root.List("engines", c.Engine, ReadEngine);
    root.List("upgrades", c.Upgrade, ReadUpgrade);
    root.List("paints", c.Paints, ReadPaint);
    root.Object("outfits", [&](Fields& f) {
        f.List("Skin", c.Outfits.Skin, ReadSkin);
        f.List("Cloth", c.Outfits.Cloth, ReadClothes);
        f.List("Hat", c.Outfits.Hat, ReadClothes);
    });
    root.Object("gameInfo", [&](Fields& f) {
        TaxiTariffs& info = c.Tariffs;
        f.IntList("pricesPosadka", info.pricesPosadka, true);
        f.Int("koef_KM", info.koef_KM, true);
        f.IntList("pricesForKm", info.pricesForKm, true);
        f.IntList("pricesCars", info.pricesCars, true);
        f.IntList("zarplats", info.zarplats, true);
        f.Int("needZayavokForZP", info.needZayavokForZP);
        f.Float("koefForNight", info.koefForNight, true);
    });
    root.List("stations", c.Station, ReadStation);
    root.Object("traffic", [&](Fields& f) {
        f.List("CarModels", c.Traffic.CarModels, ReadTrafficModel);
        // Colour lists have no reader of their own in Fields, so the elements are walked by hand.
        // Need still marks the name as taken, and the nested index gives paths such as
        // "traffic.car_colors[2][0]".
        const Json& colors = f.Need("car_colors");
        const std::string colorsPath = f.PathOf("car_colors");
        if (!colors.is_array()) Fail(colorsPath, "must be a list");
        for (size_t i = 0; i < colors.size(); ++i) {
            c.Traffic.car_colors.push_back(Fields::AsColor(colors[i], Fields::Indexed(colorsPath, i)));
        }
    });

    // Builds the flat item list after the categories are complete, in category order and then in
    // the order inside each category. With categories of 2 and 3 items, the first item of the
    // second category is added third. It is filled once here, so code that changes Kategories
    // later has to rebuild PlayerItem too.
    for (const Kategorie& kategorie : c.PlayerItemI.Kategories) {
        c.PlayerItemI.PlayerItem.insert(c.PlayerItemI.PlayerItem.end(), kategorie.KategorieItem.begin(),
                                        kategorie.KategorieItem.end());
    }
}

// ---- Rules ----------------------------------------------------------------------------------------------------

std::string Indexed(std::string_view list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// `why` tells the catalog's author what depends on the count. An empty car list gives "cars needs
// at least 1 entries (the first car is the starter)".
void AtLeast(std::string_view list, size_t count, size_t needed, std::string_view why) {
    if (count < needed) {
        Fail(std::string(list), "needs at least " + std::to_string(needed) + " entries (" + std::string(why) + ")");
    }
}

// Zero passes here and fails in Positive. Both take a double, which holds every int32_t and float
// exactly, so one function serves both field types.
void NotNegative(const std::string& path, double value) {
    if (value < 0) Fail(path, "must not be negative");
}

void Positive(const std::string& path, double value) {
    if (value <= 0) Fail(path, "must be above 0");
}

// Names inside one list must differ; `what` names the list in the error.
template <class T, class Name>
void UniqueNames(std::string_view list, const std::vector<T>& entries, std::string_view field, Name name,
                 std::string_view what) {
    // Maps each name to the index where it was first seen. Names are compared byte by byte, so a
    // difference in case makes them distinct.
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        // emplace leaves an existing entry alone, so `it` points at the earlier record. If cars[0]
        // and cars[3] are both "Van", the error is placed at cars[3].CarName and says that "Van"
        // repeats cars[0].
        auto [it, fresh] = seen.emplace(name(entries[i]), i);
        if (!fresh) {
            Fail(Indexed(list, i) + "." + std::string(field), "\"" + it->first + "\" repeats " +
                                                                  Indexed(list, it->second) + " (" + std::string(what) +
                                                                  " must be unique)");
        }
    }
}

// Every one of these names is a key of the one plain store, so two records sharing one would overwrite each other.
void UniqueStoreKeys(const Catalogs& c) {
    std::map<std::string, std::string> owner;
    // The first record to use a key owns it. If an item and a hat are both called "Cap", the hat
    // is claimed later, so the error stands at the hat and names the item's path as the other
    // holder.
    auto claim = [&](const std::string& key, const std::string& path) {
        auto [it, fresh] = owner.emplace(key, path);
        if (!fresh && it->second != path) {
            Fail(path, "\"" + key + "\" is also " + it->second + " (store keys must not clash across catalogs)");
        }
    };
    const auto& cars = c.PlayerCarI.PlayerCar;
    for (size_t i = 0; i < cars.size(); ++i) claim(cars[i].CarName, Indexed("cars", i) + ".CarName");
    const auto& characters = c.PlayerCharI.PlayerCharacter;
    for (size_t i = 0; i < characters.size(); ++i) {
        claim(characters[i].CharacterName, Indexed("characters", i) + ".CharacterName");
    }
    for (size_t k = 0; k < c.PlayerItemI.Kategories.size(); ++k) {
        const auto& items = c.PlayerItemI.Kategories[k].KategorieItem;
        for (size_t i = 0; i < items.size(); ++i) {
            claim(items[i].ItemName, Indexed(Indexed("itemCategories", k) + ".KategorieItem", i) + ".ItemName");
        }
    }
    for (size_t i = 0; i < c.Upgrade.size(); ++i)
        claim(c.Upgrade[i].UpgradeName, Indexed("upgrades", i) + ".UpgradeName");
    for (size_t i = 0; i < c.Outfits.Skin.size(); ++i)
        claim(c.Outfits.Skin[i].Name, Indexed("outfits.Skin", i) + ".Name");
    for (size_t i = 0; i < c.Outfits.Cloth.size(); ++i)
        claim(c.Outfits.Cloth[i].Name, Indexed("outfits.Cloth", i) + ".Name");
    for (size_t i = 0; i < c.Outfits.Hat.size(); ++i) claim(c.Outfits.Hat[i].Name, Indexed("outfits.Hat", i) + ".Name");
    for (size_t i = 0; i < c.Station.size(); ++i)
        claim(c.Station[i].StationName, Indexed("stations", i) + ".StationName");
}

// The values of "carInfo" are tested once, the rest per car. Trailers are checked here as well,
// because whether any are needed depends on the cars.
void CheckCars(const Catalogs& c) {
    const auto& cars = c.PlayerCarI.PlayerCar;
    AtLeast("cars", cars.size(), 1, "the first car is the starter");
    UniqueNames(
        "cars", cars, "CarName", [](const CarVariant& car) { return car.CarName; }, "car names");
    Positive("carInfo.CoefForEngine_2", c.PlayerCarI.CoefForEngine_2);
    Positive("carInfo.CoefForEngine_3", c.PlayerCarI.CoefForEngine_3);
    Positive("carInfo.DefaultGasoline", c.PlayerCarI.DefaultGasoline);
    const float alpha = c.PlayerCarI.DefaultTintedAlpha;
    if (alpha < 0.0f || alpha > 1.0f) Fail("carInfo.DefaultTintedAlpha", "must be between 0 and 1");
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarVariant& car = cars[i];
        const std::string at = Indexed("cars", i) + ".";
        NotNegative(at + "CarPrice", car.CarPrice);
        Positive(at + "DefaultEnginePower", car.DefaultEnginePower);
        Positive(at + "DefaultMass", car.DefaultMass);
        NotNegative(at + "Tonazh", car.Tonazh);
        Positive(at + "Durability", car.Durability);
        NotNegative(at + "SmallLoadPoints", car.SmallLoadPoints);
        NotNegative(at + "BigLoadPoints", car.BigLoadPoints);
        // Either kind of load point is enough: 0 small and 1 big passes, 0 and 0 does not.
        // Negative counts were refused just above, so a negative number cannot cancel out a
        // positive one in the sum.
        if (car.SmallLoadPoints + car.BigLoadPoints < 1) {
            Fail(Indexed("cars", i),
                 "needs at least one load point (the top speed under load divides by their number)");
        }
    }
    const bool trailerCar =
        std::any_of(cars.begin(), cars.end(), [](const CarVariant& car) { return car.CanHaveTrailer; });
    // An empty trailer list is fine as long as no car has CanHaveTrailer set. Trailers that are
    // listed are checked below in either case.
    if (trailerCar) AtLeast("trailers", c.Trailers.size(), 1, "a car couples trailers");
    for (size_t i = 0; i < c.Trailers.size(); ++i) {
        const std::string at = Indexed("trailers", i);
        // Ties the number to the position, so trailer n sits at index n - 1: trailers[0] must be 1
        // and trailers[1] must be 2. This rules out gaps and repeats, and means that moving an
        // entry also means renumbering it.
        if (c.Trailers[i].TrailerNumber != static_cast<int32_t>(i) + 1) {
            Fail(at + ".TrailerNumber",
                 "must be " + std::to_string(i + 1) + " (trailer numbers run from 1 in list order)");
        }
        Positive(at + ".Tonazh", c.Trailers[i].Tonazh);
    }
}

// "characterInfo" may be absent from the file, in which case these tests run on the defaults of
// PlayerCharacterInfo.
void CheckCharacters(const Catalogs& c) {
    const auto& characters = c.PlayerCharI.PlayerCharacter;
    AtLeast("characters", characters.size(), 1, "the first one names the hunger and sleep keys");
    UniqueNames(
        "characters", characters, "CharacterName", [](const Character& ch) { return ch.CharacterName; },
        "character names");
    for (size_t i = 0; i < characters.size(); ++i)
        NotNegative(Indexed("characters", i) + ".Price", characters[i].Price);
    const PlayerCharacterInfo& info = c.PlayerCharI;
    Positive("characterInfo.MaxHungryValue", info.MaxHungryValue);
    Positive("characterInfo.MaxSleepValue", info.MaxSleepValue);
    Positive("characterInfo.IntervalTime", info.IntervalTime);
    // The pair type comes from the first entry, a name and a 32-bit integer, and the other entries
    // have to match it. The name is repeated as text because it forms the path in the error.
    for (auto [name, value] : {std::pair{"CostPerHungryUnit", info.CostPerHungryUnit},
                               {"CostPerSleepUnit", info.CostPerSleepUnit},
                               {"HitCarPenalty", info.HitCarPenalty},
                               {"RetLightPenalty", info.RetLightPenalty},
                               {"PeopleKillPenalty", info.PeopleKillPenalty},
                               {"SpeedCamPenalty", info.SpeedCamPenalty}}) {
        NotNegative(std::string("characterInfo.") + name, value);
    }
}

// An empty category list, or a category without items, is accepted. Item names are not compared
// here; UniqueStoreKeys does that across all categories.
void CheckItems(const Catalogs& c) {
    const auto& kategories = c.PlayerItemI.Kategories;
    UniqueNames(
        "itemCategories", kategories, "KategorieName", [](const Kategorie& k) { return k.KategorieName; },
        "category names");
    for (size_t k = 0; k < kategories.size(); ++k) {
        const std::string list = Indexed("itemCategories", k) + ".KategorieItem";
        for (size_t i = 0; i < kategories[k].KategorieItem.size(); ++i) {
            NotNegative(Indexed(list, i) + ".ItemPrice", kategories[k].KategorieItem[i].ItemPrice);
        }
    }
}

void CheckCargo(const Catalogs& c) {
    const auto& cargo = c.CargoI.AllCargo;
    AtLeast("cargo", cargo.size(), 2, "the tutorial takes the second");
    UniqueNames(
        "cargo", cargo, "CargoName", [](const CargoVariant& v) { return v.CargoName; }, "cargo names");
    const CargoInfo& info = c.CargoI;
    Positive("cargoInfo.MinDistance", info.MinDistance);
    // These three are fractions, and both ends are allowed: 0 and 1 pass, 1.01 does not.
    for (auto [name, value] : {std::pair{"DmgCargoAfter", info.DmgCargoAfter},
                               {"ResaleCoef", info.ResaleCoef},
                               {"ContractFailPenaltyCoef", info.ContractFailPenaltyCoef}}) {
        if (value < 0.0f || value > 1.0f) Fail(std::string("cargoInfo.") + name, "must be between 0 and 1");
    }
    NotNegative("cargoInfo.CarNumberAndMinMasCoef", info.CarNumberAndMinMasCoef);
    for (size_t i = 0; i < cargo.size(); ++i) {
        const CargoVariant& v = cargo[i];
        const std::string at = Indexed("cargo", i);
        Positive(at + ".Reward", v.Reward);
        Positive(at + ".Hrypkost", v.Hrypkost);
        Positive(at + ".MinMass", v.MinMass);
        Positive(at + ".MassForOneObj", v.MassForOneObj);
        // With an exclusive upper bound, equal values would leave no mass to pick. MinMass 100
        // with MaxMass 101 is the narrowest pair that passes and leaves 100 alone.
        if (v.MaxMass <= v.MinMass) Fail(at + ".MaxMass", "must be above MinMass (the upper bound is exclusive)");
        if (!v.SmallSpawnPoint && !v.BigSpawnPoint) {
            Fail(at, "needs SmallSpawnPoint or BigSpawnPoint (cargo must sit on some load point)");
        }
        // Fewer than half an object per contract would load nothing and divide the pay by zero.
        if (2.0f * static_cast<float>(v.MinMass) < v.MassForOneObj) {
            Fail(at + ".MassForOneObj", "must be at most twice MinMass (every contract loads at least one object)");
        }
    }
}

// The ranges must nest: spawn range below destroy range, and destroy range no greater than the one
// after aggression. Ranges of 300, 400 and 400 pass, while 400, 400 and 500 fail at the first
// step. The enemy list itself may be empty.
void CheckEnemies(const Catalogs& c) {
    const EnemyInfo& info = c.EnemyI;
    Positive("enemyInfo.KarmaForStartAgro", info.KarmaForStartAgro);
    if (info.ChanceToAgroForPeace < 0.0f || info.ChanceToAgroForPeace > 100.0f) {
        Fail("enemyInfo.ChanceToAgroForPeace", "must be between 0 and 100 (a percentage)");
    }
    Positive("enemyInfo.EnemyPointSpawnRange", info.EnemyPointSpawnRange);
    Positive("enemyInfo.EnemyAgroRange", info.EnemyAgroRange);
    if (info.EnemyDestroyRange <= info.EnemyPointSpawnRange) {
        Fail("enemyInfo.EnemyDestroyRange", "must be above EnemyPointSpawnRange (cars would vanish as they spawn)");
    }
    if (info.EnemyDestroyAfterAgroRange < info.EnemyDestroyRange) {
        Fail("enemyInfo.EnemyDestroyAfterAgroRange", "must not be below EnemyDestroyRange");
    }
    UniqueNames(
        "enemies", c.Enemys, "TypeName", [](const EnemyType& t) { return t.TypeName; }, "faction names");
    for (size_t i = 0; i < c.Enemys.size(); ++i) {
        const EnemyType& type = c.Enemys[i];
        const std::string at = Indexed("enemies", i);
        // "Default" is what an unsaved control point reads as.
        if (type.TypeName == "Default") Fail(at + ".TypeName", "must not be \"Default\" (it marks an unsaved point)");
        AtLeast(at + ".EnemyCarPref", type.EnemyCarPref.size(), 1, "a faction needs a car to send");
        for (size_t k = 0; k < type.EnemyCarPref.size(); ++k) {
            const std::string carAt = Indexed(at + ".EnemyCarPref", k);
            Positive(carAt + ".MaxHP", type.EnemyCarPref[k].MaxHP);
            Positive(carAt + ".TopSpeed", type.EnemyCarPref[k].TopSpeed);
            // Neither value may drop from one car to the next, though both may stay equal. After a
            // car with MaxHP 100 and TopSpeed 50, one with 120 and 45 is refused even though it is
            // tougher. Comparing neighbours is enough to order the whole list.
            if (k > 0 && (type.EnemyCarPref[k].MaxHP < type.EnemyCarPref[k - 1].MaxHP ||
                          type.EnemyCarPref[k].TopSpeed < type.EnemyCarPref[k - 1].TopSpeed)) {
                Fail(carAt, "is weaker than the car before it (cars run from weakest to strongest)");
            }
        }
    }
}

// Covers what is sold apart from the cars themselves: engines, upgrades, paints, outfits and
// stations with their buildings.
void CheckGarage(const Catalogs& c) {
    if (c.Engine.size() != 3) {
        Fail("engines", "must have exactly 3 entries (one per engine grade), not " + std::to_string(c.Engine.size()));
    }
    UniqueNames(
        "engines", c.Engine, "EngineName", [](const EngineVariant& e) { return e.EngineName; }, "engine names");
    for (size_t i = 0; i < c.Engine.size(); ++i)
        NotNegative(Indexed("engines", i) + ".PriceCoef", c.Engine[i].PriceCoef);

    UniqueNames(
        "upgrades", c.Upgrade, "UpgradeName", [](const UpgradeVariant& u) { return u.UpgradeName; }, "upgrade names");
    for (size_t i = 0; i < c.Upgrade.size(); ++i) {
        const std::string& name = c.Upgrade[i].UpgradeName;
        // Together with the unique names above and the search for missing ones below, this makes
        // the list hold each name in UpgradeNames exactly once, in any order. The names in the
        // error text are written out by hand and have to follow UpgradeNames when that changes.
        if (std::find(Catalogs::UpgradeNames.begin(), Catalogs::UpgradeNames.end(), name) ==
            Catalogs::UpgradeNames.end()) {
            Fail(Indexed("upgrades", i) + ".UpgradeName",
                 "\"" + name +
                     "\" is not an upgrade the game knows (ForsedEngine, Rama, Pnevmopodveska, MaxFuellUp, "
                     "FuellPerSec)");
        }
        NotNegative(Indexed("upgrades", i) + ".Price", c.Upgrade[i].Price);
    }
    // Runs after the loop over the file's entries, so a misspelt upgrade is reported as an unknown
    // name at its own index instead of as a missing one.
    for (std::string_view known : Catalogs::UpgradeNames) {
        const bool present = std::any_of(c.Upgrade.begin(), c.Upgrade.end(),
                                         [&](const UpgradeVariant& u) { return u.UpgradeName == known; });
        if (!present) Fail("upgrades", "lacks \"" + std::string(known) + "\" (every upgrade the game knows is sold)");
    }

    AtLeast("paints", c.Paints.size(), 1, "the paint shop offers colours");
    UniqueNames(
        "paints", c.Paints, "PaintName", [](const PaintVariant& p) { return p.PaintName; }, "paint names");

    // The first skin, clothes and hat are put on at the first run.
    AtLeast("outfits.Skin", c.Outfits.Skin.size(), 1, "the first one is worn at the first run");
    AtLeast("outfits.Cloth", c.Outfits.Cloth.size(), 1, "the first one is worn at the first run");
    AtLeast("outfits.Hat", c.Outfits.Hat.size(), 1, "the first one is worn at the first run");
    for (size_t i = 0; i < c.Outfits.Skin.size(); ++i) {
        AtLeast(Indexed("outfits.Skin", i) + ".SkinMesh", c.Outfits.Skin[i].SkinMesh.size(), 1, "a skin shows a body");
    }
    // Clothes and hats share one record type, so one loop handles both; the pairs hold pointers so
    // that the lists are not copied. Skins are left out because they have no price.
    for (auto [list, clothes] : {std::pair{"outfits.Cloth", &c.Outfits.Cloth}, {"outfits.Hat", &c.Outfits.Hat}}) {
        for (size_t i = 0; i < clothes->size(); ++i) NotNegative(Indexed(list, i) + ".Price", (*clothes)[i].Price);
    }

    UniqueNames(
        "stations", c.Station, "StationName", [](const RootStation& s) { return s.StationName; }, "station names");
    for (size_t i = 0; i < c.Station.size(); ++i) {
        const RootStation& station = c.Station[i];
        const std::string at = Indexed("stations", i);
        NotNegative(at + ".StationPrice", station.StationPrice);
        // Building names must differ within one station only, so two stations may both have a
        // building of the same name. That is also why buildings are not claimed in
        // UniqueStoreKeys.
        UniqueNames(
            at + ".StationBildObj", station.StationBildObj, "BuildObjName",
            [](const BuildObj& b) { return b.BuildObjName; }, "building names of a station");
        for (size_t k = 0; k < station.StationBildObj.size(); ++k) {
            NotNegative(Indexed(at + ".StationBildObj", k) + ".BuildPrice", station.StationBildObj[k].BuildPrice);
        }
    }
}

// Depends on the car list, so it needs the cars already read. Setting Taxi on one more car means
// that each of the four lists may need one more entry.
void CheckTariffs(const Catalogs& c) {
    const TaxiTariffs& tariffs = c.Tariffs;
    const size_t taxis = static_cast<size_t>(c.TaxiCarCount());
    for (auto [name, list] : {std::pair{"pricesPosadka", &tariffs.pricesPosadka},
                              {"pricesForKm", &tariffs.pricesForKm},
                              {"pricesCars", &tariffs.pricesCars},
                              {"zarplats", &tariffs.zarplats}}) {
        const std::string at = std::string("gameInfo.") + name;
        // A longer list is allowed, and its extra entries are still checked for sign below. With 4
        // taxis and 3 prices the error reads "gameInfo.pricesCars has 3 entries for 4 taxi cars".
        // Without taxis an empty list passes.
        if (list->size() < taxis) {
            Fail(at, "has " + std::to_string(list->size()) + " entries for " + std::to_string(taxis) +
                         " taxi cars (a tariff list covers every taxi car)");
        }
        for (size_t i = 0; i < list->size(); ++i) NotNegative(Indexed(at, i), (*list)[i]);
    }
    NotNegative("gameInfo.koef_KM", tariffs.koef_KM);
    NotNegative("gameInfo.needZayavokForZP", tariffs.needZayavokForZP);
    // Must be above 0, unlike the two whole numbers before it, for which 0 is accepted.
    Positive("gameInfo.koefForNight", tariffs.koefForNight);
}

void CheckTraffic(const Catalogs& c) {
    AtLeast("traffic.CarModels", c.Traffic.CarModels.size(), 1, "traffic needs a car to spawn");
    AtLeast("traffic.car_colors", c.Traffic.car_colors.size(), 1, "traffic cars draw a colour from the list");
    for (size_t i = 0; i < c.Traffic.CarModels.size(); ++i) {
        Positive(Indexed("traffic.CarModels", i) + ".MaxHP", c.Traffic.CarModels[i].MaxHP);
    }
}

}  // namespace

// Reads the file and leaves the rest to Parse, which can also be called directly on a text.
// Messages start with the bare file name; the full path is added only when reading fails, where
// the location matters.
std::optional<Catalogs> Catalogs::Load(const std::filesystem::path& path, std::string& error) {
    const std::string file = path.filename().string();
    std::optional<std::string> text = engine::ReadDataFile(path, error);
    if (!text) {
        // `error` already holds the reason from ReadDataFile. The right side is built in full
        // before the assignment, so the old text ends up inside the new one.
        error = file + ": can't be read (" + path.string() + ": " + error + ")";
        return std::nullopt;
    }
    return Parse(*text, file, error);
}

std::optional<Catalogs> Catalogs::Parse(std::string_view text, std::string_view fileName, std::string& error) {
    // An owned copy, because each Fields keeps a view of the file name and every message below
    // starts with it. It is declared before them, so it outlives them.
    const std::string file(fileName);
    std::optional<Json> root = engine::ParseJson(text, error);
    if (!root) {
        error = file + ": " + error;
        return std::nullopt;
    }

    // Filled in place and returned only at the end. When a rule fails, this half-checked value is
    // dropped, and the caller sees nullopt with `error` set.
    Catalogs catalogs;
    try {
        Fields fields(*root, "", file);
        ReadAll(fields, catalogs);
        // The root's own unknown names can be judged only after ReadAll has asked for every field.
        // It comes before the rules, so these warnings are logged even when a rule then fails.
        fields.WarnUnknown();
        // The order decides which error is shown when a file breaks several rules, since the first
        // one ends the load. The store key check comes last, so a name repeated within the cars is
        // reported as a car error before it could appear as a key clash.
        CheckCars(catalogs);
        CheckCharacters(catalogs);
        CheckItems(catalogs);
        CheckCargo(catalogs);
        CheckEnemies(catalogs);
        CheckGarage(catalogs);
        CheckTariffs(catalogs);
        CheckTraffic(catalogs);
        UniqueStoreKeys(catalogs);
        catalogs.PlayerCarI.IndexCars();
    } catch (const CatalogFault& fault) {
        // A leading space means the path was empty, so the subject is put in: a root that is a
        // list gives "the file must be an object". front() is valid because Fail puts at least the
        // space into the text.
        error = file + ": " + (fault.text.front() == ' ' ? "the file" + fault.text : fault.text);
        return std::nullopt;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
    return catalogs;
}

// Returns a pointer into PlayerCar, so it is good only until that vector is changed or destroyed.
// An unknown name gives null and a warning in the log, and callers have to handle the null.
const CarVariant* PlayerCarInfo::FindCar(std::string_view name) const {
    // The index is taken as a hint: position and name are compared with the list, so an entry that
    // went stale after PlayerCar changed is not used, and the search falls through to the scan.
    if (auto it = AllCar.find(name); it != AllCar.end() && it->second < PlayerCar.size() &&
                                     PlayerCar[it->second].CarName == name) {
        return &PlayerCar[it->second];
    }
    // Scans from the back so that with repeated names the last car wins, the same one that
    // insert_or_assign leaves in the index. Catalogs from Parse have unique car names, so there
    // the direction makes no difference.
    for (auto car = PlayerCar.rbegin(); car != PlayerCar.rend(); ++car)
        if (car->CarName == name) return &*car;
    engine::Debug::LogWarning("PlayerCarInfo: no car named '" + std::string(name) + "' in the catalog");
    return nullptr;
}

// Call again after PlayerCar changes; until then FindCar falls back to the slower scan for the
// cars that moved. The map stores positions instead of pointers, so it stays right when the
// catalogs are copied or moved.
void PlayerCarInfo::IndexCars() {
    AllCar.clear();
    for (size_t i = 0; i < PlayerCar.size(); ++i) AllCar.insert_or_assign(PlayerCar[i].CarName, i);
}

// Counted afresh on each call. CheckTariffs uses it as the least length of the tariff lists.
int Catalogs::TaxiCarCount() const {
    return static_cast<int>(std::count_if(PlayerCarI.PlayerCar.begin(), PlayerCarI.PlayerCar.end(),
                                          [](const CarVariant& car) { return car.Taxi; }));
}

// Lists the texts that need a translation, in catalog order and each key once. Trailers and enemy
// types add nothing here, so their names do not appear.
std::vector<std::string> Catalogs::LocalizationKeys() const {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    // The set answers whether a key was seen while the vector keeps the order of first appearance.
    // Names may repeat across catalogs that share no store key, such as a building found at two
    // stations, and then the first place counts.
    auto add = [&](const std::string& key) {
        if (seen.insert(key).second) keys.push_back(key);
    };
    for (const CarVariant& car : PlayerCarI.PlayerCar) add(car.CarName);
    for (const Character& character : PlayerCharI.PlayerCharacter) add(character.CharacterName);
    for (const Kategorie& kategorie : PlayerItemI.Kategories) {
        add(kategorie.KategorieName);
        for (const Item& item : kategorie.KategorieItem) add(item.ItemName);
    }
    for (const CargoVariant& cargo : CargoI.AllCargo) add(cargo.CargoName);
    for (const EngineVariant& engine : Engine) add(engine.EngineName);
    // Upgrades, stations and buildings also carry a description under the name + "D".
    for (const UpgradeVariant& upgrade : Upgrade) {
        add(upgrade.UpgradeName);
        // An upgrade "Rama" thus asks for two keys, "Rama" and "RamaD". The description key goes
        // through `add` too, so it is dropped if some other entry already has that exact name.
        add(upgrade.UpgradeName + "D");
    }
    for (const PaintVariant& paint : Paints) add(paint.PaintName);
    for (const SkinVariant& skin : Outfits.Skin) add(skin.Name);
    for (const ClothesVariant& clothes : Outfits.Cloth) add(clothes.Name);
    for (const ClothesVariant& hat : Outfits.Hat) add(hat.Name);
    for (const RootStation& station : Station) {
        add(station.StationName);
        add(station.StationName + "D");
        for (const BuildObj& building : station.StationBildObj) {
            add(building.BuildObjName);
            add(building.BuildObjName + "D");
        }
    }
    return keys;
}

}  // namespace citydrive
