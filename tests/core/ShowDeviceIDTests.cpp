/*
 * Checks the move of old wallets, stored under keys that mix in a device text, into the current
 * SecurePrefs wallet. NewMoney digests the device identifiers and the first line of an address
 * file into the texts ddd1 to ddd4, reads the wallet stored under each, and leaves the largest
 * amount as the current one. The identifiers and the current device text are static, so they must
 * be set before NewMoney runs and cleared after each test. SecureKeySpace lets the tests plant a
 * wallet under a chosen device text without changing the current one.
 */
#include "core/ShowDeviceID.h"

#include <gtest/gtest.h>

#include <string>

#include "StoreTestSupport.h"
#include "core/SavedKeys.h"
#include "platform/services/DeviceIds.h"

namespace {

using citydrive::SecureKeySpace;
using citydrive::SecurePrefs;
using citydrive::ShowDeviceID;
using engine::DeviceIds;
using engine::PlayerPrefs;
namespace keys = citydrive::keys;

// Digests from `printf '%s' TEXT | md5sum`.
constexpr const char* Imei = "356938035643809";
constexpr const char* ImeiDigest = "af2d48f2495881aed1737bb21017f9b6";
constexpr const char* AndroidId = "9774d56d682e549c";
constexpr const char* AndroidIdDigest = "cf95dc53f383f9a836fd749f3ef439cd";
// The address loses its colons before it is digested: "02:00:5e:10:00:01" becomes "02005e100001".
constexpr const char* MacDigest = "79089a3f01ba82d3868b316178ee20b5";  // of "02005e100001"
// Expected in ddd4 on every run here, and in ddd3 too when the address file can't be read.
constexpr const char* ZerosDigest = "cd9e459ea708a948d5c2f5a6ca8838cf";

class ShowDeviceIDTest : public store_test::StoreTest {
protected:
    // Clears the static identifiers and device text, which would otherwise leak into the next test
    // and change which keys it uses.
    void TearDown() override {
        DeviceIds::Reset();
        ShowDeviceID::SetDeviceText("");
        StoreTest::TearDown();
    }

    // Writes a legacy wallet bound to one device text, as an old build would have.
    static void LegacyMoney(const std::string& deviceText, int value) {
        SecureKeySpace(deviceText).SetInt(keys::Money, value);
    }

    store_test::TempFolder folder;
    // Never created, so reading it fails. It must stay declared after folder, because members are
    // initialised in that order and this one uses folder.path.
    std::filesystem::path missing = folder.path / "no-such-address";
};

TEST_F(ShowDeviceIDTest, StoredKeysMixInTheDeviceText) {
    EXPECT_EQ(SecureKeySpace("abc").StoredKey(keys::Money), "ce927ab860115564293b28c73110ee3e");  // md5sum
    ShowDeviceID::SetDeviceText("abc");
    ShowDeviceID::SetInt(keys::Money, 1200);
    EXPECT_TRUE(PlayerPrefs::HasKey("ce927ab860115564293b28c73110ee3e"));
    EXPECT_EQ(ShowDeviceID::GetInt(keys::Money), 1200);
    // SecurePrefs mixes in no device text, so it looks under another key and finds nothing.
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 0);

    // With no device text the legacy store is the current one.
    ShowDeviceID::SetDeviceText("");
    SecurePrefs::SetString("name", "Борис");
    EXPECT_EQ(ShowDeviceID::GetString("name"), "Борис");
}

TEST_F(ShowDeviceIDTest, DeviceTextsAreDigestsOfTheIdentifiers) {
    DeviceIds::SetTelephonyDeviceId(Imei);
    DeviceIds::SetSecureDeviceId(AndroidId);
    ShowDeviceID legacy;
    // The second line must not reach the digest, or ddd3 would not match MacDigest.
    legacy.NewMoney(folder.Write("address", "02:00:5e:10:00:01\nsecond line\n"));
    EXPECT_EQ(legacy.ddd1, ImeiDigest);
    EXPECT_EQ(legacy.ddd2, AndroidIdDigest);
    EXPECT_EQ(legacy.ddd3, MacDigest);
    EXPECT_EQ(legacy.ddd4, ZerosDigest);
    EXPECT_EQ(legacy.ddd5, "");
    // NewMoney fills the members but leaves the static device text empty, so ShowDeviceID still
    // reads the same store as SecurePrefs.
    EXPECT_EQ(ShowDeviceID::DeviceText(), "");
}

TEST_F(ShowDeviceIDTest, FailedIdentifiersLeaveEmptyTextsAndAnUnreadableAddressCountsAsZeros) {
    ShowDeviceID legacy;
    legacy.NewMoney(missing);
    EXPECT_EQ(legacy.ddd1, "");
    EXPECT_EQ(legacy.ddd2, "");
    EXPECT_EQ(legacy.ddd3, ZerosDigest);
    EXPECT_EQ(legacy.ddd4, ZerosDigest);

    // Identifiers that come back empty give empty texts too.
    DeviceIds::SetTelephonyDeviceId("");
    DeviceIds::SetSecureDeviceId("");
    // An empty file is not the same as an unreadable one: it gives an empty text instead of the
    // zeros digest. The same component runs twice, so this also shows that the ddd3 of the first
    // run is replaced.
    legacy.NewMoney(folder.Write("empty-address", ""));
    EXPECT_EQ(legacy.ddd1, "");
    EXPECT_EQ(legacy.ddd2, "");
    EXPECT_EQ(legacy.ddd3, "");
}

TEST_F(ShowDeviceIDTest, MigrationTakesTheLargestWalletAndNeverLowersTheCurrentOne) {
    struct Case {
        const char* what;
        int underImei, underAndroidId, underMac, underZeros, current;
        int expected;
    };
    // The result is the maximum, not the sum: 1200, 800, 4100, 2500 and 300 give 4100. In the last
    // row the three absent wallets read as 0, which beats both -50 and -20.
    const Case cases[] = {
        {"an old wallet under the Android ID", 0, 5000, 0, 0, 300, 5000},
        {"the largest of several", 1200, 800, 4100, 2500, 300, 4100},
        {"the zeros text", 0, 0, 0, 900, 300, 900},
        {"the current wallet is already larger", 1000, 2000, 0, 0, 7000, 7000},
        {"a negative current wallet rises to the absent default", -50, 0, 0, 0, -20, 0},
    };
    DeviceIds::SetTelephonyDeviceId(Imei);
    DeviceIds::SetSecureDeviceId(AndroidId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        const std::pair<const char*, int> legacy[] = {
            {ImeiDigest, c.underImei}, {AndroidIdDigest, c.underAndroidId}, {MacDigest, c.underMac},
            {ZerosDigest, c.underZeros}};
        // A 0 in the table means no entry at all, so the migration also meets absent wallets.
        for (auto [deviceText, value] : legacy)
            if (value != 0) LegacyMoney(deviceText, value);
        SecurePrefs::SetInt(keys::Money, c.current);

        ShowDeviceID component;
        component.NewMoney(folder.Write("address", "02:00:5e:10:00:01\n"));
        EXPECT_EQ(SecurePrefs::GetInt(keys::Money), c.expected);
    }
}

TEST_F(ShowDeviceIDTest, MigrationCopesWithFailedCallsAndDamagedValues) {
    // Every identifier call fails: only the zeros texts and the current wallet count.
    LegacyMoney(ZerosDigest, 650);
    SecurePrefs::SetInt(keys::Money, 400);
    ShowDeviceID legacy;
    legacy.NewMoney(missing);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 650);

    PlayerPrefs::DeleteAll();
    SecurePrefs::SetInt(keys::Money, 400);
    // The entry exists but does not decipher, so it reads as 0 and the 400 stays.
    PlayerPrefs::SetString(*SecureKeySpace(ZerosDigest).StoredKey(keys::Money), "damaged");
    legacy.NewMoney(missing);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 400);
}

TEST_F(ShowDeviceIDTest, IdentifiersAndDigestsStayOutOfTheLog) {
    DeviceIds::SetTelephonyDeviceId(Imei);
    DeviceIds::SetSecureDeviceId(AndroidId);
    // Planted before Unconfigure, since writing an enciphered value needs the settings.
    LegacyMoney(ImeiDigest, 10);
    engine::LogCapture log;
    SecurePrefs::Unconfigure();  // the one error line this run may write
    ShowDeviceID legacy;
    // This first run goes through the failing path without settings and the second through a full
    // migration, so the log covers both.
    legacy.NewMoney(folder.Write("address", "02:00:5e:10:00:01\n"));
    SecurePrefs::Configure(store_test::TestSettings());
    legacy.NewMoney(folder.Write("address", "02:00:5e:10:00:01\n"));
    // Proves that the second run really read the wallet under the IMEI digest; otherwise a silent
    // log would show little.
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 10);
    // Looks for the raw identifiers, the start of the address with and without colons, and the
    // digests, because a digest is itself the device text that leads to a wallet.
    for (const engine::LogEntry& entry : log.Entries())
        for (const char* secret : {Imei, AndroidId, "02:00:5e", "02005e", ImeiDigest, AndroidIdDigest, MacDigest,
                                   ZerosDigest})
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
}

}  // namespace
