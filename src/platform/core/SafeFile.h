#pragma once
// File operations that never lose what was on disk: atomic replacement (and clearing what killed writes left),
// moving a damaged file out of the way, and the XDG base folders the game's files live under.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes a temporary file beside the target, flushes it, renames it over the target and flushes the folder, so
// a crash leaves the old file or the new one. Creates missing folders. On failure the old file is untouched, no
// temporary file is left and error says which step failed. On success error is empty, or holds the reason the
// folder could not be flushed (the new file is in place; only the rename is at risk on power loss).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Removes the temporary files of file that WriteFileAtomically left behind in processes killed while writing:
// those whose process is gone, or has this process's id and so belonged to an earlier run. A file whose process
// still runs may be a write in progress and is kept. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& file);

// Renames file to "<file>.<label>-<UTC YYYYMMDD-HHMMSS>" beside it, adding "-1", "-2", ... while a name is taken;
// never replaces an existing file. Returns the new path, or empty with error set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view label, std::string& error);

// $<variable> when it is set, non-empty and absolute; else homeFallback under the home folder ($HOME, or the
// password database's when HOME is unset or empty). Empty when there is no home folder either.
std::filesystem::path XdgBaseFolder(const char* variable, const std::filesystem::path& homeFallback);

// "YYYYMMDD-HHMMSS" of the moment, in UTC or in local time, for file names.
enum class StampClock { Utc, Local };
std::string FileTimeStamp(std::time_t moment, StampClock clock);

}  // namespace engine
