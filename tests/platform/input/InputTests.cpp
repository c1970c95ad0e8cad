/*
 * Drives InputState the way a host would: inject key, pointer, override and screen calls, advance
 * with BeginFrame, then read what that frame reports. Key and pointer events are expected to stay
 * invisible until BeginFrame, and events that would hide each other within one frame are spread
 * over later frames. Axis overrides and screen settings are read back without a new frame. Tests
 * build their own InputState, so nothing carries over between them, except that the facade test
 * installs its local state behind the static Input and Screen calls and removes it before
 * returning.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {

// With this step the keyboard axes are expected to move by 0.3 per frame, which is a rate of 3 per
// second. The expected axis values below depend on it.
constexpr float Dt = 0.1f;

// --- Keys ---------------------------------------------------------------------------------------------------

// One frame of a key script: the events injected before BeginFrame ('+' press, '-' release) and what the frame
// shows for the key: 'P' pressed this frame, 'H' held, 'R' released this frame, '.' idle.
struct KeyFrame {
    const char* events;
    char expected;
};

struct KeyCase {
    const char* name;
    std::vector<KeyFrame> frames;
};

// Each script starts from a fresh InputState. "+-" must show 'P' and then 'R', because a release
// that arrives in the same gap as its press is held back one frame. "+-+-" therefore takes four
// frames to play out, the last three without new events.
TEST(InputKeys, EdgesOverFrames) {
    const KeyCase cases[] = {
        {"hold", {{"+", 'P'}, {"", 'H'}, {"", 'H'}, {"-", 'R'}, {"", '.'}}},
        {"tap between frames", {{"+-", 'P'}, {"", 'R'}, {"", '.'}}},
        {"release and press again while held", {{"+", 'P'}, {"-+", 'R'}, {"", 'P'}, {"", 'H'}}},
        {"double tap between frames", {{"+-+-", 'P'}, {"", 'R'}, {"", 'P'}, {"", 'R'}, {"", '.'}}},
        {"repeated press is one press", {{"++", 'P'}, {"+", 'H'}, {"-", 'R'}}},
        {"release of an idle key", {{"-", '.'}, {"", '.'}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // Any character other than '+' counts as a release. An empty string injects nothing,
            // so the frame shows only held or deferred state.
            for (const char* e = c.frames[f].events; *e; ++e) input.SetKey(KeyCode::Space, *e == '+');
            input.BeginFrame(Dt);
            char expected = c.frames[f].expected;
            // The key counts as held on the frame it goes down but not on the frame it comes up,
            // so 'R' expects GetKey to be false.
            EXPECT_EQ(input.GetKey(KeyCode::Space), expected == 'P' || expected == 'H') << "frame " << f;
            EXPECT_EQ(input.GetKeyDown(KeyCode::Space), expected == 'P') << "frame " << f;
            EXPECT_EQ(input.GetKeyUp(KeyCode::Space), expected == 'R') << "frame " << f;
        }
    }
}

TEST(InputKeys, InjectionWaitsForTheFrameAndKeysAreIndependent) {
    InputState input;
    input.SetKey(KeyCode::A, true);
    EXPECT_FALSE(input.GetKey(KeyCode::A));
    EXPECT_FALSE(input.anyKey());

    // The press of A has not been seen by a frame yet. Releasing it here must not erase it: the
    // next frame still reports A as down, and the release follows one frame later.
    input.SetKey(KeyCode::A, false);
    input.SetKey(KeyCode::B, true);
    input.BeginFrame(Dt);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::B));
    EXPECT_FALSE(input.GetKey(KeyCode::C));
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());

    input.BeginFrame(Dt);  // A's deferred release lands; B stays held
    EXPECT_TRUE(input.GetKeyUp(KeyCode::A));
    EXPECT_TRUE(input.GetKey(KeyCode::B));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::B));
    EXPECT_TRUE(input.anyKey());
    EXPECT_FALSE(input.anyKeyDown());

    input.SetKey(KeyCode::B, false);
    input.BeginFrame(Dt);
    EXPECT_FALSE(input.anyKey());

    // KeyCode::None is no real key. A press on it must be dropped, or anyKey would stay true with
    // nothing held.
    input.SetKey(KeyCode::None, true);
    input.BeginFrame(Dt);
    EXPECT_FALSE(input.GetKey(KeyCode::None));
    EXPECT_FALSE(input.anyKey());
}

// --- Axes ---------------------------------------------------------------------------------------------------

struct AxisBinding {
    const char* axis;
    KeyCode key;
    float sign;
};

// Two keys drive each direction of each axis, and every binding runs through the same ramp test,
// so a missing or wrongly signed one fails under its own trace.
const AxisBinding kBindings[] = {
    {"Horizontal", KeyCode::RightArrow, 1.0f}, {"Horizontal", KeyCode::D, 1.0f},
    {"Horizontal", KeyCode::LeftArrow, -1.0f}, {"Horizontal", KeyCode::A, -1.0f},
    {"Vertical", KeyCode::UpArrow, 1.0f},      {"Vertical", KeyCode::W, 1.0f},
    {"Vertical", KeyCode::DownArrow, -1.0f},   {"Vertical", KeyCode::S, -1.0f},
};

TEST(InputAxes, RampsWithSensitivityAndFallsWithGravity) {
    // Three steps of 0.3 reach 0.9, and the fourth would give 1.2 but stops at 1. Falling mirrors
    // this: 0.1 minus 0.3 stops at 0 instead of crossing to -0.2.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    const float falling[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f};
    for (const AxisBinding& b : kBindings) {
        SCOPED_TRACE(std::string(b.axis) + " " + std::string(KeyName(b.key)));
        InputState input;
        input.SetKey(b.key, true);
        for (float expected : rising) {
            input.BeginFrame(Dt);
            EXPECT_NEAR(input.GetAxis(b.axis), b.sign * expected, 1e-5f);
            // The raw axis has no ramp: it jumps to the full sign on the first frame and back to 0
            // on the first frame after release.
            EXPECT_EQ(input.GetAxisRaw(b.axis), b.sign);
        }
        input.SetKey(b.key, false);
        for (float expected : falling) {
            input.BeginFrame(Dt);
            EXPECT_NEAR(input.GetAxis(b.axis), b.sign * expected, 1e-5f);
            EXPECT_EQ(input.GetAxisRaw(b.axis), 0.0f);
        }
        // A key must move its own axis only, so the opposite one has to read exactly 0.
        const char* other = std::string(b.axis) == "Horizontal" ? "Vertical" : "Horizontal";
        EXPECT_EQ(input.GetAxis(other), 0.0f);
    }
}

TEST(InputAxes, ReversingSnapsThroughZero) {
    InputState input;
    input.SetKey(KeyCode::RightArrow, true);
    input.BeginFrame(Dt);
    input.BeginFrame(Dt);
    ASSERT_NEAR(input.GetAxis("Horizontal"), 0.6f, 1e-5f);

    // Both events fall in one gap, so the next frame sees only the left key held. The stored 0.6
    // is dropped to 0 before the step is applied, which gives -0.3.
    input.SetKey(KeyCode::RightArrow, false);
    input.SetKey(KeyCode::LeftArrow, true);
    input.BeginFrame(Dt);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-5f);  // not 0.6 - 0.3
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
}

TEST(InputAxes, OppositeKeysCancelAndLongFramesStayInRange) {
    InputState input;
    input.SetKey(KeyCode::W, true);
    // A one-second frame would ramp by 3, so the clamp has to apply to a single large step as well
    // as to the sum of small ones.
    input.BeginFrame(1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);

    // W is still held, so the two directions sum to 0. That counts as no input, and the axis falls
    // from 1 by 0.3 as if both keys were up.
    input.SetKey(KeyCode::DownArrow, true);
    input.BeginFrame(Dt);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.7f, 1e-5f);  // gravity, not a snap
}

TEST(InputAxes, DeadZoneHidesTinyValuesButNotRaw) {
    InputState input;
    input.SetKey(KeyCode::D, true);
    // The ramp must keep accumulating while GetAxis still reports 0. If the hidden value were
    // thrown away, short frames would restart from 0 each time and the axis would never leave the
    // dead zone.
    input.BeginFrame(0.0002f);  // 0.0006
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    input.BeginFrame(0.0002f);  // 0.0012
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0012f, 1e-6f);
}

TEST(InputAxes, OverrideWinsUntilCleared) {
    InputState input;
    input.SetKey(KeyCode::LeftArrow, true);
    input.BeginFrame(Dt);
    // The override shows at once, without a BeginFrame, and it replaces the raw value too.
    input.SetAxisOverride("Horizontal", 0.5f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.5f);

    input.BeginFrame(Dt);  // the keyboard keeps ramping underneath
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);

    // Two frames with the left key held have ramped to -0.6 behind the override, so clearing it
    // reveals that value and not a restart from 0.
    input.SetAxisOverride("Horizontal", std::nullopt);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.6f, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);

    struct Case {
        const char* axis;
        float value;
        float expected;
    };
    // Keyboard axes clamp an override to -1..1, turn NaN into 0 and apply the dead zone, here to
    // the raw reading as well. Mouse axes are movement amounts, so 5 and -12.5 pass through
    // unclamped.
    const Case cases[] = {
        {"Vertical", 2.0f, 1.0f},
        {"Vertical", -7.0f, -1.0f},
        {"Vertical", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"Vertical", 0.0004f, 0.0f},
        {"Mouse X", 5.0f, 5.0f},
        {"Mouse Y", -12.5f, -12.5f},
    };
    for (const Case& c : cases) {
        input.SetAxisOverride(c.axis, c.value);
        EXPECT_EQ(input.GetAxis(c.axis), c.expected) << c.axis << " " << c.value;
        EXPECT_EQ(input.GetAxisRaw(c.axis), c.expected) << c.axis << " " << c.value;
    }
}

TEST(InputAxes, UnknownAxisReadsZeroAndLogsOncePerName) {
    // Echo is set on the Debug class and not on an instance, so it would outlast this test if it
    // were not switched back on at the end.
    Debug::SetEcho(false);
    LogCapture log;
    InputState input;
    input.SetKey(KeyCode::RightArrow, true);
    input.BeginFrame(Dt);

    // The misspelling is deliberate. Reading, raw reading and overriding the same unknown name
    // share one log entry, and the rejected override must not create an axis that later reads 1.
    EXPECT_EQ(input.GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizonal"), 0.0f);
    input.SetAxisOverride("Horizonal", 1.0f);
    EXPECT_EQ(input.GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Horizonal"));

    // Names are case sensitive, so this is a second unknown name with its own error. The correct
    // spelling on the following check adds none.
    EXPECT_EQ(input.GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_GT(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Debug::SetEcho(true);
}

TEST(InputAxes, MouseAxesFollowThePrimaryPointer) {
    InputState input;
    // Gives the pointer a known starting position. The reading of this first frame is not checked.
    input.PointerMove(0, {100.0f, 100.0f});
    input.BeginFrame(Dt);
    // The moves of one gap add up: x goes from 100 to 130 and y from 100 to 80. The expected 3 and
    // -2 show a scale of 0.1 per unit of movement.
    input.PointerMove(0, {110.0f, 95.0f});
    input.PointerMove(0, {130.0f, 80.0f});
    input.PointerMove(1, {500.0f, 500.0f});  // not the primary pointer
    input.BeginFrame(Dt);
    EXPECT_NEAR(input.GetAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), -2.0f, 1e-5f);
    EXPECT_NEAR(input.GetAxisRaw("Mouse X"), 3.0f, 1e-5f);

    // Movement belongs to one frame only, so a frame without events reads 0 again.
    input.BeginFrame(Dt);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);

    // A finger landing elsewhere is no movement; dragging it is.
    input.PointerDown(0, {600.0f, 300.0f});
    input.BeginFrame(Dt);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
    // Movement is measured from the landing point (600, 300), so -10 and +20 become -1 and 2.
    // Measured from the old hover position at (130, 80) they would be far larger.
    input.PointerMove(0, {590.0f, 320.0f});
    input.BeginFrame(Dt);
    EXPECT_NEAR(input.GetAxis("Mouse X"), -1.0f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 2.0f, 1e-5f);
}

// --- Pointers -----------------------------------------------------------------------------------------------

struct InputPointers : ::testing::Test {
    InputState input;

    // The single touch this frame, checked for its finger, phase and position.
    void ExpectOnly(int id, TouchPhase phase, Vector2 position, Vector2 delta = {}) {
        // Guards the index into touches() below. A fatal failure here returns from this helper
        // only, and the calling test carries on.
        ASSERT_EQ(input.touchCount(), 1);
        const Touch& t = input.touches()[0];
        EXPECT_EQ(t.fingerId, id);
        EXPECT_EQ(t.phase, phase);
        EXPECT_EQ(t.position, position) << t.position.ToString();
        EXPECT_EQ(t.deltaPosition, delta) << t.deltaPosition.ToString();
    }
};

TEST_F(InputPointers, PhasesOverFrames) {
    input.PointerDown(3, {10.0f, 10.0f});
    EXPECT_EQ(input.touchCount(), 0);
    input.BeginFrame(Dt);
    ExpectOnly(3, TouchPhase::Began, {10.0f, 10.0f});

    // Two moves before one frame merge into a single Moved touch. Its delta spans the whole gap,
    // (15, 20) minus (10, 10), and not just the last move.
    input.PointerMove(3, {12.0f, 15.0f});
    input.PointerMove(3, {15.0f, 20.0f});
    input.BeginFrame(Dt);
    ExpectOnly(3, TouchPhase::Moved, {15.0f, 20.0f}, {5.0f, 10.0f});

    input.BeginFrame(Dt);
    ExpectOnly(3, TouchPhase::Stationary, {15.0f, 20.0f});

    // An ended touch stays listed for exactly one frame so that a reader polling once per frame
    // can see it. The frame after that drops it.
    input.PointerUp(3);
    input.BeginFrame(Dt);
    ExpectOnly(3, TouchPhase::Ended, {15.0f, 20.0f});

    input.BeginFrame(Dt);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputPointers, QuickGesturesBetweenFramesKeepEveryPhase) {
    // Down and up arrive together, yet Began and Ended must each get their own frame, as with a
    // tapped key.
    input.PointerDown(1, {50.0f, 60.0f});
    input.PointerUp(1);
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Began, {50.0f, 60.0f});
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Ended, {50.0f, 60.0f});
    input.BeginFrame(Dt);
    EXPECT_EQ(input.touchCount(), 0);

    // A swipe in one go: the movement arrives with the end.
    input.PointerDown(1, {0.0f, 0.0f});
    input.PointerMove(1, {30.0f, 0.0f});
    input.PointerUp(1);
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Began, {0.0f, 0.0f});
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Ended, {30.0f, 0.0f}, {30.0f, 0.0f});

    // Lift and land again before one frame: the end is seen, then a new touch.
    input.BeginFrame(Dt);
    // The extra frame before this cleared the swipe's Ended touch, so finger 1 starts again from
    // nothing.
    input.PointerDown(1, {5.0f, 5.0f});
    input.BeginFrame(Dt);
    // The finger id is reused before a frame has shown its end. Ended must report the old position
    // (5, 5), and the new contact waits one more frame to appear as Began.
    input.PointerUp(1);
    input.PointerDown(1, {80.0f, 90.0f});
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Ended, {5.0f, 5.0f});
    input.BeginFrame(Dt);
    ExpectOnly(1, TouchPhase::Began, {80.0f, 90.0f});
}

TEST_F(InputPointers, CancelShowsOnceLikeAnEnd) {
    input.PointerDown(0, {1.0f, 2.0f});
    input.BeginFrame(Dt);
    input.PointerCancel(0);
    input.BeginFrame(Dt);
    ExpectOnly(0, TouchPhase::Canceled, {1.0f, 2.0f});
    // Pointer 0 also stands for mouse button 0, so a cancelled touch has to release the button, or
    // it would look held for good.
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.BeginFrame(Dt);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputPointers, FingersAreIndependentAndKeepTheirOrder) {
    Debug::SetEcho(false);
    LogCapture log;
    // Finger 4 lands before finger 2, so the order checked below is the order of landing and not
    // of ids.
    input.PointerDown(4, {10.0f, 10.0f});
    input.BeginFrame(Dt);
    input.PointerDown(2, {20.0f, 20.0f});
    input.PointerMove(4, {11.0f, 10.0f});
    // An up for a finger that is not down is ignored without an error, which the zero error count
    // further down confirms.
    input.PointerUp(7);  // never down
    input.BeginFrame(Dt);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 4);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    // The first frame shows finger 4 as Ended and the second removes it. Finger 2 then moves from
    // index 1 to index 0, so an index identifies a touch within one frame only; fingerId lasts
    // across frames.
    input.PointerUp(4);
    input.BeginFrame(Dt);
    input.BeginFrame(Dt);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Indices past either end give a placeholder touch with finger id -1, and each such call logs
    // its own error.
    EXPECT_EQ(input.GetTouch(1).fingerId, -1);
    EXPECT_EQ(input.GetTouch(-1).fingerId, -1);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Debug::SetEcho(true);
}

TEST_F(InputPointers, MouseMirrorsPointerZero) {
    input.PointerMove(0, {40.0f, 30.0f});  // hover
    // Pointer 1 counts as a touch but must not press the mouse button, move the mouse position or
    // set anyKey.
    input.PointerDown(1, {900.0f, 900.0f});
    input.BeginFrame(Dt);
    EXPECT_EQ(input.mousePosition(), Vector3(40.0f, 30.0f, 0.0f));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.touchCount(), 1);  // hovering is not touching

    // A press moves the mouse position as well, since a finger lands without hovering first.
    input.PointerDown(0, {45.0f, 35.0f});
    input.BeginFrame(Dt);
    EXPECT_EQ(input.mousePosition(), Vector3(45.0f, 35.0f, 0.0f));
    EXPECT_TRUE(input.GetMouseButton(0) && input.GetMouseButtonDown(0) && !input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    // Pointer 1 is still down here, which shows that pointer ids do not map to mouse button
    // numbers.
    EXPECT_FALSE(input.GetMouseButton(1));

    input.PointerMove(0, {60.0f, 70.0f});
    input.BeginFrame(Dt);
    EXPECT_EQ(input.mousePosition(), Vector3(60.0f, 70.0f, 0.0f));
    EXPECT_TRUE(input.GetMouseButton(0) && !input.GetMouseButtonDown(0) && !input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.anyKeyDown());

    input.PointerUp(0);
    input.BeginFrame(Dt);
    EXPECT_TRUE(!input.GetMouseButton(0) && !input.GetMouseButtonDown(0) && input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.anyKey());

    input.BeginFrame(Dt);
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), Vector3(60.0f, 70.0f, 0.0f));  // the mouse stays where it was let go
}

// --- Tilt, screen and the facades ---------------------------------------------------------------------------

TEST(InputScreen, DefaultsAndSanitisedSizes) {
    InputState input;
    EXPECT_EQ(input.acceleration(), Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_EQ(input.screenHeight(), 720);
    EXPECT_EQ(input.dpi(), 96.0f);

    // Screen values are plain settings that apply without a BeginFrame. A dpi of 0 is accepted and
    // kept.
    input.SetScreen(1920, 1080, 0.0f);
    EXPECT_EQ(input.screenWidth(), 1920);
    EXPECT_EQ(input.screenHeight(), 1080);
    EXPECT_EQ(input.dpi(), 0.0f);

    // Width and height are raised to at least 1, and a negative or NaN dpi becomes 0.
    input.SetScreen(0, -5, -3.0f);
    EXPECT_EQ(input.screenWidth(), 1);
    EXPECT_EQ(input.screenHeight(), 1);
    EXPECT_EQ(input.dpi(), 0.0f);
    input.SetScreen(800, 600, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(input.dpi(), 0.0f);
}

TEST(InputFacade, ForwardsToTheInstalledState) {
    InputState mine;
    mine.SetScreen(640, 480, 160.0f);
    mine.SetAcceleration({-0.5f, 0.0f, -0.8f});
    mine.SetKey(KeyCode::Escape, true);
    mine.PointerDown(0, {3.0f, 4.0f});
    mine.SetAxisOverride("Vertical", 0.25f);
    mine.BeginFrame(Dt);

    // The facade refers to this object by address and does not copy it. As mine is a local, it has
    // to be uninstalled before the test returns.
    Input::SetState(&mine);
    EXPECT_EQ(&Input::State(), &mine);
    // Escape was injected and Back is queried: both names must stand for the same key.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.25f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.25f);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(3.0f, 4.0f));
    EXPECT_EQ(Input::touches().size(), 1u);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(Input::acceleration(), Vector3(-0.5f, 0.0f, -0.8f));
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_EQ(Screen::dpi(), 160.0f);

    // Null does not leave the facade without a state. It falls back to another instance, whose
    // address is the same on every call and which saw none of the events above.
    Input::SetState(nullptr);
    EXPECT_NE(&Input::State(), &mine);
    EXPECT_EQ(&Input::State(), &Input::State());
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
