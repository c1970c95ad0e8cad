// The small components around a shown car: first-run state and saved body, timed removal, and the widget aspect
// that follows the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArrayPrefs.h"
#include "core/InitialisationParametrs.h"
#include "core/LifetimeDestroyer.h"
#include "core/SavedKeys.h"
#include "core/SmartBasedOn.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace citydrive {
namespace {

using engine::PlayerPrefs;
using engine::Vector3;

// Tests three separate components: one that loads or creates a car's saved state, one that removes
// its object after a set time, and one that switches a widget's aspect mode with the screen shape.
// For the first, a test fills the store, ShowModel builds a model and runs one frame so that the
// component starts, and the test compares the store with the component and its mesh. The other two
// tests build their objects directly and then move the engine's time or screen size. Log echo is
// off while a test runs and is switched back on by the destructor.
class ShownCar : public ::testing::Test {
protected:
    ShownCar() { engine::Debug::SetEcho(false); }
    ~ShownCar() override { engine::Debug::SetEcho(true); }

    // A garage model whose body is a unit box, started with the store as the test left it.
    InitialisationParametrs* ShowModel() {
        InitialisationParametrs* init = nullptr;
        {
            // The key and the mesh filter are set before the scope closes and the frame runs,
            // because the component needs both at start to find the saved state and the body it
            // belongs to.
            engine::Engine::BuildScope hold(engine);
            engine::GameObject* model = engine.CreateObject("Model");
            auto* filter = model->AddComponent<engine::MeshFilter>();
            filter->SetSharedMesh(engine::Primitives::Box());
            init = model->AddComponent<InitialisationParametrs>();
            init->key = "VanKey";
            init->meshBody = filter;
        }
        engine.RunFrames(1);
        return init;
    }
    // The reference for an undamaged body. It comes from the same primitive that ShowModel uses,
    // so comparisons cover both the values and the order of the vertices.
    static std::vector<Vector3> Intact() { return engine::Primitives::Box()->vertices(); }

    engine::Engine engine;
};

TEST_F(ShownCar, FirstShowingStoresFullFuelNoDamageAndTheIntactBody) {
    InitialisationParametrs* init = ShowModel();
    EXPECT_TRUE(ArrayPrefs::GetBool(keys::CarInitialised("VanKey")));
    // The default of -1 tells a missing key from a stored value, which matters most for damage,
    // where the stored value is 0.
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CarFuel("VanKey"), -1), 100.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CarDamage("VanKey"), -1), 0.0f);
    EXPECT_EQ(ArrayPrefs::GetVector3Array(keys::CarBody("VanKey")), Intact());
    // False here and true in the test of a later showing: the field reflects the saved flag as it
    // was before this start, not the flag that has just been written.
    EXPECT_FALSE(init->firstZapusk);
    EXPECT_EQ(init->levelGasoline, 100.0f);
    EXPECT_EQ(init->levelRazbitost, 0.0f);
    EXPECT_EQ(init->keyKuzov, "VanKeykuzov");
}

TEST_F(ShownCar, ALaterShowingPutsTheSavedDentsOnTheBodyAndKeepsTheLevels) {
    std::vector<Vector3> dented = Intact();
    // Halving y takes the unit box from 0.5 to 0.25 above the centre, and the next line pulls one
    // vertex out to (2, -3, 0.5). Together they give the expected bounds: y from -3 to 0.25 and x
    // from -0.5 to 2.
    for (Vector3& v : dented) v.y *= 0.5f;
    dented[0] = {2, -3, 0.5f};
    ArrayPrefs::SetBool(keys::CarInitialised("VanKey"), true);
    PlayerPrefs::SetFloat(keys::CarFuel("VanKey"), 40);
    PlayerPrefs::SetFloat(keys::CarDamage("VanKey"), 7);
    ArrayPrefs::SetVector3Array(keys::CarBody("VanKey"), dented);

    InitialisationParametrs* init = ShowModel();
    EXPECT_TRUE(init->firstZapusk);
    EXPECT_EQ(init->levelGasoline, 40.0f);
    EXPECT_EQ(init->levelRazbitost, 7.0f);
    // The bounds are checked along with the vertices because they must be worked out again after
    // the dents are applied; the old ones would still end at 0.5 on each side.
    engine::Mesh* mesh = init->meshBody->mesh();
    EXPECT_EQ(mesh->vertices(), dented);
    EXPECT_EQ(mesh->bounds().min(), Vector3(-0.5f, -3, -0.5f));
    EXPECT_EQ(mesh->bounds().max(), Vector3(2, 0.25f, 0.5f));
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CarFuel("VanKey")), 40.0f);
}

TEST_F(ShownCar, ASavedBodyThatNoLongerFitsTheModelResetsFuelDamageAndBody) {
    ArrayPrefs::SetBool(keys::CarInitialised("VanKey"), true);
    PlayerPrefs::SetFloat(keys::CarFuel("VanKey"), 40);
    PlayerPrefs::SetFloat(keys::CarDamage("VanKey"), 7);
    // Three vertices cannot fit a box. Fuel and damage are valid values here, yet they must be
    // reset along with the body, so the saved state is replaced as a whole.
    ArrayPrefs::SetVector3Array(keys::CarBody("VanKey"), std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});

    InitialisationParametrs* init = ShowModel();
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CarFuel("VanKey")), 100.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat(keys::CarDamage("VanKey")), 0.0f);
    EXPECT_EQ(ArrayPrefs::GetVector3Array(keys::CarBody("VanKey")), Intact());
    EXPECT_EQ(init->curMesh, Intact());
    EXPECT_EQ(init->meshBody->mesh()->vertices(), Intact());
}

TEST_F(ShownCar, LifetimeDestroyerRemovesItsObjectOnceLifeTimeHasPassedInGameTime) {
    engine::GameObject* spark = engine.CreateObject("Spark");
    spark->AddComponent<LifetimeDestroyer>()->LifeTime = 0.5f;
    // A Ref turns false once its object has been destroyed, so it can be tested after the removal,
    // when the plain pointer no longer may be used.
    engine::Ref<engine::GameObject> alive = spark;

    // With the time scale at 0, two seconds pass without using up any of the 0.5 second life. The
    // scale then returns to 1, and the object must live at 0.4 seconds and be gone at 0.6.
    engine::Time::SetTimeScale(0);
    engine.RunFor(2.0);
    EXPECT_TRUE(alive) << "paused time must not age it";
    engine::Time::SetTimeScale(1);
    engine.RunFor(0.4);
    EXPECT_TRUE(alive);
    engine.RunFor(0.2);
    EXPECT_FALSE(alive);
}

TEST_F(ShownCar, SmartBasedOnSizesTheWidgetFromItsHeightOnlyInLandscape) {
    engine::GameObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine.CreateObject("Panel");
    panel->transform().SetParent(&canvasObject->transform(), false);
    auto* widget = panel->AddComponent<engine::Widget>();
    // The size and the ratio are chosen to give different widths: 100 * 2 = 200 when the height
    // controls the width, and the plain 300 when the aspect mode is None.
    widget->sizeDelta = {300, 100};
    widget->aspectRatio = 2;
    panel->AddComponent<SmartBasedOn>()->targetWidget = widget;

    struct Case {
        int width, height;
        engine::AspectMode mode;
        float rectWidth;
    };
    // A square screen does not count as landscape. The last case returns to landscape after two
    // others, so the mode has to switch back on as well as off.
    const Case cases[] = {{1920, 1080, engine::AspectMode::HeightControlsWidth, 200},
                          {1080, 1920, engine::AspectMode::None, 300},
                          {1000, 1000, engine::AspectMode::None, 300},
                          {1280, 720, engine::AspectMode::HeightControlsWidth, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine.input().SetScreen(c.width, c.height, 160);
        // The new screen size must be picked up within a single frame.
        engine.RunFrames(1);
        EXPECT_EQ(widget->aspectMode, c.mode);
        EXPECT_FLOAT_EQ(widget->CanvasRect().width, c.rectWidth);
    }
}

}  // namespace
}  // namespace citydrive
