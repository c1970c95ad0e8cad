#pragma once
// Reading the files the game takes from outside: its data folder and the player's own settings. Any of them may
// be damaged, hostile or not a file at all, so nothing here throws, waits on the file or recurses as deep as the
// input nests. Each failure gives a reason to put after the file's name; the reasons never quote the file's
// text, because some of these files hold secrets.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far above any file the game ships or writes; a larger one is refused rather than read into memory.
inline constexpr size_t MaxDataFileBytes = size_t(16) << 20;
// Arrays and objects inside one another; the game's own files nest a few levels.
inline constexpr int MaxJsonDepth = 64;

// The whole file, when it is a regular file of at most maxBytes. A folder, pipe or device is refused without
// waiting on it. Without bytes, error says why: the system's reason ("No such file or directory"),
// "a folder, not a file", "not a regular file", "larger than N bytes".
std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::string& error,
                                        size_t maxBytes = MaxDataFileBytes);

// The value of the JSON text, which must nest at most maxDepth arrays and objects. Without a value, error says
// why and where:
//   "not valid JSON: parse error at line 1, column 11: syntax error while parsing value - ..."
//   "the number at line 2, column 9 is too large"
//   "actions.Boost.gamepad[0] is nested deeper than 64 levels"
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = MaxJsonDepth);

}  // namespace engine
