#pragma once
// An engine with a 1280x720 screen, a canvas at the reference size (one canvas unit is one pixel), the engine's
// UiEvents fed by hand, and pointer helpers that each run one input frame.
#include <string>

#include "../core/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace uitest {

using namespace engine;
using enginetest::EngineTest;

class UiTest : public EngineTest {
protected:
    UiTest() {
        input.SetScreen(1280, 720, 96.0f);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }

    // A widget whose rect is `r` in its parent's space, measured from the parent's bottom-left corner.
    template <class T = Widget>
    T* Make(const std::string& name, Rect r, int depth = 0, Component* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&(parent ? parent : canvas)->transform(), false);
        T* w = o->AddComponent<T>();
        w->anchorMin = w->anchorMax = w->pivot = Vector2::zero();
        w->anchoredPosition = r.position();
        w->sizeDelta = r.size();
        w->depth = depth;
        return w;
    }

    void Frame() {
        input.BeginFrame(1.0f / 60.0f);
        ui.Process(input);
    }
    void Down(int id, Vector2 p) {
        input.PointerDown(id, p);
        Frame();
    }
    void Move(int id, Vector2 p) {
        input.PointerMove(id, p);
        Frame();
    }
    void Up(int id) {
        input.PointerUp(id);
        Frame();
    }
    void Tap(Vector2 p, int id = 1) {
        Down(id, p);
        Up(id);
    }

    InputState& input = engine.input();
    UiEvents& ui = *UiEvents::Current();  // the engine's own
    Canvas* canvas = nullptr;
};

}  // namespace uitest
