#pragma once
// Main-thread queue for platform-service callbacks. A service never calls back inside the request that started it:
// it posts the callback here, and the engine pumps the main queue once per frame (also while the game is paused),
// so a caller's state is always settled before its answer arrives. Tests pump it by hand.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

class ServiceQueue {
public:
    using Callback = std::function<void()>;

    // The queue the engine pumps and every default service posts to.
    static ServiceQueue& Main();

    void Post(Callback callback);
    // Runs, in posting order, the callbacks posted before this call; callbacks they post wait for the next Pump.
    // A callback that throws is logged as an error and the rest still run. Returns how many ran.
    int Pump();
    std::size_t Pending() const { return queue.size(); }
    // Drops everything pending without running it.
    void Clear();

private:
    std::deque<Callback> queue;
    std::uint64_t generation = 0;
    bool pumping = false;
};

}  // namespace engine
