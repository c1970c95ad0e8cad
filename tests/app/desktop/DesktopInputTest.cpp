/*
 * Feeds SDL events to the desktop input layer and checks the keys, touches, axes and tilt that the
 * game's input state then reports. Events go through HandleEvent, Update derives the gamepad axes
 * and the tilt, and BeginFrame makes the changes visible for one frame, so each check follows a
 * Frame. The mouse, fingers, keyboard and gamepad all write to one InputState. Gamepad tests use
 * the same path with a virtual device whose events come from SDL's own queue.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/desktop/DesktopInput.h"
#include "platform/core/Log.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;
using engine::InputState;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

// Scancodes name positions, not letters, so the layout does not matter. Both Enter keys give
// Return. Escape gives Back, and it is the AC_BACK key that gives Escape. Keys without a
// counterpart give nullopt, not KeyCode::None.
TEST(KeyMapping, ScancodesGiveTheKeysAtThoseKeyboardPositions) {
    const std::pair<SDL_Scancode, KeyCode> cases[] = {
        {SDL_SCANCODE_A, KeyCode::A},          {SDL_SCANCODE_W, KeyCode::W},
        {SDL_SCANCODE_Z, KeyCode::Z},          {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},     {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_F1, KeyCode::F1},        {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_SPACE, KeyCode::Space},  {SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return}, {SDL_SCANCODE_ESCAPE, KeyCode::Back},
        {SDL_SCANCODE_AC_BACK, KeyCode::Escape},  {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},  {SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDL_SCANCODE_RSHIFT, KeyCode::RightShift}, {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    };
    for (auto [scancode, key] : cases)
        EXPECT_EQ(KeyForScancode(scancode), key) << SDL_GetScancodeName(scancode);
    for (SDL_Scancode unnamed : {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13})
        EXPECT_EQ(KeyForScancode(unnamed), std::nullopt) << SDL_GetScancodeName(unnamed);
}

// Walks all scancodes and collects the keys they reach, so a key added to KeyCode without a
// mapping fails here by name. None must not be reached, since an unmapped scancode yields no key
// at all.
TEST(KeyMapping, EveryKeyTheGameNamesHasAKeyboardPosition) {
    std::set<KeyCode> reached;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (auto key = KeyForScancode(SDL_Scancode(code))) reached.insert(*key);
    for (int key = int(KeyCode::None) + 1; key < engine::KeyCodeCount; ++key)
        EXPECT_TRUE(reached.count(KeyCode(key))) << engine::KeyName(KeyCode(key));
    EXPECT_FALSE(reached.count(KeyCode::None));
}

// The pixel's centre is taken first, then scaled, then flipped. On the dense display (0, 0)
// becomes (0.5, 0.5), times 2 gives (1, 1), and 600 - 1 puts y at 599.
TEST(PointerPositions, WindowPixelsFlipToBottomLeftPixelCentres) {
    const struct {
        float x, y;
        int window[2], drawable[2];
        Vector2 expected;
    } cases[] = {
        {0, 0, {800, 600}, {800, 600}, {0.5f, 599.5f}},
        {799, 599, {800, 600}, {800, 600}, {799.5f, 0.5f}},
        {100, 50, {800, 600}, {800, 600}, {100.5f, 549.5f}},
        // A high-density display: two pixels per window point.
        {0, 0, {400, 300}, {800, 600}, {1.0f, 599.0f}},
        {399, 299, {400, 300}, {800, 600}, {799.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        Vector2 p = WindowToScreen(c.x, c.y, c.window[0], c.window[1], c.drawable[0], c.drawable[1]);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
}

class Devices : public ::testing::Test {
protected:
    Devices() { input.SetWindowSize(800, 600, 800, 600); }

    // Expects HandleEvent to report the event as handled, for repeats and unmatched releases too.
    void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        EXPECT_TRUE(input.HandleEvent(e));
    }
    // SDL_Event is a union, so motion and button events must be filled through their own member.
    // SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.HandleEvent(e);
    }
    // Finger positions are fractions of the window from 0 to 1, measured from the top left, not
    // pixels.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleEvent(e);
    }
    void Frame() { state.BeginFrame(1.0f / 60.0f); }
    std::vector<std::pair<int, TouchPhase>> Touches() const {
        std::vector<std::pair<int, TouchPhase>> out;
        for (const engine::Touch& t : state.touches()) out.emplace_back(t.fingerId, t.phase);
        return out;
    }

    // Has to be declared before input, which is constructed from it.
    InputState state;
    DesktopInput input{state, InputBindings()};
};

// The repeated key-down must neither give a second down edge nor count as another hold; otherwise
// the single key-up would not release the key.
TEST_F(Devices, KeysGoDownAndUpOnceAndRepeatsAreNotPresses) {
    Key(SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Space));
    Key(SDL_SCANCODE_SPACE, true, true);
    Frame();
    EXPECT_TRUE(state.GetKey(KeyCode::Space));
    EXPECT_FALSE(state.GetKeyDown(KeyCode::Space));
    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(state.GetKey(KeyCode::Space));
}

// Three holders keep Return down: two scancodes and one Hold. After the first two let go, one is
// left and the key stays down. The extra releases at the end must not push the count below zero,
// or the next Hold would not give a down edge.
TEST_F(Devices, AKeyHeldByTwoSourcesStaysDownUntilBothLetGo) {
    // Return and the keypad's Enter are one key to the game, as a gamepad button and its key are.
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_KP_ENTER, true);
    input.Hold(KeyCode::Return);
    Frame();
    Key(SDL_SCANCODE_RETURN, false);
    input.Release(KeyCode::Return);
    Frame();
    EXPECT_TRUE(state.GetKey(KeyCode::Return));
    Key(SDL_SCANCODE_KP_ENTER, false);
    Frame();
    EXPECT_FALSE(state.GetKey(KeyCode::Return));
    // A release nobody pressed for changes nothing.
    Key(SDL_SCANCODE_KP_ENTER, false);
    input.Release(KeyCode::Return);
    input.Hold(KeyCode::Return);
    Frame();
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Return));
}

// With a height of 600, y 20 becomes 600 - 20.5 = 579.5. The motion to (300, 300) carries the
// touch mouse id; if it counted, the press would not still be at (100.5, 549.5). The release moves
// the pointer to its own position as well.
TEST_F(Devices, TheMouseIsPointerZeroWithYFlippedAndTouchCopiesOfMouseEventsAreIgnored) {
    Mouse(SDL_MOUSEMOTION, 10, 20);
    Frame();
    EXPECT_EQ(state.touchCount(), 0);  // a hover
    EXPECT_FLOAT_EQ(state.mousePosition().y, 579.5f);

    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Mouse(SDL_MOUSEMOTION, 300, 300, SDL_TOUCH_MOUSEID);
    Frame();
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.x, 100.5f);
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.y, 549.5f);
    Mouse(SDL_MOUSEMOTION, 120, 50);
    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
    Mouse(SDL_MOUSEBUTTONUP, 130, 60);
    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.x, 130.5f);
}

// Pointer 0 belongs to the mouse, so fingers take the lowest free number from 1, whatever id SDL
// gives them. A quarter of 800 by 600 is (200, 150), and flipping y gives 450. Once finger 7001
// has ended, 7003 gets its number 1 but is listed after the older touch.
TEST_F(Devices, FingersArePointersFromOneAndALiftedFingersIdIsReused) {
    Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 7002, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Touches(), (std::vector<std::pair<int, TouchPhase>>{{1, TouchPhase::Began}, {2, TouchPhase::Began}}));
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.x, 200.0f);
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.y, 450.0f);
    Finger(SDL_FINGERUP, 7001, 0.25f, 0.25f);
    Frame();
    Finger(SDL_FINGERDOWN, 7003, 0.75f, 0.75f);
    Frame();
    EXPECT_EQ(Touches(),
              (std::vector<std::pair<int, TouchPhase>>{{2, TouchPhase::Stationary}, {1, TouchPhase::Began}}));
    // Motion of a finger that never went down is not a touch.
    Finger(SDL_FINGERMOTION, 9999, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(state.touchCount(), 2);
}

// Pointers end as Canceled, not Ended, so that losing focus does not pass for a deliberate
// release. The system may still send the key-up later; it must be ignored, and the next press must
// give a down edge.
TEST_F(Devices, LosingFocusLetsGoOfKeysAndCancelsPointers) {
    Key(SDL_SCANCODE_W, true);
    input.Hold(KeyCode::Space);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Frame();
    input.ReleaseAll();
    Frame();
    EXPECT_FALSE(state.GetKey(KeyCode::W));
    EXPECT_FALSE(state.GetKey(KeyCode::Space));
    EXPECT_EQ(Touches(),
              (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Canceled}, {1, TouchPhase::Canceled}}));
    // The key's late release does not unbalance the next press.
    Key(SDL_SCANCODE_W, false);
    Key(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_TRUE(state.GetKeyDown(KeyCode::W));
}

// Tilt x is half the Horizontal axis: -0.6 gives -0.3 and full steering 0.5. The arrow key moves
// the axis gradually, so 30 frames let it reach 1 before Update reads it.
TEST_F(Devices, TiltFollowsTheSteering) {
    input.Update();
    EXPECT_FLOAT_EQ(state.acceleration().x, 0.0f);
    EXPECT_FLOAT_EQ(state.acceleration().z, -1.0f);
    state.SetAxisOverride("Horizontal", -0.6f);
    input.Update();
    EXPECT_FLOAT_EQ(state.acceleration().x, -0.3f);
    state.SetAxisOverride("Horizontal", std::nullopt);
    Key(SDL_SCANCODE_RIGHT, true);
    for (int i = 0; i < 30; ++i) Frame();
    input.Update();
    EXPECT_FLOAT_EQ(state.acceleration().x, 0.5f);
}

// A virtual gamepad: SDL's own stand-in device, which needs neither hardware nor a display.
class Gamepads : public Devices {
protected:
    // A virtual trigger spans the whole axis range, so it rests at the bottom of it (SDL reports that as 0).
    static constexpr Sint16 kTriggerRest = -32768;

    // The virtual pad is attached before Pump, because input learns of it only from the event that
    // SDL then queues. The joystick opened here is the test's own handle for setting controls.
    // Without the SDL subsystem the tests are skipped, not failed.
    void SetUp() override {
        engine::Debug::SetEcho(false);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        Pump();
        ASSERT_EQ(input.gamepadCount(), 1);
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr);
    }
    // The checks cover a skipped set-up and a test that has already unplugged the pad, where there
    // is nothing left to close or detach.
    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        engine::Debug::SetEcho(true);
    }
    // The update makes SDL turn the device's state into events; the loop then empties the whole
    // queue into input.
    void Pump() {
        SDL_GameControllerUpdate();
        for (SDL_Event e; SDL_PollEvent(&e);) input.HandleEvent(e);
    }
    // Sets the controls, lets the device report them and runs one input frame.
    void Step(std::initializer_list<std::pair<SDL_GameControllerAxis, Sint16>> axes,
              std::initializer_list<std::pair<SDL_GameControllerButton, bool>> buttons = {}) {
        for (auto [axis, value] : axes) SDL_JoystickSetVirtualAxis(stick, axis, value);
        for (auto [button, down] : buttons) SDL_JoystickSetVirtualButton(stick, button, down);
        // Events first, then Update to turn the pad's state into axes and tilt, then the frame
        // that shows them; another order would check old values.
        Pump();
        input.Update();
        Frame();
    }

    int device = -1;
    SDL_Joystick* stick = nullptr;
};

// Right trigger is gas and left trigger brake, and Vertical is their difference. The virtual pad
// keeps its values between steps, so in the second step the gas is still full and 1 - 1 gives 0.
// The stick at 3000 is about 9% of its range and counts as centred. Y was not let go, so C stays
// down.
TEST_F(Gamepads, TriggersAndStickDriveTheAxesAndButtonsHoldKeys) {
    Step({{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}, {SDL_CONTROLLER_AXIS_LEFTX, -32767}},
         {{SDL_CONTROLLER_BUTTON_A, true}, {SDL_CONTROLLER_BUTTON_Y, true}});
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(state.GetKey(KeyCode::C));
    EXPECT_FLOAT_EQ(state.acceleration().x, -0.5f);

    // Brake against gas, a stick inside the dead zone, a button let go.
    Step({{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767}, {SDL_CONTROLLER_AXIS_LEFTX, 3000}},
         {{SDL_CONTROLLER_BUTTON_A, false}});
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(state.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(state.GetKey(KeyCode::C));
}

// A pad at rest must drop its hold on the axis instead of forcing it to 0, or the arrow key could
// not drive it. Gas and Start are then left pressed while the pad is unplugged, to show that
// removal alone clears the axis and lets go of Escape.
TEST_F(Gamepads, AtRestOrUnpluggedThePadGivesTheKeyboardBackItsAxes) {
    Step({{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}}, {{SDL_CONTROLLER_BUTTON_START, true}});
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 1.0f);
    Step({{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerRest}});
    Key(SDL_SCANCODE_UP, true);
    Frame();
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 1.0f);  // the arrow key's, now
    Key(SDL_SCANCODE_UP, false);
    Step({{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}});
    EXPECT_TRUE(state.GetKey(KeyCode::Escape));

    // Clearing both members after closing and detaching keeps TearDown from doing it a second
    // time. The removal reaches input through Pump, and the axis is checked after a further Update
    // and frame.
    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    Pump();
    EXPECT_EQ(input.gamepadCount(), 0);
    input.Update();
    Frame();
    EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(state.GetKey(KeyCode::Escape));
}

}  // namespace
}  // namespace desktoptest
