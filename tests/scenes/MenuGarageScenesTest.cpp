// The main menu and the garage: what each scene holds for the windows built on it, the car each one shows and
// keeps still, and the catalogs holder that lives through every scene change.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ArrayPrefs.h"
#include "core/Infos.h"
#include "core/InitialisationParametrs.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "core/MoneyLabelControl.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "core/UserSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Label.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/GameScenes.h"
#include "scenes/PlayerCars.h"
#include "scenes/Templates.h"
#include "vehicle/CarCustomizator.h"
#include "vehicle/GasolineControl.h"

namespace citydrive {
namespace {

using namespace engine;

// Each test gets its own engine with the shipped catalog loaded, and the tests count on an empty
// preference store at their start. The setup order is secure preferences, catalog, templates,
// engine, then scenes.
class MenuGarageScenes : public ::testing::Test {
protected:
    // The empty subfolder stands in for a data folder with no files in it. The folder above it
    // takes the nav mesh cache, needed by the test that passes through the city.
    static void SetUpTestSuite() {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        scratch = std::filesystem::temp_directory_path() / ("citydrive-menu-garage-" + std::to_string(stamp));
        std::filesystem::create_directories(scratch / "empty");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(scratch); }

    void SetUp() override {
        Debug::SetEcho(false);
        // A failed assertion in SetUp skips the test body, so no test runs on half a setup, but
        // TearDown is still called.
        ASSERT_TRUE(SecurePrefs::ConfigureFrom(GAME_DATA_DIR));
        // Drops a catalog that an earlier test may have left, so the load below starts from
        // nothing.
        Infos::SetAsset(nullptr);
        ASSERT_TRUE(Infos::LoadAsset(GAME_DATA_DIR));
        Templates::RegisterAll();
        engine = std::make_unique<Engine>();
        RegisterGameScenes({GAME_DATA_DIR, scratch / "navmesh-city.bin"});
    }
    void TearDown() override {
        // The scene is destroyed first, while the catalog, texts and secure preferences its
        // components may use are still in place.
        engine.reset();
        Infos::SetAsset(nullptr);
        Localizator::Unload();
        SecurePrefs::Unconfigure();
        Debug::SetEcho(true);
    }

    // The active scene is checked after the frames, which also catches a scene that moves on by
    // itself. The assertion leaves only this helper, so the calling test carries on after a
    // failure.
    void Load(int scene, int frames = 3) {
        engine->LoadScene(scene);
        engine->RunFrames(frames);
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, scene);
    }
    // The reference points into the loaded catalog, so it must not be used once the asset has been
    // set to null.
    const std::vector<CarVariant>& Cars() const { return Infos::Asset()->PlayerCarI.PlayerCar; }
    // The one car the scene shows.
    GameObject* ShownCar() const {
        // Null means no car or more than one, so a non-null result also proves that the scene
        // holds exactly one. The car is recognised by its component and not by its name.
        auto cars = FindObjectsOfType<CarCustomizator>();
        return cars.size() == 1 ? &cars.front()->gameObject() : nullptr;
    }

    static inline std::filesystem::path scratch;
    std::unique_ptr<Engine> engine;
};

TEST_F(MenuGarageScenes, EachSceneHasItsCameraHoldersAndMoneyOnAFreshStore) {
    struct Case {
        int scene;
        const char* camera;
    };
    // Both scenes run on one engine and one store, so the garage is entered from the menu and must
    // still show the untouched starting money.
    for (const Case& c : {Case{MainMenuSceneIndex, "Main Camera"}, Case{GarageSceneIndex, "ShopCamera"}}) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        ASSERT_NE(Camera::main(), nullptr);
        EXPECT_EQ(Camera::main()->gameObject().name, c.camera);
        ASSERT_TRUE(Infos::Instance);
        ASSERT_NE(Infos::Instance->PlayerCarI, nullptr);
        EXPECT_EQ(Infos::Instance->PlayerCarI->PlayerCar.size(), Cars().size());
        ASSERT_TRUE(LocalizationLanguage::Instance);
        EXPECT_FALSE(LocalizationLanguage::Instance->text.empty());
        ASSERT_TRUE(MoneyLabelControl::Instance);
        EXPECT_EQ(MoneyLabelControl::Instance->curMoney(), 300);
        GameObject* label = GameObject::Find("Canvas/MoneyPanel/MoneyLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<Label>()->text(), "300");
        // Compares the objects, not the text: the control has to write to this very label, or
        // later changes of money would not show.
        EXPECT_EQ(MoneyLabelControl::Instance->MoneyLabel.get(), label->GetComponent<Label>());
    }
}

TEST_F(MenuGarageScenes, MenuReadsSoundAndMusicAndParksTheCarInUseOrElseTheFirst) {
    // A fresh store parks the first catalogue car and leaves the ownership alone.
    UserSettings::soundEnabled = UserSettings::musicEnabled = false;
    // Both flags were forced to false just above, so finding them true afterwards shows that
    // loading the menu set them, with nothing saved.
    Load(MainMenuSceneIndex);
    EXPECT_TRUE(UserSettings::SoundEnabled());
    EXPECT_TRUE(UserSettings::MusicEnabled());
    ASSERT_NE(ShownCar(), nullptr);
    EXPECT_EQ(ShownCar()->GetComponent<CarCustomizator>()->CarName, Cars().front().CarName);
    // The menu only displays the car. Writing "Use" for a first car is left to the garage, as its
    // own test checks.
    EXPECT_FALSE(PlayerPrefs::HasKey(Cars().front().CarName));

    PlayerPrefs::SetInt(keys::Sound, 0);
    PlayerPrefs::SetString(Cars()[4].CarName, "Use");
    // Going through the garage makes the next menu load a real change of scene, so the menu has to
    // read the new values again.
    Load(GarageSceneIndex);
    Load(MainMenuSceneIndex);
    EXPECT_FALSE(UserSettings::SoundEnabled());
    // Only the sound key was written, so music has to keep its default; one setting must not drag
    // the other along.
    EXPECT_TRUE(UserSettings::MusicEnabled());
    GameObject* car = ShownCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponent<CarCustomizator>()->CarName, Cars()[4].CarName);

    // The camera circles the parked car at one distance, always looking at it, while the car stays put.
    Transform& camera = Camera::main()->transform();
    const Vector3 parkedAt = car->transform().position();
    const Vector3 firstView = camera.position();
    // Height is left out, so the camera's elevation does not enter into the radius.
    auto flatDistance = [&] {
        Vector3 d = camera.position() - parkedAt;
        d.y = 0.0f;
        return d.magnitude();
    };
    const float radius = flatDistance();
    // Holding the throttle checks that player input does not reach the parked car while the camera
    // moves.
    engine->input().SetAxisOverride("Vertical", 1.0f);
    engine->RunFor(3.0);
    // Moving more than half a unit at an unchanged distance is what makes it a circle: a still
    // camera fails here and a drifting one fails on the next line.
    EXPECT_GT((camera.position() - firstView).magnitude(), 0.5f);
    EXPECT_NEAR(flatDistance(), radius, 0.01f);
    Vector3 toCar = parkedAt - camera.position();
    toCar.y = 0.0f;
    Vector3 facing = camera.forward();
    facing.y = 0.0f;
    // A dot product above 0.99 keeps the view within about 8 degrees of the car, measured in the
    // horizontal plane.
    EXPECT_GT(Vector3::Dot(toCar.normalized(), facing.normalized()), 0.99f);
    EXPECT_LT((car->transform().position() - parkedAt).magnitude(), 1e-4f);
}

TEST_F(MenuGarageScenes, GaragePutsTheCarInUseOnItsPodiumPlaceWithItsFirstRunStateWritten) {
    struct Case {
        const char* inUse;  // null: a fresh store
        std::size_t expected;
    };
    // The cases run in order on one store. The first finds no car in use and falls back to index
    // 0; the second expects the flatbed at index 2, which ties this table to the catalog's order.
    for (const Case& c : {Case{nullptr, 0}, Case{"CarName_Flatbed", 2}}) {
        SCOPED_TRACE(c.inUse ? c.inUse : "fresh store");
        // The first case left the first car saved as "Use", so it has to be lowered to "Open"
        // here, or two cars would claim to be in use.
        if (c.inUse) {
            // As the shop's Use leaves it: the earlier car in use is only owned now.
            PlayerPrefs::SetString(Cars().front().CarName, "Open");
            PlayerPrefs::SetString(c.inUse, "Use");
        }
        Load(GarageSceneIndex);
        const CarVariant& car = Cars()[c.expected];
        EXPECT_EQ(PlayerPrefs::GetString(car.CarName), "Use");

        GameObject* podium = GameObject::Find("Podium");
        ASSERT_NE(podium, nullptr);
        for (std::size_t i = 0; i < Cars().size(); ++i)
            EXPECT_NE(podium->transform().Find("CarSpawnPotion" + std::to_string(i)), nullptr) << i;
        // One place per car and none beyond: with six cars the places are numbered 0 to 5, and
        // number 6 must not exist.
        EXPECT_EQ(podium->transform().Find("CarSpawnPotion" + std::to_string(Cars().size())), nullptr);

        GameObject* shown = ShownCar();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetComponent<CarCustomizator>()->CarName, car.CarName);
        // The car has to be a child of its own place, not just stand there, so that it follows
        // when the podium turns.
        EXPECT_EQ(shown->transform().parent(), podium->transform().Find("CarSpawnPotion" + std::to_string(c.expected)));

        auto* start = shown->GetComponent<InitialisationParametrs>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->key, FuelKeyFor(car));
        // Both components must share one key, or the fuel written at the first run would not be
        // the fuel the gauge reads.
        EXPECT_EQ(start->key, shown->GetComponent<GasolineControl>()->key);
        ASSERT_TRUE(start->meshBody);
        EXPECT_EQ(start->meshBody->gameObject().name, "Body");
        // The saved body shape holds one vector per vertex, so this count is the expected length
        // of the array read below.
        const int vertices = start->meshBody->mesh()->vertexCount();
        EXPECT_TRUE(ArrayPrefs::GetBool(start->key));
        // The fallback of -1 tells a missing key from a saved value, which matters most for
        // damage, where the expected value is 0.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CarFuel(start->key), -1.0f), 100.0f);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(keys::CarDamage(start->key), -1.0f), 0.0f);
        EXPECT_EQ(ArrayPrefs::GetVector3Array(keys::CarBody(start->key)).size(), std::size_t(vertices));
    }
}

TEST_F(MenuGarageScenes, GarageCarNeitherFallsNorDrivesNorBurnsFuelButTurnsWithThePodium) {
    Load(GarageSceneIndex);
    GameObject* shown = ShownCar();
    ASSERT_NE(shown, nullptr);
    const Vector3 at = shown->transform().position();
    // On a fresh store the first car is the one shown, so its key is the one watched for burnt
    // fuel.
    const std::string fuelKey = keys::CarFuel(FuelKeyFor(Cars().front()));
    // Standing on the podium's top, not sunk into it or hovering.
    EXPECT_NEAR(DrawnBounds(*shown).min().y, GameObject::Find("Podium/CarSpawnPotion0")->transform().position().y,
                0.01f);

    // Full throttle for three seconds gives a live car time to fall, roll or burn fuel; position,
    // speed and fuel are then each checked.
    engine->input().SetAxisOverride("Vertical", 1.0f);
    engine->RunFor(3.0);
    EXPECT_LT((shown->transform().position() - at).magnitude(), 1e-4f);
    auto* controller = shown->GetComponent<VehicleController>();
    EXPECT_FALSE(controller->enabled());
    EXPECT_FLOAT_EQ(controller->speed, 0.0f);
    // A kinematic body is not moved by gravity or forces, which keeps the car in place without
    // ground contact.
    EXPECT_TRUE(shown->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(fuelKey), 100.0f);

    const Vector3 facing = shown->transform().forward();
    // After a quarter turn the new heading is at right angles to the old one, so their dot product
    // is 0. The position stays because the place lies on the turning axis.
    GameObject::Find("Podium")->transform().Rotate({0.0f, 90.0f, 0.0f});
    EXPECT_NEAR(Vector3::Dot(shown->transform().forward(), facing), 0.0f, 1e-4f);
    EXPECT_LT((shown->transform().position() - at).magnitude(), 1e-3f) << "the car stands on the podium's axis";
}

TEST_F(MenuGarageScenes, BothScenesStillBuildWithoutCatalogsOrTextAndSayWhy) {
    Infos::SetAsset(nullptr);
    // Registering again replaces the paths given in SetUp, so both scenes now read from the empty
    // folder.
    RegisterGameScenes({scratch / "empty", {}});
    struct Case {
        int scene;
        const char* why;
    };
    for (const Case& c : {Case{MainMenuSceneIndex, "Menu: no car catalog"},
                          Case{GarageSceneIndex, "Garage: no car catalog"}}) {
        SCOPED_TRACE(c.why);
        // A new capture for each pass, so the menu's messages cannot satisfy the checks for the
        // garage.
        LogCapture log;
        Load(c.scene);
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(log.Contains(std::string(c.scene == MainMenuSceneIndex ? "Menu: " : "Garage: ") +
                                 "no file"));
        EXPECT_EQ(ShownCar(), nullptr);
        ASSERT_NE(Camera::main(), nullptr);
        ASSERT_TRUE(MoneyLabelControl::Instance);
        EXPECT_EQ(GameObject::Find("Canvas/MoneyPanel/MoneyLabel")->GetComponent<Label>()->text(), "300");
        EXPECT_TRUE(Infos::Instance);
    }
    // The garage was loaded last and is still the active scene. Places are made per catalog car,
    // so without a catalog there is not even the first one.
    EXPECT_EQ(GameObject::Find("Podium/CarSpawnPotion0"), nullptr);
}

TEST_F(MenuGarageScenes, OneCatalogsHolderLivesFromTheMenuThroughGarageAndCityBackToTheMenu) {
    Load(MainMenuSceneIndex);
    // The address is kept to compare identity: a new holder with equal contents would still fail.
    Infos* first = Infos::Instance.get();
    ASSERT_NE(first, nullptr);
    for (int scene : {GarageSceneIndex, CitySceneIndex, MainMenuSceneIndex}) {
        SCOPED_TRACE(scene);
        Load(scene);
        EXPECT_EQ(Infos::Instance.get(), first);
        // Inactive objects are counted as well, so a second holder that was merely switched off
        // does not pass.
        EXPECT_EQ(FindObjectsOfType<Infos>(true).size(), 1u);
        EXPECT_NE(first->PlayerCarI, nullptr);
    }
}

}  // namespace
}  // namespace citydrive
