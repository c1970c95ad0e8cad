#include "app/App.h"

#include <cstdio>

namespace citydrive {
int RunApp(int, char**) {
    std::puts("citydrive: nothing to run yet");
    return 0;
}
}  // namespace citydrive
