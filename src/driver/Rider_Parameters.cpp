#include "driver/Rider_Parameters.h"

#include "core/Catalogs.h"
#include "platform/ui/ProgressBar.h"

namespace citydrive {

void Rider_Parameters::Awake() {
    Instance = this;
    reputationShown = EnemyInfo::ReputationChanged.Add([this](float fill) {
        if (engine::ProgressBar* bar = reputation_Slider.get()) bar->SetValue(fill);
    });
}

void Rider_Parameters::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
    reputationShown.Reset();
}

void Rider_Parameters::Reflect(engine::ClassBuilder<Rider_Parameters>& c) { c.Name("Rider_Parameters"); }

}  // namespace citydrive
