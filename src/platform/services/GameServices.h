#pragma once
// The platform's game service: player sign-in and achievements. Every callback arrives later on the main thread
// (ServiceQueue), never inside the call that asked. Operations other than sign-in fail while signed out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceResult.h"

namespace engine {

enum class AchievementState { Unlocked, Revealed, Hidden };

struct AchievementInfo {
    std::string id;
    std::string name;
    AchievementState state = AchievementState::Hidden;
    // Stepped achievements only; a plain one has totalSteps 0.
    int currentSteps = 0;
    int totalSteps = 0;
};

class IGameServices {
public:
    using ResultCallback = std::function<void(const ServiceResult&)>;
    using AchievementsCallback = std::function<void(const ServiceResult&, const std::vector<AchievementInfo>&)>;

    virtual ~IGameServices() = default;

    virtual bool isSignedIn() const = 0;
    virtual void SignIn(ResultCallback done) = 0;
    // The list is empty when the result is an error.
    virtual void LoadAchievements(AchievementsCallback done) = 0;
    // Unlocking an unlocked achievement succeeds and changes nothing.
    virtual void Unlock(const std::string& id, ResultCallback done) = 0;
    // Adds steps to a stepped achievement, which unlocks when it reaches its total.
    virtual void Increment(const std::string& id, int steps, ResultCallback done) = 0;
};

class SimulatedGameServices;

struct GameServices {
    // A reference is valid until the next Install or Reset.
    static IGameServices& Get();
    // Null installs a fresh simulated service.
    static void Install(std::unique_ptr<IGameServices> services);
    // The installed service when it is the simulated one, otherwise null.
    static SimulatedGameServices* Simulated();
    static void Reset();
};

}  // namespace engine
