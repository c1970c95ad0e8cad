/*
 * Encrypts text into a Base64 string with DES in CBC mode, decrypts it again, and gives MD5
 * digests as hex. EncipherText converts UTF-8 to UTF-16LE, pads to whole blocks, encrypts and
 * encodes; DecipherText undoes these steps in reverse and returns nullopt when the data does not
 * fit one of them. Both need the same key and iv. Malformed characters become U+FFFD on the way,
 * so such text does not come back byte for byte.
 */
#include "core/SecureCipher.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <array>

#include "core/Base64.h"

namespace citydrive {
namespace {

constexpr size_t Block = DES_BLOCK_SIZE;
constexpr char32_t Replacement = 0xFFFD;

// Nettle's CBC functions pass the context as const void*, so these wrappers restore its type
// instead of casting the function pointer.
void DesEncrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// Low byte first: U+0416 is written as 16 04.
void PutUnit(std::vector<uint8_t>& out, uint16_t unit) {
    out.push_back(uint8_t(unit));
    out.push_back(uint8_t(unit >> 8));
}

void PutUtf16(std::vector<uint8_t>& out, char32_t c) {
    if (c < 0x10000) {
        PutUnit(out, uint16_t(c));
    } else {
        // Code points past U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
        // give D83D and lower ten bits DE00.
        c -= 0x10000;
        PutUnit(out, uint16_t(0xD800 + (c >> 10)));
        PutUnit(out, uint16_t(0xDC00 + (c & 0x3FF)));
    }
}

// U+20AC takes the three-byte branch and gives E2 82 AC.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One code point from `text` at `i`, advancing `i`; U+FFFD for a byte that does not start a well-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included).
char32_t NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t at) { return uint8_t(text[at]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so they
    // keep length 0, as stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return Replacement;
    }
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 gives 2.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips the lead byte alone, so a good character right after it survives: C3 41 reads
            // as U+FFFD and then "A".
            ++i;
            return Replacement;
        }
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return Replacement;
    }
    i += length;
    return c;
}

}  // namespace

// Each byte gives two lower-case digits, high half first, so 0x3A becomes "3a" and the result has
// 32 characters.
std::string Md5Hex(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    std::array<uint8_t, MD5_DIGEST_SIZE> digest;
    md5_digest(&ctx, digest.size(), digest.data());
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (uint8_t b : digest) {
        hex += Digits[b >> 4];
        hex += Digits[b & 0xF];
    }
    return hex;
}

std::vector<uint8_t> Utf8ToUtf16Le(std::string_view utf8) {
    std::vector<uint8_t> out;
    // Enough for any input: no UTF-8 byte yields more than two bytes of UTF-16.
    out.reserve(2 * utf8.size());
    for (size_t i = 0; i < utf8.size();) PutUtf16(out, NextCodePoint(utf8, i));
    return out;
}

std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    auto unit = [&](size_t index) { return char16_t(bytes[2 * index] | bytes[2 * index + 1] << 8); };
    const size_t units = bytes.size() / 2;
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        char16_t u = unit(i);
        // Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
        // U+1F600. The extra step of i skips the low half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            PutUtf8(out, 0x10000 + (char32_t(u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Half of a pair on its own has no valid UTF-8 form.
            PutUtf8(out, Replacement);
        } else {
            PutUtf8(out, u);
        }
    }
    return out;
}

std::string EncipherText(const SecureSettings& settings, std::string_view text) {
    std::vector<uint8_t> data = Utf8ToUtf16Le(text);
    // PKCS#7: always 1 to 8 bytes, each holding the count, so a whole block of 8s follows aligned data.
    const size_t pad = Block - data.size() % Block;
    // "abc" is 6 bytes in UTF-16, so two bytes of 02 follow.
    data.insert(data.end(), pad, uint8_t(pad));

    des_ctx ctx;
    des_set_key(&ctx, settings.key.data());
    // Nettle overwrites the iv as it goes, so a copy is used and each text starts from the one in
    // settings.
    std::array<uint8_t, Block> iv = settings.iv;
    std::vector<uint8_t> sealed(data.size());
    cbc_encrypt(&ctx, DesEncrypt, Block, iv.data(), data.size(), sealed.data(), data.data());
    return Base64Encode(sealed);
}

std::optional<std::string> DecipherText(const SecureSettings& settings, std::string_view stored) {
    std::optional<std::vector<uint8_t>> sealed = Base64Decode(stored);
    // The test for empty data also keeps data.back() below valid.
    if (!sealed || sealed->empty() || sealed->size() % Block != 0) return std::nullopt;

    des_ctx ctx;
    des_set_key(&ctx, settings.key.data());
    std::array<uint8_t, Block> iv = settings.iv;
    std::vector<uint8_t> data(sealed->size());
    cbc_decrypt(&ctx, DesDecrypt, Block, iv.data(), sealed->size(), data.data(), sealed->data());

    const uint8_t pad = data.back();
    // A different key usually shows up here as a wrong count or unequal bytes. Chance data ending
    // in 01 still passes, so a returned text does not prove that the key matched.
    if (pad == 0 || pad > Block) return std::nullopt;
    for (size_t k = data.size() - pad; k < data.size(); ++k)
        if (data[k] != pad) return std::nullopt;
    // An empty text was stored as one block of padding, so nothing is left here and the result is
    // an empty string, not nullopt.
    data.resize(data.size() - pad);
    return Utf16LeToUtf8(data);
}

}  // namespace citydrive
