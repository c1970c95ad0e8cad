// Reading outside data files: only regular files, bounded in size, and JSON bounded in depth, with reasons that
// say where and never quote the text.
#include "platform/core/DataFile.h"

#include "../prefs/PrefsTestSupport.h"
#include "HostileFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using engine::ParseJson;
using engine::ReadDataFile;
using Json = nlohmann::json;

using DataFileTest = prefs_test::PrefsFolderTest;

TEST_F(DataFileTest, ReadsARegularFileWholeAndRefusesEverythingElse) {
    // The explicit length of 13 (8 for the object, 1 for the zero byte, 4 for the tail) keeps the
    // text from ending at the zero byte. The tail is not JSON, so this also shows that reading
    // does no parsing.
    const std::string bytes("{\"a\": 1}\0tail", 13);
    prefs_test::WriteBytes(folder / "data.json", bytes);
    std::string error;
    EXPECT_EQ(ReadDataFile(folder / "data.json", error), bytes);

    const struct {
        const char* what;
        hostile::Maker make;  // none: no file
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "No such file or directory"},
        {"a folder", hostile::Folder, "a folder, not a file"},
        {"a pipe", hostile::Pipe, "not a regular file"},
        {"a read error", hostile::ReadError, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / (std::string(c.what) + ".json");
        if (c.make) c.make(file);
        // Starts out filled, so the check for an empty result passes only if the call really
        // replaced it.
        std::optional<std::string> read = bytes;
        // Opening a pipe that has no writer can block forever, so the read runs under a guard that
        // fails the test instead of hanging it.
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { read = ReadDataFile(file, error); }));
        EXPECT_FALSE(read);
        // The same string serves all cases, but each reason differs from the one before, so a
        // stale message is noticed.
        EXPECT_EQ(error, c.reason);
    }
}

TEST_F(DataFileTest, TheSizeLimitHoldsAlsoForFilesLargerThanTheySay) {
    // The limit is inclusive: 11 bytes pass a limit of 11 and fail a limit of 10.
    prefs_test::WriteBytes(folder / "big.json", std::string(11, ' '));
    std::string error;
    EXPECT_TRUE(ReadDataFile(folder / "big.json", error, 11));
    EXPECT_FALSE(ReadDataFile(folder / "big.json", error, 10));
    EXPECT_EQ(error, "larger than 10 bytes");
    // Files in /proc give their size as 0 and their bytes on reading.
    EXPECT_TRUE(ReadDataFile("/proc/self/status", error)) << error;
    // The stated size of 0 is within the limit, so this refusal has to come from counting the
    // bytes read.
    EXPECT_FALSE(ReadDataFile("/proc/self/status", error, 10));
    EXPECT_EQ(error, "larger than 10 bytes");
}

TEST(ParseJsonTest, BuildsWhatTheLibraryBuilds) {
    // Covers the largest unsigned 64-bit number, a repeated key (the last value, 2, wins), a
    // leading byte order mark, and bare values at the top level.
    for (const char* text : {R"({"b": [1, -2, 3.5, 18446744073709551615], "a": {"x": null, "y": [true, false]}})",
                             R"({"k": 1, "k": 2})", "\xEF\xBB\xBF[\"bom\"]", "[]", "\"just text\"", "  7  "}) {
        std::string error;
        std::optional<Json> parsed = ParseJson(text, error);
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << text << ": " << error;
        EXPECT_EQ(*parsed, Json::parse(text)) << text;
    }
}

TEST(ParseJsonTest, RefusesWhatCannotBeReadSayingWhereAndNeverQuotingIt) {
    // Spells the path to the first element of nested arrays, so zeros(2) is "[0][0]".
    auto zeros = [](int count) {
        std::string path;
        for (int i = 0; i < count; ++i) path += "[0]";
        return path;
    };
    // The s3cr3t texts stand where the library's own message would add what it last read; the
    // exact comparison proves that part is left out. Paths are cut at 60 characters before the
    // dots: zeros(20) is 20 x 3, and "actions.Boost.gamepad[1]" is 24 plus 12 x 3. The oversized
    // number is reported at its minus sign, column 12.
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "",
         "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"cut short in a text", "{\"salt\": \"s3cr3t",
         "not valid JSON: parse error at line 1, column 17: syntax error while parsing value - invalid string: "
         "missing closing quote"},
        {"a bad literal", "{\"key\": s3cr3t}",
         "not valid JSON: parse error at line 1, column 9: syntax error while parsing value - invalid literal"},
        {"trailing text", "{} s3cr3t",
         "not valid JSON: parse error at line 1, column 4: syntax error while parsing value - invalid literal; "
         "expected end of input"},
        {"a number too large", "{\n  \"a\": [1, -1.5e999]}", "the number at line 2, column 12 is too large"},
        {"one level too deep", std::string(65, '[') + std::string(65, ']'),
         zeros(20) + "... is nested deeper than 64 levels"},
        {"deep in named fields", R"({"actions": {"Boost": {"gamepad": [1, )" + hostile::NestedArrays(100000) + "]}}}",
         "actions.Boost.gamepad[1]" + zeros(12) + "... is nested deeper than 64 levels"},
        {"deep under a long name", "{\"" + std::string(1000, 'k') + "\": " + hostile::NestedArrays(100) + "}",
         std::string(60, 'k') + "... is nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The other side of the boundary from the 65-level case above, so an off-by-one in either
    // direction fails.
    EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']'), error)) << "64 levels are allowed";
}

}  // namespace
