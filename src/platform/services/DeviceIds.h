#pragma once
// Device identifiers a phone reports. A desktop has neither, so both calls fail unless a test or script sets them.
// They identify the player's device: nothing in the engine writes them to the log, and callers must not either.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct DeviceIds {
    // nullopt when the platform call fails.
    static std::optional<std::string> TelephonyDeviceId();
    static std::optional<std::string> SecureDeviceId();

    static void SetTelephonyDeviceId(std::optional<std::string> id);
    static void SetSecureDeviceId(std::optional<std::string> id);
    // Both back to failing.
    static void Reset();
};

// First line of a system file (such as a network interface's hardware address), without its line ending.
// nullopt when the file is missing, is not a regular readable file, or a read error occurs; an empty file gives "".
std::optional<std::string> ReadFirstLine(const std::filesystem::path& path);

}  // namespace engine
