#include "platform/services/ServiceQueue.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

ServiceQueue& ServiceQueue::Main() {
    static ServiceQueue queue;
    return queue;
}

void ServiceQueue::Post(Callback callback) {
    if (callback) queue.push_back(std::move(callback));
}

int ServiceQueue::Pump() {
    // A callback that pumps again would run later posts early and break the next-Pump promise.
    if (pumping) return 0;
    pumping = true;
    const std::uint64_t batchGeneration = generation;
    std::size_t due = queue.size();
    int ran = 0;
    // Clear() from inside a callback ends the batch: what it dropped must not run, and new posts wait.
    while (due > 0 && generation == batchGeneration && !queue.empty()) {
        Callback callback = std::move(queue.front());
        queue.pop_front();
        --due;
        ++ran;
        try {
            callback();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("ServiceQueue: a service callback threw: ") + e.what());
        } catch (...) {
            Debug::LogError("ServiceQueue: a service callback threw a non-standard exception");
        }
    }
    pumping = false;
    return ran;
}

void ServiceQueue::Clear() {
    queue.clear();
    ++generation;
}

}  // namespace engine
