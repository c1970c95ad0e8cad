/*
 * Takes a screenshot from raw framebuffer pixels to a file on disk. Pixels read from GL must pass
 * through PrepareFramebufferPixels before WritePng, which expects the top row first.
 * NextScreenshotPath only looks for a free name and reserves nothing, so two calls with the same
 * stamp before a write give the same path.
 */
#include "app/desktop/Png.h"

#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace citydrive::desktop {

namespace fs = std::filesystem;

bool WritePng(const fs::path& file, int width, int height, std::span<const std::uint8_t> rgba) {
    // Multiplying as size_t keeps large sizes from overflowing int.
    if (width < 1 || height < 1 || rgba.size() != size_t(width) * size_t(height) * 4) {
        engine::Debug::LogError("Screenshot " + file.string() + " not written: the pixels do not match the size");
        return false;
    }
    std::error_code ec;
    // A failure here is not reported by itself; the write below then fails and logs it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        engine::Debug::LogError("Screenshot " + file.string() + " could not be written");
        return false;
    }
    return true;
}

void PrepareFramebufferPixels(int width, int height, std::span<std::uint8_t> rgba) {
    const size_t row = size_t(width) * 4;
    if (width < 1 || height < 1 || rgba.size() != row * size_t(height)) return;
    // Rows swap in place from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and
    // row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(row * size_t(top)),
                         rgba.begin() + std::ptrdiff_t(row * size_t(top + 1)),
                         rgba.begin() + std::ptrdiff_t(row * size_t(bottom)));
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

fs::path NextScreenshotPath(const fs::path& folder, const std::string& stamp) {
    const std::string base = "citydrive-" + stamp;
    for (int n = 1;; ++n) {
        std::string name = base;
        if (n > 1) {
            char digits[12];
            name += '-';
            name.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        }
        fs::path candidate = folder / (name + ".png");
        std::error_code ec;
        // If the check itself fails, exists returns false and the candidate is taken, so an
        // unreadable folder cannot keep the loop running.
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

}  // namespace citydrive::desktop
