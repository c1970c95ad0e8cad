#pragma once
// The holders of the design data. The catalogs are read once per run and shared, like any loaded asset; `Infos`
// publishes them to every scene and survives scene loads, `GameInfo` carries the city's taxi tariffs.
#include <filesystem>
#include <memory>

#include "core/Catalogs.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace citydrive {

class Infos : public engine::Component {
public:
    // The first holder to wake; a later copy entering with a scene destroys its own object.
    static inline engine::Ref<Infos> Instance;

    PlayerItemInfo* PlayerItemI = nullptr;
    PlayerCarInfo* PlayerCarI = nullptr;
    PlayerCharacterInfo* PlayerCharI = nullptr;
    CargoInfo* CargoI = nullptr;
    EnemyInfo* EnemyI = nullptr;
    // Everything else the catalog file holds (trailers, shop records, stations, traffic).
    Catalogs* All = nullptr;

    // Reads data/catalogs.json the first time and keeps it for the rest of the run; later calls give the same
    // asset. Null (with the error logged) when the file cannot be used.
    static std::shared_ptr<Catalogs> LoadAsset(const std::filesystem::path& dataFolder);
    // The asset loaded so far, or null. Tests may replace it; SetAsset(nullptr) forgets it.
    static std::shared_ptr<Catalogs> Asset();
    static void SetAsset(std::shared_ptr<Catalogs> asset);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<Infos>& c);

private:
    std::shared_ptr<Catalogs> asset;  // keeps the records alive while the holder points into them
};

// The city's taxi tariffs (copied from the catalog's tariff record when the holder wakes; designer values win
// when a scene sets them after that).
class GameInfo : public engine::Component {
public:
    static inline engine::Ref<GameInfo> Instance;

    std::vector<int32_t> pricesPosadka;
    int32_t koef_KM = 0;
    std::vector<int32_t> pricesForKm;
    std::vector<int32_t> pricesCars;
    std::vector<int32_t> zarplats;
    int32_t needZayavokForZP = 5;
    float koefForNight = 1.0f;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<GameInfo>& c);
};

}  // namespace citydrive
