// Navigation: building the city's mesh (what a cache miss costs at start-up) and moving a crowd one physics step.
// The city is 1 km x 1 km: a grid of 20 m streets around 80 m blocks, each block a solid building ringed by 3 m of
// pavement.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"

namespace {

using namespace engine;

constexpr float Half = 500;    // the city spans -500..500 on x and z
constexpr float Period = 100;  // one block and one street
constexpr float Block = 80;
constexpr float Pavement = 3;

std::vector<NavMeshBuildSource> City() {
    std::vector<NavMeshBuildSource> sources{NavMeshBuildSource::Quad(-Half, -Half, Half, Half, 0, NavAreas::Walkable)};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const float x0 = -Half + Period * float(i) + (Period - Block) / 2, x1 = x0 + Block;
            const float z0 = -Half + Period * float(j) + (Period - Block) / 2, z1 = z0 + Block;
            const float p = Pavement;
            sources.push_back(NavMeshBuildSource::Quad(x0 - p, z0 - p, x1 + p, z0, 0, NavAreas::Pavement));
            sources.push_back(NavMeshBuildSource::Quad(x0 - p, z1, x1 + p, z1 + p, 0, NavAreas::Pavement));
            sources.push_back(NavMeshBuildSource::Quad(x0 - p, z0, x0, z1, 0, NavAreas::Pavement));
            sources.push_back(NavMeshBuildSource::Quad(x1, z0, x1 + p, z1, 0, NavAreas::Pavement));
            sources.push_back(NavMeshBuildSource::Box({(x0 + x1) / 2, 7.5f, (z0 + z1) / 2}, {Block, 15, Block},
                                                      NavAreas::NotWalkable));
        }
    return sources;
}

// Arg: build threads (0 = every core).
void BM_NavMeshBuild(benchmark::State& state) {
    Debug::SetEcho(false);
    const std::vector<NavMeshBuildSource> sources = City();
    NavMeshSettings settings;
    settings.buildThreads = int(state.range(0));
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(sources, settings);
        polygons = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    Debug::SetEcho(true);
}
BENCHMARK(BM_NavMeshBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A point in the middle of some street.
Vector3 StreetPoint(std::mt19937& random) {
    std::uniform_int_distribution<int> street(1, 9);
    std::uniform_real_distribution<float> along(-Half + 20, Half - 20);
    const float across = -Half + Period * float(street(random));
    return random() % 2 ? Vector3(across, 0, along(random)) : Vector3(along(random), 0, across);
}

// One crowd update (a physics step) with N agents walking between random street points.
void BM_CrowdUpdate(benchmark::State& state) {
    Debug::SetEcho(false);
    static std::shared_ptr<NavMesh> city = NavMesh::Build(City(), NavMeshSettings{});
    Engine engine;
    NavSystem& nav = *NavSystem::Current();
    nav.SetNavMesh(city);
    std::mt19937 random(7);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = engine.CreateObject("Walker");
        o->transform().SetPosition(StreetPoint(random));
        auto* agent = o->AddComponent<NavMeshAgent>();
        agent->SetDestination(StreetPoint(random));
        agents.push_back(agent);
    }
    for (int i = 0; i < 50; ++i) nav.Step(0.02f);  // paths planned, everyone under way
    int steps = 0;
    for (auto _ : state) {
        nav.Step(0.02f);
        if (++steps % 100 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (a->remainingDistance() < 1) a->SetDestination(StreetPoint(random));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Debug::SetEcho(true);
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
