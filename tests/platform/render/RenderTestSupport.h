/*
 * Gives each render test its own engine with an 800 x 600 screen, and builds the cameras and boxes
 * the tests look at. Objects are made after the engine exists and belong to it, and Frames() moves
 * it on in steps of 1/60 s.
 */
#pragma once
// A fresh engine per test with helpers to place cameras and boxes, and a component that counts visibility calls.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace rendertest {

using namespace engine;

// Sits on the same object as a renderer, whose visibility changes arrive as these callbacks; the
// counts reveal repeated calls as well as missing ones.
struct VisibilityCounter : Component {
    int becameVisible = 0;
    int becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        Debug::SetEcho(false);
        // Members are built before this body runs, so the engine is already there when the screen
        // size is set.
        Input::State().SetScreen(800, 600, 96);
    }
    ~RenderTest() override { Debug::SetEcho(true); }

    Engine engine;

    RenderSystem& system() { return *RenderSystem::Current(); }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 60.0); }

    // At `position` looking along world forward unless turned.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler = Vector3::zero(), const char* tag = nullptr) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        // Without a tag the camera is not a candidate for Camera::main().
        if (tag) o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
    // A unit box with a visibility counter.
    MeshRenderer* MakeBox(const Vector3& position, int layer = 0) {
        GameObject* o = GameObject::Create("Box");
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        // The mesh and the counter are added before the renderer, so both are in place when it
        // starts.
        o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
        o->AddComponent<VisibilityCounter>();
        return o->AddComponent<MeshRenderer>();
    }
    // Needs a renderer whose object has a counter, as those from MakeBox do; the result is
    // dereferenced directly.
    static VisibilityCounter& Counter(Renderer* r) { return *r->GetComponent<VisibilityCounter>(); }
};

}  // namespace rendertest
