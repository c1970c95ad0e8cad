// The city file (data/city.json): any bytes must parse into a city or give an error naming the field.
#include "FuzzSupport.h"
#include "world/CityData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const citydrive::CityLoadResult result = citydrive::ParseCity(fuzz::Text(data, size), "city.json");
    FUZZ_CHECK(result.ok == result.error.empty());
    if (result.ok) result.city.AllZones();
    return 0;
}
