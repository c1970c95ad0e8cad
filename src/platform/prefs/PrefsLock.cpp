/*
 * Keeps two running copies off one preference file through an exclusive flock on a separate lock
 * file. Acquire takes the lock without waiting and writes its process id there, which a refused
 * copy reads back for its error message. The flock decides ownership, not the file's existence, so
 * a lock file left by a crash blocks nobody.
 */
#include "platform/prefs/PrefsLock.h"

#include "platform/prefs/PrefsStore.h"

#include <cerrno>
#include <charconv>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::system_category().message(error); }

// The process id the holder wrote into the lock file, or empty.
std::string HolderOf(int fd) {
    char buffer[24];
    ssize_t count = ::pread(fd, buffer, sizeof buffer, 0);
    if (count <= 0) return {};
    std::string_view text(buffer, size_t(count));
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    long pid = 0;
    auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // The whole text must be one positive number: "4312\n" gives "4312", while "43x" or an empty
    // file gives no holder.
    if (failure != std::errc() || rest != text.data() + text.size() || pid <= 0) return {};
    return std::string(text);
}

}  // namespace

PrefsLock::~PrefsLock() {
    // Closing the descriptor releases the flock; the lock file stays on disk.
    if (fd >= 0) ::close(fd);
}

fs::path PrefsLock::LockPath(const fs::path& prefsFile) {
    fs::path lock = PrefsStore::Target(prefsFile);
    lock += ".lock";
    return lock;
}

PrefsLock::Result PrefsLock::Acquire(const fs::path& prefsFile, std::string& error) {
    if (fd >= 0) return Result::Locked;
    const fs::path lock = LockPath(prefsFile);
    std::error_code ec;
    // A failure here is ignored because the open below then fails and reports it.
    if (!lock.parent_path().empty()) fs::create_directories(lock.parent_path(), ec);
    int file = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file < 0) {
        error = "The preference file " + prefsFile.string() + " could not be locked: " + lock.string() +
                " could not be opened (" + ErrnoText(errno) + ")";
        return Result::Failed;
    }
    int locked;
    do {
        locked = ::flock(file, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first, since HolderOf and close may overwrite errno.
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            const std::string holder = HolderOf(file);
            error = "Another copy of the game" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                    " is using the preference file " + prefsFile.string() + "; close it first";
        } else {
            error = "The preference file " + prefsFile.string() + " could not be locked: " + ErrnoText(cause);
        }
        ::close(file);
        return cause == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    // The id only serves a second copy's message, so failing to write it costs nothing else.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first matters: "98\n" written over "4312\n" would leave "98\n2\n", which HolderOf
    // rejects.
    [[maybe_unused]] const bool noted =
        ::ftruncate(file, 0) == 0 && ::pwrite(file, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    // Set only once the lock is held, so a non-negative fd means locked.
    fd = file;
    return Result::Locked;
}

}  // namespace engine
