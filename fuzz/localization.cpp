// The localisation file (data/loc.xml): any bytes must give a table (maybe empty), and every text in the table
// must be what the game gets for its key and language.
#include "FuzzSupport.h"
#include "core/Localizator.h"

using citydrive::Localizator;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Localizator::ParseXml(fuzz::Text(data, size));
    for (const auto& [key, texts] : Localizator::strings())
        for (const auto& [language, text] : texts) FUZZ_CHECK(Localizator::GetString(key, language) == text);
    Localizator::Unload();
    return 0;
}
