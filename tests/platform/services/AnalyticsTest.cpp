/*
 * Checks the analytics log: every named event is kept in memory, where it can be counted, and also
 * appended as one JSON line to a file. Tests point the log into a scratch folder, send events and
 * read the lines back. The file side may fail, be switched off or follow environment variables,
 * and the in-memory side must keep counting regardless. Some tests replace environment variables
 * for a scope and restore them on leaving it.
 */
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "platform/services/Analytics.h"

namespace engine::test {
namespace {

using namespace std::chrono;

// Builds a UTC time from calendar parts. Converting the date to sys_days gives whole days since
// 1970, and the rest is added as durations, so no local time zone enters.
sys_time<milliseconds> At(int y, unsigned m, unsigned d, int hh, int mm, int ss, int ms) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} + milliseconds{ms};
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied into a string
    // first, because setenv may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty previous means the variable did not exist, so it is removed again. A variable that
    // was set to an empty string is put back as empty.
    ~ScopedEnv() {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Holds the pointer and not a copy, so the name has to outlive the object; the tests pass
    // string literals.
    const char* name;
    std::optional<std::string> previous;
};

using ServicesAnalytics = ServicesFixture;

TEST_F(ServicesAnalytics, EachEventIsOneJsonLineWithTimeNameAndTypedParams) {
    const auto file = scratch / "analytics.jsonl";
    Analytics::SetLogFile(file);
    // A fixed clock makes the whole first line predictable, down to the .250 milliseconds and the
    // leap day.
    Analytics::SetClock([] { return At(2024, 2, 29, 23, 59, 59, 250); });

    Analytics::Event("buy_car", {{"car_id", 3}});
    Analytics::Event("achievement_unlocked", {{"name", std::string("Collect disks")}, {"speed", 0.1f},
                                              {"first", true}, {"zone", "rewardedVideo"}});

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time":"2024-02-29T23:59:59.250Z","event":"buy_car","params":{"car_id":3}})");

    // ordered_json keeps the keys as written in the file. Plain nlohmann::json would sort them as
    // event, params, time and hide a wrong order.
    const auto parsed = nlohmann::ordered_json::parse(lines[1]);
    std::vector<std::string> keys;
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "params"}));
    EXPECT_EQ(parsed["event"], "achievement_unlocked");
    const auto& params = parsed["params"];
    EXPECT_EQ(params["name"], "Collect disks");
    EXPECT_TRUE(params["first"].is_boolean());
    EXPECT_EQ(params["first"], true);
    // A plain string literal must stay text, not turn into a bool.
    EXPECT_EQ(params["zone"], "rewardedVideo");
    // The float is written as the value the game meant, not its widened double.
    EXPECT_EQ(params["speed"].get<double>(), 0.1);

    EXPECT_EQ(Analytics::Count("buy_car"), 1);
    EXPECT_EQ(Analytics::Count("achievement_unlocked"), 1);
    ASSERT_EQ(Analytics::Events().size(), 2u);
    // std::get<int> throws if the value was stored as another type, so this also checks that 3
    // stayed an int in memory.
    EXPECT_EQ(std::get<int>(Analytics::Events()[0].params.at(0).second), 3);
    // Clear empties the memory and leaves the two lines in the file.
    Analytics::Clear();
    EXPECT_EQ(Analytics::Count("buy_car"), 0);
    EXPECT_EQ(ReadLines(file).size(), 2u);
}

TEST_F(ServicesAnalytics, TimestampsAreUtcWithMilliseconds) {
    // One millisecond before the epoch needs rounding down to the second: cutting toward zero
    // would give second 0 with -1 ms instead of 23:59:59.999. In the last case 999 ms plus 999 µs
    // is 0.999999 s and must print .999, not carry into the next second.
    const struct {
        system_clock::time_point time;
        const char* expected;
    } cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {At(2000, 2, 29, 12, 0, 0, 7), "2000-02-29T12:00:00.007Z"},
        {At(2023, 12, 31, 23, 59, 59, 999), "2023-12-31T23:59:59.999Z"},
        {system_clock::time_point{} - milliseconds{1}, "1969-12-31T23:59:59.999Z"},
        // Sub-millisecond parts are cut, never rounded up into the next second.
        {At(2024, 1, 1, 0, 0, 0, 999) + microseconds{999}, "2024-01-01T00:00:00.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUtcTimestamp(c.time), c.expected);

    // The real clock gives no fixed value, so only the shape is checked.
    const std::string now = FormatUtcTimestamp(system_clock::now());
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << now;
}

TEST_F(ServicesAnalytics, DefaultFileFollowsTheStateFolderAndIsCreatedOnFirstWrite) {
    const auto state = scratch / "state";
    const auto home = scratch / "home";
    {
        ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
        Analytics::UseDefaultLogFile();
        const auto expected = state / "citydrive" / "analytics.jsonl";
        EXPECT_EQ(Analytics::LogFile(), expected);
        // Asking for the path must not create anything; the folder appears with the first event.
        EXPECT_FALSE(std::filesystem::exists(state));
        Analytics::Event("buy_car", {{"car_id", 1}});
        EXPECT_EQ(ReadLines(expected).size(), 1u);
    }
    {
        // A relative XDG value is invalid and falls back to the home folder.
        ScopedEnv xdg("XDG_STATE_HOME", "relative/state");
        ScopedEnv homeEnv("HOME", home.c_str());
        const auto expected = home / ".local" / "state" / "citydrive" / "analytics.jsonl";
        // UseDefaultLogFile is not called again here, yet the path has moved to the home folder.
        // The default is worked out from the environment as it is now, not remembered from the
        // first block.
        EXPECT_EQ(Analytics::LogFile(), expected);
        Analytics::Event("buy_car", {{"car_id", 2}});
        EXPECT_EQ(ReadLines(expected).size(), 1u);

        // An empty path turns the file off. The third event adds no line but still counts, which
        // with the two earlier ones makes 3.
        Analytics::SetLogFile({});
        EXPECT_TRUE(Analytics::LogFile().empty());
        Analytics::Event("buy_car", {{"car_id", 3}});
        EXPECT_EQ(ReadLines(expected).size(), 1u);
        EXPECT_EQ(Analytics::Count("buy_car"), 3);
    }
}

TEST_F(ServicesAnalytics, ExplicitFileGetsItsFolderCreated) {
    const auto file = scratch / "deep" / "er" / "events.jsonl";
    Analytics::SetLogFile(file);
    Analytics::Event("start");
    Analytics::Event("stop");
    EXPECT_EQ(ReadLines(file).size(), 2u);
}

TEST_F(ServicesAnalytics, UnwritableFileWarnsOnceAndKeepsEventsInMemory) {
    // A plain file sits where the log's folder would go, so the folder can't be created.
    WriteFile(scratch / "blocker", "a file where a folder should be");
    const struct {
        const char* label;
        std::filesystem::path file;
    } cases[] = {
        {"folder cannot be created", scratch / "blocker" / "analytics.jsonl"},
        {"writes fail on a full device", "/dev/full"},
    };
    for (const auto& c : cases) {
        // /dev/full is a Linux device that opens normally and fails on writing with a "no space"
        // error. The case is left out where the device does not exist.
        if (c.file == "/dev/full" && !std::filesystem::exists(c.file)) continue;
        Analytics::Clear();
        Analytics::SetLogFile(c.file);
        // A new capture per case, so that each one must produce its own single warning for three
        // failed events.
        LogCapture log;
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(Analytics::Event("buy_car", {{"car_id", i}})) << c.label;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.label;
        EXPECT_TRUE(log.Contains(c.file.string())) << c.label;
        EXPECT_EQ(Analytics::Count("buy_car"), 3) << c.label;
    }
}

TEST_F(ServicesAnalytics, WarnsAgainWhenAFileFailsAfterWorking) {
    const auto good = scratch / "good.jsonl";
    WriteFile(scratch / "blocker", "");
    const auto bad = scratch / "blocker" / "a.jsonl";
    LogCapture log;
    Analytics::SetLogFile(bad);
    Analytics::Event("one");
    Analytics::SetLogFile(good);
    Analytics::Event("two");
    Analytics::SetLogFile(bad);
    Analytics::Event("three");
    Analytics::Event("four");
    // "one" and "three" each warn and "four" stays silent: a spell of failures gives one warning,
    // and a working file in between starts a new spell.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(ReadLines(good).size(), 1u);
}

TEST_F(ServicesAnalytics, TextThatIsNotUtf8IsReplacedNotThrown) {
    const auto file = scratch / "analytics.jsonl";
    Analytics::SetLogFile(file);
    // 0xff can't occur in UTF-8 and 0xc3 announces a second byte that never comes. nlohmann's
    // default dump throws on both, so the writer has to ask for replacement, which yields U+FFFD,
    // the bytes ef bf bd.
    EXPECT_NO_THROW(Analytics::Event("buy\xff", {{"name", std::string("car\xc3")}}));
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    const auto parsed = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(parsed["event"], "buy\xef\xbf\xbd");
    EXPECT_EQ(parsed["params"]["name"], "car\xef\xbf\xbd");
}

TEST_F(ServicesAnalytics, EventWithoutANameIsDroppedWithAWarning) {
    LogCapture log;
    // An empty name is refused before the in-memory list as well, not just kept out of the file.
    Analytics::Event("");
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine::test
