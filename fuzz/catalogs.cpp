// The design catalogs (data/catalogs.json): any bytes must load or give an error, and a loaded catalog must find
// each of its cars by name.
#include <string>

#include "FuzzSupport.h"
#include "core/Catalogs.h"

using citydrive::Catalogs;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<Catalogs> catalogs = Catalogs::Parse(fuzz::Text(data, size), Catalogs::FileName, error);
    if (!catalogs) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const citydrive::CarVariant& car : catalogs->PlayerCarI.PlayerCar)
        FUZZ_CHECK(catalogs->PlayerCarI.FindCar(car.CarName) == &car);
    catalogs->TaxiCarCount();
    catalogs->LocalizationKeys();
    return 0;
}
