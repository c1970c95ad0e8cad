/*
 * Sends each log line to standard error and then to the installed sinks, before the logging call
 * returns. The three level functions funnel into Write, which works on one process-wide state
 * shared with the sink and echo functions. LogCapture ties a sink to an object's lifetime: the
 * constructor installs it and the destructor removes it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    struct Entry {
        int id;
        Debug::Sink sink;
    };
    std::vector<Entry> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // The view need not end in a null character, so its length is passed as the precision.
    if (state.echo) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
    LogEntry entry{level, std::string(text)};
    // A sink may remove itself while it runs, so walk a copy.
    auto sinks = state.sinks;
    // A sink added during this loop first sees the next line.
    for (auto& s : sinks) s.sink(entry);
}

int Debug::AddSink(Sink sink) {
    LogState& state = State();
    state.sinks.push_back({state.nextId, std::move(sink)});
    // Ids are not reused, so removing an old id leaves newer sinks alone.
    return state.nextId++;
}

void Debug::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const LogState::Entry& e) { return e.id == id; });
}

void Debug::SetEcho(bool echo) { State().echo = echo; }

LogCapture::LogCapture() {
    sinkId = Debug::AddSink([this](const LogEntry& e) { entries.push_back(e); });
}

LogCapture::~LogCapture() { Debug::RemoveSink(sinkId); }

int LogCapture::Count(std::string_view text) const {
    // An empty text matches every line.
    return int(std::count_if(entries.begin(), entries.end(),
                             [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
}

int LogCapture::Count(LogLevel level) const {
    return int(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
