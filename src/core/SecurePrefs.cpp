/*
 * Typed values become text, the text is enciphered, and the result goes to the plain preference
 * store under a hashed key; a read runs the same path backwards. Both directions ask for the
 * settings first, so without them a write ends early and a read finds nothing. The settings sit in
 * one state shared by every key space, beside a flag that keeps the complaint about missing
 * settings to one line. When a typed read fails, the key's presence is checked to tell a missing
 * value from a damaged one.
 */
#include "core/SecurePrefs.h"

#include "core/SecureCipher.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

using engine::PlayerPrefs;

struct SecureState {
    std::optional<SecureSettings> settings;
    bool reportedUnconfigured = false;
};

SecureState& State() {
    static SecureState state;
    return state;
}

}  // namespace

// The whole state is replaced, so the reported flag is cleared too: use after a later Unconfigure
// is logged again.
void SecurePrefs::Configure(const SecureSettings& settings) { State() = {settings, false}; }

bool SecurePrefs::ConfigureFrom(const std::filesystem::path& dataFolder) {
    std::string error;
    std::optional<SecureSettings> settings = SecureSettings::Load(dataFolder, error);
    if (!settings) {
        engine::Debug::LogError(error);
        return false;
    }
    // A failed load returns before this line, so settings already in use stay in use.
    Configure(*settings);
    return true;
}

void SecurePrefs::Unconfigure() { State() = {}; }

bool SecurePrefs::IsConfigured() { return State().settings.has_value(); }

// The pointer leads into the shared state and must not be kept past Unconfigure; the methods below
// fetch it anew for each operation.
const SecureSettings* SecurePrefs::Settings() {
    SecureState& state = State();
    if (state.settings) return &*state.settings;
    if (!state.reportedUnconfigured) {
        state.reportedUnconfigured = true;
        engine::Debug::LogError("SecurePrefs: used before it was configured; secure values read as absent and "
                                "writes are dropped");
    }
    return nullptr;
}

void SecurePrefs::DeleteAll() { PlayerPrefs::DeleteAll(); }

bool SecurePrefs::Save() { return PlayerPrefs::Save(); }

std::optional<std::string> SecureKeySpace::StoredKey(std::string_view key) const {
    const SecureSettings* settings = SecurePrefs::Settings();
    if (!settings) return std::nullopt;
    std::string plain;
    plain.reserve(key.size() + settings->salt.size() + deviceText.size());
    // Joined in this order with no separator: key "Gold", salt "xy" and device text "7" are hashed
    // as "Goldxy7". Another order would leave every stored value unreachable.
    plain.append(key).append(settings->salt).append(deviceText);
    return Md5Hex(plain);
}

void SecureKeySpace::Write(std::string_view key, std::string_view text) const {
    const SecureSettings* settings = SecurePrefs::Settings();
    if (!settings) return;
    // StoredKey gives nullopt only without settings, which was ruled out above, so the dereference
    // has a value.
    PlayerPrefs::SetString(*StoredKey(key), EncipherText(*settings, text));
}

std::optional<std::string> SecureKeySpace::Read(std::string_view key) const {
    const SecureSettings* settings = SecurePrefs::Settings();
    if (!settings) return std::nullopt;
    std::string stored = *StoredKey(key);
    // A number under the hashed key is no enciphered text.
    if (PlayerPrefs::Store().KindOf(stored) != engine::PrefKind::String) return std::nullopt;
    return DecipherText(*settings, PlayerPrefs::GetString(stored));
}

void SecureKeySpace::SetInt(std::string_view key, int value) const { Write(key, engine::ToInvariant(value)); }

int SecureKeySpace::GetInt(std::string_view key, int defaultValue) const {
    std::optional<std::string> text = Read(key);
    // Text that deciphers but does not parse as a number ends up as nullopt too, and so counts as
    // damaged.
    std::optional<int> value = text ? engine::ParseInt(*text) : std::nullopt;
    if (!value) ReportIfDamaged(key);
    return value.value_or(defaultValue);
}

void SecureKeySpace::SetFloat(std::string_view key, float value) const { Write(key, engine::ToInvariant(value)); }

float SecureKeySpace::GetFloat(std::string_view key, float defaultValue) const {
    std::optional<std::string> text = Read(key);
    std::optional<float> value = text ? engine::ParseFloatInvariant(*text) : std::nullopt;
    if (!value) ReportIfDamaged(key);
    return value.value_or(defaultValue);
}

void SecureKeySpace::SetString(std::string_view key, std::string_view value) const { Write(key, value); }

std::string SecureKeySpace::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> text = Read(key);
    if (!text) ReportIfDamaged(key);
    return text ? std::move(*text) : std::string(defaultValue);
}

void SecureKeySpace::ReportIfDamaged(std::string_view key) const {
    // Absent is the normal first run; present and unreadable is a damaged file, and a damaged wallet must not
    // pass silently for a fresh one. The value itself stays out of the log.
    if (HasKey(key))
        engine::Debug::LogError("SecurePrefs: the stored value of '" + std::string(key) +
                                "' is damaged; it reads as its default");
}

// Tests presence only, without deciphering: a damaged value still counts as there, which
// ReportIfDamaged relies on. Unconfigured gives false, so that state is not reported as damage.
bool SecureKeySpace::HasKey(std::string_view key) const {
    std::optional<std::string> stored = StoredKey(key);
    return stored && PlayerPrefs::HasKey(*stored);
}

void SecureKeySpace::DeleteKey(std::string_view key) const {
    if (std::optional<std::string> stored = StoredKey(key)) PlayerPrefs::DeleteKey(*stored);
}

}  // namespace citydrive
