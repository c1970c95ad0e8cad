#include "app/desktop/ConfigFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace citydrive::desktop {

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
    if (const char* env = std::getenv("HOME"); env && *env) return env;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

fs::path XdgFolder(const char* variable, const fs::path& fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && *value && fs::path(value).is_absolute()) return fs::path(value) / "citydrive";
    return HomeFolder() / fallbackUnderHome / "citydrive";
}

void AppendDigits(std::string& out, int value, int width) {
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    for (auto length = end - buffer; length < width; ++length) out += '0';
    out.append(buffer, end);
}

// Renames without replacing anything already there; empty on failure.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.filename().string() + ".damaged-" + TimeStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string name = base;
        if (n > 0) {
            name += '-';
            AppendDigits(name, n, 1);
        }
        fs::path target = file.parent_path() / name;
        std::error_code ec;
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, target, ec);
        return ec ? fs::path() : target;
    }
    return {};
}

}  // namespace

fs::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path DataFolder() { return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string out;
    AppendDigits(out, local.tm_year + 1900, 4);
    AppendDigits(out, local.tm_mon + 1, 2);
    AppendDigits(out, local.tm_mday, 2);
    out += '-';
    AppendDigits(out, local.tm_hour, 2);
    AppendDigits(out, local.tm_min, 2);
    AppendDigits(out, local.tm_sec, 2);
    return out;
}

bool WriteConfigFile(const fs::path& file, const Json& value) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << value.dump(2) << '\n';
        out.flush();
        if (!out) {
            engine::Debug::LogError("Could not write " + temporary.string());
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        engine::Debug::LogError("Could not replace " + file.string() + " (" + ec.message() + ")");
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

ConfigRead ReadConfigFile(const fs::path& file, const Json& defaults) {
    ConfigRead read;
    read.value = defaults;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        read.existed = fs::exists(file, ec);
        if (!read.existed) {
            WriteConfigFile(file, defaults);
            return read;
        }
        read.damaged = true;
        engine::Debug::LogError("Settings file " + file.string() + " could not be read; using the defaults");
        return read;
    }
    read.existed = true;
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        read.value = std::move(parsed);
        return read;
    }
    read.damaged = true;
    const std::string reason = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    fs::path aside = MoveAside(file);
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
