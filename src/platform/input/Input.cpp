/*
 * Turns queued device events into one stable snapshot per frame. SetKey and the Pointer methods
 * only append to queues; BeginFrame drains them, works out edges and touch phases, and then eases
 * the button axes from the resulting key state. Events that would hide an earlier change in the
 * same frame go back into the queue for the next one. Axis overrides, tilt and screen values skip
 * the queues and apply at once. The getters read the snapshot, and Input forwards to the installed
 * state or to a built-in default.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/text/Format.h"

namespace engine {
namespace {

// Guards the key arrays: a key that passes can be used as an index. None is refused as well, so it
// can never be held.
bool ValidKey(KeyCode key) { return int(key) > int(KeyCode::None) && int(key) < KeyCodeCount; }

bool Finished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// The comparison is strict, so a value of exactly AxisDeadZone passes through unchanged.
float ApplyDeadZone(float value) { return std::abs(value) < InputState::AxisDeadZone ? 0.0f : value; }

// Not owned. Null means that State() falls back to DefaultState().
InputState* currentState = nullptr;

InputState& DefaultState() {
    static InputState state;
    return state;
}

}  // namespace

void InputState::SetKey(KeyCode key, bool down) {
    // Invalid keys are dropped here, which lets ApplyKeyEvents index its arrays without checking
    // again.
    if (ValidKey(key)) pendingKeys.push_back({key, down});
}

void InputState::PointerDown(int id, Vector2 position) {
    pendingPointers.push_back({PointerAction::Down, id, position});
}

void InputState::PointerMove(int id, Vector2 position) {
    pendingPointers.push_back({PointerAction::Move, id, position});
}

// An Up or Cancel carries an empty position that ApplyPointerEvents does not read, so the touch
// ends where it last was.
void InputState::PointerUp(int id) { pendingPointers.push_back({PointerAction::Up, id, {}}); }

void InputState::PointerCancel(int id) { pendingPointers.push_back({PointerAction::Cancel, id, {}}); }

void InputState::SetAxisOverride(std::string_view axis, std::optional<float> value) {
    std::optional<Axis> found = FindAxis(axis);
    // FindAxis has already logged the unknown name.
    if (!found) return;
    if (value) {
        // A NaN from a broken stick driver would otherwise spread into the car's physics.
        float v = std::isfinite(*value) ? *value : 0.0f;
        // A stick value of 1.7 becomes 1 and one of 0.0004 becomes 0. Mouse axes are left
        // unclamped because they carry movement, not a position between two ends.
        if (*found == Axis::Horizontal || *found == Axis::Vertical) v = ApplyDeadZone(Mathf::Clamp(v, -1.0f, 1.0f));
        value = v;
    }
    // Storing nullopt clears the override, and the getters go back to keys or pointer.
    overrides[size_t(*found)] = value;
}

void InputState::SetAcceleration(Vector3 acceleration) { tilt = acceleration; }

void InputState::SetScreen(int newWidth, int newHeight, float newDpi) {
    // A minimised window can report zero; callers divide by these.
    width = std::max(1, newWidth);
    height = std::max(1, newHeight);
    screenDpi = std::isfinite(newDpi) && newDpi > 0.0f ? newDpi : 0.0f;
}

void InputState::BeginFrame(float unscaledDeltaTime) {
    // A negative or non-finite step counts as zero time, so the axes do not ease in that frame,
    // though events are still applied.
    float deltaTime = std::isfinite(unscaledDeltaTime) ? std::max(0.0f, unscaledDeltaTime) : 0.0f;
    // Keys must be applied before the axes, because UpdateButtonAxis reads the new key state.
    ApplyKeyEvents();
    ApplyPointerEvents();
    for (ButtonAxis& axis : buttonAxes) UpdateButtonAxis(axis, deltaTime);
}

// Lets each key change at most once per frame. If press, release and press are queued together,
// this frame takes the first press, the next one the release and the third the last press.
void InputState::ApplyKeyEvents() {
    std::array<bool, KeyCodeCount> previous = keys;
    std::array<bool, KeyCodeCount> changed{};
    std::array<bool, KeyCodeCount> held{};  // keys whose later events wait, so their order is kept
    std::vector<KeyEvent> deferred;
    for (const KeyEvent& event : pendingKeys) {
        size_t i = size_t(event.key);
        if (held[i]) {
            deferred.push_back(event);
        } else if (keys[i] == event.down) {
            // A repeat of the current state, such as a second press of a key already down, is
            // dropped and causes no edge.
            continue;
        } else if (changed[i]) {
            // From here on, this key's events all wait, even one that matches the current state,
            // because the state will have changed by the time they are applied.
            held[i] = true;
            deferred.push_back(event);
        } else {
            keys[i] = event.down;
            changed[i] = true;
        }
    }
    // The deferred events become the start of the queue, so they run before whatever is injected
    // after this frame.
    pendingKeys = std::move(deferred);
    for (size_t i = 0; i < keys.size(); ++i) {
        // Edges come from comparing with the previous frame. One change per key is what keeps a
        // press and its release from cancelling out here.
        keysDown[i] = keys[i] && !previous[i];
        keysUp[i] = !keys[i] && previous[i];
    }
}

void InputState::ApplyPointerEvents() {
    // Finished touches were visible for one frame and go now, before new events are read, so that
    // a Down with the same id starts a fresh touch.
    std::erase_if(activeTouches, [](const Touch& t) { return Finished(t.phase); });
    for (Touch& touch : activeTouches) {
        // Every remaining touch starts the frame as unmoved; a Move event below changes that.
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::zero();
    }
    primaryDelta = Vector2::zero();

    auto moveTouch = [this](Touch& touch, Vector2 position) {
        if (position.x == touch.position.x && position.y == touch.position.y) return;
        // Deltas add up, so several moves in one frame give the whole distance travelled.
        touch.deltaPosition += position - touch.position;
        touch.position = position;
        touch.phase = TouchPhase::Moved;
        if (touch.fingerId == 0) {
            primaryDelta += position - primaryPosition;
            primaryPosition = position;
        }
    };

    // Down, Move and Up queued together for one id show Began in this frame, with the other two
    // deferred. In the next frame both apply: the phase reads Ended, and the delta still holds the
    // movement.
    std::vector<PointerEvent> deferred;
    std::vector<int> held;
    for (const PointerEvent& event : pendingPointers) {
        auto found = std::find_if(activeTouches.begin(), activeTouches.end(),
                                  [&](const Touch& t) { return t.fingerId == event.id; });
        Touch* touch = found == activeTouches.end() ? nullptr : &*found;
        bool isHeld = std::find(held.begin(), held.end(), event.id) != held.end();
        // A touch that began or ended this frame takes nothing more until the next one, so each phase is seen.
        if (isHeld || (touch && (touch->phase == TouchPhase::Began || Finished(touch->phase)))) {
            if (!isHeld) held.push_back(event.id);
            deferred.push_back(event);
            continue;
        }
        switch (event.action) {
            case PointerAction::Down:
                // A Down for a pointer that is already down counts as a move, so an id never has
                // two touches.
                if (touch) {
                    moveTouch(*touch, event.position);
                } else {
                    activeTouches.push_back({event.id, event.position, Vector2::zero(), TouchPhase::Began});
                    // A finger lands where it lands: no mouse-axis jump from wherever the last one lifted.
                    if (event.id == 0) primaryPosition = event.position;
                }
                break;
            case PointerAction::Move:
                if (touch) {
                    moveTouch(*touch, event.position);
                } else if (event.id == 0) {
                    primaryDelta += event.position - primaryPosition;
                    primaryPosition = event.position;
                }
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                // An Up or Cancel without a touch is ignored.
                if (touch) touch->phase = event.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
    }
    pendingPointers = std::move(deferred);
}

void InputState::UpdateButtonAxis(ButtonAxis& axis, float deltaTime) {
    bool positive = keys[size_t(axis.positive)] || keys[size_t(axis.positiveAlt)];
    bool negative = keys[size_t(axis.negative)] || keys[size_t(axis.negativeAlt)];
    // Opposite directions pressed together cancel to 0, and the axis then eases back to rest.
    axis.raw = float(int(positive) - int(negative));
    if (axis.raw == 0.0f) {
        axis.value = Mathf::MoveTowards(axis.value, 0.0f, AxisGravity * deltaTime);
        return;
    }
    // Snap: reversing starts from rest rather than fighting the old direction's momentum.
    if (axis.value * axis.raw < 0.0f) axis.value = 0.0f;
    // At 3 units per second, a 0.1 second frame moves the value by 0.3, so full deflection from
    // rest takes about a third of a second. MoveTowards stops at the target.
    axis.value = Mathf::MoveTowards(axis.value, axis.raw, AxisSensitivity * deltaTime);
}

// Names are matched exactly, including case and the space in "Mouse X".
std::optional<InputState::Axis> InputState::FindAxis(std::string_view name) const {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    if (name == "Mouse X") return Axis::MouseX;
    if (name == "Mouse Y") return Axis::MouseY;
    // Once per name: a typo in a per-frame read would otherwise flood the log.
    if (reportedAxes.insert(std::string(name)).second) {
        Debug::LogError("Input axis \"" + std::string(name) + "\" is not set up");
    }
    return std::nullopt;
}

float InputState::GetAxis(std::string_view axis) const {
    std::optional<Axis> found = FindAxis(axis);
    if (!found) return 0.0f;
    // An override wins over keys and pointer, and reads the same here as in GetAxisRaw.
    if (const auto& value = overrides[size_t(*found)]) return *value;
    switch (*found) {
        case Axis::Horizontal: return ApplyDeadZone(buttonAxes[0].value);
        case Axis::Vertical: return ApplyDeadZone(buttonAxes[1].value);
        case Axis::MouseX: return primaryDelta.x * MouseAxisScale;
        case Axis::MouseY: return primaryDelta.y * MouseAxisScale;
        case Axis::Count: break;
    }
    return 0.0f;
}

// Differs from GetAxis only for the button axes: raw jumps straight to -1, 0 or 1 with no easing.
float InputState::GetAxisRaw(std::string_view axis) const {
    std::optional<Axis> found = FindAxis(axis);
    if (!found) return 0.0f;
    if (const auto& value = overrides[size_t(*found)]) return *value;
    switch (*found) {
        case Axis::Horizontal: return buttonAxes[0].raw;
        case Axis::Vertical: return buttonAxes[1].raw;
        case Axis::MouseX: return primaryDelta.x * MouseAxisScale;
        case Axis::MouseY: return primaryDelta.y * MouseAxisScale;
        case Axis::Count: break;
    }
    return 0.0f;
}

bool InputState::GetKey(KeyCode key) const { return ValidKey(key) && keys[size_t(key)]; }
bool InputState::GetKeyDown(KeyCode key) const { return ValidKey(key) && keysDown[size_t(key)]; }
bool InputState::GetKeyUp(KeyCode key) const { return ValidKey(key) && keysUp[size_t(key)]; }

bool InputState::anyKey() const {
    return GetMouseButton(0) || std::find(keys.begin(), keys.end(), true) != keys.end();
}

bool InputState::anyKeyDown() const {
    return GetMouseButtonDown(0) || std::find(keysDown.begin(), keysDown.end(), true) != keysDown.end();
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("Input.GetTouch(" + ToInvariant(index) + ") with " + ToInvariant(touchCount()) +
                        " touches");
        return Touch{};
    }
    // Returns a copy, so the caller may keep it past the next BeginFrame.
    return activeTouches[size_t(index)];
}

// The pointer refers into activeTouches and must not be kept, since BeginFrame may erase or move
// the elements.
const Touch* InputState::FindTouch(int id) const {
    auto found = std::find_if(activeTouches.begin(), activeTouches.end(),
                              [id](const Touch& t) { return t.fingerId == id; });
    return found == activeTouches.end() ? nullptr : &*found;
}

bool InputState::GetMouseButton(int button) const {
    const Touch* touch = button == 0 ? FindTouch(0) : nullptr;
    // A finished touch stays listed for one frame, so finding it is not enough. In that frame this
    // is false and GetMouseButtonUp is true.
    return touch && !Finished(touch->phase);
}

bool InputState::GetMouseButtonDown(int button) const {
    const Touch* touch = button == 0 ? FindTouch(0) : nullptr;
    return touch && touch->phase == TouchPhase::Began;
}

bool InputState::GetMouseButtonUp(int button) const {
    const Touch* touch = button == 0 ? FindTouch(0) : nullptr;
    // A cancelled touch counts as a release too, so whoever saw the press also sees it end.
    return touch && Finished(touch->phase);
}

void Input::SetState(InputState* state) { currentState = state; }

InputState& Input::State() { return currentState ? *currentState : DefaultState(); }

}  // namespace engine
