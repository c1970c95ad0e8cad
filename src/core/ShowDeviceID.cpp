/*
 * Gathers the money kept under five device texts into the current store. One static slot holds the
 * device text for all the static calls, so NewMoney sets it before each GetInt to choose the keys
 * that are read.
 */
#include "core/ShowDeviceID.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/SavedKeys.h"
#include "core/SecureCipher.h"
#include "platform/services/DeviceIds.h"
#include "platform/text/Format.h"

namespace citydrive {
namespace {

std::string DigestOrEmpty(const std::optional<std::string>& identifier) {
    return identifier && !identifier->empty() ? Md5Hex(*identifier) : std::string();
}

}  // namespace

std::string& ShowDeviceID::DeviceTextSlot() {
    static std::string text;
    return text;
}

void ShowDeviceID::SetDeviceText(std::string text) { DeviceTextSlot() = std::move(text); }

const std::string& ShowDeviceID::DeviceText() { return DeviceTextSlot(); }

void ShowDeviceID::NewMoney(const std::filesystem::path& wifiAddressFile) {
    ddd1 = DigestOrEmpty(engine::DeviceIds::TelephonyDeviceId());
    ddd2 = DigestOrEmpty(engine::DeviceIds::SecureDeviceId());
    std::optional<std::string> address = engine::ReadFirstLine(wifiAddressFile);
    // Colons go before hashing: "aa:bb" is digested as "aabb".
    ddd3 = DigestOrEmpty(address ? engine::Replace(*address, ":", "") : std::string(ZeroAddress));
    ddd4 = Md5Hex(ZeroAddress);
    ddd5.clear();

    int money = std::numeric_limits<int>::min();
    // An absent value counts as 0, so reads of 0, 500, 0, 0 and 300 write 500. The empty fifth
    // text comes last and stays in the slot.
    for (const std::string* text : {&ddd1, &ddd2, &ddd3, &ddd4, &ddd5}) {
        SetDeviceText(*text);
        money = std::max(money, GetInt(keys::Money, 0));
    }
    SecurePrefs::SetInt(keys::Money, money);
}

}  // namespace citydrive
