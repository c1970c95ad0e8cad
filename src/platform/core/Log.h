#pragma once
// The engine log: info, warning and error lines. Every line goes to standard error (unless muted) and to
// every installed sink, so tests and the headless runner can observe what the game reported.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard error output on or off (tests keep their output quiet).
    static void SetEcho(bool echo);
};

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    // Lines containing the text (of any level).
    int Count(std::string_view text) const;
    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    const LogEntry* Last() const { return entries.empty() ? nullptr : &entries.back(); }
    void Clear() { entries.clear(); }

private:
    int sinkId;
    std::vector<LogEntry> entries;
};

}  // namespace engine
