#pragma once
// A list of code listeners for a widget event (clicks, value changes), each removable by the id it was given.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        entries.push_back({nextId, std::move(listener)});
        return nextId++;
    }
    // False when no listener has that id (any more).
    bool RemoveListener(int id) { return std::erase_if(entries, [id](const Entry& e) { return e.id == id; }) > 0; }
    void RemoveAllListeners() { entries.clear(); }
    int listenerCount() const { return int(entries.size()); }

    // Listeners run in the order they were added. One removed by an earlier listener does not run; one added
    // during the call waits for the next.
    void Invoke(Args... args) {
        std::vector<int> ids;
        ids.reserve(entries.size());
        for (const Entry& e : entries) ids.push_back(e.id);
        for (int id : ids) {
            auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
            if (it == entries.end()) continue;
            Listener call = it->call;  // a copy: the listener may remove itself while it runs
            call(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> entries;
    int nextId = 1;
};

}  // namespace engine
