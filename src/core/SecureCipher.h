#pragma once
// The secure store's building blocks: key digests, the UTF-16LE form of texts and the value cipher (DES-CBC with
// PKCS#7 padding, then Base64).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SecureSettings.h"

namespace citydrive {

// Lowercase hexadecimal MD5 digest of the bytes, two digits per byte.
std::string Md5Hex(std::string_view bytes);

// Invalid UTF-8 becomes U+FFFD, one per bad byte.
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view utf8);
// Unpaired surrogates become U+FFFD; an odd number of bytes is not UTF-16 and gives nullopt.
std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> bytes);

// The stored form of a value's text.
std::string EncipherText(const SecureSettings& settings, std::string_view text);
// nullopt for anything EncipherText with these settings cannot have made: bad Base64, a length that is not whole
// blocks, wrong padding.
std::optional<std::string> DecipherText(const SecureSettings& settings, std::string_view stored);

}  // namespace citydrive
