/*
 * Keeps one process-wide catalog asset and hands it to two kinds of holder. LoadAsset has to
 * succeed, or SetAsset supply an asset, before the holders wake, since their Awake only reads what
 * is already there. Infos points into the shared asset and lives across scenes, while GameInfo
 * copies the tariffs into its own fields.
 */
#include "core/Infos.h"

#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace citydrive {
namespace {

// Like any loaded asset, the catalogs belong to the process, not to a scene.
std::shared_ptr<Catalogs>& Loaded() {
    // Being local to the function, the pointer is built on first use, whichever caller comes
    // first.
    static std::shared_ptr<Catalogs> loaded;
    return loaded;
}

}  // namespace

std::shared_ptr<Catalogs> Infos::LoadAsset(const std::filesystem::path& dataFolder) {
    std::shared_ptr<Catalogs>& loaded = Loaded();
    if (loaded) return loaded;
    std::string error;
    std::optional<Catalogs> catalogs = Catalogs::Load(dataFolder / Catalogs::FileName, error);
    // A failed load stores nothing, so the next call tries the file again; after a success the
    // folder argument no longer matters.
    if (!catalogs) {
        engine::Debug::LogError("Infos: " + error);
        return nullptr;
    }
    loaded = std::make_shared<Catalogs>(std::move(*catalogs));
    return loaded;
}

std::shared_ptr<Catalogs> Infos::Asset() { return Loaded(); }

void Infos::SetAsset(std::shared_ptr<Catalogs> asset) { Loaded() = std::move(asset); }

void Infos::Awake() {
    if (Infos* first = Instance.get(); first && first != this) {
        // The menu scene is entered again and again; the survivor from the first visit already holds the data.
        engine::Destroy(&gameObject());
        return;
    }
    // Set before the asset check, so without catalogs Instance is still valid but its pointers
    // stay null, and users have to test them.
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());

    asset = Asset();
    if (!asset) {
        engine::Debug::LogError("Infos: no catalogs are loaded, so every catalog stays empty");
        return;
    }
    // These raw pointers stay good because the member asset shares ownership, even if SetAsset
    // later replaces the process-wide one.
    PlayerItemI = &asset->PlayerItemI;
    PlayerCarI = &asset->PlayerCarI;
    PlayerCharI = &asset->PlayerCharI;
    CargoI = &asset->CargoI;
    EnemyI = &asset->EnemyI;
    All = asset.get();
}

void Infos::OnDestroy() {
    // A duplicate holder is destroyed too, and without this test it would clear the survivor's
    // Instance.
    if (Instance.get() == this) Instance.reset();
}

void Infos::Reflect(engine::ClassBuilder<Infos>& c) { c.Name("Infos"); }

void GameInfo::Awake() {
    // Unlike Infos, the latest holder to wake takes over; with no asset loaded the fields keep the
    // values they had.
    Instance = this;
    if (std::shared_ptr<Catalogs> asset = Infos::Asset()) {
        const TaxiTariffs& tariffs = asset->Tariffs;
        pricesPosadka = tariffs.pricesPosadka;
        koef_KM = tariffs.koef_KM;
        pricesForKm = tariffs.pricesForKm;
        pricesCars = tariffs.pricesCars;
        zarplats = tariffs.zarplats;
        needZayavokForZP = tariffs.needZayavokForZP;
        koefForNight = tariffs.koefForNight;
    }
}

void GameInfo::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void GameInfo::Reflect(engine::ClassBuilder<GameInfo>& c) {
    c.Field("koef_KM", &GameInfo::koef_KM)
        .Field("needZayavokForZP", &GameInfo::needZayavokForZP)
        .Field("koefForNight", &GameInfo::koefForNight);
}

}  // namespace citydrive
