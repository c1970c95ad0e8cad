// The desktop client's settings files: the input is loaded both as input.json (the key and gamepad bindings) and
// as desktop.json. Loading must never fail, and the bindings loaded must write out as a file that loads back
// the same without a complaint.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/desktop/DesktopClient.h"
#include "app/desktop/InputBindings.h"

using namespace citydrive::desktop;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const InputBindings bindings = InputBindings::Load(fuzz::WriteScratchFile("input.json", text));
    std::vector<std::string> problems;
    const InputBindings again = InputBindings::FromJson(bindings.ToJson(), problems);
    FUZZ_CHECK(problems.empty());
    FUZZ_CHECK(again.ToJson() == bindings.ToJson());
    DesktopSettings::Load(fuzz::WriteScratchFile("desktop.json", text));
    return 0;
}
