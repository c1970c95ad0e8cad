#pragma once
// What the script runner needs from game systems that do not exist yet: the player's car and the secure store.
// The game fills these in when it starts those systems; until then the runner reports them as unavailable.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace citydrive {

struct RunnerHooks {
    // The player's car, or null while there is none.
    std::function<engine::Transform*()> player;
    std::function<float()> playerSpeedKmh;
    // Moves the car and zeroes its velocities; without a yaw the heading is kept.
    std::function<void(const engine::Vector3& position, std::optional<float> yaw)> teleport;

    std::function<void(const std::string& key, int value)> secureSetInt;
    std::function<void(const std::string& key, float value)> secureSetFloat;
    std::function<void(const std::string& key, const std::string& value)> secureSetString;
    std::function<int(const std::string& key, int def)> secureGetInt;
    std::function<float(const std::string& key, float def)> secureGetFloat;
    std::function<std::string(const std::string& key, const std::string& def)> secureGetString;

    // The car when the game provides one and it exists right now.
    engine::Transform* Player() const { return player ? player() : nullptr; }
    bool hasSecureStore() const {
        return secureSetInt && secureSetFloat && secureSetString && secureGetInt && secureGetFloat && secureGetString;
    }

    // The process-wide hooks; tests assign {} to clear them.
    static RunnerHooks& Current();
};

}  // namespace citydrive
