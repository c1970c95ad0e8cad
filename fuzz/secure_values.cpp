// Secure values (the wallet): under a hashed key, the Base64 of DES-CBC over the value's UTF-16LE text. The first
// byte picks what the rest is: a stored text, as a damaged or edited preference file may hold it, which must read
// as a value or the default; or a value the game writes, which must read back.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/SecureCipher.h"
#include "core/SecurePrefs.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace citydrive;

namespace {

SecureSettings settings;

bool IsUtf8(const std::string& text) {
    try {
        nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    std::string error;
    std::optional<SecureSettings> shipped = SecureSettings::Load(FUZZ_DATA_DIR, error);
    if (!shipped) std::abort();
    settings = *shipped;
    SecurePrefs::Configure(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(fuzz::Text(data + 1, size - 1));
    const SecureKeySpace space;
    if (data[0] % 2 == 0) {
        engine::PlayerPrefs::SetString(*space.StoredKey("Money"), text);
        space.GetInt("Money");
        space.GetFloat("Money");
        space.GetString("Money");
        if (std::optional<std::string> plain = DecipherText(settings, text))
            FUZZ_CHECK(DecipherText(settings, EncipherText(settings, *plain)) == plain);
    } else {
        space.SetString("Name", text);
        const std::string read = space.GetString("Name");
        // Invalid UTF-8 is stored as U+FFFD; the text read back then stays as it is.
        if (IsUtf8(text)) FUZZ_CHECK(read == text);
        space.SetString("Name", read);
        FUZZ_CHECK(space.GetString("Name") == read);
        space.GetInt("Name");
        space.GetFloat("Name");
    }
    engine::PlayerPrefs::DeleteAll();
    return 0;
}
