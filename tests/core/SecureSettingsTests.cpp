/*
 * Checks how the salt, key and vector of the secure store are loaded from settings.json in a data
 * folder. Each table case writes a file, or makes something else in its place, loads it and
 * examines the error text. A failed load must return nothing and name the full path and the cause,
 * without repeating fragments of the secrets. The last test loads the project's own data folder.
 */
#include "core/SecureSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../platform/core/HostileFiles.h"
#include "StoreTestSupport.h"

namespace {

using citydrive::SecureSettings;
using store_test::TempFolder;

TEST(SecureSettingsTest, ReadsSaltKeyAndVector) {
    TempFolder data;
    // The key is in upper-case hex here and lower-case elsewhere; both must give the same bytes.
    // The unrelated "other" field must not disturb the load.
    data.Write("settings.json", R"({"other": 1, "securePrefs": {"salt": "pepper", "key": "133457799BBCDFF1",
                                    "iv": "a1b2c3d4e5f60718"}})");
    std::string error;
    std::optional<SecureSettings> settings = SecureSettings::Load(data.path, error);
    // Stops the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(settings) << error;
    const SecureSettings expected = store_test::TestSettings();
    EXPECT_EQ(settings->salt, "pepper");
    EXPECT_EQ(settings->key, expected.key);
    EXPECT_EQ(settings->iv, expected.iv);
}

TEST(SecureSettingsTest, ReportsTheFileAndFieldWithoutQuotingValues) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        const char* field;
    };
    // Sizes are counted in hex digits, 16 for 8 bytes: the short key has 14 and the long vector
    // 18. The non-hex key has the right length, so only its "g" is at fault. The weak key is
    // well-formed too, but eight 01 bytes are one of DES's known weak keys.
    const Case cases[] = {
        {"no file", nullptr, "can't be read"},
        {"not JSON", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": )", "not valid JSON"},
        {"no block", R"({"prefs": {}})", "securePrefs"},
        {"block not an object", R"({"securePrefs": "s3cr3tSalt"})", "securePrefs"},
        {"no salt", R"({"securePrefs": {"key": "133457799bbcdff1", "iv": "a1b2c3d4e5f60718"}})", "securePrefs.salt"},
        {"empty salt", R"({"securePrefs": {"salt": "", "key": "133457799bbcdff1", "iv": "a1b2c3d4e5f60718"}})",
         "securePrefs.salt"},
        {"short key", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": "133457799bbcdf", "iv": "a1b2c3d4e5f60718"}})",
         "securePrefs.key"},
        {"key not hex", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": "133457799bbcdfg1",
                                            "iv": "a1b2c3d4e5f60718"}})",
         "securePrefs.key"},
        {"key a number", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": 1334577, "iv": "a1b2c3d4e5f60718"}})",
         "securePrefs.key"},
        {"weak key", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": "0101010101010101",
                                         "iv": "a1b2c3d4e5f60718"}})",
         "weak"},
        {"no iv", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": "133457799bbcdff1"}})", "securePrefs.iv"},
        {"long iv", R"({"securePrefs": {"salt": "s3cr3tSalt", "key": "133457799bbcdff1",
                                        "iv": "a1b2c3d4e5f6071800"}})",
         "securePrefs.iv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case: the folder's name comes from the process and the test, so it is
        // the same every time, and recreating it clears the previous case's file.
        TempFolder data;
        if (c.content) data.Write("settings.json", c.content);
        std::string error;
        EXPECT_FALSE(SecureSettings::Load(data.path, error));
        EXPECT_NE(error.find((data.path / "settings.json").string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        // These are leading fragments of the values, so an error that quotes only the start of one
        // is caught as well.
        for (const char* secret : {"s3cr3tSalt", "133457799", "a1b2c3d4"})
            EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }

    std::string error;
    // An empty folder path must also fail with an error that names the file.
    EXPECT_FALSE(SecureSettings::Load({}, error));
    EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
}

TEST(SecureSettingsTest, HostileFilesAreErrorsNamingTheFile) {
    // A correct block without its outer braces, so a case can put a bad field in front of it; the
    // failure then comes from that unused field alone.
    const std::string valid =
        R"("securePrefs": {"salt": "s3cr3tSalt", "key": "133457799bbcdff1", "iv": "a1b2c3d4e5f60718"})";
    struct Case {
        const char* what;
        std::string content;
        hostile::Maker make;  // instead of the content
        const char* reason;
    };
    // 1e999 lies far beyond a double's range, which ends near 1.8e308. The nested case must report
    // where it gave up, as a path starting other[0][0].
    const Case cases[] = {
        {"a number too large in an unused field", "{\"other\": 1e999, " + valid + "}", nullptr, "too large"},
        {"nested deep in an unused field", "{\"other\": " + hostile::NestedArrays(100000) + ", " + valid + "}",
         nullptr, "other[0][0]"},
        {"cut short inside the salt", R"({"securePrefs": {"salt": "s3cr3tSalt)", nullptr, "not valid JSON"},
        {"a folder", "", hostile::Folder, "a folder"},
        {"a pipe", "", hostile::Pipe, "not a regular file"},
        {"a read error", "", hostile::ReadError, "can't be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        const std::filesystem::path file = data.path / "settings.json";
        if (c.make)
            c.make(file);
        else
            data.Write("settings.json", c.content);
        std::string error;
        std::optional<SecureSettings> settings;
        // An ordinary blocking open of a pipe for reading waits for a writer, so the load runs
        // inside a check that it returns. The lambda hands its results out through the captured
        // references.
        EXPECT_TRUE(hostile::ReturnsWithoutWaiting(file, [&] { settings = SecureSettings::Load(data.path, error); }));
        EXPECT_FALSE(settings);
        // Also proves that the load ran: settings starts out empty and would satisfy the check
        // above by itself, whereas error gets its text only from Load.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        for (const char* secret : {"s3cr3tSalt", "133457799", "a1b2c3d4"})
            EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }
}

TEST(SecureSettingsTest, TheShippedSettingsLoad) {
    // Goes from this source file's compiled-in path up two folders to data, so the source tree
    // must still be reachable at that path when the test runs.
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data";
    std::string error;
    EXPECT_TRUE(SecureSettings::Load(data, error)) << error;
}

}  // namespace
