/*
 * Wraps nettle's Base64 routines, with the whole input handled in one call.
 */
#include "core/Base64.h"

#include <nettle/base64.h>

namespace citydrive {

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), bytes.data());
    return text;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::vector<uint8_t> bytes(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t length = bytes.size();
    // The buffer is sized for the longest possible result and cut to the decoded length at the
    // end.
    if (!base64_decode_update(&ctx, &length, bytes.data(), text.size(), text.data())) return std::nullopt;
    // Catches text that stops in the middle of a group or lacks padding.
    if (!base64_decode_final(&ctx)) return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace citydrive
