#pragma once
// Values kept in the plain preference store under a hashed key, enciphered (the wallet lives here).
//
// The stored key is the lowercase hex MD5 of the UTF-8 key followed by the salt; the stored value is the Base64 of
// the DES-CBC (PKCS#7) encryption of the value's text as UTF-16LE. Integers are decimal digits, floats invariant
// text that reads back to the same float, texts themselves. Reads never fail: anything absent, damaged or
// unparsable gives the caller's default; a value that is there but damaged or unparsable is logged as an error.
//
// The store needs its settings first: SecurePrefs::Configure at start-up. Before that (or after Unconfigure)
// every secure value acts as absent and writes are dropped, with one error line in the log until configured.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/SecureSettings.h"

namespace citydrive {

// The secure operations over one key space: the legacy store mixes a device text into the hashed key, the
// current one does not.
class SecureKeySpace {
public:
    explicit SecureKeySpace(std::string_view deviceText = {}) : deviceText(deviceText) {}

    void SetInt(std::string_view key, int value) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key) const;

    // The plain-store key `key` is kept under; nullopt while the secure store is not configured.
    std::optional<std::string> StoredKey(std::string_view key) const;

private:
    void Write(std::string_view key, std::string_view text) const;
    std::optional<std::string> Read(std::string_view key) const;
    void ReportIfDamaged(std::string_view key) const;

    std::string_view deviceText;
};

struct SecurePrefs {
    static void Configure(const SecureSettings& settings);
    // Configures from the settings file in the data folder; when it cannot, logs why and stays unconfigured.
    static bool ConfigureFrom(const std::filesystem::path& dataFolder);
    static void Unconfigure();
    static bool IsConfigured();
    // The settings in use, or null (and the one-time error line) while unconfigured.
    static const SecureSettings* Settings();

    static void SetInt(std::string_view key, int value) { SecureKeySpace().SetInt(key, value); }
    static int GetInt(std::string_view key, int defaultValue = 0) { return SecureKeySpace().GetInt(key, defaultValue); }
    static void SetFloat(std::string_view key, float value) { SecureKeySpace().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return SecureKeySpace().GetFloat(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { SecureKeySpace().SetString(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return SecureKeySpace().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return SecureKeySpace().HasKey(key); }
    static void DeleteKey(std::string_view key) { SecureKeySpace().DeleteKey(key); }
    // Clears the whole plain store, not only the secure values.
    static void DeleteAll();
    // Asks the platform to write the store now.
    static bool Save();
};

}  // namespace citydrive
