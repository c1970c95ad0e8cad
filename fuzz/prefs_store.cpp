// The preferences file (prefs.json), through the store the game opens at start-up. Any bytes must load as values
// or be moved aside, and whatever loads must save and load back the same.
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsStore.h"

using engine::PrefsStore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::WriteScratchFile("prefs.json", fuzz::Text(data, size));
    PrefsStore::EntryMap loaded;
    {
        PrefsStore store(file);
        loaded = store.Entries();
        // Set again from scratch, so the store's own writer replaces the file.
        store.DeleteAll();
        for (const auto& [key, value] : loaded) {
            if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
            else store.SetString(key, std::get<std::string>(value));
        }
        FUZZ_CHECK(store.Save());
    }
    PrefsStore reread(file);
    FUZZ_CHECK(reread.Entries() == loaded);
    return 0;
}
