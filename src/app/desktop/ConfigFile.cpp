/*
 * Finds the user's config and data folders and reads and writes JSON settings files.
 * ReadConfigFile starts from the defaults and replaces them only with a parsed object, so the
 * caller gets a usable value on each path, with flags telling what was found.
 */
#include "app/desktop/ConfigFile.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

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

ConfigRead ReadConfigFile(const fs::path& file, const Json& defaults) {
    ConfigRead read;
    read.value = defaults;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // This form of exists returns false on an error instead of throwing, so a failed check
        // counts as a missing file.
        read.existed = fs::exists(file, ec);
        if (!read.existed) {
            // The result is ignored on purpose of reading: a folder that cannot be written still
            // yields the defaults.
            WriteConfigFile(file, defaults);
            return read;
        }
        // A file that exists but cannot be opened is flagged, yet neither moved nor overwritten.
        read.damaged = true;
        engine::Debug::LogError("Settings file " + file.string() + " could not be read; using the defaults");
        return read;
    }
    read.existed = true;
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    // With exceptions off, bad text gives a discarded value. "[1]" parses but is still refused
    // below, as it is no object.
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        read.value = std::move(parsed);
        return read;
    }
    read.damaged = true;
    const std::string reason = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    std::string error;
    fs::path aside = engine::MoveAside(file, "damaged", error);
    // Writing the defaults now would destroy the user's only copy, so this path returns first.
    if (aside.empty()) {
        engine::Debug::LogError("Settings file " + file.string() + " is damaged (" + reason +
                                ") and could not be moved aside; using the defaults and leaving it in place");
        return read;
    }
    engine::Debug::LogError("Settings file " + file.string() + " is damaged (" + reason + "); kept as " +
                            aside.string() + "; using the defaults");
    WriteConfigFile(file, defaults);
    return read;
}

}  // namespace citydrive::desktop
