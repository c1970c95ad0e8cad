/*
 * Writes images with WritePng and checks the resulting file two ways: a chunk walk that recomputes
 * checksums, and a decode through stb_image that must give back the same pixels. Crc32 and
 * BigEndian serve that walk, so the container is judged by code independent of the writer. The
 * remaining tests cover refused input, turning framebuffer rows the right way up, and picking a
 * screenshot name that is not yet on disk.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "app/desktop/ConfigFile.h"
#include "app/desktop/Png.h"

namespace desktoptest {
namespace {

using namespace citydrive::desktop;

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
    // The uint8_t casts stop a negative char from spreading its sign into the higher bytes. Bytes
    // 0, 0, 1, 2 give 258. The caller must ensure that four bytes exist at this offset.
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The chunk names in order, failing the test on a bad signature, a chunk past the end or a wrong checksum,
// which the pixel decoder below does not look at.
std::vector<std::string> CheckedChunks(const std::string& png) {
    std::vector<std::string> names;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian(png, at);
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            break;
        }
        const std::string name = png.substr(at + 4, 4);
        const auto* typeAndData = reinterpret_cast<const uint8_t*>(png.data() + at + 4);
        // The checksum covers the name and the data but not the length field, and is stored
        // straight after the data.
        EXPECT_EQ(Crc32(typeAndData, 4 + length), BigEndian(png, at + 8 + length)) << name;
        names.push_back(name);
        at += 12 + length;
    }
    return names;
}

class PngFiles : public ScratchFolders {};

TEST_F(PngFiles, WrittenPixelsDecodeToTheSameImage) {
    const int width = 5, height = 3;
    std::vector<uint8_t> pixels(width * height * 4);
    // Since 37 is odd, the 60 bytes all differ, so swapped rows or channels cannot go unnoticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
    const fs::path file = root / "new" / "folder" / "shot.png";
    ASSERT_TRUE(WritePng(file, width, height, pixels));

    const std::string bytes = Read(file);
    std::vector<std::string> chunks = CheckedChunks(bytes);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");
    // Width follows the 8-byte signature, the 4-byte length and the 4-byte name, hence offset 16,
    // with height next at 20.
    EXPECT_EQ(BigEndian(bytes, 16), uint32_t(width));
    EXPECT_EQ(BigEndian(bytes, 20), uint32_t(height));

    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + pixels.size()), pixels);
    stbi_image_free(decoded);
}

TEST_F(PngFiles, PixelsThatDoNotMatchTheSizeAreRefusedWithAnError) {
    // One byte short of the 64 that a 4 by 4 image needs.
    std::vector<uint8_t> pixels(4 * 4 * 4 - 1);
    engine::LogCapture log;
    EXPECT_FALSE(WritePng(root / "bad.png", 4, 4, pixels));
    // Zero width agrees with an empty buffer, so this must be refused for the dimension itself.
    EXPECT_FALSE(WritePng(root / "bad.png", 0, 4, {}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_FALSE(fs::exists(root / "bad.png"));
}

TEST(FramebufferPixels, RowsTurnTopDownAndAlphaBecomesOpaque) {
    // Three rows of two pixels, bottom row first as GL reads them; odd heights keep their middle row.
    std::vector<uint8_t> pixels = {
        1, 1, 1, 0,  2, 2, 2, 10,   // bottom
        3, 3, 3, 20, 4, 4, 4, 30,   // middle
        5, 5, 5, 40, 6, 6, 6, 255,  // top
    };
    PrepareFramebufferPixels(2, 3, pixels);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{5, 5, 5, 255, 6, 6, 6, 255, 3, 3, 3, 255, 4, 4, 4, 255,
                                            1, 1, 1, 255, 2, 2, 2, 255}));
}

TEST_F(PngFiles, ScreenshotNamesAreNewEvenWithinOneSecond) {
    const fs::path first = NextScreenshotPath(root, "20240131-235959");
    EXPECT_EQ(first, root / "citydrive-20240131-235959.png");
    // The name counts as taken only once a file exists, so each one is written before asking
    // again.
    Write(first, "taken");
    EXPECT_EQ(NextScreenshotPath(root, "20240131-235959"), root / "citydrive-20240131-235959-2.png");
    Write(root / "citydrive-20240131-235959-2.png", "taken");
    EXPECT_EQ(NextScreenshotPath(root, "20240131-235959"), root / "citydrive-20240131-235959-3.png");

    const std::string stamp = TimeStamp();
    ASSERT_EQ(stamp.size(), 15u);
    EXPECT_EQ(stamp[8], '-');
    EXPECT_EQ(stamp.find_first_not_of("0123456789-"), std::string::npos);
}

}  // namespace
}  // namespace desktoptest
