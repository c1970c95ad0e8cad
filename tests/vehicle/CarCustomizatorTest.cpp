// The player car record: paint and tint, the catalogue figures, the fitted engine and the live instance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Infos.h"
#include "core/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "vehicle/CarCustomizator.h"

namespace citydrive {
namespace {

using engine::PlayerPrefs;

// Starts a car record against a small hand-made catalogue and checks what it takes from there and
// from the saved preferences. The fixture puts the catalogue into Infos, and MakeRecord builds an
// object and runs one frame so that the record starts. Saved values therefore have to be written
// before MakeRecord is called, and the tests then read the record, its materials and its rigid
// body. PlayerPrefs is shared by all the records of a test, so the tests that loop over cases
// clear it at the top of each pass.
CarVariant Car(std::string name, float power, float mass, float tonazh, float durability) {
    CarVariant car;
    car.CarName = std::move(name);
    car.DefaultEnginePower = power;
    car.DefaultMass = mass;
    car.Tonazh = tonazh;
    car.Durability = durability;
    return car;
}

class CarRecord : public ::testing::Test {
protected:
    CarRecord() {
        engine::Debug::SetEcho(false);
        auto catalogs = std::make_shared<Catalogs>();
        // "Van" is listed twice on purpose, at index 0 and index 2 with different figures, so that
        // a test can tell which entry wins. "Truck" is at index 1.
        catalogs->PlayerCarI.PlayerCar = {Car("Van", 200, 1900, 8, 60), Car("Truck", 150, 4200, 20, 90),
                                          Car("Van", 210, 2100, 9, 65)};
        catalogs->PlayerCarI.DefaultTintedAlpha = 0.45f;
        // The engine cases below show how these apply: 1.25 multiplies the power for grade 1 and
        // 1.5 for grade 2, while grade 0 keeps the catalogue power.
        catalogs->PlayerCarI.CoefForEngine_2 = 1.25f;
        catalogs->PlayerCarI.CoefForEngine_3 = 1.5f;
        Infos::SetAsset(catalogs);
        // A plain pointer that does not own the catalogue. It is usable in the tests because Infos
        // holds the asset until the destructor clears it.
        catalog = catalogs.get();
    }
    ~CarRecord() override {
        Infos::SetAsset(nullptr);
        engine::Debug::SetEcho(true);
    }

    // A record on a body with one painted material and a window material, started.
    CarCustomizator* MakeRecord(const std::string& carName) {
        CarCustomizator* record = nullptr;
        {
            // The name and materials are filled in before this scope closes and the frame runs, so
            // the record has them when it starts and looks itself up by CarName.
            engine::Engine::BuildScope hold(engine);
            engine::GameObject* root = engine.CreateObject(carName);
            // A mass of 1 matches no catalogue entry, so a later reading of 4200 shows that the
            // record set it.
            root->AddComponent<engine::Rigidbody>()->SetMass(1);
            record = root->AddComponent<CarCustomizator>();
            record->CarName = carName;
            // Saved paint has only red, green and blue. This unusual alpha must come through
            // painting unchanged, and the expected colours below carry the same 0.9.
            record->_ourColor.a = 0.9f;
            record->MatForSwitchColor = {std::make_shared<engine::Material>("Paint"),
                                         std::make_shared<engine::Material>("Trim")};
            record->Windows = std::make_shared<engine::Material>("Windows");
            // Tinting may replace only the alpha, so the other three channels get distinct values
            // that must survive.
            record->Windows->color = {0.1f, 0.2f, 0.3f, 1.0f};
        }
        engine.RunFrames(1);
        return record;
    }

    engine::Engine engine;
    Catalogs* catalog = nullptr;
};

TEST_F(CarRecord, PaintsItsMaterialsWithTheSavedColourOrTheNeverPaintedGrey) {
    struct Case {
        bool painted;
        engine::Color expected;
    };
    for (const Case& c : {Case{false, {0.56f, 0.56f, 0.56f, 0.9f}}, Case{true, {0.1f, 0.7f, 0.3f, 0.9f}}}) {
        SCOPED_TRACE(c.painted ? "painted" : "never painted");
        PlayerPrefs::DeleteAll();
        if (c.painted) {
            PlayerPrefs::SetFloat(keys::CarColorR("Truck"), 0.1f);
            PlayerPrefs::SetFloat(keys::CarColorG("Truck"), 0.7f);
            PlayerPrefs::SetFloat(keys::CarColorB("Truck"), 0.3f);
            PlayerPrefs::SetFloat(keys::CarColorR("Van"), 0.9f);  // another car's paint stays on that car
        }
        CarCustomizator* record = MakeRecord("Truck");
        for (const engine::MaterialPtr& m : record->MatForSwitchColor) EXPECT_EQ(m->color, c.expected) << m->name;
        EXPECT_EQ(record->_ourColor, c.expected);
    }
}

TEST_F(CarRecord, TintsTheWindowsWithTheSavedAlphaOrTheCatalogueDefault) {
    CarCustomizator* fresh = MakeRecord("Truck");
    EXPECT_EQ(fresh->Windows->color, engine::Color(0.1f, 0.2f, 0.3f, 0.45f));
    // The first record has already started with the default of 0.45. A second one is made because
    // the saved tint is expected to be picked up at start.
    PlayerPrefs::SetFloat(keys::CarTint("Truck"), 0.8f);
    CarCustomizator* tinted = MakeRecord("Truck");
    EXPECT_EQ(tinted->Windows->color, engine::Color(0.1f, 0.2f, 0.3f, 0.8f));
}

TEST_F(CarRecord, StartTakesTheCatalogueFiguresAndTheFrameUpgradeRaisesDurability) {
    struct Case {
        const char* frame;  // the saved "Rama" state, empty for none
        float durability;
    };
    // Only the "open" state raises durability, by a fifth: 90 * 1.2 = 108. A saved "closed" leaves
    // the catalogue's 90.
    for (const Case& c : {Case{"", 90.0f}, Case{"closed", 90.0f}, Case{"open", 108.0f}}) {
        SCOPED_TRACE(c.frame);
        PlayerPrefs::DeleteAll();
        if (*c.frame) PlayerPrefs::SetString(keys::Frame, c.frame);
        CarCustomizator* record = MakeRecord("Truck");
        EXPECT_FLOAT_EQ(record->Durability, c.durability);
        EXPECT_FLOAT_EQ(record->Tonazh, 20);
        EXPECT_FLOAT_EQ(record->DefaultMass, 4200);
        EXPECT_FLOAT_EQ(record->GetComponent<engine::Rigidbody>()->mass(), 4200);
        EXPECT_EQ(record->CarNumber, 1);
    }
}

TEST_F(CarRecord, ANameListedTwiceTakesTheLastEntry) {
    CarCustomizator* record = MakeRecord("Van");
    // The lookup must run through the whole list and not stop at the first match, giving index 2
    // with mass 2100 and power 210 instead of index 0 with 1900 and 200.
    EXPECT_EQ(record->CarNumber, 2);
    EXPECT_FLOAT_EQ(record->DefaultMass, 2100);
    EXPECT_FLOAT_EQ(record->EnginePower, 210);
}

TEST_F(CarRecord, StartHandsTheSavedKarmaToThePoliceCatalogue) {
    PlayerPrefs::SetFloat(keys::Karma, -42.5f);
    // The Infos component has to exist before the record starts, since the record hands over the
    // karma at that moment.
    engine.CreateObject("Infos")->AddComponent<Infos>();
    ASSERT_TRUE(Infos::Instance);
    MakeRecord("Truck");
    EXPECT_FLOAT_EQ(Infos::Asset()->EnemyI.PlayerKarma(), -42.5f);
}

TEST_F(CarRecord, LoadEngineFitsTheUsedGradeAndAddsTheEngineBoost) {
    struct Case {
        const char* name;
        std::vector<const char*> grades;  // saved states of grades 0, 1, 2 (empty: absent)
        const char* boost;                // saved "ForsedEngine", empty for none
        int grade;
        float power;
    };
    // Power is the catalogue figure times the grade's coefficient, and an open boost then adds a
    // fifth: 200 * 1.25 * 1.2 = 300 for grade 1, and 200 * 1.2 = 240 for grade 0. When two grades
    // are marked used, the lower one wins.
    const Case cases[] = {
        {"fresh car", {}, "", 0, 200},
        {"grade 1 with the boost", {"open", "used", ""}, "open", 1, 300},
        {"grade 2", {"open", "", "used"}, "closed", 2, 300},
        {"boost on the stock engine", {"used"}, "open", 0, 240},
        {"two grades marked used", {"", "used", "used"}, "", 1, 250},
        {"none used repairs to grade 0", {"open", "open", "closed"}, "", 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        for (std::size_t g = 0; g < c.grades.size(); ++g)
            if (*c.grades[g]) PlayerPrefs::SetString(keys::CarEngine("Racer", int(g)), c.grades[g]);
        if (*c.boost) PlayerPrefs::SetString(keys::ForcedEngine, c.boost);
        // The entry is added for one start and removed right after it, so the entries do not pile
        // up over the cases. The checks that follow read only the record's own fields and the
        // preferences.
        catalog->PlayerCarI.PlayerCar.push_back(Car("Racer", 200, 1000, 0, 50));
        CarCustomizator* record = MakeRecord("Racer");
        catalog->PlayerCarI.PlayerCar.pop_back();
        EXPECT_EQ(record->EngineGrade, c.grade);
        EXPECT_FLOAT_EQ(record->EnginePower, c.power);
        // The chosen grade must also be saved as used. This covers the repair case, where none was
        // marked, and the fresh car, where grades 1 and 2 must stay absent.
        EXPECT_EQ(PlayerPrefs::GetString(keys::CarEngine("Racer", c.grade)), "used");
        if (c.grades.empty()) {
            EXPECT_FALSE(PlayerPrefs::HasKey(keys::CarEngine("Racer", 1)));
            EXPECT_FALSE(PlayerPrefs::HasKey(keys::CarEngine("Racer", 2)));
        }
    }
}

TEST_F(CarRecord, InstanceIsTheLastCreatedAndClearsWhenThatCarGoes) {
    CarCustomizator* garageCar = MakeRecord("Van");
    EXPECT_EQ(CarCustomizator::Instance.get(), garageCar);
    CarCustomizator* cityCar = MakeRecord("Truck");
    EXPECT_EQ(CarCustomizator::Instance.get(), cityCar);

    // The older car goes first: its removal must not clear an Instance that already points to the
    // other car. When the current car goes too, Instance becomes empty. A frame is run after each
    // Destroy so that the removal has taken effect.
    engine::Destroy(&garageCar->gameObject());
    engine.RunFrames(1);
    EXPECT_EQ(CarCustomizator::Instance.get(), cityCar);
    engine::Destroy(&cityCar->gameObject());
    engine.RunFrames(1);
    EXPECT_FALSE(CarCustomizator::Instance);
}

}  // namespace
}  // namespace citydrive
