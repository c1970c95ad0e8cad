#pragma once
// The older secure store, whose hashed key also mixes in a device text, and the one-time money migration from it.
// Same settings and value cipher as SecurePrefs; with an empty device text both stores use the same keys.
//
// The device identifiers and their digests identify the player's phone: they stay in memory and never reach the
// log. Nothing in the game runs the migration; a build that must carry old wallets over calls NewMoney once from
// the menu scene.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/SecurePrefs.h"
#include "platform/core/Component.h"

namespace citydrive {

class ShowDeviceID : public engine::Component {
public:
    static constexpr std::string_view WifiAddressFile = "/sys/class/net/wlan0/address";
    // Stands in for an unreadable Wi-Fi address, and is the fourth candidate itself.
    static constexpr std::string_view ZeroAddress = "00000000000000000000000000000000";

    // The device text the stored keys are bound to; empty until set.
    static void SetDeviceText(std::string text);
    static const std::string& DeviceText();

    static void SetInt(std::string_view key, int value) { Space().SetInt(key, value); }
    static int GetInt(std::string_view key, int defaultValue = 0) { return Space().GetInt(key, defaultValue); }
    static void SetFloat(std::string_view key, float value) { Space().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Space().GetFloat(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Space().SetString(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Space().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Space().HasKey(key); }
    static void DeleteKey(std::string_view key) { Space().DeleteKey(key); }
    static void DeleteAll() { SecurePrefs::DeleteAll(); }
    static bool Save() { return SecurePrefs::Save(); }

    // Collects the five device texts into ddd1..ddd5, reads the legacy "SMoney" under each (the fifth, empty,
    // is the current store's own) and writes the largest to SecurePrefs, so the wallet is never lowered. A failed
    // identifier leaves its text empty; an unreadable address file counts as ZeroAddress.
    void NewMoney(const std::filesystem::path& wifiAddressFile = WifiAddressFile);

    std::string ddd1, ddd2, ddd3, ddd4, ddd5;

private:
    static SecureKeySpace Space() { return SecureKeySpace(DeviceText()); }
    static std::string& DeviceTextSlot();
};

}  // namespace citydrive
