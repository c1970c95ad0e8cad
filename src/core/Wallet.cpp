#include "core/Wallet.h"

#include <algorithm>
#include <limits>

#include "core/MoneyLabelControl.h"
#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "platform/text/Format.h"

namespace citydrive::Wallet {
namespace {

constexpr int64_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int64_t Highest = std::numeric_limits<int32_t>::max();

int32_t To32(int64_t value) { return static_cast<int32_t>(std::clamp(value, Lowest, Highest)); }

}  // namespace

int32_t SaturatingSum(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Even the 64-bit sum can overflow when a caller passes extreme amounts; its sign is then that of both terms.
    if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? static_cast<int32_t>(Lowest) : static_cast<int32_t>(Highest);
    return To32(sum);
}

int32_t Balance() { return SecurePrefs::GetInt(keys::Money, 0); }

void SetBalance(int64_t value) {
    SecurePrefs::SetInt(keys::Money, To32(value));
    RefreshDisplay();
}

void Add(int64_t amount) { SetBalance(SaturatingSum(Balance(), amount)); }

void Charge(int64_t amount) {
    // A negative charge would be a payment in disguise; it charges nothing.
    const int64_t charge = std::max<int64_t>(amount, 0);
    SetBalance(std::max<int64_t>(SaturatingSum(Balance(), -charge), 0));
}

bool TrySpend(int64_t price) {
    const int32_t balance = Balance();
    if (price < 0 || balance < price) return false;
    SetBalance(int64_t(balance) - price);
    return true;
}

std::string ChargeText(int64_t amount) {
    std::string text = "-";
    text += engine::ToInvariant(amount);
    text += '$';
    return text;
}

void RefreshDisplay() {
    if (MoneyLabelControl* display = MoneyLabelControl::Instance.get()) display->UpdateMoneyFromPrefs();
}

}  // namespace citydrive::Wallet
