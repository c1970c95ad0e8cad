/*
 * Checks the enciphered preference store end to end, from typed values through hashed keys and
 * cipher text to the plain preference store and back. Tests write through SecurePrefs and look
 * underneath with PlayerPrefs and the fixture's store, or plant raw text under a hashed key and
 * read it back through SecurePrefs. The configuration, the current culture and the installed store
 * are shared static state, so each test depends on the fixture setting them up and putting them
 * back. Fixed cipher texts tie the results to vectors made outside this code.
 */
#include "core/SecurePrefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "StoreTestSupport.h"
#include "core/SavedKeys.h"
#include "core/SecureCipher.h"
#include "platform/text/Culture.h"

namespace {

using citydrive::SecurePrefs;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
namespace keys = citydrive::keys;

// Adds a culture reset to the store fixture, because the float test switches the process-wide
// culture and later tests would otherwise inherit Russian.
class SecurePrefsTest : public store_test::StoreTest {
protected:
    void TearDown() override {
        engine::CultureInfo::SetCurrent(engine::CultureInfo::ForLanguage(engine::SystemLanguage::English));
        // The base step must still run: it unconfigures the secure store and detaches the memory
        // store before that member is destroyed.
        StoreTest::TearDown();
    }
};

// md5("SMoneytest-salt") and the cipher text of "300" from the oracle vectors of SecureCipherTests.
constexpr const char* MoneyKey = "8da7fe72789fad75d996685b63406f6d";

TEST_F(SecurePrefsTest, KeepsTheValueEncipheredUnderTheHashedKey) {
    SecurePrefs::SetInt(keys::Money, 300);
    ASSERT_EQ(store.Entries().size(), 1u);
    // Both halves are pinned here: the entry's name is the digest of key plus salt, and its
    // content is the cipher text of the decimal text "300".
    EXPECT_EQ(PlayerPrefs::GetString(MoneyKey), "/hYzC3ADoMI=");
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::Money));
    EXPECT_TRUE(SecurePrefs::HasKey(keys::Money));
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 300);

    // The plain value under the same name is not the secure one.
    PlayerPrefs::SetInt(keys::Money, 999);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 300);
    // Clears the secure and the plain entry alike, so the 999 written next stands alone and the
    // secure read falls back to 0.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(keys::Money, 999);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 0);
    EXPECT_FALSE(SecurePrefs::HasKey(keys::Money));

    SecurePrefs::SetInt(keys::Money, 300);
    // Removes only the hashed entry; the plain 999 survives until DeleteAll, which empties the
    // whole store, plain entries included.
    SecurePrefs::DeleteKey(keys::Money);
    EXPECT_FALSE(PlayerPrefs::HasKey(MoneyKey));
    EXPECT_TRUE(PlayerPrefs::HasKey(keys::Money));
    SecurePrefs::DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(SecurePrefsTest, IntegersRoundTrip) {
    for (int value : {0, 300, -1, -250000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        // The default of 7 is not among the values, so a failed read can't pass for a round trip,
        // not even for 0.
        SecurePrefs::SetInt("i", value);
        EXPECT_EQ(SecurePrefs::GetInt("i", 7), value);
    }
}

TEST_F(SecurePrefsTest, FloatsRoundTripBitForBitInAnyCulture) {
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            std::nextafter(1.0f, 2.0f),  // 1.00000012: needs every digit
                            -123456.789f,
                            3.4028235e38f,
                            std::numeric_limits<float>::denorm_min(),
                            -0.0f};
    for (auto language : {engine::SystemLanguage::English, engine::SystemLanguage::Russian}) {
        engine::CultureInfo::SetCurrent(engine::CultureInfo::ForLanguage(language));
        for (float value : values) {
            SecurePrefs::SetFloat("f", value);
            // Bits are compared because -0.0f == 0.0f would hide a lost sign.
            EXPECT_EQ(std::bit_cast<uint32_t>(SecurePrefs::GetFloat("f", 7.0f)), std::bit_cast<uint32_t>(value))
                << engine::CultureInfo::Current().name << " " << value;
        }
    }
    // The text form has a point whatever the culture: "0.5" is what the other side of the cipher sees.
    SecurePrefs::SetFloat("f", 0.5f);
    const citydrive::SecureSettings settings = store_test::TestSettings();
    // The loop leaves Russian current, so this check runs under it. The entry is found by hashing
    // "f" followed by the salt "test-salt".
    EXPECT_EQ(citydrive::DecipherText(settings, PlayerPrefs::GetString(citydrive::Md5Hex("ftest-salt"))), "0.5");
}

TEST_F(SecurePrefsTest, TextsRoundTripInAnyScript) {
    // The empty text has to come back as "" and not as "default": it is stored as one enciphered
    // block of padding, which keeps it distinct from an absent key.
    for (const char* text : {"", "plain", "Привет, водитель!", "🚚💰 $", "mixed Ж🚕z", "  spaced  "}) {
        SecurePrefs::SetString("Имя", text);
        EXPECT_EQ(SecurePrefs::GetString("Имя", "default"), text);
    }
}

TEST_F(SecurePrefsTest, DamagedValuesGiveTheCallersDefaultAndSaySo) {
    LogCapture log;
    // The hashed name depends on the salt, so this relies on the configuration made in SetUp.
    const std::string stored = *citydrive::SecureKeySpace().StoredKey("v");
    struct Case {
        const char* what;
        const char* plainText;  // written under the hashed key as it is
    };
    // The cipher texts come from the oracle vectors of SecureCipherTests.
    const Case cases[] = {
        {"invalid Base64", "not base64 at all"},
        {"not whole blocks", "/hYzC3ADoA=="},
        {"bad padding", "C+HPmUhm0jk="},
        {"empty", ""},
        {"a text that is no number", "38JZnFEQE/lpFCif9gJrHw=="},  // "Привет"
    };
    // Each case is read twice, as an integer and as a float, which gives 2 * 5 = 10 errors.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetString(stored, c.plainText);
        EXPECT_EQ(SecurePrefs::GetInt("v", 41), 41);
        EXPECT_EQ(SecurePrefs::GetFloat("v", 4.5f), 4.5f);
    }
    // The cipher text of "Привет" is left out here because it is a perfectly good string; the four
    // others add one error each.
    for (const char* bad : {"not base64 at all", "/hYzC3ADoA==", "C+HPmUhm0jk=", ""}) {
        PlayerPrefs::SetString(stored, bad);
        EXPECT_EQ(SecurePrefs::GetString("v", "fallback"), "fallback") << bad;
    }
    // An entry of the wrong kind, an integer where enciphered text belongs, counts as damage too
    // and adds one error.
    PlayerPrefs::SetInt(stored, 5);
    EXPECT_EQ(SecurePrefs::GetInt("v", 41), 41);

    // Texts that decipher but do not parse as the kind asked for.
    SecurePrefs::SetString("v", "1.5");
    EXPECT_EQ(SecurePrefs::GetInt("v", 41), 41);
    // One more than the largest int, 2147483647, so it must be refused and not wrapped or clamped.
    SecurePrefs::SetString("v", "2147483648");
    EXPECT_EQ(SecurePrefs::GetInt("v", 41), 41);
    SecurePrefs::SetString("v", "1,5");
    EXPECT_EQ(SecurePrefs::GetFloat("v", 4.5f), 4.5f);
    // Every damaged read above was an error naming the key, and never quoting the value.
    EXPECT_EQ(log.Count(LogLevel::Error), 2 * 5 + 4 + 1 + 3);
    // The two counts must agree at 18, so no error was logged without the key's name.
    EXPECT_EQ(log.Count("'v' is damaged"), log.Count(LogLevel::Error));
    EXPECT_EQ(log.Count("2147483648"), 0);

    // Absent is a first run, not damage.
    log.Clear();
    EXPECT_EQ(SecurePrefs::GetInt("absent"), 0);
    EXPECT_EQ(SecurePrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(SecurePrefs::GetString("absent"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SecurePrefsTest, BeforeConfigurationEverythingIsAbsentAndReportedOnce) {
    // Written while still configured, so one entry exists that the unconfigured calls below must
    // neither reveal nor remove.
    SecurePrefs::SetInt(keys::Money, 300);
    SecurePrefs::Unconfigure();
    LogCapture log;
    SecurePrefs::SetInt("other", 5);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money, 12), 12);
    EXPECT_EQ(SecurePrefs::GetString("other", "d"), "d");
    EXPECT_FALSE(SecurePrefs::HasKey(keys::Money));
    SecurePrefs::DeleteKey(keys::Money);
    // Five calls were made without a configuration, yet only the first may log; the write of
    // "other" was dropped and the delete had no effect, so the single entry remains.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(store.Entries().size(), 1u);

    SecurePrefs::Configure(store_test::TestSettings());
    // The value reappears once the same settings return, and the error count stays at 1.
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money), 300);
    EXPECT_FALSE(SecurePrefs::HasKey("other"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(SecurePrefsTest, ConfiguresFromTheDataFolderOrSaysWhyNot) {
    SecurePrefs::Unconfigure();
    store_test::TempFolder data;
    LogCapture log;
    EXPECT_FALSE(SecurePrefs::ConfigureFrom(data.path));
    EXPECT_FALSE(SecurePrefs::IsConfigured());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("settings.json"));

    // The same salt, key and vector as TestSettings, which is why the known digest and cipher text
    // apply below.
    data.Write("settings.json",
               R"({"securePrefs": {"salt": "test-salt", "key": "133457799bbcdff1", "iv": "a1b2c3d4e5f60718"}})");
    EXPECT_TRUE(SecurePrefs::ConfigureFrom(data.path));
    SecurePrefs::SetInt(keys::Money, 300);
    EXPECT_EQ(PlayerPrefs::GetString(MoneyKey), "/hYzC3ADoMI=");
}

TEST_F(SecurePrefsTest, ValuesAreUnreadableUnderOtherSettings) {
    SecurePrefs::SetInt(keys::Money, 300);
    citydrive::SecureSettings otherSalt = store_test::TestSettings();
    otherSalt.salt = "other";
    SecurePrefs::Configure(otherSalt);
    // Another salt gives another hashed name, so the entry isn't found and the default comes back.
    EXPECT_EQ(SecurePrefs::GetInt(keys::Money, -1), -1);

    citydrive::SecureSettings otherKey = store_test::TestSettings();
    // The salt is unchanged, so the entry is found but deciphered with the wrong key. DES ignores
    // the lowest bit of each key byte; flipping 0x20 (0x79 becomes 0x59) changes a bit that
    // counts.
    otherKey.key[3] ^= 0x20;
    SecurePrefs::Configure(otherKey);
    // Only "not 300" is claimed, since a wrong key yields arbitrary bytes rather than one
    // predictable result.
    EXPECT_NE(SecurePrefs::GetInt(keys::Money, -1), 300);
}

}  // namespace
