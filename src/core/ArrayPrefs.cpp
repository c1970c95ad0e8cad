/*
 * Stores arrays as Base64 text and booleans as integers in PlayerPrefs. Each setter packs its
 * values into bytes with Begin and PutWord and passes them to Store; each array getter asks Load
 * for checked bytes and unpacks them with WordAt. Load is where damage is found and logged, so the
 * getters can walk the bytes without tests of their own.
 */
#include "core/ArrayPrefs.h"

#include <bit>
#include <optional>
#include <string>

#include "core/Base64.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

using engine::PlayerPrefs;
using engine::Vector3;

const char* KindName(ArrayKind kind) {
    switch (kind) {
        case ArrayKind::Float: return "float";
        case ArrayKind::Int: return "integer";
        case ArrayKind::Vector3: return "3-vector";
    }
    return "unknown";
}

// Shifts instead of copying memory, so the stored order is the same on any machine: 0x01020304 is
// written as 04 03 02 01.
void PutWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(word >> shift));
}

// Does no bounds check; callers depend on Load having verified that the elements are complete.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

// `words` counts 4-byte components, not elements: three vectors are 9 words and reserve 37 bytes.
// An empty array still gets its kind byte, which tells it from a damaged value.
std::vector<uint8_t> Begin(ArrayKind kind, size_t words) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * words);
    bytes.push_back(uint8_t(kind));
    return bytes;
}

void Store(std::string_view key, const std::vector<uint8_t>& bytes) {
    PlayerPrefs::SetString(key, Base64Encode(bytes));
}

// Logs and nothing more: the stored value stays as it is until a setter replaces it.
void ReportDamaged(std::string_view key, ArrayKind kind, std::string_view why) {
    engine::Debug::LogError("ArrayPrefs: \"" + std::string(key) + "\" is not a valid " + KindName(kind) +
                            " array (" + std::string(why) + "); it reads as empty");
}

// The element bytes of a stored array, or nullopt (absent key, or damaged and reported).
std::optional<std::vector<uint8_t>> Load(std::string_view key, ArrayKind kind, size_t elementSize) {
    // An absent key is normal and goes unlogged, unlike the failures below.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    if (PlayerPrefs::Store().KindOf(key) != engine::PrefKind::String) {
        ReportDamaged(key, kind, "the key holds a number");
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = Base64Decode(PlayerPrefs::GetString(key));
    if (!bytes) {
        ReportDamaged(key, kind, "invalid Base64");
        return std::nullopt;
    }
    // Text that decodes to no bytes is valid Base64, so this test has to come before the kind byte
    // is read.
    if (bytes->empty()) {
        ReportDamaged(key, kind, "no kind byte");
        return std::nullopt;
    }
    // Keeps an integer array from being reinterpreted as floats, which have the same element size.
    if ((*bytes)[0] != uint8_t(kind)) {
        ReportDamaged(key, kind, "kind byte " + engine::ToInvariant((*bytes)[0]));
        return std::nullopt;
    }
    // For vectors of 12 bytes, 24 bytes are two elements, while 20 are damage and refuse the whole
    // array.
    if ((bytes->size() - 1) % elementSize != 0) {
        ReportDamaged(key, kind, engine::ToInvariant(bytes->size() - 1) + " bytes of elements");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

void ArrayPrefs::SetIntArray(std::string_view key, std::span<const int> values) {
    std::vector<uint8_t> bytes = Begin(ArrayKind::Int, values.size());
    // The conversion keeps the two's complement bits, so -1 is stored as four FF bytes and comes
    // back as -1.
    for (int value : values) PutWord(bytes, uint32_t(value));
    Store(key, bytes);
}

std::vector<int> ArrayPrefs::GetIntArray(std::string_view key) {
    std::vector<int> values;
    // Offset 0 is the kind byte, so the elements start at 1.
    if (auto bytes = Load(key, ArrayKind::Int, 4))
        for (size_t offset = 1; offset < bytes->size(); offset += 4) values.push_back(int(WordAt(*bytes, offset)));
    return values;
}

void ArrayPrefs::SetFloatArray(std::string_view key, std::span<const float> values) {
    std::vector<uint8_t> bytes = Begin(ArrayKind::Float, values.size());
    // Stores the exact bits, so no precision is lost as it would be through decimal text.
    for (float value : values) PutWord(bytes, std::bit_cast<uint32_t>(value));
    Store(key, bytes);
}

std::vector<float> ArrayPrefs::GetFloatArray(std::string_view key) {
    std::vector<float> values;
    if (auto bytes = Load(key, ArrayKind::Float, 4))
        for (size_t offset = 1; offset < bytes->size(); offset += 4)
            values.push_back(std::bit_cast<float>(WordAt(*bytes, offset)));
    return values;
}

void ArrayPrefs::SetVector3Array(std::string_view key, std::span<const Vector3> values) {
    std::vector<uint8_t> bytes = Begin(ArrayKind::Vector3, 3 * values.size());
    for (const Vector3& v : values) {
        PutWord(bytes, std::bit_cast<uint32_t>(v.x));
        PutWord(bytes, std::bit_cast<uint32_t>(v.y));
        PutWord(bytes, std::bit_cast<uint32_t>(v.z));
    }
    Store(key, bytes);
}

std::vector<Vector3> ArrayPrefs::GetVector3Array(std::string_view key) {
    std::vector<Vector3> values;
    if (auto bytes = Load(key, ArrayKind::Vector3, 12))
        for (size_t offset = 1; offset < bytes->size(); offset += 12)
            values.emplace_back(std::bit_cast<float>(WordAt(*bytes, offset)),
                                std::bit_cast<float>(WordAt(*bytes, offset + 4)),
                                std::bit_cast<float>(WordAt(*bytes, offset + 8)));
    return values;
}

void ArrayPrefs::SetBool(std::string_view key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool ArrayPrefs::GetBool(std::string_view key, bool defaultValue) {
    // The default covers a missing key alone: a stored 2 reads as false even when `defaultValue`
    // is true.
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return PlayerPrefs::GetInt(key, 0) == 1;
}

}  // namespace citydrive
