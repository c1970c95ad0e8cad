#pragma once
// A fixed window label and the localisation key it shows: a window's component fills its labels from a list of
// these when it starts.
#include <string>

#include "platform/core/Handle.h"

namespace engine {
class Label;
}

namespace citydrive {

struct LocalizationVariant {
    engine::Ref<engine::Label> LocalizationTextGO;
    std::string LocKey;
};

}  // namespace citydrive
