// The array layer: an array is one text value in the store, the Base64 of a kind byte and 4-byte words. Any text
// under the key must read as an array or as empty, and an array read must write and read back bit for bit.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/ArrayPrefs.h"
#include "platform/prefs/PlayerPrefs.h"

using citydrive::ArrayPrefs;
using engine::PlayerPrefs;

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Reads the array under "Stored" with `get`, writes it under "Copy" with `set` and reads that back.
template <typename Get, typename Set>
void RoundTrip(Get get, Set set) {
    const auto values = get("Stored");
    if (values.empty()) return;
    set("Copy", values);
    FUZZ_CHECK(SameBits(get("Copy"), values));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayerPrefs::SetString("Stored", fuzz::Text(data, size));
    RoundTrip(ArrayPrefs::GetIntArray, ArrayPrefs::SetIntArray);
    RoundTrip(ArrayPrefs::GetFloatArray, ArrayPrefs::SetFloatArray);
    RoundTrip(ArrayPrefs::GetVector3Array, ArrayPrefs::SetVector3Array);
    ArrayPrefs::GetBool("Stored");
    PlayerPrefs::DeleteAll();
    return 0;
}
