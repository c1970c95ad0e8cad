// Frame-loop overhead: what the engine itself costs per frame for a city-sized object count, before any game
// logic. Run: cmake -DCITYDRIVE_BENCH=ON ... && build/bin/citydrive_bench
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using namespace engine;

struct Mover : Component {
    float speed = 1;
    void FixedUpdate() override { transform().Translate({0, 0, speed * Time::deltaTime()}); }
    void Update() override { speed = speed > 10 ? 1 : speed + 0.01f; }
};

struct Ticker : Component {
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds(0.5f);
        }
    }
    void Start() override { StartCoroutine(Tick()); }
};

// One frame at 60 fps (so one or two physics steps) with `objects` movers, each with a child, and a routine on
// every tenth object.
void BM_Frame(benchmark::State& state) {
    Debug::SetEcho(false);
    Engine engine;
    const int objects = int(state.range(0));
    for (int i = 0; i < objects; ++i) {
        GameObject* o = GameObject::Create("Car");
        o->AddComponent<Mover>();
        GameObject::Create("Wheel")->transform().SetParent(&o->transform());
        if (i % 10 == 0) o->AddComponent<Ticker>();
    }
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * objects);
    Debug::SetEcho(true);
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Instantiating and destroying a small template, as traffic pooling misses do.
void BM_InstantiateDestroy(benchmark::State& state) {
    Debug::SetEcho(false);
    Engine engine;
    Template car{"Car", [] {
                     GameObject* root = GameObject::Create("Car");
                     root->AddComponent<Mover>();
                     for (int w = 0; w < 4; ++w) GameObject::Create("Wheel")->transform().SetParent(&root->transform());
                     return root;
                 }};
    for (auto _ : state) {
        GameObject* o = engine.Instantiate(car, {}, Quaternion::identity());
        Destroy(o);
        engine.Frame(0);
    }
    Debug::SetEcho(true);
}
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
