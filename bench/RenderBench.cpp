// The render model's per-frame pass: particle steps, culling every renderer against every camera, and the
// visibility callbacks; and the draw list a GL backend adds on top. Run: see README.md.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace engine;

struct Watcher : Component {
    int seen = 0;
    void OnBecameVisible() override { ++seen; }
    void OnBecameInvisible() override { --seen; }
};

// `count` boxes spread over a 1 km square city, every other one a child of a car-like parent (so world matrices
// walk a hierarchy), half of them watched; a street camera turning a little each frame (so some renderers enter
// and leave) and a map camera above that excludes one layer.
struct City {
    Engine engine;
    Camera* street = nullptr;

    explicit City(int count) {
        MeshPtr box = Primitives::Box();
        auto paint = std::make_shared<Material>("Paint");
        for (int i = 0; i < count; ++i) {
            float x = float((i * 7919) % 1000) - 500, z = float((i * 104729) % 1000) - 500;
            GameObject* o = GameObject::Create("Thing");
            if (i % 2 == 1) {
                GameObject* car = GameObject::Create("Car");
                car->transform().SetPosition({x, 0, z});
                car->transform().SetEulerAngles({0, float(i % 360), 0});
                o->transform().SetParent(&car->transform(), false);
                o->transform().SetLocalPosition({0, 0.5f, 0});
            } else {
                o->transform().SetPosition({x, 0, z});
            }
            o->SetLayer(i % 3 == 0 ? 9 : 0);
            o->AddComponent<MeshFilter>()->SetSharedMesh(box);
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
            if (i % 2 == 0) o->AddComponent<Watcher>();
        }
        GameObject* cam = GameObject::Create("StreetCamera");
        cam->transform().SetPosition({0, 2, 0});
        street = cam->AddComponent<Camera>();
        street->farClipPlane = 300;
        street->layerCullDistances[9] = 120;
        GameObject* map = GameObject::Create("MapCamera");
        map->transform().SetPosition({0, 200, 0});
        map->transform().SetEulerAngles({90, 0, 0});
        Camera* top = map->AddComponent<Camera>();
        top->orthographic = true;
        top->orthographicSize = 100;
        top->cullingMask = ~(1u << 9);
    }
    void Turn() { street->transform().Rotate({0, 1.5f, 0}); }
};

void BM_Visibility(benchmark::State& state) {
    Debug::SetEcho(false);
    City city(int(state.range(0)));
    RenderSystem& render = *RenderSystem::Current();
    render.Render();
    for (auto _ : state) {
        city.Turn();
        render.Render();
    }
    state.counters["visible"] = render.visibleCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Debug::SetEcho(true);
}
BENCHMARK(BM_Visibility)->Arg(500)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    Debug::SetEcho(false);
    City city(int(state.range(0)));
    FrameDrawList list;
    for (auto _ : state) {
        city.Turn();
        RenderSystem::Current()->BuildDrawList(list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = double(list.items.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Debug::SetEcho(true);
}
BENCHMARK(BM_DrawList)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
