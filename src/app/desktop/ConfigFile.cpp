/*
 * Finds the settings and data folders and reads and writes JSON settings files. ReadConfigFile
 * gives the caller a usable value on every return: the parsed file, or the defaults when it is
 * absent, unreadable or malformed. A file that exists is replaced with defaults only after its old
 * content has been moved aside.
 */
#include "app/desktop/ConfigFile.h"

#include <ctime>
#include <system_error>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace citydrive::desktop {

namespace fs = std::filesystem;

fs::path ConfigFolder() { return engine::XdgBaseFolder("XDG_CONFIG_HOME", ".config") / "citydrive"; }

fs::path DataFolder() { return engine::XdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "citydrive"; }

std::string TimeStamp() { return engine::FileTimeStamp(std::time(nullptr), engine::StampClock::Local); }

bool WriteConfigFile(const fs::path& file, const Json& value) {
    std::string error;
    if (engine::WriteFileAtomically(file, value.dump(2) + '\n', error)) return true;
    engine::Debug::LogError("Could not write " + file.string() + ": " + error);
    return false;
}

std::optional<Json> ParseConfigText(std::string_view text, std::string& reason) {
    std::optional<Json> parsed = engine::ParseJson(text, reason);
    // Valid JSON such as [1, 2] or 5 is refused too, and ReadConfigFile then treats the file as
    // damaged.
    if (parsed && !parsed->is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

ConfigRead ReadConfigFile(const fs::path& file, const Json& defaults) {
    ConfigRead read;
    read.value = defaults;
    std::string reason;
    std::optional<std::string> text = engine::ReadDataFile(file, reason);
    if (!text) {
        std::error_code ec;
        // symlink_status does not follow links, so a link to a missing target counts as existing
        // and is not overwritten. A path that can't be examined also counts as existing.
        read.existed = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
        if (!read.existed) {
            WriteConfigFile(file, defaults);
            return read;
        }
        read.damaged = true;
        engine::Debug::LogError("Settings file " + file.string() + " could not be read (" + reason +
                                "); using the defaults and leaving it in place");
        return read;
    }
    read.existed = true;
    if (std::optional<Json> parsed = ParseConfigText(*text, reason)) {
        // The parsed object replaces the defaults whole; keys absent from the file are not filled
        // in.
        read.value = std::move(*parsed);
        return read;
    }
    read.damaged = true;
    std::string error;
    fs::path aside = engine::MoveAside(file, "damaged", error);
    if (aside.empty()) {
        engine::Debug::LogError("Settings file " + file.string() + " is damaged (" + reason +
                                ") and could not be moved aside; using the defaults and leaving it in place");
        return read;
    }
    engine::Debug::LogError("Settings file " + file.string() + " is damaged (" + reason + "); kept as " +
                            aside.string() + "; using the defaults");
    // Reached only once the damaged file has a new name. `damaged` stays true although a good file
    // is written now.
    WriteConfigFile(file, defaults);
    return read;
}

}  // namespace citydrive::desktop
