/*
 * Turns a JSON text into the secure store's salt, key and initialisation vector, handing them out
 * only when all three pass their checks. Load reads the file and passes its text to Parse, which
 * checks the enclosing object, the salt, the key and the vector in that order and stops at the
 * first failure.
 */
#include "core/SecureSettings.h"

#include <nettle/des.h>

#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"

namespace citydrive {
namespace {

using nlohmann::json;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits make a byte, the high one first: "1F" gives 1 << 4 | 15 = 31. The length test keeps
// the indexing in range. After a bad digit `out` may be partly written, so it counts only when the
// result is true.
bool ParseBlock(const std::string& hex, std::array<uint8_t, 8>& out) {
    if (hex.size() != 2 * out.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) {
        int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

}  // namespace

std::optional<SecureSettings> SecureSettings::Load(const std::filesystem::path& dataFolder, std::string& error) {
    if (dataFolder.empty()) {
        error = "Secure store settings: no data folder to read " + std::string(FileName) + " from";
        return std::nullopt;
    }
    const std::filesystem::path file = dataFolder / FileName;
    std::optional<std::string> text = engine::ReadDataFile(file, error);
    if (!text) {
        // The reader's own reason is still in `error` while the new message is put together, so it
        // is wrapped, not lost.
        error = "Secure store settings " + file.string() + ": the file can't be read (" + error + ")";
        return std::nullopt;
    }
    return Parse(*text, file.string(), error);
}

std::optional<SecureSettings> SecureSettings::Parse(std::string_view text, std::string_view file, std::string& error) {
    const std::string where = "Secure store settings " + std::string(file) + ": ";
    // ParseJson's reasons say where, never what the text holds there, which may be a secret.
    std::optional<json> parsed = engine::ParseJson(text, error);
    if (!parsed) {
        error = where + error;
        return std::nullopt;
    }
    const json& root = *parsed;
    auto block = root.is_object() ? root.find("securePrefs") : root.end();
    // The end() test must come before the last one, since an end iterator can't be dereferenced.
    if (!root.is_object() || block == root.end() || !block->is_object()) {
        error = where + "securePrefs must be an object";
        return std::nullopt;
    }
    // Points into the parsed document without copying, so the result lives only as long as
    // `parsed`. A field that is missing or not a string gives null; a number is not converted.
    auto textField = [&](const char* name) -> const std::string* {
        auto field = block->find(name);
        return field != block->end() && field->is_string() ? field->get_ptr<const std::string*>() : nullptr;
    };

    SecureSettings settings;
    const std::string* salt = textField("salt");
    if (!salt || salt->empty()) {
        error = where + "securePrefs.salt must be a non-empty text";
        return std::nullopt;
    }
    settings.salt = *salt;
    const std::string* key = textField("key");
    if (!key || !ParseBlock(*key, settings.key)) {
        error = where + "securePrefs.key must be a text of 16 hex digits";
        return std::nullopt;
    }
    // des_set_key returns 0 for a weak key. The context serves this test alone, and the key must
    // already be parsed.
    if (des_ctx ctx; !des_set_key(&ctx, settings.key.data())) {
        error = where + "securePrefs.key is a weak DES key";
        return std::nullopt;
    }
    const std::string* iv = textField("iv");
    if (!iv || !ParseBlock(*iv, settings.iv)) {
        error = where + "securePrefs.iv must be a text of 16 hex digits";
        return std::nullopt;
    }
    return settings;
}

}  // namespace citydrive
