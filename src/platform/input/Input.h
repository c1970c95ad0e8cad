#pragma once
// The input the game reads: keys, axes, pointers, tilt and the screen. Devices and scripts inject into an
// InputState; the engine calls BeginFrame once per frame, and the game reads that frame's snapshot through the
// Input and Screen facades. Screen coordinates are pixels with the origin at the bottom-left, y up.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame; zero on Began
    TouchPhase phase = TouchPhase::Canceled;
};

class InputState {
public:
    static constexpr float AxisSensitivity = 3.0f;  // units per second towards a pressed direction
    static constexpr float AxisGravity = 3.0f;      // units per second back to rest
    static constexpr float AxisDeadZone = 0.001f;
    static constexpr float MouseAxisScale = 0.1f;   // pixels of pointer movement to "Mouse X"/"Mouse Y" units

    // Injection. Keys and pointers take effect at the next BeginFrame. An event that would undo a change already
    // queued for the same frame waits for the frame after, so a quick tap is seen down once and up once.
    void SetKey(KeyCode key, bool down);
    // The mouse is pointer 0 and is also the primary pointer. Moving pointer 0 while it is up is a hover: it
    // moves mousePosition and the mouse axes but makes no touch. Moves of other pointers that are up are ignored.
    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id);
    void PointerCancel(int id);
    // A script's or a gamepad stick's value for an axis, read back by GetAxis and GetAxisRaw until cleared with
    // nullopt. Takes effect at once. "Horizontal"/"Vertical" values are clamped to [-1, 1].
    void SetAxisOverride(std::string_view axis, std::optional<float> value);
    // Takes effect at once.
    void SetAcceleration(Vector3 acceleration);
    // Sizes below one pixel become one; a negative or non-finite dpi becomes 0 (unknown).
    void SetScreen(int width, int height, float dpi);

    // Called by the engine once per frame before the game's per-frame hooks.
    void BeginFrame(float unscaledDeltaTime);

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    // Pointer 0 counts as a key here, as a mouse button does.
    bool anyKey() const;
    bool anyKeyDown() const;

    // "Horizontal", "Vertical", "Mouse X", "Mouse Y". An unknown name reads 0 and logs an error once per name.
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;

    // In the order the touches began. Ended and Canceled touches stay for one frame.
    const std::vector<Touch>& touches() const { return activeTouches; }
    int touchCount() const { return int(activeTouches.size()); }
    // Out of range logs an error and returns a Touch with fingerId -1.
    Touch GetTouch(int index) const;
    // Last position of the primary pointer, z 0.
    Vector3 mousePosition() const { return {primaryPosition.x, primaryPosition.y, 0.0f}; }
    // Only button 0 exists; it mirrors pointer 0.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // Gravity in device units: flat at rest is (0, 0, -1); tilting left in landscape gives negative x.
    Vector3 acceleration() const { return tilt; }

    int screenWidth() const { return width; }
    int screenHeight() const { return height; }
    float dpi() const { return screenDpi; }

private:
    enum class Axis { Horizontal, Vertical, MouseX, MouseY, Count };

    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    enum class PointerAction { Down, Move, Up, Cancel };
    struct PointerEvent {
        PointerAction action;
        int id;
        Vector2 position;
    };
    struct ButtonAxis {
        KeyCode negative, negativeAlt, positive, positiveAlt;
        float value = 0.0f;
        float raw = 0.0f;
    };

    std::optional<Axis> FindAxis(std::string_view name) const;
    void ApplyKeyEvents();
    void ApplyPointerEvents();
    void UpdateButtonAxis(ButtonAxis& axis, float deltaTime);
    const Touch* FindTouch(int id) const;

    std::array<bool, KeyCodeCount> keys{};
    std::array<bool, KeyCodeCount> keysDown{};
    std::array<bool, KeyCodeCount> keysUp{};
    std::vector<KeyEvent> pendingKeys;

    std::array<ButtonAxis, 2> buttonAxes{{
        {KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D},
        {KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W},
    }};
    std::array<std::optional<float>, size_t(Axis::Count)> overrides{};
    mutable std::set<std::string, std::less<>> reportedAxes;

    std::vector<Touch> activeTouches;
    std::vector<PointerEvent> pendingPointers;
    Vector2 primaryPosition;
    Vector2 primaryDelta;

    Vector3 tilt{0.0f, 0.0f, -1.0f};
    int width = 1280;
    int height = 720;
    float screenDpi = 96.0f;
};

// The game's view of the current InputState.
struct Input {
    // nullptr restores the built-in default state. The caller keeps the state alive while it is installed.
    static void SetState(InputState* state);
    static InputState& State();

    static bool GetKey(KeyCode key) { return State().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
    static bool anyKey() { return State().anyKey(); }
    static bool anyKeyDown() { return State().anyKeyDown(); }
    static float GetAxis(std::string_view axis) { return State().GetAxis(axis); }
    static float GetAxisRaw(std::string_view axis) { return State().GetAxisRaw(axis); }
    static int touchCount() { return State().touchCount(); }
    static Touch GetTouch(int index) { return State().GetTouch(index); }
    static const std::vector<Touch>& touches() { return State().touches(); }
    static Vector3 mousePosition() { return State().mousePosition(); }
    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vector3 acceleration() { return State().acceleration(); }
};

struct Screen {
    static int width() { return Input::State().screenWidth(); }
    static int height() { return Input::State().screenHeight(); }
    // May be 0 when the platform does not know.
    static float dpi() { return Input::State().dpi(); }
};

}  // namespace engine
