#pragma once
// The player's money. Its only home is the secure "SMoney"; these helpers read it, change it and keep the screen
// in step. Amounts are 32-bit; sums are taken in 64 bits and saturate instead of wrapping.
#include <cstdint>
#include <string>

namespace citydrive::Wallet {

inline constexpr int32_t DisplayDefault = 300;  // what a fresh store shows (and repairs to) on the first display

// a + b limited to the 32-bit range.
int32_t SaturatingSum(int64_t a, int64_t b);

// The stored balance; 0 when absent or damaged.
int32_t Balance();
// Stores the balance as given and refreshes the live display, which shows and stores a negative balance as 0.
void SetBalance(int64_t value);
// Adds an amount that may be negative (pay, penalties), saturating, and refreshes the live display.
void Add(int64_t amount);
// A charge that cannot be refused (fines, fuel, repair): the balance never goes below zero.
void Charge(int64_t amount);
// A purchase: only when the balance is at least the price (equal is affordable). False changes nothing; a
// negative price is refused.
bool TrySpend(int64_t price);
// Asks the live money display, if any, to show the stored balance again.
void RefreshDisplay();

// How a fine or charge reads on screen: "-" + amount + "$".
std::string ChargeText(int64_t amount);

}  // namespace citydrive::Wallet
