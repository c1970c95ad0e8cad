/*
 * Holds the one store pointer behind the preferences facade, answers from a memory-only store
 * while none is installed, and clears the pointer when the installed store is destroyed.
 */
#include "platform/prefs/PlayerPrefs.h"

namespace engine {
namespace {

PrefsStore*& Installed() {
    static PrefsStore* installed = nullptr;
    return installed;
}

PrefsStore& Fallback() {
    static PrefsStore fallback = PrefsStore::InMemory();
    return fallback;
}

}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) { Installed() = store; }

PrefsStore& PlayerPrefs::Store() {
    PrefsStore* store = Installed();
    return store ? *store : Fallback();
}

void PlayerPrefs::Forget(const PrefsStore* store) {
    if (Installed() == store) Installed() = nullptr;
}

}  // namespace engine
