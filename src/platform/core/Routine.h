#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the engine.
//
//     engine::Routine Blink() {
//         while (true) {
//             lamp->SetActive(!lamp->activeSelf());
//             co_await engine::WaitForSeconds(0.5f);
//         }
//     }
//     StartCoroutine(Blink());            // runs to its first wait before StartCoroutine returns
//
// Waits: WaitForSeconds (scaled time: frozen at time scale 0), WaitForSecondsRealtime, NextFrame, NextStep (after
// the next physics step), WaitForEndOfFrame, WaitUntil / WaitWhile (checked once a frame), and another Routine
// (`co_await Child()` runs the child and resumes when it ends). Routines are resumed after the frame's Update (or
// after the step for NextStep), and end when their object is deactivated or their component destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { NextFrame, NextStep, EndOfFrame, ScaledSeconds, RealSeconds, Until, Child };

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct NextStep {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
};

class Routine;

namespace detail {
struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;            // for the seconds waits, on the clock the kind names
    uint64_t frame = 0;          // the frame the wait began in: frame waits resume in a later frame
    std::function<bool()> condition;
    bool resumeWhen = true;      // WaitUntil resumes when the condition is true, WaitWhile when it is false
    uint64_t child = 0;          // routine id of the child being waited for
};

// Hooks into the engine's routine scheduler (Engine.cpp), so this header needs no engine types.
WaitRequest MakeTimedWait(WaitKind kind, float seconds);
WaitRequest MakeFrameWait(WaitKind kind);
// Starts `child` under the routine now running; returns its id, or 0 when it finished at once.
uint64_t AdoptChild(Routine&& child);
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::WaitRequest wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        template <class W>
        struct Awaiter {
            promise_type& promise;
            detail::WaitRequest request;
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) { promise.wait = std::move(request); }
            void await_resume() const noexcept {}
        };
        Awaiter<WaitForSeconds> await_transform(WaitForSeconds w) {
            return {*this, detail::MakeTimedWait(WaitKind::ScaledSeconds, w.seconds)};
        }
        Awaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) {
            return {*this, detail::MakeTimedWait(WaitKind::RealSeconds, w.seconds)};
        }
        Awaiter<NextFrame> await_transform(NextFrame) { return {*this, detail::MakeFrameWait(WaitKind::NextFrame)}; }
        Awaiter<NextStep> await_transform(NextStep) { return {*this, detail::MakeFrameWait(WaitKind::NextStep)}; }
        Awaiter<WaitForEndOfFrame> await_transform(WaitForEndOfFrame) {
            return {*this, detail::MakeFrameWait(WaitKind::EndOfFrame)};
        }
        Awaiter<WaitUntil> await_transform(WaitUntil w) {
            auto r = detail::MakeFrameWait(WaitKind::Until);
            r.condition = std::move(w.condition);
            bool ready = !r.condition || r.condition();
            return {*this, std::move(r), ready};
        }
        Awaiter<WaitWhile> await_transform(WaitWhile w) {
            auto r = detail::MakeFrameWait(WaitKind::Until);
            r.condition = std::move(w.condition);
            r.resumeWhen = false;
            bool ready = !r.condition || !r.condition();
            return {*this, std::move(r), ready};
        }
        Awaiter<Routine> await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return bool(handle); }
    // The scheduler takes the coroutine frame over.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

inline Routine::promise_type::Awaiter<Routine> Routine::promise_type::await_transform(Routine&& child) {
    auto r = detail::MakeFrameWait(WaitKind::Child);
    r.child = detail::AdoptChild(std::move(child));
    bool ready = r.child == 0;
    return {*this, std::move(r), ready};
}

// Identifies a started routine for StopCoroutine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
