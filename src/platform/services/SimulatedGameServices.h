#pragma once
// A game service whose player and achievement table a test or script sets. State changes when an operation's
// answer is delivered, as after a server round trip: a test sees the new table once it has pumped the queue.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/GameServices.h"
#include "platform/services/ServiceQueue.h"

namespace engine {

enum class GameServiceOp { SignIn, LoadAchievements, Unlock, Increment };

class SimulatedGameServices final : public IGameServices {
public:
    explicit SimulatedGameServices(ServiceQueue& queue = ServiceQueue::Main());

    bool isSignedIn() const override;
    void SignIn(ResultCallback done) override;
    void LoadAchievements(AchievementsCallback done) override;
    void Unlock(const std::string& id, ResultCallback done) override;
    void Increment(const std::string& id, int steps, ResultCallback done) override;

    // Every operation succeeds by default; a failing one leaves the state unchanged.
    void SetFails(GameServiceOp op, bool fails);
    void SetSignedIn(bool signedIn);
    void SetAchievements(std::vector<AchievementInfo> achievements);
    const std::vector<AchievementInfo>& Achievements() const;
    // Null when no achievement has that id.
    const AchievementInfo* Find(std::string_view id) const;

    // Requests so far: "sign_in", "load", "unlock", "increment".
    int Count(std::string_view request) const;

private:
    struct Shared {
        bool signedIn = false;
        std::vector<AchievementInfo> achievements;
    };

    bool Fails(GameServiceOp op) const;
    void Bump(std::string key) { ++counters[std::move(key)]; }

    ServiceQueue& queue;
    // Callbacks outlive the service when it is replaced with requests in flight; they hold this, never `this`.
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::map<GameServiceOp, bool> failing;
    std::map<std::string, int, std::less<>> counters;
};

}  // namespace engine
