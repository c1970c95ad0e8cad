/*
 * Puts the splash scene together, runs its countdown and registers the builders of the game's
 * scenes. BuildSplashScene creates the objects and hands the window its picture and labels, Start
 * fills in the texts and arms the timer, and Update counts it down, fades the picture and loads
 * the main menu.
 */
#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"
#include "scenes/GameScenes.h"

namespace citydrive {

using namespace engine;

void PresentsWindow::Start() {
    Time::SetTimeScale(1.0f);
    lang = Device::systemLanguage();
    // The picture is built inactive and first shown here. Each reference is checked by itself, so
    // a missing one skips only its own step.
    if (TextureWidget* picture = sprPresent.get()) picture->gameObject().SetActive(true);
    if (Label* name = labNameCompany.get()) name->SetText(StudioName);
    if (Label* presents = labPresents.get())
        presents->SetText(lang == SystemLanguage::Russian ? "представляет" : "presents");
    timerStart = SplashSeconds;
}

void PresentsWindow::Update() {
    if (timerStart > 0.0f) {
        // With 1.5 seconds left the alpha below becomes 0.5; with 0.4 left the difference is -0.6
        // and the max holds it at 0.
        timerStart -= Time::deltaTime();
        // The picture fades out between two seconds and one second left, and stays hidden after.
        if (timerStart <= 2.0f)
            if (TextureWidget* picture = sprPresent.get()) picture->color.a = std::max(timerStart - 1.0f, 0.0f);
    }
    // Tested after the subtraction, so the frame that crosses zero also starts the load. The timer
    // then stays at or below zero, and the flag keeps later frames from asking again.
    if (timerStart <= 0.0f && !flag) {
        flag = true;
        SceneManager::LoadScene(MainMenuSceneIndex);
    }
}

void PresentsWindow::Reflect(ClassBuilder<PresentsWindow>& c) {
    c.Field("timerStart", &PresentsWindow::timerStart).Field("flag", &PresentsWindow::flag);
}

namespace {

Label* SplashLabel(GameObject* canvas, const char* name, float y, int size, Color color) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetParent(&canvas->transform());
    auto* label = object->AddComponent<Label>();
    label->anchoredPosition = {0.0f, y};
    // The box height follows the font size: 64 gives 115.2.
    label->sizeDelta = {900.0f, float(size) * 1.8f};
    label->fontSize = size;
    label->color = color;
    return label;
}

}  // namespace

void BuildSplashScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.05f, 0.06f, 0.08f, 1.0f};

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* pictureObject = GameObject::Create("Picture");
    pictureObject->transform().SetParent(&canvasObject->transform());
    auto* picture = pictureObject->AddComponent<TextureWidget>();
    picture->textureName = "splash";
    picture->sizeDelta = {1280.0f, 720.0f};
    // Alpha starts at 1, the value the fade begins from, so there is no jump.
    picture->color = {0.16f, 0.2f, 0.27f, 1.0f};
    pictureObject->SetActive(false);

    auto* window = GameObject::Create("PresentsWindow")->AddComponent<PresentsWindow>();
    // Assigned after AddComponent, so Start must run later than this for the texts to be set.
    window->sprPresent = picture;
    window->labNameCompany = SplashLabel(canvasObject, "StudioName", 24.0f, 64, {0.95f, 0.93f, 0.88f, 1.0f});
    window->labPresents = SplashLabel(canvasObject, "Presents", -52.0f, 30, {0.75f, 0.74f, 0.7f, 1.0f});
}

void RegisterGameScenes(const ScenePaths& paths) {
    // The builders below copy `paths`, so they can run after the caller's object is gone.
    SceneManager::Register(SplashSceneIndex, "Splash", BuildSplashScene);
    SceneManager::Register(MainMenuSceneIndex, "MainMenu", [paths] { BuildMenuScene(paths); });
    SceneManager::Register(GarageSceneIndex, "Garage", [paths] { BuildGarageScene(paths); });
    SceneManager::Register(CitySceneIndex, "City", [paths] { BuildCityScene(paths); });
}

}  // namespace citydrive
