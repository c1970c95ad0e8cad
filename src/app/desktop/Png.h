#pragma once
// Screenshots as PNG files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace citydrive::desktop {

// Writes 8-bit RGBA pixels, `width` * `height` * 4 bytes, rows from the top down, creating the folder when needed.
// Returns false, with the reason in the log, when the pixels do not match the size or the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba);

// Rows as glReadPixels gives them (bottom-up) turned top-down, alpha forced opaque: the window shows no alpha.
void PrepareFramebufferPixels(int width, int height, std::span<std::uint8_t> rgba);

// A new name "citydrive-<stamp>.png" in the folder (the stamp from TimeStamp()); "-2", "-3", ... are added
// when that second's name is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, const std::string& stamp);

}  // namespace citydrive::desktop
