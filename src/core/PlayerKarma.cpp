#include "core/Catalogs.h"
#include "core/SavedKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace citydrive {

void EnemyInfo::SetPlayerKarma(float value) {
    playerKarma = value;
    engine::PlayerPrefs::SetFloat(keys::Karma, value);

    if (KarmaForStartAgro == 0.0f) {
        // Once per run: the karma is written on every kill and delivery, and the cause is one catalog value.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Debug::LogError("EnemyInfo: KarmaForStartAgro is 0, so the reputation bar is left as it is");
        }
        return;
    }
    ReputationChanged.Invoke(value / KarmaForStartAgro * 0.5f + 0.5f);
}

}  // namespace citydrive
