#pragma once
// The desktop client's own settings files under the user's config folder: read at start, written with the
// defaults when missing, and moved aside (never overwritten) when they cannot be read, as the preferences are.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace citydrive::desktop {

using Json = nlohmann::json;

// $XDG_CONFIG_HOME/citydrive, or ~/.config/citydrive when that is unset, empty or relative.
std::filesystem::path ConfigFolder();
// $XDG_DATA_HOME/citydrive, or ~/.local/share/citydrive likewise.
std::filesystem::path DataFolder();

// "20240131-235959" in local time, for screenshot names.
std::string TimeStamp();

// What ReadConfigFile found; `value` is what to use: the file's object, or `defaults` when there was none.
struct ConfigRead {
    Json value;
    bool existed = false;
    bool damaged = false;  // logged, and moved aside when it could be
};

// A missing file is written with `defaults`. A file that is not a JSON object is logged as an error, moved to
// "<name>.damaged-<UTC stamp>" beside it and replaced by the defaults; when it cannot be moved it is left alone.
// A path that can't be read (a folder, a pipe, a read error) is logged and left alone, and the defaults are used.
ConfigRead ReadConfigFile(const std::filesystem::path& file, const Json& defaults);
// The object a settings file's text holds, nested at most engine::MaxJsonDepth deep; without one, `reason` says
// why and where.
std::optional<Json> ParseConfigText(std::string_view text, std::string& reason);
// Writes through a temporary file renamed over the old one; logs and returns false on failure.
bool WriteConfigFile(const std::filesystem::path& file, const Json& value);

}  // namespace citydrive::desktop
