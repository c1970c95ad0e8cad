/*
 * Checks the device identifiers and the helper that reads the first line of a file. Identifiers
 * are optional values that tests set by hand, and nullopt means the lookup failed. One test sends
 * identifiers through a session of events, ads and addresses and then searches the log and the
 * analytics file for them. The rest feed the file reader line endings, bad paths and kernel files.
 */
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/DeviceIds.h"

namespace engine::test {
namespace {

using ServicesDeviceIds = ServicesFixture;

TEST_F(ServicesDeviceIds, FailByDefaultAndReturnWhatIsSet) {
    EXPECT_EQ(DeviceIds::TelephonyDeviceId(), std::nullopt);
    EXPECT_EQ(DeviceIds::SecureDeviceId(), std::nullopt);

    DeviceIds::SetTelephonyDeviceId("356938035643809");
    EXPECT_EQ(DeviceIds::TelephonyDeviceId(), "356938035643809");
    EXPECT_EQ(DeviceIds::SecureDeviceId(), std::nullopt);
    // An empty identifier is a successful call that returned nothing, not a failure.
    DeviceIds::SetSecureDeviceId("");
    EXPECT_EQ(DeviceIds::SecureDeviceId(), "");

    DeviceIds::SetTelephonyDeviceId(std::nullopt);
    EXPECT_EQ(DeviceIds::TelephonyDeviceId(), std::nullopt);
}

TEST_F(ServicesDeviceIds, NeverReachTheLogOrTheAnalyticsFile) {
    // Unusual marker texts, so that a match in the log or file can come only from the identifiers.
    const std::string telephony = "TELEPHONY-7f3a91";
    const std::string secure = "SECURE-c04d22";
    const auto file = scratch / "analytics.jsonl";
    Analytics::SetLogFile(file);
    // Capturing starts before the identifiers are set, so a log line written by the setters would
    // be caught too.
    LogCapture log;

    DeviceIds::SetTelephonyDeviceId(telephony);
    DeviceIds::SetSecureDeviceId(secure);
    (void)DeviceIds::TelephonyDeviceId();
    (void)DeviceIds::SecureDeviceId();
    Analytics::Event("session_start");
    Application::OpenURL("https://example.com/");
    // Empty callbacks are allowed here; the pump below still processes both requests.
    Ads::Primary().Show(AdUnit::Rewarded, "rewardedVideo", {});
    Ads::Primary().Initialize({});
    Pump();
    DeviceIds::Reset();

    for (const LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find(telephony), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(secure), std::string::npos) << entry.text;
    }
    const auto lines = ReadLines(file);
    // Exactly one line shows that the event was really written, so the searches below do not pass
    // merely because the file is empty.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find(telephony), std::string::npos);
    EXPECT_EQ(lines[0].find(secure), std::string::npos);
}

struct FirstLineCase {
    const char* label;
    std::string content;
    std::string expected;
};

TEST_F(ServicesDeviceIds, ReadFirstLineStripsTheLineEnding) {
    // A carriage return is dropped whether it stands before the newline or ends the file. An empty
    // file yields an empty string, which is a successful read, unlike a file that can't be read.
    const FirstLineCase cases[] = {
        {"address with newline", "02:42:ac:11:00:02\n", "02:42:ac:11:00:02"},
        {"CRLF and a second line", "02:42:ac:11:00:02\r\nsecond\n", "02:42:ac:11:00:02"},
        {"no line ending", "02:42:ac:11:00:02", "02:42:ac:11:00:02"},
        {"lone CR at the end", "abc\r", "abc"},
        {"empty first line", "\nsecond\n", ""},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        const auto file = scratch / "address";
        WriteFile(file, c.content);
        EXPECT_EQ(ReadFirstLine(file), std::optional<std::string>(c.expected)) << c.label;
    }
}

TEST_F(ServicesDeviceIds, ReadFirstLineFailsOnMissingOrUnreadablePaths) {
    EXPECT_EQ(ReadFirstLine(scratch / "no-such-file"), std::nullopt);
    EXPECT_EQ(ReadFirstLine(scratch / "no-such-folder" / "address"), std::nullopt);
    // The path is a folder. On Linux opening one for reading can succeed and fail at the first
    // read, so checking the open alone would return an empty line here instead of nullopt.
    EXPECT_EQ(ReadFirstLine(scratch.path()), std::nullopt);
    EXPECT_EQ(ReadFirstLine(""), std::nullopt);
}

// Kernel files report a size of 0, so a reader that trusts the size would see them as empty.
TEST_F(ServicesDeviceIds, ReadFirstLineReadsKernelPseudoFiles) {
    const std::filesystem::path file = "/proc/sys/kernel/ostype";
    // Skips on systems without this file, where a failed read would say nothing about the reader.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not available here";
    EXPECT_EQ(ReadFirstLine(file), "Linux");
}

}  // namespace
}  // namespace engine::test
