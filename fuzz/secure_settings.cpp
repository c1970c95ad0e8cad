// The secure store's settings (data/settings.json): any bytes must give settings or an error, and settings that
// load must encipher a value that deciphers back.
#include <string>

#include "FuzzSupport.h"
#include "core/SecureCipher.h"
#include "core/SecureSettings.h"

using citydrive::SecureSettings;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<SecureSettings> settings =
        SecureSettings::Parse(fuzz::Text(data, size), SecureSettings::FileName, error);
    if (!settings) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(citydrive::DecipherText(*settings, citydrive::EncipherText(*settings, "12500")) == "12500");
    return 0;
}
