// The catalog holders, the karma setter, the car index, the user settings and their names for scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "core/Catalogs.h"
#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "core/UserSettings.h"
#include "driver/Rider_Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/ProgressBar.h"
#include "scenes/GameClasses.h"

namespace citydrive {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

const std::filesystem::path DataDir = GAME_DATA_DIR;

// Infos and UserSettings keep static state that outlives a test, so the constructor resets it and
// the destructor drops the catalogs again.
class CoreHolders : public store_test::StoreTest {
protected:
    CoreHolders() {
        Infos::SetAsset(nullptr);
        // Both switches start off so that the default of on is visible: had they started on, a
        // ReadPrefs that did nothing would pass.
        UserSettings::soundEnabled = false;
        UserSettings::musicEnabled = false;
        UserSettings::camera = CameraType::Back;
        UserSettings::controlType = TypeControl::Arrows;
    }
    ~CoreHolders() override { Infos::SetAsset(nullptr); }

    // A helper that returns a value can't use ASSERT, so a failed load is recorded and null is
    // returned; tests that look inside the catalogs check the pointer first.
    std::shared_ptr<Catalogs> Shipped() {
        std::shared_ptr<Catalogs> asset = Infos::LoadAsset(DataDir);
        if (!asset) ADD_FAILURE() << "the shipped catalogs do not load";
        return asset;
    }
    // Driver meters with their reputation bar at `start`.
    engine::ProgressBar* MakeMeters(float start = 0.3f) {
        // The bar has its own object, so it outlives the rider and can be read after the rider is
        // destroyed. The default 0.3 matches none of the positions in the karma cases, so an
        // unmoved bar fails them.
        auto* meters = engine.CreateObject("Rider")->AddComponent<Rider_Parameters>();
        meters->reputation_Slider = engine.CreateObject("Reputation")->AddComponent<engine::ProgressBar>();
        meters->reputation_Slider->SetValue(start);
        return meters->reputation_Slider.get();
    }

    engine::Engine engine;
};

TEST_F(CoreHolders, KarmaIsSavedAtOnceAndMovesTheReputationBar) {
    engine::ProgressBar* bar = MakeMeters();
    EnemyInfo enemies;  // KarmaForStartAgro 200
    struct Case {
        float karma, bar;
    };
    // With the scale of 200 the bar shows (karma + 200) / 400: 100 gives 300 / 400 = 0.75, and -50
    // gives 150 / 400 = 0.375. The scale itself, with either sign, reaches the ends of the bar.
    for (const Case& c : {Case{0, 0.5f}, Case{100, 0.75f}, Case{-50, 0.375f}, Case{200, 1.0f}, Case{-200, 0.0f}}) {
        SCOPED_TRACE(c.karma);
        enemies.SetPlayerKarma(c.karma);
        EXPECT_FLOAT_EQ(enemies.PlayerKarma(), c.karma);
        // No case uses -999, so a key that was not saved fails, even for karma 0.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::Karma, -999.0f), c.karma);
        EXPECT_FLOAT_EQ(bar->value(), c.bar);
    }
}

TEST_F(CoreHolders, KarmaWithoutDriverMetersIsOnlySaved) {
    EnemyInfo enemies;
    enemies.SetPlayerKarma(-35);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::Karma, 0.0f), -35.0f);

    // Meters of a scene that has gone must not be touched.
    engine::ProgressBar* bar = MakeMeters(0.3f);
    engine.Destroy(&Rider_Parameters::Instance->gameObject());
    engine.RunFrames(1);
    EXPECT_FALSE(Rider_Parameters::Instance);
    enemies.SetPlayerKarma(70);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::Karma, 0.0f), 70.0f);
    // Karma 70 would have put a live bar at 270 / 400 = 0.675.
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
}

TEST_F(CoreHolders, AZeroKarmaScaleLeavesTheBarAndLogsAtMostOnce) {
    engine::ProgressBar* bar = MakeMeters(0.3f);
    EnemyInfo enemies;
    // A zero scale makes the divisor of the bar formula zero. Both signs are tried below, as they
    // would give infinities of opposite sign.
    enemies.KarmaForStartAgro = 0.0f;
    LogCapture log;
    enemies.SetPlayerKarma(10);
    enemies.SetPlayerKarma(-10);
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::Karma, 0.0f), -10.0f);
    EXPECT_LE(log.Count("KarmaForStartAgro"), 1);
}

TEST_F(CoreHolders, TheCarIndexFindsEveryCarAndMissesWithAWarning) {
    std::shared_ptr<Catalogs> asset = Shipped();
    ASSERT_TRUE(asset);
    const PlayerCarInfo& cars = asset->PlayerCarI;
    // The index is keyed by name, so a repeated name would make it shorter than the list. Equal
    // sizes show that the shipped names are unique, which the exact positions below rely on.
    ASSERT_EQ(cars.AllCar.size(), cars.PlayerCar.size());
    for (size_t i = 0; i < cars.PlayerCar.size(); ++i) {
        EXPECT_EQ(cars.AllCar.at(cars.PlayerCar[i].CarName), i);
        EXPECT_EQ(cars.FindCar(cars.PlayerCar[i].CarName), &cars.PlayerCar[i]);
    }

    LogCapture log;
    EXPECT_EQ(cars.FindCar("CarName_Submarine"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("CarName_Submarine"));
    EXPECT_EQ(cars.AllCar.size(), cars.PlayerCar.size());
}

TEST_F(CoreHolders, AHandBuiltCarListIsSearchedLastMatchFirst) {
    PlayerCarInfo cars;
    cars.PlayerCar.resize(3);
    cars.PlayerCar[0].CarName = "Van";
    cars.PlayerCar[1].CarName = "Truck";
    cars.PlayerCar[2].CarName = "Van";
    // The index is not built yet, so the list itself is searched; Van stands at 0 and 2, and the
    // later one is found.
    EXPECT_EQ(cars.FindCar("Van"), &cars.PlayerCar[2]);
    // After indexing, Van must still lead to 2, so that both ways of searching agree on a repeated
    // name.
    cars.IndexCars();
    EXPECT_EQ(cars.AllCar.at("Van"), 2u);
    EXPECT_EQ(cars.FindCar("Truck"), &cars.PlayerCar[1]);
}

TEST_F(CoreHolders, TheAssetLoadsOnceAndAFailureLogsTheLoadersError) {
    LogCapture log;
    EXPECT_EQ(Infos::LoadAsset(DataDir / "no-such-folder"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("catalogs.json"));
    EXPECT_EQ(Infos::Asset(), nullptr);

    std::shared_ptr<Catalogs> first = Shipped();
    // Once an asset is held the folder no longer matters: even a missing one returns the same
    // asset.
    EXPECT_EQ(Infos::LoadAsset(DataDir / "no-such-folder"), first);
    EXPECT_EQ(Infos::Asset(), first);
}

TEST_F(CoreHolders, TheFirstHolderSurvivesSceneLoadsAndLaterCopiesGo) {
    std::shared_ptr<Catalogs> asset = Shipped();
    ASSERT_TRUE(asset);
    constexpr int MenuScene = 1261;
    // Each load of this scene builds another Infos, so later visits create a copy beside the
    // first, persistent one.
    engine::SceneManager::Register(MenuScene, "HoldersMenu",
                                   [] { engine::GameObject::Create("Infos")->AddComponent<Infos>(); });
    engine.LoadScene(MenuScene);
    engine.RunFrames(1);
    Infos* first = Infos::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().isPersistent());
    EXPECT_EQ(first->PlayerCarI, &asset->PlayerCarI);
    EXPECT_EQ(first->EnemyI, &asset->EnemyI);
    EXPECT_EQ(first->All, asset.get());

    for (int visit = 0; visit < 2; ++visit) {
        engine.LoadScene(MenuScene);
        engine.RunFrames(2);
        EXPECT_EQ(Infos::Instance.get(), first);
        EXPECT_EQ(engine::FindObjectsOfType<Infos>().size(), 1u);
    }
    // The records stay alive with the holder even when the process forgets the asset.
    Infos::SetAsset(nullptr);
    // Now the holder's own share is what keeps the records in memory; without it the plain
    // pointers read next would dangle.
    asset.reset();
    EXPECT_EQ(first->CargoI->AllCargo.size(), first->All->CargoI.AllCargo.size());

    engine.Destroy(&first->gameObject());
    engine.RunFrames(1);
    EXPECT_FALSE(Infos::Instance);
}

TEST_F(CoreHolders, AHolderWokenWithoutAnAssetLogsAndStaysEmpty) {
    LogCapture log;
    // The fixture has cleared the asset, and the holder wakes inside AddComponent, so the error is
    // expected without a frame. It still becomes Instance, so a set Instance does not mean that
    // its records are there.
    Infos* holder = engine.CreateObject("Infos")->AddComponent<Infos>();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(holder->PlayerCarI, nullptr);
    EXPECT_EQ(holder->All, nullptr);
    EXPECT_EQ(Infos::Instance.get(), holder);
}

TEST_F(CoreHolders, TheCityTariffsComeFromTheCatalog) {
    std::shared_ptr<Catalogs> asset = Shipped();
    ASSERT_TRUE(asset);
    // Changed before GameInfo wakes, so that the value it ends up with is seen to come from the
    // loaded asset.
    asset->Tariffs.koefForNight = 1.75f;
    auto* tariffs = engine.CreateObject("GameInfo")->AddComponent<GameInfo>();
    EXPECT_EQ(GameInfo::Instance.get(), tariffs);
    EXPECT_EQ(tariffs->pricesPosadka, asset->Tariffs.pricesPosadka);
    EXPECT_EQ(tariffs->zarplats, asset->Tariffs.zarplats);
    EXPECT_FLOAT_EQ(tariffs->koefForNight, 1.75f);
    engine.Destroy(&tariffs->gameObject());
    engine.RunFrames(1);
    EXPECT_FALSE(GameInfo::Instance);
}

TEST_F(CoreHolders, TheCameraAndControlButtonsCycleThroughEveryType) {
    // The fixture starts at Back, so seven steps pass through the six other cameras and come round
    // to it.
    const std::vector<CameraType> cameras = {CameraType::Back2,  CameraType::Back3, CameraType::Inside,
                                             CameraType::Front,  CameraType::Top,   CameraType::Salon,
                                             CameraType::Back};
    for (CameraType expected : cameras) {
        UserSettings::SetCamera(UserSettings::GetNextCameraType());
        EXPECT_EQ(UserSettings::Camera(), expected) << UserSettings::CameraName(UserSettings::Camera());
        // The choice is saved as the enum's number, so renumbering CameraType would change the
        // meaning of saved values.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::Camera, -1), int(expected));
    }
    for (TypeControl expected : {TypeControl::Rudder, TypeControl::Tilt, TypeControl::Arrows}) {
        UserSettings::SetControlType(UserSettings::GetNextControlType());
        EXPECT_EQ(UserSettings::ControlType(), expected);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::ControlType, -1), int(expected));
    }
}

TEST_F(CoreHolders, SoundAndMusicComeFromTheStoreAndDefaultToOn) {
    UserSettings::ReadPrefs();
    EXPECT_TRUE(UserSettings::SoundEnabled());
    EXPECT_TRUE(UserSettings::MusicEnabled());

    UserSettings::SetSoundEnabled(false);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Sound, -1), 0);
    // A negative number also means off. The sound flag is set in memory without saving, so
    // ReadPrefs has to bring back the stored 0.
    PlayerPrefs::SetInt(keys::Music, -3);
    UserSettings::soundEnabled = true;
    UserSettings::ReadPrefs();
    EXPECT_FALSE(UserSettings::SoundEnabled());
    EXPECT_FALSE(UserSettings::MusicEnabled());
}

TEST_F(CoreHolders, ScriptsReachTheSettingsByName) {
    RegisterGameClasses();
    engine::ClassInfo* info = engine::ClassRegistry::Find("UserSettings");
    ASSERT_NE(info, nullptr);
    UserSettings::SetCamera(CameraType::Back3);
    // The setting is static, so no object is passed, and the enum value is given to scripts as its
    // name.
    EXPECT_EQ(info->Get(nullptr, "camera"), engine::Value(std::string("Back3")));

    ASSERT_TRUE(info->Set(nullptr, "camera", std::string("Inside")));
    EXPECT_EQ(UserSettings::Camera(), CameraType::Inside);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Camera, -1), int(CameraType::Inside));
    // An unknown name must leave the camera as it was.
    info->Set(nullptr, "camera", std::string("Sideways"));
    EXPECT_EQ(UserSettings::Camera(), CameraType::Inside);

    ASSERT_TRUE(info->Set(nullptr, "soundEnabled", true));
    EXPECT_EQ(info->Get(nullptr, "soundEnabled"), engine::Value(true));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Sound, -1), 1);
    EXPECT_EQ(info->Get(nullptr, "controlType"), engine::Value(std::string("Arrows")));

    for (const char* name : {"Infos", "GameInfo", "MoneyLabelControl", "Rider_Parameters"})
        EXPECT_NE(engine::ClassRegistry::Find(name), nullptr) << name;
}

}  // namespace
}  // namespace citydrive
