// Agents on the test world, driven by a real engine's frame loop.
#include "../core/EngineFixture.h"
#include "NavTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshQuery.h"
#include "platform/nav/NavSystem.h"

namespace navtest {
namespace {

using enginetest::EngineTest;

// Drives NavMeshAgent over the shared test world while a real engine runs frames. The constructor
// hands WorldMesh() to the NavSystem of the engine that the base class has already set up, so an
// agent made in a test finds a mesh at once. Tests set an agent's fields, call SetDestination and
// then let frames pass, because the path and the movement come from the frames and not from the
// call. RunUntil samples the agents as it goes. NavAreas holds static state, so the destructor
// resets it for later tests.
class NavAgent : public EngineTest {
protected:
    NavAgent() { NavSystem::Current()->SetNavMesh(WorldMesh()); }
    ~NavAgent() override { NavAreas::Reset(); }

    NavMeshAgent* MakeAgent(const Vector3& at, const char* name = "Walker") {
        GameObject* o = engine.CreateObject(name);
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    // Runs frames until `done` holds or `seconds` pass; returns the time it took, or infinity.
    template <class F>
    float RunUntil(float seconds, F&& done) {
        // `done` is asked after each frame and not before the first, so the shortest answer is
        // 1/60 s. With 20 seconds the loop runs at most 1200 frames. A timeout gives infinity,
        // which fails any EXPECT_LT on the result.
        for (int frame = 1; frame <= int(seconds * 60); ++frame) {
            engine.Frame(1.0 / 60.0);
            if (done()) return float(frame) / 60.0f;
        }
        return Mathf::Infinity;
    }
};

TEST(NavSystemSlot, EveryEngineHasOneAndReleasesIt) {
    Debug::SetEcho(false);
    {
        // The engine is local to this block, so its destructor has run before Current() is checked
        // for null. Plain TEST is used because the fixture would keep an engine of its own alive.
        Engine engine;
        ASSERT_NE(NavSystem::Current(), nullptr);
        EXPECT_EQ(NavSystem::Current()->navMesh(), nullptr);
    }
    EXPECT_EQ(NavSystem::Current(), nullptr);
    Debug::SetEcho(true);
}

TEST_F(NavAgent, QueriesGoToTheCurrentMeshAndFindNothingWithout) {
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_TRUE(NavMeshQuery::SamplePosition({10, 3, 10}, 20, NavAreas::AllAreas, hit));
    EXPECT_TRUE(NavMeshQuery::CalculatePath({-20, 0, 0}, {20, 0, 0}, NavAreas::AllAreas, path));
    NavSystem::Current()->SceneUnloading();  // the mesh belonged to the scene
    // The same hit and path were filled by the successful calls above, so the checks that follow
    // also prove that a failed query clears what it was given.
    EXPECT_FALSE(NavMeshQuery::SamplePosition({10, 3, 10}, 20, NavAreas::AllAreas, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMeshQuery::CalculatePath({-20, 0, 0}, {20, 0, 0}, NavAreas::AllAreas, path));
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavAgent, ReachesItsGoalAroundTheWallAndStopsAsAsked) {
    // With autoBraking off, the last case starts slowing 3 m from the goal. From 6 m/s at 12 m/s²
    // a stop takes 6 * 6 / (2 * 12) = 1.5 m, so the agent rests closer than stoppingDistance,
    // within the 2.4 m allowed. With braking on, it slows early enough to rest at about 3 m.
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float minLeft, maxLeft;  // distance left to the goal once at rest
    } cases[] = {
        {0, true, 0, 0.25f},
        {3, true, 2.6f, 3.25f},
        {3, false, 0, 2.4f},  // brakes only inside the stopping distance, so it runs on
    };
    const Vector3 goal{20, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent* agent = MakeAgent({-20, 0, 0});
        agent->speed = 6;
        agent->acceleration = 12;
        agent->stoppingDistance = c.stoppingDistance;
        agent->autoBraking = c.autoBraking;
        ASSERT_TRUE(agent->isOnNavMesh());
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_TRUE(agent->pathPending());
        EXPECT_FALSE(agent->hasPath());
        EXPECT_LT(Flat(agent->destination(), goal), 0.1f);

        bool enteredWall = false;
        const float took = RunUntil(20, [&] {
            const Vector3 p = agent->transform().position();
            enteredWall = enteredWall || (std::abs(p.x) < 1.2f && std::abs(p.z) < 20.2f);
            // Low speed alone doesn't mean arrival, since the agent also stands still before it
            // sets off. hasPath() rules out the wait for the path, and the 10 m limit rules out
            // the first frames on it.
            return agent->hasPath() && agent->velocity().magnitude() < 0.02f && agent->remainingDistance() < 10;
        });
        // Around the wall is about 58 m: under 10 s at 6 m/s, plus speeding up and braking.
        EXPECT_LT(took, 13.0f);
        EXPECT_FALSE(enteredWall);
        const float left = Flat(agent->transform().position(), goal);
        EXPECT_GE(left, c.minLeft);
        EXPECT_LE(left, c.maxLeft);
        // The remaining distance runs to the goal itself, not to the point where stoppingDistance
        // ends the walk, so the second case reads about 3 and not 0.
        EXPECT_NEAR(agent->remainingDistance(), left, 0.1f);
        EXPECT_TRUE(agent->hasPath());
        EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
        // At rest it stays at rest.
        const Vector3 rest = agent->transform().position();
        engine.RunFor(1.0);
        EXPECT_LT(Flat(agent->transform().position(), rest), 0.05f);
        // The next case uses the same start and goal, so this agent has to be gone first. The
        // frame lets the destruction take effect.
        Destroy(&agent->gameObject());
        Frames(1);
    }
}

TEST_F(NavAgent, StoppedAgentHaltsKeepsItsPathAndResumes) {
    NavMeshAgent* agent = MakeAgent({-30, 0, 30});
    agent->acceleration = 20;
    ASSERT_TRUE(agent->SetDestination({30, 0, 30}));
    engine.RunFor(2.0);
    EXPECT_GT(agent->velocity().magnitude(), 3.0f);
    agent->isStopped = true;
    engine.RunFor(1.0);
    const Vector3 held = agent->transform().position();
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
    engine.RunFor(1.0);
    EXPECT_LT(Flat(agent->transform().position(), held), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    EXPECT_LT(RunUntil(30, [&] { return agent->remainingDistance() < 0.3f; }), 30.0f);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // Without a path the distance is infinity and not 0, so code waiting for a small remaining
    // distance doesn't take a reset agent for one that has arrived.
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
    EXPECT_LT(Flat(agent->destination(), agent->transform().position()), 1e-3f);
}

TEST_F(NavAgent, TwoAgentsHeadOnPassEachOther) {
    const ObstacleAvoidanceType qualities[] = {ObstacleAvoidanceType::LowQualityObstacleAvoidance,
                                               ObstacleAvoidanceType::HighQualityObstacleAvoidance};
    for (ObstacleAvoidanceType quality : qualities) {
        SCOPED_TRACE(int(quality));
        NavMeshAgent* a = MakeAgent({-15, 0, 30}, "A");
        NavMeshAgent* b = MakeAgent({15, 0, 30}, "B");
        for (NavMeshAgent* agent : {a, b}) agent->obstacleAvoidanceType = quality;
        ASSERT_TRUE(a->SetDestination({15, 0, 30}));
        ASSERT_TRUE(b->SetDestination({-15, 0, 30}));
        float closest = Mathf::Infinity, sidestep = 0;
        const float took = RunUntil(20, [&] {
            const Vector3 pa = a->transform().position(), pb = b->transform().position();
            closest = std::min(closest, Flat(pa, pb));
            sidestep = std::max({sidestep, std::abs(pa.z - 30), std::abs(pb.z - 30)});
            return a->remainingDistance() < 0.3f && b->remainingDistance() < 0.3f;
        });
        EXPECT_LT(took, 15.0f);
        // A tenth of the summed radii may overlap in passing: with radii of 0.5 the centres may
        // come as near as 0.9 m.
        EXPECT_GE(closest, 0.9f * (a->radius + b->radius));
        EXPECT_GT(sidestep, 0.3f);  // they went round each other, not through
        Destroy(&a->gameObject());
        Destroy(&b->gameObject());
        Frames(1);
    }
}

TEST_F(NavAgent, LowerPriorityAgentGivesWay) {
    NavMeshAgent* important = MakeAgent({-15, 0, 30}, "Important");
    NavMeshAgent* yielding = MakeAgent({15, 0, 30}, "Yielding");
    // The smaller number is the more important one: 0 gives way least, 99 most.
    important->avoidancePriority = 0;
    yielding->avoidancePriority = 99;
    ASSERT_TRUE(important->SetDestination({15, 0, 30}));
    ASSERT_TRUE(yielding->SetDestination({-15, 0, 30}));
    float importantSide = 0, yieldingSide = 0;
    RunUntil(20, [&] {
        importantSide = std::max(importantSide, std::abs(important->transform().position().z - 30));
        yieldingSide = std::max(yieldingSide, std::abs(yielding->transform().position().z - 30));
        return important->remainingDistance() < 0.3f && yielding->remainingDistance() < 0.3f;
    });
    // The comparison is strict, so two agents that never left the line fail it too, as 0 > 0 is
    // false.
    EXPECT_GT(yieldingSide, 2 * importantSide);
}

// Moves its object along x and puts the child back at a fixed local place every frame, as a car does with the
// navigator it steers by.
struct Carrier : Component {
    Transform* child = nullptr;
    void Update() override {
        transform().Translate({5 * Time::deltaTime(), 0, 0}, Space::World);
        // This overwrites whatever position the agent gave the child, so the agent has to take its
        // place from the transform and not insist on its simulated one.
        child->SetLocalPosition({0, 0, 5});
    }
};

TEST_F(NavAgent, AgentOnAChildReplacedEveryFrameFollowsItAndKeepsSteering) {
    GameObject* car = engine.CreateObject("Car");
    car->transform().SetPosition({-30, 0, -30});
    GameObject* navigator = engine.CreateObject("Navigator");
    navigator->transform().SetParent(&car->transform(), false);
    navigator->transform().SetLocalPosition({0, 0, 5});
    auto* carrier = car->AddComponent<Carrier>();
    carrier->child = &navigator->transform();
    auto* agent = navigator->AddComponent<NavMeshAgent>();
    agent->speed = 3;
    agent->updateRotation = false;
    const Vector3 goal{-30, 0, 40};
    ASSERT_TRUE(agent->SetDestination(goal));

    engine.RunFor(4.0);
    const Vector3 child = navigator->transform().position();
    // The car covers 5 m/s * 4 s = 20 m from x = -30, and the child's offset is along z only, so
    // the child ends near (-10, 0, -25).
    EXPECT_NEAR(child.x, -10, 0.2f);
    // The agent is where the child was put, not where its own walking north would have taken it.
    EXPECT_LT(Flat(agent->nextPosition(), child), 0.2f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());
    const Vector3 towardGoal = (goal - child).normalized();
    EXPECT_GT(Vector3::Dot(agent->desiredVelocity().normalized(), towardGoal), 0.9f);
    EXPECT_LT(Flat(agent->destination(), goal), 0.1f);
}

TEST_F(NavAgent, WithoutUpdatePositionTheGameMovesTheObject) {
    NavMeshAgent* agent = MakeAgent({-30, 0, -30});
    agent->updatePosition = false;
    agent->updateRotation = false;
    ASSERT_TRUE(agent->SetDestination({-30, 0, 30}));
    engine.RunFor(2.0);
    EXPECT_EQ(agent->transform().position(), Vector3(-30, 0, -30));
    EXPECT_GT(agent->nextPosition().z, -27.0f);
    EXPECT_GT(agent->desiredVelocity().z, 2.0f);
    // Pulls the simulated agent back to the object, which has not moved. The path has to outlive
    // this jump.
    agent->SetNextPosition(agent->transform().position());
    EXPECT_LT(Flat(agent->nextPosition(), {-30, 0, -30}), 0.05f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavAgent, TurnsTowardItsVelocityAtItsAngularSpeed) {
    NavMeshAgent* agent = MakeAgent({-30, 0, 30});
    agent->angularSpeed = 90;
    agent->acceleration = 50;
    ASSERT_TRUE(agent->SetDestination({30, 0, 30}));  // along +x while it faces +z
    engine.RunFrames(3, 0.02);                        // three physics steps
    const float turned = Vector3::Angle(agent->transform().forward(), Vector3::forward());
    // At 90 degrees per second a step of 0.02 s turns at most 1.8 degrees, so three steps give at
    // most 5.4. Asking for more than 1.8 leaves room for a step in which the agent has no velocity
    // to turn toward yet.
    EXPECT_GT(turned, 90 * 0.02f);
    EXPECT_LE(turned, 3 * 90 * 0.02f + 0.01f);
    engine.RunFor(2.0);
    EXPECT_GT(Vector3::Dot(agent->transform().forward(), Vector3::right()), 0.99f);
}

TEST_F(NavAgent, WarpAndTheMeshEdge) {
    LogCapture log;
    NavMeshAgent* lost = MakeAgent({200, 0, 0}, "Lost");
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_EQ(log.Count("not close enough to the mesh"), 1);
    EXPECT_FALSE(lost->SetDestination({0, 0, 30}));
    EXPECT_EQ(log.Count("not on a navigation mesh"), 1);
    // Brought onto the mesh by its transform, it joins on the next step.
    lost->transform().SetPosition({-30, 0.5f, 30});
    Frames(2);
    EXPECT_TRUE(lost->isOnNavMesh());
    EXPECT_NEAR(lost->transform().position().y, 0, 0.25f);

    NavMeshAgent* agent = MakeAgent({-30, 0, -30});
    ASSERT_TRUE(agent->SetDestination({-30, 0, 30}));
    Frames(2);
    ASSERT_TRUE(agent->hasPath());
    ASSERT_TRUE(agent->Warp({30, 1, -30}));
    EXPECT_LT(Flat(agent->transform().position(), {30, 0, -30}), 0.05f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.25f);
    Frames(2);
    EXPECT_TRUE(agent->hasPath());  // the destination survives the warp
    // The old path was 60 m long. From the new place the goal is at least hypot(60, 60) = 84.9 m
    // away, so a value over 70 shows that the path was searched anew from there.
    EXPECT_GT(agent->remainingDistance(), 70.0f);
    EXPECT_FALSE(agent->Warp({200, 0, 0}));
    EXPECT_FALSE(agent->SetDestination({0, 0, 300}));  // nothing on the mesh near it
}

TEST_F(NavAgent, PavementAgentStaysOnPavement) {
    NavMeshAgent* agent = MakeAgent({-30, 0, 45});
    agent->areaMask = NavAreas::MaskOf(NavAreas::Pavement);
    agent->speed = 20;
    agent->acceleration = 40;
    ASSERT_TRUE(agent->SetDestination({45, 0, -30}));
    bool strayed = false;
    const float took = RunUntil(20, [&] {
        // Checked every frame, because an agent could cut the inside corner of the pavement at
        // (40, 40) and be back on it by the end.
        strayed = strayed || !InPavement(agent->transform().position(), 0.3f);
        return agent->remainingDistance() < 0.3f;
    });
    EXPECT_LT(took, 15.0f);
    EXPECT_FALSE(strayed);
}

TEST_F(NavAgent, CrowdGrowsBeyondItsFirstSizeAndSurvivesAMeshSwap) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid, 4 m apart, from (-45, -45) to (-9, -9), clear of the wall. The goals
        // are over 40 m away, so nobody arrives in the one second that the test runs.
        agents.push_back(MakeAgent({-45.0f + float(i % 10) * 4, 0, -45.0f + float(i / 10) * 4}));
        ASSERT_TRUE(agents.back()->SetDestination({float(i % 10) * 4 - 20, 0, 30 + float(i / 10) * 0.5f}));
    }
    Frames(30);
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        // With 100 requests at once, some searches may still be waiting after half a second, so a
        // pending path counts as well.
        EXPECT_TRUE(a->hasPath() || a->pathPending());
    }
    // A new mesh (the same world, as a reloaded cache would give): everyone is placed again and keeps going.
    NavSystem::Current()->SetNavMesh(NavMesh::Build(WorldSources(), WorldSettings()));
    Frames(30);
    int moving = 0;
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        moving += a->hasPath() && a->velocity().magnitude() > 0.5f;
    }
    EXPECT_GT(moving, 80);
    EXPECT_EQ(NavSystem::Current()->agentCount(), 100u);
}

TEST_F(NavAgent, DisabledOrDestroyedAgentsLeaveTheCrowd) {
    NavMeshAgent* agent = MakeAgent({-30, 0, -30});
    ASSERT_TRUE(agent->SetDestination({-30, 0, 30}));
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(NavSystem::Current()->agentCount(), 0u);
    const Vector3 before = agent->transform().position();
    engine.RunFor(1.0);
    EXPECT_EQ(agent->transform().position(), before);
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());  // disabling forgets the path
    Destroy(&agent->gameObject());
    Frames(1);
    EXPECT_EQ(NavSystem::Current()->agentCount(), 0u);
}

}  // namespace
}  // namespace navtest
