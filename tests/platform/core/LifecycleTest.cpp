/*
 * Pins down when component hooks run, in what order and how often, as objects are created,
 * activated, reparented, destroyed and carried across scene loads. Recorder components write their
 * hooks to the test's journal, and the tests check its lines, counts or positions after running
 * frames. Creation hooks run at once, or when a held build ends; Start waits for a frame;
 * destruction and scene loads take effect at the end of one. Tests that outlive their target watch
 * it through Ref handles or the journal, because raw pointers dangle by then.
 */
#include "EngineFixture.h"

namespace enginetest {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, FirstFrameRunsStartBeforeStepAndFrameHooks) {
    MakeRecorder(engine, journal, "A");
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    engine.Frame(0.02);  // exactly one step is due
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate",
                                                       "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, EveryCreatedHookOfABuildRunsBeforeAnyStart) {
    SceneManager::Register(90, "two objects", [&] {
        for (const char* name : {"A", "B"}) {
            auto* r = GameObject::Create(name)->AddComponent<Recorder>();
            // Wiring the journal after AddComponent is early enough here, because a scene build
            // holds the hooks until the whole scene exists.
            r->journal = &journal;
        }
    });
    engine.LoadScene(90);
    Frames(1);  // the load happens at the end of this frame
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    Frames(1);
    EXPECT_LT(journal.IndexOf("B.OnEnable"), journal.IndexOf("A.Start"));
    // IndexOf gives the largest size_t for a missing line, so the comparison above would also pass
    // if A never started. The counts rule that out.
    EXPECT_EQ(journal.Count("A.Start"), 1);
    EXPECT_EQ(journal.Count("B.Start"), 1);
}

TEST_F(Lifecycle, ActivationCyclesRepeatEnableButNeverStartOrAwake) {
    Recorder* r = MakeRecorder(engine, journal, "A");
    Frames(1);
    // Each pass enables and disables twice, once through the object and once through the
    // component. Three passes give 6 of each, and the enable at creation makes 7.
    for (int i = 0; i < 3; ++i) {
        r->gameObject().SetActive(false);
        r->gameObject().SetActive(true);
        r->SetEnabled(false);
        r->SetEnabled(true);
        Frames(1);
    }
    EXPECT_EQ(journal.Count("A.Awake"), 1);
    EXPECT_EQ(journal.Count("A.Start"), 1);
    EXPECT_EQ(journal.Count("A.OnEnable"), 7);
    EXPECT_EQ(journal.Count("A.OnDisable"), 6);
}

TEST_F(Lifecycle, ComponentDisabledBeforeItsFirstFrameNeverStarts) {
    Recorder* r = MakeRecorder(engine, journal, "A");
    r->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(journal.Count("A.Start"), 0);
    EXPECT_EQ(journal.Count("A.Update"), 0);
    // Start was put off, not lost: it runs in the first frame that finds the component enabled,
    // ahead of that frame's Update.
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal.Count("A.Start"), 1);
    EXPECT_EQ(journal.Count("A.Update"), 1);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationEvenWithItsComponentDisabled) {
    Recorder* r = MakeRecorder(engine, journal, "A", /*active=*/false);
    r->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(journal.lines.empty());
    // Awake depends on the object being active, while OnEnable and Start also need the component
    // enabled, so Awake comes alone.
    r->gameObject().SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.Awake"}));
    Frames(1);
    EXPECT_EQ(journal.Count("A.Start"), 0);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesItsChildrenAndStopsTheirFrames) {
    Recorder* parent = MakeRecorder(engine, journal, "P");
    Recorder* child = MakeRecorder(engine, journal, "C");
    child->transform().SetParent(&parent->transform());
    Frames(1);
    parent->gameObject().SetActive(false);
    EXPECT_EQ(journal.Count("C.OnDisable"), 1);
    // activeSelf is the object's own switch and is untouched by the parent; activeInHierarchy also
    // takes the ancestors into account.
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    // Drops the lines written so far, so that an empty journal proves the following frames called
    // nothing.
    journal.lines.clear();
    Frames(3);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Recorder* holder = MakeRecorder(engine, journal, "Hidden", /*active=*/false);
    Recorder* r = MakeRecorder(engine, journal, "A");
    Frames(1);
    // No switch is touched here: the new parent alone makes the object inactive in the hierarchy.
    r->transform().SetParent(&holder->transform());
    EXPECT_EQ(journal.Count("A.OnDisable"), 1);
    r->transform().SetParent(nullptr);
    // The first OnEnable came at creation, the second from moving back to the root.
    EXPECT_EQ(journal.Count("A.OnEnable"), 2);
}

TEST_F(Lifecycle, InstantiateRunsCreatedHooksBeforeReturningAndStartLater) {
    // Instantiate holds the hooks while this function builds the object, so both journals are
    // wired before Awake. The recorders have no name of their own and write under their object's
    // name.
    Template car{"Car", [&] {
                     GameObject* root = GameObject::Create("Car");
                     root->AddComponent<Recorder>()->journal = &journal;
                     GameObject* wheel = GameObject::Create("Wheel");
                     wheel->AddComponent<Recorder>()->journal = &journal;
                     wheel->transform().SetParent(&root->transform());
                     return root;
                 }};
    GameObject* made = engine.Instantiate(car, {1, 2, 3}, Quaternion::identity());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Car.Awake", "Car.OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    EXPECT_EQ(made->transform().position(), Vector3(1, 2, 3));
    // The wheel was built at the origin under a root at the origin, so placing the root carries it
    // along to the same point.
    EXPECT_EQ(made->transform().Find("Wheel")->position(), Vector3(1, 2, 3));
    Frames(1);
    EXPECT_EQ(journal.Count("Car.Start"), 1);
    EXPECT_EQ(journal.Count("Wheel.Start"), 1);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsOwnFirstUpdate) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        bool done = false;
        void Update() override {
            // The spawner keeps updating in later frames and would add another recorder in each
            // without this flag.
            if (done) return;
            done = true;
            auto* r = gameObject().AddComponent<Recorder>();
            r->journal = journal;
            r->who = "Late";
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<Spawner>();
    s->journal = &journal;
    Frames(2);
    // Its Awake ran inside AddComponent, before the journal was wired.
    EXPECT_LT(journal.IndexOf("Late.Start"), journal.IndexOf("Late.Update"));
    // The spawner acts in the first of the two frames, and the recorder added there gets a single
    // Update across both.
    EXPECT_EQ(journal.Count("Late.Update"), 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder* r = MakeRecorder(engine, journal, "A");
    Recorder* child = MakeRecorder(engine, journal, "C");
    child->transform().SetParent(&r->transform());
    Ref<GameObject> handle(&r->gameObject());
    Ref<Recorder> childHandle(child);
    Frames(1);
    struct Killer : Component {
        Ref<GameObject> target;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            // The handle gives null once its object is gone, so Destroy is called only while there
            // is something to destroy.
            if (GameObject* t = target.get()) {
                Destroy(t);
                // Destroy merely schedules the end, so the same handle must still give the object
                // within this Update.
                sawAliveAfterDestroy = target.get() != nullptr;
            }
        }
    };
    auto* k = GameObject::Create("K")->AddComponent<Killer>();
    k->target = handle;
    // Clears the creation hooks and the first frame, so the counts below cover just the frame in
    // which the object dies.
    journal.lines.clear();
    Frames(1);
    EXPECT_TRUE(k->sawAliveAfterDestroy);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle.WasDestroyed());
    EXPECT_FALSE(childHandle);
    // The frame still ran for the doomed object, then every OnDisable came before any OnDestroy.
    EXPECT_EQ(journal.Count("A.Update"), 1);
    EXPECT_LT(journal.IndexOf("C.OnDisable"), journal.IndexOf("A.OnDestroy"));
    EXPECT_EQ(journal.Count("C.OnDestroy"), 1);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledSeconds) {
    Recorder* r = MakeRecorder(engine, journal, "A");
    Ref<GameObject> handle(&r->gameObject());
    Destroy(&r->gameObject(), 1.0f);
    engine.RunFor(0.9);
    EXPECT_TRUE(handle);
    // 0.1 s of the delay is still owed. Five seconds at scale 0 must not use it up, and the 0.2 s
    // run afterwards does.
    Time::SetTimeScale(0);
    engine.RunFor(5);
    EXPECT_TRUE(handle);
    Time::SetTimeScale(1);
    engine.RunFor(0.2);
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Recorder* r = MakeRecorder(engine, journal, "A");
    GameObject& o = r->gameObject();
    Destroy(r);
    Frames(1);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.Count("A.OnDestroy"), 1);
    LogCapture log;
    // A transform cannot be removed from its object; the request is refused with an error.
    Destroy(&o.transform());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The class-wide slot pattern: a handle, so a destroyed instance reads as none.
struct Published : Component {
    static inline Ref<Published> Instance;
    void Awake() override { Instance = this; }
};

TEST_F(Lifecycle, InstanceSlotsReadNullOnceTheirComponentIsDestroyed) {
    GameObject* o = GameObject::Create("P");
    o->AddComponent<Published>();
    // No build is being held, so Awake ran inside AddComponent and the slot is already filled.
    EXPECT_EQ(Published::Instance.get(), o->GetComponent<Published>());
    Destroy(o);
    Frames(1);
    EXPECT_EQ(Published::Instance.get(), nullptr);
    // A new object reusing the freed slot must not revive the old handle.
    GameObject::Create("Other")->AddComponent<Recorder>();
    EXPECT_EQ(Published::Instance.get(), nullptr);
}

TEST_F(Lifecycle, SceneLoadDestroysTheOldSceneButKeepsPersistentObjects) {
    // The scene builds nothing, so whatever is alive after the load must have survived it.
    SceneManager::Register(91, "empty", [] {});
    Recorder* kept = MakeRecorder(engine, journal, "Kept");
    Recorder* child = MakeRecorder(engine, journal, "KeptChild");
    child->transform().SetParent(&kept->transform());
    Recorder* gone = MakeRecorder(engine, journal, "Gone");
    // Marking the root is enough: the child survives through its parent.
    DontDestroyOnLoad(&kept->gameObject());
    Ref<Recorder> keptRef(kept), childRef(child), goneRef(gone);
    engine.LoadScene(91);
    EXPECT_TRUE(goneRef);  // not before the end of the frame
    Frames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(journal.Count("Gone.OnDestroy"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 91);
}

}  // namespace
}  // namespace enginetest
