#pragma once
// Game code reads and writes preferences through this facade; the engine installs the store that saves to disk.
// Until it does (and in tools and tests) a memory-only store answers.
#include "platform/prefs/PrefsStore.h"

#include <string>
#include <string_view>

namespace engine {

struct PlayerPrefs {
    static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Store().GetString(key, def);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }

    // Installs the store the facade forwards to; nullptr goes back to the memory-only one. A store being
    // destroyed uninstalls itself.
    static void SetStore(PrefsStore* store);
    static PrefsStore& Store();

private:
    friend class PrefsStore;
    static void Forget(const PrefsStore* store);
};

}  // namespace engine
