/*
 * Records named events in memory and appends each one as a JSON line to a file. Event stamps and
 * stores the event, then hands it to WriteToFile, which gets the target from LogFile, the text
 * from FormatLine and the write from AppendLine. The file is opened and closed for each event, so
 * no line waits in a buffer between events. One function-local state holds the events, the file
 * choice, the last warning, the consent settings and the clock, without a lock.
 */
#include "platform/services/Analytics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

// Kept apart from the path because an empty path alone is ambiguous: Off is a choice and stays
// silent, while Default with no state folder earns a warning.
enum class FileMode { Default, Explicit, Off };

struct AnalyticsState {
    std::vector<AnalyticsEvent> events;
    FileMode fileMode = FileMode::Default;
    fs::path explicitFile;
    // The target of the last warning: a failing file warns once, until a write succeeds or the target changes.
    std::optional<fs::path> warnedFor;
    std::optional<bool> limitUserTracking;
    std::optional<bool> deviceStatsEnabled;
    Analytics::Clock clock;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Pads with zeros on the left: 7 at width 3 gives "007", and a value longer than the width keeps
// all its digits. The value must not be negative, or the zeros would land before its minus sign.
void AppendDigits(std::string& out, long long value, int width) {
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const auto length = int(end - buffer.data());
    if (ec != std::errc() || length < 0) return;
    out.append(std::size_t(std::max(0, width - length)), '0');
    out.append(buffer.data(), end);
}

// A float widened to double prints as 0.10000000149011612; the shortest float text read back as double prints 0.1.
nlohmann::ordered_json FloatToJson(float value) {
    // JSON has no NaN or infinity, so such a value is written as null.
    if (!std::isfinite(value)) return nullptr;
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double widened = value;
    if (ec == std::errc()) std::from_chars(buffer.data(), end, widened);
    return widened;
}

// Floats take the detour through FloatToJson; int, string and bool convert directly and keep their
// own JSON types.
nlohmann::ordered_json ValueToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
                return FloatToJson(v);
            } else {
                return v;
            }
        },
        value);
}

// Creates the folder if needed and adds the line at the end of the file. On failure it returns
// false and puts a text for the warning in reason, which is untouched on success.
bool AppendLine(const fs::path& file, const std::string& line, std::string& reason) {
    std::error_code ec;
    // A bare file name has no parent path and goes to the working folder, so there is nothing to
    // create.
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            reason = "cannot create its folder (" + ec.message() + ")";
            return false;
        }
    }
    // Cleared first, so an error left by an earlier call is not reported as the cause here. The
    // stream need not set errno, hence the fallback text.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out.is_open()) {
        reason = errno != 0 ? std::generic_category().message(errno) : "cannot open it";
        return false;
    }
    out.write(line.data(), std::streamsize(line.size()));
    out.put('\n');
    // Closing flushes the buffer, so the check must come after it: a full disk may show up only
    // here.
    out.close();
    if (out.fail()) {
        reason = "the write failed";
        return false;
    }
    return true;
}

void WriteToFile(const AnalyticsEvent& event) {
    AnalyticsState& state = State();
    if (state.fileMode == FileMode::Off) return;
    const fs::path file = Analytics::LogFile();
    if (file.empty()) {
        // An empty path in warnedFor marks the "no folder" warning as given. An unset optional
        // differs from it, so the first event warns and the following ones stay quiet.
        if (state.warnedFor != fs::path()) {
            Debug::LogWarning("Analytics: neither XDG_STATE_HOME nor HOME is set; events are not written to a file");
            state.warnedFor = fs::path();
        }
        return;
    }
    std::string reason;
    if (AppendLine(file, Analytics::FormatLine(event), reason)) {
        // Success arms the warning again, so a later failure of the same file is reported.
        state.warnedFor.reset();
        return;
    }
    // Only the last target is remembered: failures on A, A, B, A warn three times, with the second
    // A silent.
    if (state.warnedFor != file) {
        Debug::LogWarning("Analytics: cannot write " + file.string() + ": " + reason +
                          "; events are kept in memory only until it works again");
        state.warnedFor = file;
    }
}

}  // namespace

std::string FormatUtcTimestamp(SystemClock::time_point time) {
    using namespace std::chrono;
    // Rounds down rather than toward zero, which matters before 1970: one millisecond before the
    // epoch gives day 1969-12-31 and a remainder of 23:59:59.999.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss timeOfDay{floor<milliseconds>(time - day)};
    std::string out;
    out.reserve(24);
    const int year = int(date.year());
    // The sign goes out separately because AppendDigits pads a non-negative number: year -5
    // becomes "-0005".
    if (year < 0) out.push_back('-');
    AppendDigits(out, std::abs(year), 4);
    out.push_back('-');
    AppendDigits(out, unsigned(date.month()), 2);
    out.push_back('-');
    AppendDigits(out, unsigned(date.day()), 2);
    out.push_back('T');
    AppendDigits(out, timeOfDay.hours().count(), 2);
    out.push_back(':');
    AppendDigits(out, timeOfDay.minutes().count(), 2);
    out.push_back(':');
    AppendDigits(out, timeOfDay.seconds().count(), 2);
    out.push_back('.');
    AppendDigits(out, timeOfDay.subseconds().count(), 3);
    out.push_back('Z');
    return out;
}

void Analytics::Event(std::string name, AnalyticsParams params) {
    if (name.empty()) {
        Debug::LogWarning("Analytics: an event without a name was dropped");
        return;
    }
    AnalyticsState& state = State();
    const auto now = state.clock ? state.clock() : SystemClock::now();
    state.events.push_back({std::move(name), std::move(params), now});
    // Stored before writing, so a failed write still leaves the event in memory.
    WriteToFile(state.events.back());
}

int Analytics::Count(std::string_view name) {
    const auto& events = State().events;
    return int(std::count_if(events.begin(), events.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

// A live view, not a snapshot: the next Event may move the elements, so pointers and iterators
// into it must not be kept.
const std::vector<AnalyticsEvent>& Analytics::Events() { return State().events; }

void Analytics::Clear() { State().events.clear(); }

void Analytics::SetLogFile(fs::path file) {
    AnalyticsState& state = State();
    state.fileMode = file.empty() ? FileMode::Off : FileMode::Explicit;
    state.explicitFile = std::move(file);
}

void Analytics::UseDefaultLogFile() {
    AnalyticsState& state = State();
    state.fileMode = FileMode::Default;
    state.explicitFile.clear();
}

fs::path Analytics::LogFile() {
    const AnalyticsState& state = State();
    switch (state.fileMode) {
        case FileMode::Off: return {};
        case FileMode::Explicit: return state.explicitFile;
        case FileMode::Default: return DefaultLogFile();
    }
    return {};
}

fs::path Analytics::DefaultLogFile() {
    fs::path base = XdgBaseFolder("XDG_STATE_HOME", fs::path(".local") / "state");
    if (base.empty()) return {};
    return base / "citydrive" / "analytics.jsonl";
}

void Analytics::SetLimitUserTracking(bool limit) { State().limitUserTracking = limit; }
std::optional<bool> Analytics::limitUserTracking() { return State().limitUserTracking; }
void Analytics::SetDeviceStatsEnabled(bool enabled) { State().deviceStatsEnabled = enabled; }
std::optional<bool> Analytics::deviceStatsEnabled() { return State().deviceStatsEnabled; }

void Analytics::SetClock(Clock clock) { State().clock = std::move(clock); }

std::string Analytics::FormatLine(const AnalyticsEvent& event) {
    // Starts as an object so that an event without parameters prints {} and not null. If a key
    // occurs twice, the later value wins.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.params) params[key] = ValueToJson(value);
    nlohmann::ordered_json line;
    line["time"] = FormatUtcTimestamp(event.time);
    line["event"] = event.name;
    line["params"] = std::move(params);
    // An indent of -1 keeps the output on one line, and line breaks inside strings are escaped, so
    // one event is one line. The replace handler swaps invalid UTF-8 for U+FFFD where the default
    // would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Also drops an installed clock and the remembered warning.
void Analytics::Reset() { State() = {}; }

}  // namespace engine
