/*
 * Serves two device identifiers from a function-local state, both unset until a setter runs, and
 * separately reads the first line of a file.
 */
#include "platform/services/DeviceIds.h"

#include <fstream>
#include <utility>

namespace engine {
namespace {

struct DeviceIdState {
    std::optional<std::string> telephony;
    std::optional<std::string> secure;
};

DeviceIdState& State() {
    static DeviceIdState state;
    return state;
}

}  // namespace

std::optional<std::string> DeviceIds::TelephonyDeviceId() { return State().telephony; }
std::optional<std::string> DeviceIds::SecureDeviceId() { return State().secure; }

void DeviceIds::SetTelephonyDeviceId(std::optional<std::string> id) { State().telephony = std::move(id); }
void DeviceIds::SetSecureDeviceId(std::optional<std::string> id) { State().secure = std::move(id); }

void DeviceIds::Reset() { State() = {}; }

std::optional<std::string> ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string line;
    // On an empty file this sets the fail and end-of-file bits but not the bad bit, so the result
    // is "" and not nullopt.
    std::getline(in, line);
    // A directory opens as a stream too; only the failed read tells it from an empty file.
    if (in.bad()) return std::nullopt;
    // Binary mode keeps the carriage return of a "\r\n" ending: "ab\r\n" is read as "ab\r" and
    // returned as "ab".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace engine
