/*
 * Checks the simulated game service: signing in, loading achievements, unlocking them and adding
 * steps. Requests take a callback that is answered on the next Pump, never inside the request, and
 * the fixture wraps that cycle so a test can treat a request as a plain call. The tests compare
 * each answer with the achievement table afterwards, because a refused request must leave the
 * table as it was. The final test swaps the whole service out and back.
 */
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/services/SimulatedGameServices.h"

namespace engine::test {
namespace {

class ServicesGameServices : public ServicesFixture {
protected:
    // The base set-up runs first, and then the table is filled with one achievement per starting
    // state plus a stepped one. The last two numbers are current and total steps; a total of 0
    // marks an achievement without steps. The player starts signed out.
    void SetUp() override {
        ServicesFixture::SetUp();
        games = GameServices::Simulated();
        ASSERT_NE(games, nullptr);
        games->SetAchievements({
            {"CgkI_car1", "Buy the van", AchievementState::Revealed, 0, 0},
            {"CgkI_car2", "Buy the truck", AchievementState::Hidden, 0, 0},
            {"CgkI_done", "Buy the bus", AchievementState::Unlocked, 0, 0},
            {"CgkI_disks", "Collect disks", AchievementState::Hidden, 0, 10},
        });
    }

    // Runs one request and returns its answer.
    template <typename Request>
    ServiceResult Answer(Request request) {
        // Takes any callable that accepts a callback, makes the request, pumps once and returns
        // the answer. The checks use EXPECT because ASSERT can't be used in a function that
        // returns a value; a missing answer becomes a failure result so the caller can go on.
        std::optional<ServiceResult> result;
        request([&](const ServiceResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "answered inside the request";
        Pump();
        EXPECT_TRUE(result.has_value()) << "no answer after a pump";
        return result.value_or(ServiceResult::Failure("none", "no answer"));
    }

    ServiceResult Unlock(const std::string& id) {
        // done is passed as auto because Answer's callback is a lambda with no type that could be
        // named here.
        return Answer([&](auto done) { games->Unlock(id, done); });
    }
    ServiceResult Increment(const std::string& id, int steps) {
        return Answer([&](auto done) { games->Increment(id, steps, done); });
    }

    // Belongs to GameServices, not to the fixture, so it must not be used after another service is
    // installed.
    SimulatedGameServices* games = nullptr;
};

TEST_F(ServicesGameServices, SignInSucceedsByDefaultAndCanBeRefused) {
    EXPECT_FALSE(games->isSignedIn());
    games->SetFails(GameServiceOp::SignIn, true);
    // A refused sign-in still gets an answer with a message and leaves the player signed out.
    ServiceResult refused = Answer([&](auto done) { games->SignIn(done); });
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.fullMessage().empty());
    EXPECT_FALSE(games->isSignedIn());

    games->SetFails(GameServiceOp::SignIn, false);
    bool signedInWhenAnswered = false;
    // Reads the state from inside the callback: the flag must be set before the answer goes out,
    // so that game code can make its next request right there.
    games->SignIn([&](const ServiceResult&) { signedInWhenAnswered = GameServices::Get().isSignedIn(); });
    EXPECT_FALSE(games->isSignedIn());
    Pump();
    EXPECT_TRUE(signedInWhenAnswered);
    // The refused attempt counts as well.
    EXPECT_EQ(games->Count("sign_in"), 2);
}

TEST_F(ServicesGameServices, SignedOutPlayerGetsErrorsAndNoChanges) {
    // A copy of the table, so later changes in the service can't alter what it is compared with.
    const auto before = games->Achievements();
    std::optional<ServiceResult> loadResult;
    // Starts with one dummy entry. The list is empty afterwards only if the callback really
    // delivered an empty one.
    std::vector<AchievementInfo> list{{}};
    games->LoadAchievements([&](const ServiceResult& r, const std::vector<AchievementInfo>& a) {
        loadResult = r;
        list = a;
    });
    Pump();
    ASSERT_TRUE(loadResult.has_value());
    EXPECT_FALSE(loadResult->ok());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Unlock("CgkI_car1").ok());
    EXPECT_FALSE(Increment("CgkI_disks", 3).ok());
    EXPECT_EQ(games->Find("CgkI_car1")->state, before[0].state);
    EXPECT_EQ(games->Find("CgkI_disks")->currentSteps, 0);
}

TEST_F(ServicesGameServices, UnlockMarksAchievementsUnlocked) {
    games->SetSignedIn(true);
    // Revealed, hidden and already unlocked all end unlocked, and the last is no error.
    for (const char* id : {"CgkI_car1", "CgkI_car2", "CgkI_done"}) {
        EXPECT_TRUE(Unlock(id).ok()) << id;
        EXPECT_EQ(games->Find(id)->state, AchievementState::Unlocked) << id;
    }
    EXPECT_FALSE(Unlock("CgkI_nope").ok());
    // Unlocking a stepped achievement completes its steps.
    EXPECT_TRUE(Unlock("CgkI_disks").ok());
    // Unlocking directly lifts the steps from 0 to the total of 10, so no achievement ends up
    // unlocked with steps missing.
    EXPECT_EQ(games->Find("CgkI_disks")->currentSteps, 10);
    // Three ids in the loop, the unknown one and the stepped one: failed requests are counted too.
    EXPECT_EQ(games->Count("unlock"), 5);
}

TEST_F(ServicesGameServices, IncrementAddsStepsRevealsAndUnlocksAtTheTotal) {
    games->SetSignedIn(true);
    // The cases run in order on one table, and each starts from what the last one left: 0 + 3 = 3,
    // + 4 = 7, two refusals keep 7, + 3 = 10 unlocks. Reordering them changes the expected
    // numbers. A further step on an unlocked achievement succeeds without effect.
    const struct {
        const char* label;
        const char* id;
        int steps;
        bool ok;
        AchievementState state;
        int currentSteps;
    } cases[] = {
        {"hidden one is revealed", "CgkI_disks", 3, true, AchievementState::Revealed, 3},
        {"adds to the steps", "CgkI_disks", 4, true, AchievementState::Revealed, 7},
        {"zero steps refused", "CgkI_disks", 0, false, AchievementState::Revealed, 7},
        {"negative steps refused", "CgkI_disks", -2, false, AchievementState::Revealed, 7},
        {"reaching the total unlocks", "CgkI_disks", 3, true, AchievementState::Unlocked, 10},
        {"unlocked one stays put", "CgkI_disks", 1, true, AchievementState::Unlocked, 10},
        {"plain achievement has no steps", "CgkI_car1", 1, false, AchievementState::Revealed, 0},
        {"unknown id", "CgkI_nope", 1, false, AchievementState::Hidden, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Increment(c.id, c.steps).ok(), c.ok) << c.label;
        // Find gives null for the unknown id, so in that case just the refusal is checked and its
        // state columns are ignored.
        if (const AchievementInfo* a = games->Find(c.id)) {
            EXPECT_EQ(a->state, c.state) << c.label;
            EXPECT_EQ(a->currentSteps, c.currentSteps) << c.label;
        }
    }
}

TEST_F(ServicesGameServices, HugeIncrementSaturatesAtTheTotal) {
    games->SetSignedIn(true);
    EXPECT_TRUE(Increment("CgkI_disks", 9).ok());
    // 9 + INT_MAX does not fit in an int. The sum has to be limited before adding, or it would
    // overflow and miss the total.
    EXPECT_TRUE(Increment("CgkI_disks", INT_MAX).ok());
    EXPECT_EQ(games->Find("CgkI_disks")->currentSteps, 10);
    EXPECT_EQ(games->Find("CgkI_disks")->state, AchievementState::Unlocked);
}

TEST_F(ServicesGameServices, LoadReturnsTheTableAsItStandsWhenAnswered) {
    games->SetSignedIn(true);
    std::vector<AchievementInfo> list;
    // Not pumped yet, so both requests are pending together. The load must still report the van as
    // unlocked, which needs requests to take effect in the order they were made.
    games->Unlock("CgkI_car1", {});
    games->LoadAchievements([&](const ServiceResult& r, const std::vector<AchievementInfo>& a) {
        EXPECT_TRUE(r.ok());
        list = a;
    });
    Pump();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Buy the van");
    EXPECT_EQ(list[0].state, AchievementState::Unlocked);
    EXPECT_EQ(list[3].totalSteps, 10);
}

TEST_F(ServicesGameServices, InjectedFailuresLeaveTheTableAlone) {
    // Signed in on purpose, so the failures below come from the injected faults and not from a
    // missing sign-in.
    games->SetSignedIn(true);
    games->SetFails(GameServiceOp::Unlock, true);
    games->SetFails(GameServiceOp::Increment, true);
    games->SetFails(GameServiceOp::LoadAchievements, true);
    EXPECT_FALSE(Unlock("CgkI_car1").ok());
    EXPECT_FALSE(Increment("CgkI_disks", 2).ok());
    std::optional<ServiceResult> loaded;
    games->LoadAchievements([&](const ServiceResult& r, const std::vector<AchievementInfo>&) { loaded = r; });
    Pump();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->fullMessage().empty());
    EXPECT_EQ(games->Find("CgkI_car1")->state, AchievementState::Revealed);
    EXPECT_EQ(games->Find("CgkI_disks")->currentSteps, 0);
}

// Reports signed in, which the simulated service does not do by default, so a test can tell the
// two apart. Its requests drop their callbacks and are never answered.
class NullGameServices : public IGameServices {
public:
    bool isSignedIn() const override { return true; }
    void SignIn(ResultCallback) override {}
    void LoadAchievements(AchievementsCallback) override {}
    void Unlock(const std::string&, ResultCallback) override {}
    void Increment(const std::string&, int, ResultCallback) override {}
};

TEST_F(ServicesGameServices, InstallReplacesAndResetRestoresTheSimulatedService) {
    GameServices::Install(std::make_unique<NullGameServices>());
    EXPECT_EQ(GameServices::Simulated(), nullptr);
    EXPECT_TRUE(GameServices::Get().isSignedIn());
    // Reset brings a simulated service with fresh state: signed out and with an empty table, not
    // the four achievements the fixture had set.
    GameServices::Reset();
    ASSERT_NE(GameServices::Simulated(), nullptr);
    EXPECT_FALSE(GameServices::Get().isSignedIn());
    EXPECT_TRUE(GameServices::Simulated()->Achievements().empty());
}

}  // namespace
}  // namespace engine::test
