#include "core/SecureCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"

namespace {

using citydrive::DecipherText;
using citydrive::EncipherText;
using citydrive::Md5Hex;
using citydrive::Utf16LeToUtf8;
using citydrive::Utf8ToUtf16Le;

TEST(SecureCipherTest, Md5MatchesPublishedAndOracleDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The first four are the algorithm's published test suite (the 80-digit one spans two blocks); the rest are
    // `printf '%s' INPUT | md5sum`, with the key text in UTF-8.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890"
         "123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"SMoneytest-salt", "8da7fe72789fad75d996685b63406f6d"},
        {"Деньгиtest-salt", "3623218c289a73f432bb9448a8c55094"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.input), c.digest) << c.input;
}

// Made with: printf '%s' TEXT | iconv -f UTF-8 -t UTF-16LE |
//   openssl enc -des-cbc -provider legacy -provider default -K 133457799bbcdff1 -iv a1b2c3d4e5f60718 -base64 -A
// (the key and vector of store_test::TestSettings).
TEST(SecureCipherTest, MatchesOpensslDesCbcOverUtf16) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"300", "/hYzC3ADoMI="},
        {"", "uw8BPUTeOUA="},                     // padding alone fills one block
        {"ABCD", "QZVmrnf9DFWF2znqaDSpiQ=="},     // 8 bytes exactly: a whole block of padding follows
        {"-2147483648", "qL/W4fwIemubvo3S7SpA7mS/87+W2Bur"},
        {"3.4028235E+38", "UOsUkcaJluPv6zTLKdkLy9LZ71qoMl7BdnFrwgQ4Fi8="},
        {"Привет", "38JZnFEQE/lpFCif9gJrHw=="},
        {"🚚", "PAXelFq0Hgs="},                   // a surrogate pair
    };
    const citydrive::SecureSettings settings = store_test::TestSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncipherText(settings, c.text), c.stored);
        EXPECT_EQ(DecipherText(settings, c.stored), c.text);
    }
}

// The bad blocks were enciphered with the same openssl command plus -nopad, from the plain bytes shown.
TEST(SecureCipherTest, RefusesWhatItCannotHaveWritten) {
    struct Case {
        const char* why;
        const char* stored;
    };
    const Case cases[] = {
        {"a padding byte of 0 (33 00 30 00 30 00 00 00)", "Luw5T4ubayM="},
        {"padding bytes that differ (41 00 42 00 43 00 01 02)", "DxNBDi5FH7k="},
        {"padding bytes that differ and odd text bytes (... 43 03 02 03)", "C+HPmUhm0jk="},
        {"a padding byte above the block size (... 00 09 09)", "5G5gpMg7uiM="},
        {"an odd number of text bytes (41 00 42 and five 05s)", "W3VLoYuvTbc="},
        {"not whole blocks", "/hYzC3ADoA=="},
        {"nothing at all", ""},
        {"invalid Base64", "/hYzC3AD*MI="},
    };
    const citydrive::SecureSettings settings = store_test::TestSettings();
    for (const Case& c : cases) EXPECT_EQ(DecipherText(settings, c.stored), std::nullopt) << c.why;

    citydrive::SecureSettings otherKey = settings;
    otherKey.key[0] ^= 0x10;
    EXPECT_NE(DecipherText(otherKey, "/hYzC3ADoMI="), "300");
}

TEST(SecureCipherTest, Utf16ConversionKeepsEveryCodePoint) {
    const std::string text = "A\u00e9\u0416\u20ac\U0001F69A";
    const std::vector<uint8_t> expected{0x41, 0x00, 0xe9, 0x00, 0x16, 0x04, 0xac, 0x20, 0x3d, 0xd8, 0x9a, 0xde};
    EXPECT_EQ(Utf8ToUtf16Le(text), expected);
    EXPECT_EQ(Utf16LeToUtf8(expected), text);

    // Malformed input on either side becomes U+FFFD rather than being dropped or passed through.
    const std::string replacement = "\uFFFD";
    EXPECT_EQ(Utf8ToUtf16Le("\xff"), (std::vector<uint8_t>{0xfd, 0xff}));
    EXPECT_EQ(Utf8ToUtf16Le("\xc0\xaf"), (std::vector<uint8_t>{0xfd, 0xff, 0xfd, 0xff}));  // overlong '/'
    EXPECT_EQ(Utf8ToUtf16Le("\xed\xa0\x80"), Utf8ToUtf16Le(replacement + replacement + replacement));
    EXPECT_EQ(Utf16LeToUtf8(std::vector<uint8_t>{0x3d, 0xd8, 0x41, 0x00}), replacement + "A");
    EXPECT_EQ(Utf16LeToUtf8(std::vector<uint8_t>{0x9a, 0xde}), replacement);
    EXPECT_EQ(Utf16LeToUtf8(std::vector<uint8_t>{0x41}), std::nullopt);
}

}  // namespace
