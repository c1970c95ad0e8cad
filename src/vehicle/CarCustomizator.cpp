/*
 * Turns the saved choices and the catalogue entry for CarName into the figures and colours of the
 * player's car. Awake publishes the record and loads engine and paint; Start then fills in the
 * remaining catalogue figures, the body mass and the window tint. CarName must be set before
 * Awake, since the catalogue lookup and the keys for engine, paint and tint are built from it. The
 * three loaders read PlayerPrefs anew on each call.
 */
#include "vehicle/CarCustomizator.h"

#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {
namespace {

constexpr float NeverPainted = 0.56f;
constexpr float FrameDurabilityFactor = 1.2f;
constexpr float ForcedEngineBoost = 0.2f;

// The last entry of that name, as the catalogue index is taken from the last match.
int LastIndexOf(const PlayerCarInfo& catalog, const std::string& carName) {
    int found = -1;
    // There is no early exit: with entries A, B, A a search for A gives 2, where stopping at the
    // first match would give 0.
    for (std::size_t i = 0; i < catalog.PlayerCar.size(); ++i)
        if (catalog.PlayerCar[i].CarName == carName) found = int(i);
    return found;
}

// A key that was never saved counts as closed.
bool IsOpen(std::string_view key) { return engine::PlayerPrefs::GetString(key, "closed") == "open"; }

}  // namespace

const PlayerCarInfo* PlayerCarCatalog() {
    // A holder that is up but has no catalogue also falls through to the asset.
    if (Infos* infos = Infos::Instance.get(); infos && infos->PlayerCarI) return infos->PlayerCarI;
    if (auto asset = Infos::Asset()) return &asset->PlayerCarI;
    return nullptr;
}

void CarCustomizator::Awake() {
    Instance = this;
    LoadEngine();
    LoadColor();
}

void CarCustomizator::Start() {
    if (Infos* infos = Infos::Instance.get(); infos && infos->EnemyI)
        infos->EnemyI->SetPlayerKarma(engine::PlayerPrefs::GetFloat(keys::Karma, 0.0f));

    if (const PlayerCarInfo* catalog = PlayerCarCatalog()) {
        const int index = LastIndexOf(*catalog, CarName);
        if (index >= 0) {
            const CarVariant& car = catalog->PlayerCar[std::size_t(index)];
            Tonazh = car.Tonazh;
            DefaultMass = car.DefaultMass;
            // keys::Frame takes no car name, unlike the engine and paint keys, so the stronger
            // frame counts for whichever car is loaded: 70 becomes 84.
            Durability = car.Durability * (IsOpen(keys::Frame) ? FrameDurabilityFactor : 1.0f);
            CarNumber = index;
        } else {
            engine::Debug::LogWarning("CarCustomizator: no catalogue car named '" + CarName + "'");
        }
    }
    // Done without a catalogue entry too, with the DefaultMass the component already had.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetMass(DefaultMass);
    LoadTintedColor();
}

void CarCustomizator::OnDestroy() {
    // A newer car may already have taken Instance, and it must stay published when the older one
    // goes.
    if (Instance.get() == this) Instance.reset();
}

void CarCustomizator::LoadColor() {
    _ourColor.r = engine::PlayerPrefs::GetFloat(keys::CarColorR(CarName), NeverPainted);
    _ourColor.g = engine::PlayerPrefs::GetFloat(keys::CarColorG(CarName), NeverPainted);
    _ourColor.b = engine::PlayerPrefs::GetFloat(keys::CarColorB(CarName), NeverPainted);
    for (const engine::MaterialPtr& material : MatForSwitchColor)
        if (material) material->color = _ourColor;
}

void CarCustomizator::LoadTintedColor() {
    if (!Windows) return;
    const PlayerCarInfo* catalog = PlayerCarCatalog();
    // The fallback tint is one value for the whole catalogue, not one per car; without a catalogue
    // it is the struct's own default.
    const float defaultAlpha = catalog ? catalog->DefaultTintedAlpha : PlayerCarInfo{}.DefaultTintedAlpha;
    Windows->color.a = engine::PlayerPrefs::GetFloat(keys::CarTint(CarName), defaultAlpha);
}

void CarCustomizator::LoadEngine() {
    const PlayerCarInfo* catalog = PlayerCarCatalog();
    const int index = catalog ? LastIndexOf(*catalog, CarName) : -1;
    // Without a catalogue entry the template's own power stands in for the stock engine.
    const float stockPower = index >= 0 ? catalog->PlayerCar[std::size_t(index)].DefaultEnginePower : EnginePower;
    const float gradeFactor[3] = {1.0f, catalog ? catalog->CoefForEngine_2 : 1.0f,
                                  catalog ? catalog->CoefForEngine_3 : 1.0f};

    int fitted = -1;
    // The lowest grade marked as used wins, since the search stops there.
    for (int grade = 0; grade < 3 && fitted < 0; ++grade)
        if (engine::PlayerPrefs::GetString(keys::CarEngine(CarName, grade)) == "used") fitted = grade;
    if (fitted < 0) {
        // The stock grade is saved as fitted, so the next load finds it in use.
        engine::PlayerPrefs::SetString(keys::CarEngine(CarName, 0), "used");
        fitted = 0;
    }
    EngineGrade = fitted;
    EnginePower = stockPower * gradeFactor[fitted];
    // The boost comes on top of the grade: a stock power of 100 with a grade factor of 1.5 gives
    // 150, then 180.
    if (IsOpen(keys::ForcedEngine)) EnginePower += EnginePower * ForcedEngineBoost;
}

void CarCustomizator::Reflect(engine::ClassBuilder<CarCustomizator>& c) {
    c.Field("CarName", &CarCustomizator::CarName)
        .Field("_ourColor", &CarCustomizator::_ourColor)
        .Field("EngineGrade", &CarCustomizator::EngineGrade)
        .Field("EnginePower", &CarCustomizator::EnginePower)
        .Field("DefaultMass", &CarCustomizator::DefaultMass)
        .Field("Tonazh", &CarCustomizator::Tonazh)
        .Field("Durability", &CarCustomizator::Durability)
        .Field("CarNumber", &CarCustomizator::CarNumber)
        .Field("CanHaveTrailer", &CarCustomizator::CanHaveTrailer)
        .Method("LoadColor", &CarCustomizator::LoadColor)
        .Method("LoadTintedColor", &CarCustomizator::LoadTintedColor)
        .Method("LoadEngine", &CarCustomizator::LoadEngine);
}

}  // namespace citydrive
