/*
 * Arrays of integers, floats and 3-vectors are written to the preferences store through ArrayPrefs
 * and checked twice: as the exact stored text, which fixes the save format, and as the values read
 * back. Further tests feed the readers absent and damaged entries: both read as empty, but only
 * damage logs an error. Booleans are covered last, as plain integers in the same store. Because
 * saved games depend on this text, a change that breaks the literal strings here also breaks
 * existing saves.
 */
#include "core/ArrayPrefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestSupport.h"

namespace {

using citydrive::ArrayPrefs;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using engine::Vector3;

class ArrayPrefsTest : public store_test::StoreTest {};

// Compares bit patterns because == treats -0.0 and 0.0 as equal and NaN as unequal to itself. The
// fatal size check leaves this helper before the loop could index past the shorter vector.
void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(actual[i]), std::bit_cast<uint32_t>(expected[i])) << "element " << i;
}

// Flattens to x, y, z in turn, the order in which the elements are stored, so that vectors can use
// the same bitwise check.
std::vector<float> Components(const std::vector<Vector3>& vectors) {
    std::vector<float> out;
    for (const Vector3& v : vectors) out.insert(out.end(), {v.x, v.y, v.z});
    return out;
}

// Expected texts from Python: base64.b64encode(bytes([kind]) + struct.pack('<...', *elements)).
TEST_F(ArrayPrefsTest, ArraysAreAKindByteAndLittleEndianWordsInBase64) {
    // One kind byte and three 4-byte words make 13 bytes, which Base64 turns into 20 characters
    // including the padding. The values include a negative one and the largest 32-bit integer.
    const std::vector<int> ints{1, -2, 2147483647};
    ArrayPrefs::SetIntArray("ints", ints);
    EXPECT_EQ(PlayerPrefs::GetString("ints"), "AQEAAAD+////////fw==");
    EXPECT_EQ(ArrayPrefs::GetIntArray("ints"), ints);

    const std::vector<float> floats{1.5f, -0.25f};
    ArrayPrefs::SetFloatArray("floats", floats);
    EXPECT_EQ(PlayerPrefs::GetString("floats"), "AAAAwD8AAIC+");
    ExpectSameBits(ArrayPrefs::GetFloatArray("floats"), floats);

    const std::vector<Vector3> vectors{{1, 2, 3}, {-0.5f, 0, 8}};
    ArrayPrefs::SetVector3Array("body", vectors);
    EXPECT_EQ(PlayerPrefs::GetString("body"), "BQAAgD8AAABAAABAQAAAAL8AAAAAAAAAQQ==");
    ExpectSameBits(Components(ArrayPrefs::GetVector3Array("body")), Components(vectors));

    // An empty array is still its kind byte, so it reads back empty without being taken for damage.
    LogCapture log;
    ArrayPrefs::SetIntArray("noInts", {});
    ArrayPrefs::SetFloatArray("noFloats", {});
    ArrayPrefs::SetVector3Array("noVectors", {});
    EXPECT_EQ(PlayerPrefs::GetString("noInts"), "AQ==");
    EXPECT_EQ(PlayerPrefs::GetString("noFloats"), "AA==");
    EXPECT_EQ(PlayerPrefs::GetString("noVectors"), "BQ==");
    EXPECT_TRUE(ArrayPrefs::GetIntArray("noInts").empty());
    EXPECT_TRUE(ArrayPrefs::GetVector3Array("noVectors").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ArrayPrefsTest, FloatBitsSurviveExactly) {
    // In turn the smallest positive float, negative zero, the largest finite float and a decimal
    // fraction with no exact binary form: values that a detour through decimal text or ordinary
    // comparison could change unnoticed.
    const std::vector<float> floats{std::bit_cast<float>(0x00000001u), -0.0f, 3.4028235e38f, 0.1f};
    ArrayPrefs::SetFloatArray("f", floats);
    ExpectSameBits(ArrayPrefs::GetFloatArray("f"), floats);
}

TEST_F(ArrayPrefsTest, AbsentArraysAreEmptyWithoutComplaint) {
    LogCapture log;
    // A missing key is the normal state of a new save, so not even a warning may be logged.
    EXPECT_TRUE(ArrayPrefs::GetIntArray("OpenedTaxi").empty());
    EXPECT_TRUE(ArrayPrefs::GetFloatArray("susDistance").empty());
    EXPECT_TRUE(ArrayPrefs::GetVector3Array("truckkuzov").empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ArrayPrefsTest, DamagedArraysReadAsEmptyWithAnErrorLine) {
    enum Kind { Ints, Floats, Vectors };
    struct Case {
        const char* what;
        std::function<void()> store;
        Kind readAs;
    };
    // Returns a function instead of writing at once, because each case must store its value only
    // after the loop has cleared the previous one.
    auto text = [](const char* value) { return [value] { PlayerPrefs::SetString("damaged", value); }; };
    const Case cases[] = {
        {"three element bytes for 4-byte integers", text("AQECAw=="), Ints},
        {"two floats where 3-vectors need 12 bytes", text("BQAAgD8AAABA"), Vectors},
        {"a float array read as integers", text("AAAAwD8AAIC+"), Ints},
        {"an integer array read as floats", text("AQEAAAA="), Floats},
        {"an unknown kind byte", text("AgcAAAA="), Ints},
        {"invalid Base64", text("AQ#AAAA="), Ints},
        {"Base64 without its padding", text("AQ"), Ints},
        {"no bytes at all", text(""), Floats},
        {"a number under the key", [] { PlayerPrefs::SetInt("damaged", 1); }, Vectors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        c.store();
        // Opened after the store step, so it sees only what reading logs.
        LogCapture log;
        size_t size = c.readAs == Ints     ? ArrayPrefs::GetIntArray("damaged").size()
                      : c.readAs == Floats ? ArrayPrefs::GetFloatArray("damaged").size()
                                           : ArrayPrefs::GetVector3Array("damaged").size();
        EXPECT_EQ(size, 0u);
        // One error per damaged read, naming the key, so a log leads to the entry at fault.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("\"damaged\""));
    }
}

TEST_F(ArrayPrefsTest, BooleansAreTheIntegersOneAndZero) {
    ArrayPrefs::SetBool("OpenToning", true);
    ArrayPrefs::SetBool("ShowAdProvoda", false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("OpenToning", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ShowAdProvoda", -1), 0);

    // Only a stored 1 reads as true; 2 and -1 are false. Each value is read with both defaults to
    // show that the default counts only when the key is absent.
    const std::pair<int, bool> readings[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, expected] : readings) {
        PlayerPrefs::SetInt("LowerDetail", stored);
        EXPECT_EQ(ArrayPrefs::GetBool("LowerDetail"), expected) << "stored " << stored;
        EXPECT_EQ(ArrayPrefs::GetBool("LowerDetail", true), expected) << "stored " << stored;
    }
    EXPECT_FALSE(ArrayPrefs::GetBool("never"));
    EXPECT_TRUE(ArrayPrefs::GetBool("never", true));
}

}  // namespace
