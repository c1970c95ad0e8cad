#pragma once
// Keeps a second copy of the game away from a preference file while the first one runs: each copy saves what it
// holds in memory, so two on one store would each overwrite the other's progress.
//
// The lock is an advisory flock on "<file>.lock" beside the file the path leads to (through its links, so two
// links to one file share a lock). The lock file holds the owner's process id, for the message a second copy
// shows. The kernel releases the lock when its process ends, however it ends, so a killed run never leaves the
// store locked; the lock file stays behind and is used again by the next run.
#include <filesystem>
#include <string>

namespace engine {

class PrefsLock {
public:
    enum class Result {
        Locked,  // this process holds the lock until the object is destroyed
        Busy,    // another process holds it
        Failed,  // the lock file could not be made or locked
    };

    PrefsLock() = default;
    ~PrefsLock();
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    // Busy and Failed set error to a sentence naming the store (and the other process, when known).
    Result Acquire(const std::filesystem::path& prefsFile, std::string& error);
    bool held() const { return fd >= 0; }

    static std::filesystem::path LockPath(const std::filesystem::path& prefsFile);

private:
    int fd = -1;
};

}  // namespace engine
