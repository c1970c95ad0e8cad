#pragma once
// The secure store's salt, DES key and initialisation vector. They are settings of the build, read from the data
// folder's settings.json at start-up; changing them makes every stored secure value read as its default.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace citydrive {

struct SecureSettings {
    std::string salt;
    std::array<uint8_t, 8> key{};
    std::array<uint8_t, 8> iv{};

    static constexpr std::string_view FileName = "settings.json";

    // Reads {"securePrefs": {"salt": TEXT, "key": 16 hex digits, "iv": 16 hex digits}} from FileName in
    // `dataFolder`. On failure gives nullopt and an error naming the file and the field; the error never quotes
    // the values, which must stay out of the log.
    static std::optional<SecureSettings> Load(const std::filesystem::path& dataFolder, std::string& error);
    // The same from the file's text; `file` only names it in the error.
    static std::optional<SecureSettings> Parse(std::string_view text, std::string_view file, std::string& error);
};

}  // namespace citydrive
