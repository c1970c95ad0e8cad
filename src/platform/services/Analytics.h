#pragma once
// Game analytics: named events with typed parameters. Every event is kept in memory (tests and the headless runner
// read it back) and appended as one JSON line to a local log file, by default
// $XDG_STATE_HOME/citydrive/analytics.jsonl (or $HOME/.local/state/citydrive/analytics.jsonl):
//   {"time":"2024-05-01T12:34:56.789Z","event":"buy_car","params":{"car_id":3}}
// Analytics never throws and never stops the game: a file that cannot be written costs one warning in the log.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Pass floats as float (3.5f): a double literal converts to none of these without narrowing.
using AnalyticsValue = std::variant<int, float, std::string, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    std::chrono::system_clock::time_point time;
};

struct Analytics {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // An event without a name is dropped with a warning.
    static void Event(std::string name, AnalyticsParams params = {});

    static int Count(std::string_view name);
    static const std::vector<AnalyticsEvent>& Events();
    // Forgets the recorded events; the log file is left as it is.
    static void Clear();

    // Writes to this file from now on; an empty path turns file output off.
    static void SetLogFile(std::filesystem::path file);
    // Back to the default file, resolved from the environment at each write.
    static void UseDefaultLogFile();
    // The file the next event goes to; empty when file output is off or no state folder is known.
    static std::filesystem::path LogFile();
    // $XDG_STATE_HOME (when absolute) or ~/.local/state, plus citydrive/analytics.jsonl; empty with no home folder.
    static std::filesystem::path DefaultLogFile();

    // Consent settings the game passes on; nullopt until the game has set them.
    static void SetLimitUserTracking(bool limit);
    static std::optional<bool> limitUserTracking();
    static void SetDeviceStatsEnabled(bool enabled);
    static std::optional<bool> deviceStatsEnabled();

    // Time source for event stamps; an empty function restores the system clock.
    static void SetClock(Clock clock);

    // The event's JSON line, without the line ending. Text that is not UTF-8 is replaced, never thrown on.
    static std::string FormatLine(const AnalyticsEvent& event);

    // Everything back to its defaults, file output included.
    static void Reset();
};

// "YYYY-MM-DDTHH:MM:SS.mmmZ" in UTC, independent of the locale and the time zone.
std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time);

}  // namespace engine
