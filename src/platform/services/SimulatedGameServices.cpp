/*
 * Acts out a sign-in and achievement service against an in-memory table. Each request is counted
 * at once, and whether it is set to fail is also read at once, but the rest waits in the queued
 * callback: sign-in state, lookup and table changes are settled when the queue is pumped, in
 * posting order. An injected failure is checked first, then sign-in, then the request's own
 * arguments, and only a successful result changes the state.
 */
#include "platform/services/SimulatedGameServices.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

ServiceResult Failure(std::string message, const std::string& detail) {
    return ServiceResult::Failure(std::move(message), "game service: " + detail);
}

// The pointer leads into the vector itself, so it is good only until the table is replaced. When
// ids repeat, the first entry wins.
AchievementInfo* FindIn(std::vector<AchievementInfo>& achievements, std::string_view id) {
    auto it = std::find_if(achievements.begin(), achievements.end(), [&](const auto& a) { return a.id == id; });
    return it == achievements.end() ? nullptr : &*it;
}

const char* OpName(GameServiceOp op) {
    switch (op) {
        case GameServiceOp::SignIn: return "sign-in";
        case GameServiceOp::LoadAchievements: return "achievement load";
        case GameServiceOp::Unlock: return "unlock";
        case GameServiceOp::Increment: return "increment";
    }
    return "operation";
}

ServiceResult Injected(GameServiceOp op) {
    return Failure("Simulated failure", std::string("simulated ") + OpName(op) + " failure");
}

ServiceResult SignedOut() { return Failure("SignInRequired", "the player is not signed in"); }

}  // namespace

SimulatedGameServices::SimulatedGameServices(ServiceQueue& queue) : queue(queue) {}

bool SimulatedGameServices::isSignedIn() const { return shared->signedIn; }

bool SimulatedGameServices::Fails(GameServiceOp op) const {
    // An operation that was never set has no entry and counts as succeeding.
    auto it = failing.find(op);
    return it != failing.end() && it->second;
}

void SimulatedGameServices::SignIn(ResultCallback done) {
    Bump("sign_in");
    // Read now and captured, so a SetFails between the request and the Pump does not change this
    // answer.
    const bool fails = Fails(GameServiceOp::SignIn);
    queue.Post([shared = shared, fails, done = std::move(done)] {
        ServiceResult result = fails ? Injected(GameServiceOp::SignIn) : ServiceResult::Success();
        // Set before the callback runs, so the callback already sees the player as signed in. A
        // failed sign-in does not sign out a player who was signed in before.
        if (result) shared->signedIn = true;
        if (done) done(result);
    });
}

void SimulatedGameServices::LoadAchievements(AchievementsCallback done) {
    Bump("load");
    const bool fails = Fails(GameServiceOp::LoadAchievements);
    // The whole operation runs on delivery, so a sign-in asked for earlier in the same frame counts.
    queue.Post([shared = shared, fails, done = std::move(done)] {
        ServiceResult result;
        if (fails) result = Injected(GameServiceOp::LoadAchievements);
        else if (!shared->signedIn) result = SignedOut();
        if (!done) return;
        // The callback receives a reference to the live table, so it has to copy what it wants to
        // keep after it returns.
        if (result) done(result, shared->achievements);
        else done(result, {});
    });
}

void SimulatedGameServices::Unlock(const std::string& id, ResultCallback done) {
    Bump("unlock");
    const bool fails = Fails(GameServiceOp::Unlock);
    queue.Post([shared = shared, fails, id, done = std::move(done)] {
        ServiceResult result;
        // The lookup may give null, but the pointer is used only once the result is a success, and
        // the checks below rule null out by then.
        AchievementInfo* achievement = FindIn(shared->achievements, id);
        if (fails) result = Injected(GameServiceOp::Unlock);
        else if (!shared->signedIn) result = SignedOut();
        else if (!achievement) result = Failure("AchievementNotFound", "no achievement with id \"" + id + "\"");
        if (result) {
            achievement->state = AchievementState::Unlocked;
            // Direct unlocking also fills the progress, so an achievement at 3 of 10 steps reads
            // 10 of 10 afterwards.
            if (achievement->totalSteps > 0) achievement->currentSteps = achievement->totalSteps;
        }
        if (done) done(result);
    });
}

void SimulatedGameServices::Increment(const std::string& id, int steps, ResultCallback done) {
    Bump("increment");
    const bool fails = Fails(GameServiceOp::Increment);
    queue.Post([shared = shared, fails, id, steps, done = std::move(done)] {
        ServiceResult result;
        AchievementInfo* achievement = FindIn(shared->achievements, id);
        if (fails) result = Injected(GameServiceOp::Increment);
        else if (!shared->signedIn) result = SignedOut();
        else if (!achievement) result = Failure("AchievementNotFound", "no achievement with id \"" + id + "\"");
        else if (achievement->totalSteps <= 0) result = Failure("NotIncremental", "\"" + id + "\" has no steps");
        else if (steps <= 0) result = Failure("InvalidSteps", "an increment needs a positive step count");
        // An increment on an unlocked achievement still reports success but leaves its steps
        // alone.
        if (result && achievement->state != AchievementState::Unlocked) {
            // Widened: a huge step count must saturate at the total, not wrap.
            const long long reached = (long long)achievement->currentSteps + steps;
            // From 8 of 10, adding 5 reaches 13, which is cut to 10 and unlocks. From 2, adding 3
            // gives 5, and a hidden achievement becomes revealed.
            achievement->currentSteps = int(std::min<long long>(reached, achievement->totalSteps));
            if (achievement->currentSteps >= achievement->totalSteps) achievement->state = AchievementState::Unlocked;
            else if (achievement->state == AchievementState::Hidden) achievement->state = AchievementState::Revealed;
        }
        if (done) done(result);
    });
}

void SimulatedGameServices::SetFails(GameServiceOp op, bool fails) { failing[op] = fails; }
void SimulatedGameServices::SetSignedIn(bool signedIn) { shared->signedIn = signedIn; }

// Replaces the table only: sign-in state, failure settings and counts stay. Requests still in the
// queue will run against the new table, and pointers from Find no longer hold.
void SimulatedGameServices::SetAchievements(std::vector<AchievementInfo> achievements) {
    shared->achievements = std::move(achievements);
}

const std::vector<AchievementInfo>& SimulatedGameServices::Achievements() const { return shared->achievements; }

const AchievementInfo* SimulatedGameServices::Find(std::string_view id) const {
    return FindIn(shared->achievements, id);
}

int SimulatedGameServices::Count(std::string_view request) const {
    auto it = counters.find(request);
    return it == counters.end() ? 0 : it->second;
}

}  // namespace engine
