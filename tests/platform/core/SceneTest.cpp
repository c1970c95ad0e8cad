/*
 * Checks that scene loads are deferred and that they keep the engine's other services consistent.
 * A load request is only recorded; the swap happens as a frame ends, so the tests advance frames
 * before looking for objects of the new scene. Background loads go through an operation object
 * that reports progress and can hold back activation. The last test covers the static facades,
 * which follow whichever engine is current.
 */
#include "EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"

namespace enginetest {
namespace {

using Scenes = EngineTest;

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrame) {
    SceneManager::Register(93, "Test93", [] { GameObject::Create("Thing93"); });
    struct Loader : Component {
        bool sawOldScene = false;
        void Update() override {
            // The loader outlives the swap, so without this check it would request the scene again
            // on later updates.
            if (SceneManager::GetActiveScene().buildIndex == 93) return;
            SceneManager::LoadScene(93);
            sawOldScene = GameObject::Find("Thing93") == nullptr;
        }
    };
    auto* l = GameObject::Create("L")->AddComponent<Loader>();
    // The old scene's objects go away with it; this one must survive because the test reads its
    // flag afterwards.
    DontDestroyOnLoad(&l->gameObject());
    Frames(1);
    EXPECT_TRUE(l->sawOldScene);
    EXPECT_NE(GameObject::Find("Thing93"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Test93");
}

TEST_F(Scenes, UnknownIndexLogsAndLoadsNothing) {
    GameObject::Create("Stays");
    LogCapture log;
    SceneManager::LoadScene(4242);
    EXPECT_EQ(SceneManager::LoadSceneAsync(4242), nullptr);
    Frames(1);
    // One message from each of the two calls, each naming the bad index.
    EXPECT_EQ(log.Count("4242"), 2);
    EXPECT_NE(GameObject::Find("Stays"), nullptr);
}

TEST_F(Scenes, BackgroundLoadReportsProgressOverFramesThenCompletes) {
    SceneManager::Register(94, "Test94", [] { GameObject::Create("Thing94"); });
    auto op = SceneManager::LoadSceneAsync(94);
    ASSERT_NE(op, nullptr);
    // Set before the first frame so that the load cannot complete on its own.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    // Runs a few frames past the loading time to show that progress stays at 0.9 instead of
    // finishing.
    for (int i = 0; i < SceneManager::AsyncLoadFrames + 3; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);  // held until activation is allowed
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("Thing94"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("Thing94"), nullptr);
}

TEST_F(Scenes, LoadingASceneSavesThePreferences) {
    // The builder is empty, as only the save caused by the load matters here.
    SceneManager::Register(95, "Test95", [] {});
    PlayerPrefs::SetInt("k", 1);
    EXPECT_TRUE(engine.prefs().dirty());
    engine.LoadScene(95);
    engine.Frame(0.001);  // far less than the timed save's delay
    EXPECT_FALSE(engine.prefs().dirty());
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(Scenes, ANestedEngineHandsTheFacadesBackWhenItEnds) {
    PlayerPrefs::SetInt("outer", 1);
    {
        // Becomes current on construction with preferences of its own, so the outer key is not
        // visible. Leaving the block must restore the outer engine.
        Engine inner;
        EXPECT_EQ(Engine::Current(), &inner);
        EXPECT_FALSE(PlayerPrefs::HasKey("outer"));
    }
    EXPECT_EQ(Engine::Current(), &engine);
    EXPECT_EQ(PlayerPrefs::GetInt("outer"), 1);
    EXPECT_EQ(&Input::State(), &engine.input());
}

}  // namespace
}  // namespace enginetest
