/*
 * Builds a small scene with a button, a counter label and tagged markers, and runs the component
 * that counts in it. Three counters advance by themselves through two routines and a repeating
 * call, while the fourth moves with the button and is carried over in PlayerPrefs. Methods are
 * started and bound by name, so the strings in Awake and BuildTestScene must match those
 * registered in Reflect.
 */
#include "app/TestScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace citydrive {

using namespace engine;

void TestSceneController::Awake() {
    // Must come before ShowClicks, which displays whatever `clicks` holds. With nothing saved the
    // count starts at 0.
    clicks = PlayerPrefs::GetInt(TestClicksKey, 0);
    ShowClicks();
    StartCoroutine("Tick");
    StartCoroutine("RealTick");
    InvokeRepeating("Repeat", 1.0f, 1.0f);
}

// With 4 saved clicks, a press stores 5, shows "Clicks: 5" and logs "Test scene: ping 5".
void TestSceneController::Ping() {
    ++clicks;
    PlayerPrefs::SetInt(TestClicksKey, clicks);
    ShowClicks();
    Debug::Log("Test scene: ping " + std::to_string(clicks));
}

// The wait comes before the count, so `ticks` stays 0 for the first half second. The loop has no
// end of its own; co_await is what hands control back to the engine on each pass.
Routine TestSceneController::Tick() {
    while (true) {
        co_await WaitForSeconds(0.5f);
        ++ticks;
    }
}

Routine TestSceneController::RealTick() {
    while (true) {
        co_await WaitForSecondsRealtime(1.0f);
        ++realTicks;
    }
}

void TestSceneController::ShowClicks() {
    // Without a label the count is still kept and saved, just not shown.
    if (Label* l = label.get()) l->SetText("Clicks: " + std::to_string(clicks));
}

void TestSceneController::Reflect(ClassBuilder<TestSceneController>& c) {
    c.Method("Ping", &TestSceneController::Ping)
        .Method("Repeat", &TestSceneController::Repeat)
        .Routine("Tick", &TestSceneController::Tick)
        .Routine("RealTick", &TestSceneController::RealTick)
        .Field("ticks", &TestSceneController::ticks)
        .Field("repeats", &TestSceneController::repeats)
        .Field("realTicks", &TestSceneController::realTicks)
        .Field("clicks", &TestSceneController::clicks);
}

namespace {

void BuildTestScene() {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();

    GameObject* buttonObject = GameObject::Create("PingButton");
    buttonObject->transform().SetParent(&canvasObject->transform());
    auto* button = buttonObject->AddComponent<Button>();
    button->sizeDelta = {240.0f, 80.0f};
    button->normalColor = {0.16f, 0.42f, 0.78f, 1.0f};
    button->pressedColor = {0.10f, 0.28f, 0.56f, 1.0f};
    button->color = button->normalColor;
    GameObject* caption = GameObject::Create("Caption");
    caption->transform().SetParent(&buttonObject->transform());
    auto* captionLabel = caption->AddComponent<Label>();
    captionLabel->anchorMin = Vector2::zero();
    captionLabel->anchorMax = Vector2::one();
    captionLabel->sizeDelta = Vector2::zero();
    captionLabel->SetText("Ping");

    GameObject* counterObject = GameObject::Create("ClickLabel");
    counterObject->transform().SetParent(&canvasObject->transform());
    auto* counter = counterObject->AddComponent<Label>();
    counter->sizeDelta = {400.0f, 60.0f};
    counter->anchoredPosition = {0.0f, 120.0f};

    // Three tagged objects, the last one inactive, for the scripts' object queries.
    GameObject* markers = GameObject::Create("Markers");
    // The markers stand at x = 0, 10 and 20 and share one tag, so Marker2, the inactive one,
    // differs from the others only in name, position and active state.
    for (int i = 0; i < 3; ++i) {
        GameObject* marker = GameObject::Create("Marker" + std::to_string(i));
        marker->SetTag("Marker");
        marker->transform().SetParent(&markers->transform());
        marker->transform().SetPosition({10.0f * float(i), 0.0f, 5.0f});
        if (i == 2) marker->SetActive(false);
    }

    auto* controller = GameObject::Create("TestScene")->AddComponent<TestSceneController>();
    controller->label = counter;
    button->onClick.AddBinding(controller, "Ping");
}

}  // namespace

void RegisterTestScene() { SceneManager::Register(TestSceneIndex, "Test", BuildTestScene); }

void RegisterPlaceholderScenes() {
    const std::pair<int, std::string> scenes[] = {{1, "MainMenu"}, {2, "Garage"}};
    // The lambda holds its own copy of the name because `scenes` is gone once this function
    // returns.
    for (const auto& scene : scenes)
        SceneManager::Register(scene.first, scene.second, [name = scene.second] { GameObject::Create(name); });
}

}  // namespace citydrive
