#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "scenes/GameScenes.h"

namespace citydrive {

using namespace engine;

void PresentsWindow::Start() {
    Time::SetTimeScale(1.0f);
    elapsed = 0.0f;
}

void PresentsWindow::Update() {
    if (leaving) return;
    elapsed += Time::deltaTime();
    if (elapsed >= SplashSeconds) {
        leaving = true;
        SceneManager::LoadScene(MainMenuSceneIndex);
    }
}

void PresentsWindow::Reflect(ClassBuilder<PresentsWindow>& c) { c.Field("elapsed", &PresentsWindow::elapsed); }

void BuildSplashScene() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.05f, 0.06f, 0.08f, 1.0f};

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* nameObject = GameObject::Create("StudioName");
    nameObject->transform().SetParent(&canvasObject->transform());
    auto* label = nameObject->AddComponent<Label>();
    label->sizeDelta = {900.0f, 120.0f};
    label->fontSize = 64;
    label->color = {0.95f, 0.93f, 0.88f, 1.0f};
    label->SetText(StudioName);

    GameObject::Create("PresentsWindow")->AddComponent<PresentsWindow>();
}

void RegisterGameScenes(const ScenePaths& paths) {
    SceneManager::Register(SplashSceneIndex, "Splash", BuildSplashScene);
    SceneManager::Register(CitySceneIndex, "City", [paths] { BuildCityScene(paths); });
}

}  // namespace citydrive
