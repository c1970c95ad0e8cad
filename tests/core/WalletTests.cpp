// The wallet helpers over the secure "SMoney" and the money display that shows and repairs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "StoreTestSupport.h"
#include "core/MoneyLabelControl.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "core/Wallet.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/TextMesh.h"
#include "platform/text/Culture.h"
#include "platform/ui/Label.h"

namespace citydrive {
namespace {

// Exercises the wallet's arithmetic on the saved balance and the display that shares it. The first
// tests run without a display; MakeDisplay adds one, whose first frame shows and saves the
// starting 300. From then on a wallet change goes to the store and on to the label, and the
// display writes back what it shows, so a negative balance lasts only while no display is alive.
// The limits are kept as 64-bit values to match the amounts in the case tables.
constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int64_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();

// Reads the store past the wallet and the display. The default is an amount no test expects, so an
// absent or unreadable entry cannot pass for a saved one.
int StoredMoney() { return SecurePrefs::GetInt(keys::Money, -12345); }

class WalletTest : public store_test::StoreTest {
protected:
    ~WalletTest() override {
        // The culture is shared by the whole process. Put back to English, it cannot change the
        // digit grouping that later tests expect.
        engine::CultureInfo::SetCurrent(engine::CultureInfo::ForLanguage(engine::SystemLanguage::English));
    }

    // A display on its own object, started, showing through a UI label or a world-text label.
    MoneyLabelControl* MakeDisplay(bool worldText) {
        engine::GameObject* o = engine.CreateObject("Money");
        auto* display = o->AddComponent<MoneyLabelControl>();
        // True sends the amount to labMoney and leaves MoneyLabel empty; false uses MoneyLabel.
        display->showUiLabMoney = worldText;
        display->MoneyLabel = engine.CreateObject("MoneyLabel")->AddComponent<engine::Label>();
        display->labMoney = engine.CreateObject("labMoney")->AddComponent<engine::TextMesh>();
        engine.RunFrames(1);
        return display;
    }

    engine::Engine engine;
};

TEST_F(WalletTest, SumsSaturateAtBothEndsOfThe32BitRange) {
    struct Case {
        int64_t a, b, expected;
    };
    // The 64-bit extremes would overflow if they were added directly, yet must still end at the
    // 32-bit limit. Max64 and Min64 cancel to -1, which is in range and comes back unchanged.
    const Case cases[] = {
        {100, -250, -150},       {Max32, 1, Max32},     {Max32 - 5, 3, Max32 - 2}, {Min32, -1, Min32},
        {Max64, Max64, Max32},   {Min64, Min64, Min32}, {Max64, Min64, -1},        {Max32, Max32, Max32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        EXPECT_EQ(Wallet::SaturatingSum(c.a, c.b), c.expected);
    }
}

TEST_F(WalletTest, AddMayGoBelowZeroButNeverWraps) {
    Wallet::SetBalance(50);
    Wallet::Add(-80);
    EXPECT_EQ(Wallet::Balance(), -30);

    Wallet::SetBalance(Max32 - 10);
    Wallet::Add(1'000'000);
    EXPECT_EQ(Wallet::Balance(), Max32);

    Wallet::SetBalance(Min32 + 10);
    Wallet::Add(Min64);
    EXPECT_EQ(Wallet::Balance(), Min32);
}

TEST_F(WalletTest, ChargesNeverLeaveLessThanZero) {
    struct Case {
        int64_t balance, charge, expected;
    };
    // A charge takes at most what is there: 500 from 100 leaves 0. A charge of -20 adds nothing,
    // and a balance of -40 is raised to 0 even by a charge of 0.
    const Case cases[] = {
        {100, 30, 70}, {100, 100, 0}, {100, 500, 0}, {100, Max64, 0}, {100, -20, 100}, {-40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " charged " + std::to_string(c.charge));
        Wallet::SetBalance(c.balance);
        Wallet::Charge(c.charge);
        EXPECT_EQ(Wallet::Balance(), c.expected);
    }
}

TEST_F(WalletTest, SpendingNeedsAtLeastThePrice) {
    struct Case {
        int64_t balance, price;
        bool bought;
        int64_t expected;
    };
    // The price may equal the balance, so 500 pays 500. A refused purchase leaves the money alone,
    // and a price of -10 is refused instead of adding 10.
    const Case cases[] = {
        {500, 500, true, 0}, {500, 120, true, 380}, {500, 501, false, 500}, {500, -10, false, 500}, {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " paying " + std::to_string(c.price));
        Wallet::SetBalance(c.balance);
        EXPECT_EQ(Wallet::TrySpend(c.price), c.bought);
        EXPECT_EQ(Wallet::Balance(), c.expected);
    }
}

TEST_F(WalletTest, AbsentOrDamagedMoneyReadsZeroWithoutADisplay) {
    EXPECT_EQ(Wallet::Balance(), 0);
    // SecurePrefs looks the amount up under a derived key, so the damaged text has to be written
    // there to be read at all.
    const std::string storedKey = SecureKeySpace().StoredKey(keys::Money).value();
    engine::PlayerPrefs::SetString(storedKey, "not a cipher text");
    EXPECT_EQ(Wallet::Balance(), 0);
}

TEST_F(WalletTest, AFreshStoreShowsAndSavesTheStartingMoney) {
    MoneyLabelControl* display = MakeDisplay(false);
    EXPECT_EQ(display->curMoney(), 300);
    EXPECT_EQ(display->MoneyLabel->text(), "300");
    EXPECT_EQ(StoredMoney(), 300);
    EXPECT_EQ(MoneyLabelControl::Instance.get(), display);
}

TEST_F(WalletTest, TheDisplayClampsWhatItIsGiven) {
    MoneyLabelControl* display = MakeDisplay(false);
    struct Case {
        int64_t given;
        int32_t shown;
        const char* text;
    };
    const Case cases[] = {{-75, 0, "0"}, {Max64, int32_t(Max32), "2,147,483,647"}, {1234, 1234, "1,234"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        display->SetCurMoney(c.given);
        EXPECT_EQ(display->curMoney(), c.shown);
        EXPECT_EQ(display->MoneyLabel->text(), c.text);
        EXPECT_EQ(StoredMoney(), c.shown);
    }
}

TEST_F(WalletTest, GroupsDigitsInTheCurrentCulture) {
    MoneyLabelControl* display = MakeDisplay(false);
    struct Case {
        engine::SystemLanguage language;
        const char* text;
    };
    // The second pass sets the same 12500 again and still expects new text, so an unchanged amount
    // must not skip rewriting the label.
    for (const Case& c :
         {Case{engine::SystemLanguage::English, "12,500"}, Case{engine::SystemLanguage::Russian, "12 500"}}) {
        engine::CultureInfo::SetCurrent(engine::CultureInfo::ForLanguage(c.language));
        display->SetCurMoney(12500);
        EXPECT_EQ(display->MoneyLabel->text(), c.text);
    }
}

TEST_F(WalletTest, WalletChangesReachTheLiveDisplay) {
    MoneyLabelControl* display = MakeDisplay(false);
    Wallet::Add(200);
    EXPECT_EQ(display->MoneyLabel->text(), "500");
    EXPECT_TRUE(Wallet::TrySpend(500));
    EXPECT_EQ(display->MoneyLabel->text(), "0");

    // A settlement below zero is stored, then the display's refresh writes back what it shows.
    Wallet::SetBalance(100);
    Wallet::Add(-400);
    EXPECT_EQ(display->curMoney(), 0);
    EXPECT_EQ(Wallet::Balance(), 0);

    engine.Destroy(&display->gameObject());
    engine.RunFrames(1);
    EXPECT_FALSE(MoneyLabelControl::Instance);
    Wallet::Add(-400);
    EXPECT_EQ(Wallet::Balance(), -400);
}

TEST_F(WalletTest, TheWorldTextLabelPulsesInRealTimeAndSettlesBack) {
    MoneyLabelControl* display = MakeDisplay(true);
    engine::TextMesh* label = display->labMoney.get();
    EXPECT_EQ(label->text, "300");
    EXPECT_TRUE(display->MoneyLabel->text().empty());
    // Lets the first showing of 300 settle, so the scale set next is taken as the label's resting
    // one.
    engine.RunFor(0.5);

    const engine::Vector3 rest{2.0f, 2.0f, 1.0f};
    label->transform().SetLocalScale(rest);
    // Game time stands still from here, so the label can grow and shrink only if the pulse runs on
    // real time.
    engine::Time::SetTimeScale(0.0f);
    display->SetCurMoney(4200);
    EXPECT_EQ(label->text, "4,200");
    engine.RunFor(0.1);
    EXPECT_GT(label->transform().localScale().x, rest.x);
    // A second change mid-pulse must not take the enlarged scale for the label's own.
    display->SetCurMoney(4300);
    engine.RunFor(0.5);
    EXPECT_EQ(label->transform().localScale(), rest);
}

TEST_F(WalletTest, ScriptsReadAndWriteTheAmountByName) {
    MoneyLabelControl* display = MakeDisplay(false);
    const engine::ClassInfo& info = engine::ClassRegistry::Of<MoneyLabelControl>();
    EXPECT_EQ(info.Get(display, "curMoney"), engine::Value(300));
    // Setting by name goes through the same clamp as SetCurMoney, so -5 is saved as 0.
    ASSERT_TRUE(info.Set(display, "curMoney", engine::Value(-5)));
    EXPECT_EQ(StoredMoney(), 0);

    // This write bypasses the display, which picks up the 777 when UpdateMoneyFromPrefs reads the
    // store again.
    SecurePrefs::SetInt(keys::Money, 777);
    ASSERT_TRUE(info.Call(display, "UpdateMoneyFromPrefs", {}));
    EXPECT_EQ(display->MoneyLabel->text(), "777");
}

}  // namespace
}  // namespace citydrive
