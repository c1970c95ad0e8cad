#pragma once
// The load on the player car's bed as its engine sees it: how many cargo objects ride on it, how many load points
// a full bed of those objects fills, and word whenever the count changes. The cargo jobs stand above the car, so
// they fill this in on the car; the engine only reads it.
#include <functional>

#include "core/Events.h"
#include "platform/core/Component.h"

namespace citydrive {

class CarLoad : public engine::Component {
public:
    // Cargo objects on board now.
    virtual int ObjectsOnBoard() const = 0;
    // The load points the objects on board ride on (or would ride on): a full bed holds this many. 0 for a car
    // without a bed.
    virtual int LoadPoints() const = 0;
    // Calls `changed` after every change of the count on board, for as long as the subscription is kept. Without
    // anyone loading the car, an empty subscription.
    [[nodiscard]] virtual Subscription WatchCount(std::function<void()> changed) = 0;
};

}  // namespace citydrive
