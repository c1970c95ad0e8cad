/*
 * Holds typed preference values in a map and mirrors them to one file. Construction resolves the
 * path's links, reads and parses the file, and fills the map; a file that cannot be fully used is
 * moved aside first. Setters and deletes change the map and mark it unsaved, and Tick later turns
 * that mark into a write once a delay has passed. Save and SaveFinal share one write path and
 * differ in what a failure says in the log. When a damaged file could not be moved aside, holdFile
 * makes each write try the move again before replacing anything.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsText.h"
#include "platform/text/Format.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// One takes the singular and every other count the plural: 1 gives "1 part", 0 gives "0 parts".
std::string CountText(size_t count, std::string_view one, std::string_view many) {
    return ToInvariant(count) + " " + std::string(count == 1 ? one : many);
}

std::string ErrnoText(int error) { return std::system_category().message(error); }

// What the path names when it is not a regular file; empty when it is one.
std::string KindFault(mode_t mode) {
    if (S_ISREG(mode)) return {};
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISFIFO(mode) ? "a named pipe (FIFO)"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    return std::string("it is ") + kind + ", not a regular file";
}

// An absent file has exists false and error 0. An open that failed for another reason has exists
// true with its errno, so Load does not mistake it for a first run.
struct FileRead {
    bool exists = false;
    std::string notAFile;  // set when what is there is not a regular file (then nothing was read)
    int error = 0;
    std::string bytes;
};

FileRead ReadWholeFile(const fs::path& file) {
    FileRead result;
    // Not blocking, so that a named pipe put in the file's place since it was looked at cannot hang the game.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file or folder is a normal start with no data. Something like a permission
        // error still counts as existing, because there may be progress behind it.
        result.exists = errno != ENOENT && errno != ENOTDIR;
        result.error = result.exists ? errno : 0;
        return result;
    }
    result.exists = true;
    struct stat info {};
    // Checks the open descriptor and not the path, so the kind tested belongs to the very file
    // that is read below.
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
    } else {
        result.notAFile = KindFault(info.st_mode);
    }
    if (result.error != 0 || !result.notAFile.empty()) {
        ::close(fd);
        return result;
    }
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            result.bytes.append(buffer, size_t(count));
        } else if (count == 0) {
            // Zero bytes marks the end of the file. A read interrupted by a signal falls through
            // both branches and is tried again.
            break;
        } else if (errno != EINTR) {
            // Bytes read so far stay in the result, so callers must check error before using them.
            result.error = errno;
            break;
        }
    }
    ::close(fd);
    return result;
}

bool Same(int held, int value) { return held == value; }
// Bitwise, so that 0 and -0 count as different values.
bool Same(float held, float value) {
    // With ==, changing 0 to -0 would look like no change and never be saved.
    return std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(value);
}
bool Same(const std::string& held, std::string_view value) { return held == value; }

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file(std::move(file)) {
    if (!this->file.empty()) Load();
}

// The body runs before the members are destroyed, so the store is still whole while the facade is
// told about it.
PrefsStore::~PrefsStore() { PlayerPrefs::Forget(this); }

std::filesystem::path PrefsStore::DefaultPath() {
    return XdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "citydrive" / "prefs.json";
}

fs::path PrefsStore::Target(const fs::path& file) {
    fs::path at = file;
    // The kernel gives up after 40 links; past that, opening the file reports the loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        fs::path next = fs::read_symlink(at, ec);
        // Reading a link fails on a regular file or a missing path, which is how the end of the
        // chain is found.
        if (ec) break;
        // A relative link is resolved from the folder holding the link: /a/prefs.json linking to
        // real.json leads to /a/real.json.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

std::string PrefsStore::PathFault(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // Nothing there yet is fine, also under a folder that is missing or not a folder: saving reports that.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return "it cannot be looked at (" + ErrnoText(errno) + ")";
    }
    return KindFault(info.st_mode);
}

void PrefsStore::Load() {
    // Reading and moving aside both work on the end of the links, so setting a damaged file aside
    // leaves the user's link in place.
    const fs::path target = Target(file);
    // Looked at before it is opened, so that a device is never opened; the open looks again.
    std::string notAFile = PathFault(target);
    FileRead read;
    if (notAFile.empty()) {
        if (int removed = RemoveStaleTemporaryFiles(target); removed > 0) {
            Debug::Log("Removed " + CountText(size_t(removed), "temporary file", "temporary files") +
                       " of earlier runs that ended while saving " + target.string());
        }
        read = ReadWholeFile(target);
        notAFile = read.notAFile;
    }
    if (!notAFile.empty()) {
        Debug::LogError("Preferences file " + file.string() + " cannot be used: " + notAFile +
                        "; it is left alone and preferences are kept in memory only");
        return;
    }
    // The store starts empty and not dirty, so no file is created until a preference changes.
    if (!read.exists) return;
    if (read.error != 0) {
        SetAside(target, "it could not be read: " + ErrnoText(read.error), "starting from defaults");
        return;
    }
    PrefsText text = ReadPrefsText(read.bytes);
    if (!text.unreadable.empty()) {
        SetAside(target, text.unreadable, "starting from defaults");
        return;
    }
    // Must come before SetAside, whose message counts the entries that were loaded.
    entries = std::move(text.entries);
    if (text.leftOut.empty()) return;
    SetAside(target, CountText(text.leftOut.size(), "part", "parts") + " could not be read, listed next",
             "loading the " + CountText(entries.size(), "entry", "entries") + " that could");
    // A file full of damage would otherwise flood the log.
    constexpr size_t listed = 20;
    for (size_t i = 0; i < text.leftOut.size() && i < listed; ++i) {
        Debug::LogWarning("Left out of the preferences: " + text.leftOut[i]);
    }
    // With 23 parts left out, 20 are listed and this line reports "3 more parts".
    if (text.leftOut.size() > listed) {
        Debug::LogWarning("Left out of the preferences: " +
                          CountText(text.leftOut.size() - listed, "more part", "more parts"));
    }
    // The sound entries must reach a file again: the one they came from is no longer in place.
    MarkDirty();
}

void PrefsStore::SetAside(const fs::path& target, const std::string& reason, std::string_view outcome) {
    std::string error;
    if (!KeepAside(target, reason, outcome, error)) {
        Debug::LogError("Preferences file " + file.string() + " is damaged (" + reason +
                        "); it could not be moved aside (" + error + "), so it stays in place and will not be" +
                        " replaced; " + std::string(outcome));
    }
}

bool PrefsStore::KeepAside(const fs::path& target, const std::string& reason, std::string_view outcome,
                           std::string& error) {
    fs::path aside = MoveAside(target, "damaged", error);
    // An empty path from MoveAside means the file is still in place. A later successful call
    // clears the hold, so the file is moved only once.
    holdFile = aside.empty();
    if (holdFile) {
        holdReason = reason;
        return false;
    }
    Debug::LogError("Preferences file " + file.string() + " is damaged (" + reason + "); kept as " + aside.string() +
                    "; " + std::string(outcome));
    return true;
}

int PrefsStore::GetInt(std::string_view key, int def) const {
    auto it = entries.find(key);
    if (it == entries.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    auto it = entries.find(key);
    if (it == entries.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = entries.find(key);
    if (it != entries.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(def);
}

bool PrefsStore::HasKey(std::string_view key) const { return entries.find(key) != entries.end(); }

PrefKind PrefsStore::KindOf(std::string_view key) const {
    auto it = entries.find(key);
    if (it == entries.end()) return PrefKind::None;
    // The variant's index starts at 0 for int, while PrefKind has None at 0, hence the 1: a string
    // has index 2 and becomes String, 3.
    return PrefKind(int(it->second.index()) + 1);
}

void PrefsStore::MarkDirty() {
    // Later changes do not restart the wait, so a key written every frame cannot postpone the save
    // forever.
    if (unsaved) return;
    unsaved = true;
    // The first change happened during the frame after the last tick.
    waiting = ticked;
    waitStart = lastTick;
}

template <typename T, typename V>
void PrefsStore::Assign(std::string_view key, const V& value) {
    auto it = entries.find(key);
    if (it == entries.end()) {
        entries.emplace(std::string(key), PrefValue(std::in_place_type<T>, value));
    } else if (T* held = std::get_if<T>(&it->second)) {
        // Leaves the store clean when a game sets the same value each frame; otherwise it would be
        // rewritten again and again.
        if (Same(*held, value)) return;
        *held = value;
    } else {
        // The key held another kind, so value and kind are replaced together.
        it->second.template emplace<T>(value);
    }
    MarkDirty();
}

void PrefsStore::SetInt(std::string_view key, int value) { Assign<int>(key, value); }

void PrefsStore::SetFloat(std::string_view key, float value) {
    // Returns before touching the map, so the key keeps whatever it held.
    if (!std::isfinite(value)) {
        Debug::LogWarning("Preference " + QuotedKey(key) + " cannot hold a float that is not finite");
        return;
    }
    Assign<float>(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) { Assign<std::string>(key, value); }

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = entries.find(key);
    if (it == entries.end()) return;
    entries.erase(it);
    MarkDirty();
}

void PrefsStore::DeleteAll() {
    if (entries.empty()) return;
    entries.clear();
    MarkDirty();
}

bool PrefsStore::Save() { return Write("the values are kept in memory and saving will be retried"); }

bool PrefsStore::SaveFinal() { return Write("the last changes are lost"); }

bool PrefsStore::Write(std::string_view onFailure) {
    if (!unsaved) return true;
    if (file.empty()) {
        // A memory-only store has nowhere to write, so its changes count as saved at once.
        unsaved = false;
        return true;
    }
    const fs::path target = Target(file);
    std::string error;
    // The order matters: the path is checked afresh on each save, then a held file is moved away,
    // and only then is the new one written. A failure at either earlier step skips the write.
    if (std::string fault = PathFault(target); !fault.empty()) {
        // Renaming over it would replace a folder's name, a device or a pipe with a file of ours.
        error = fault;
    } else if (holdFile && !KeepAside(target, holdReason, "saving the preferences in its place", error)) {
        error = "the damaged file there could not be moved aside (" + error + ")";
    } else if (WriteFileAtomically(target, WritePrefsText(entries), error)) {
        if (!error.empty()) {
            // The new file is in place; a folder that cannot be flushed only risks the rename on power loss.
            fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
            Debug::LogWarning("Could not flush the folder " + folder.string() + " after saving preferences (" +
                              error + ")");
        }
        // Cleared only after the new file is in place, so a failed write leaves the changes
        // pending.
        unsaved = false;
        lastSaveFailed = false;
        waiting = false;
        return true;
    }
    Debug::LogError("Could not save preferences to " + file.string() + ": " + error + "; " + std::string(onFailure));
    lastSaveFailed = true;
    // Restarts the wait from the last tick, so the next attempt comes a full retryDelay later and
    // not on the next frame.
    waiting = ticked;
    waitStart = lastTick;
    return false;
}

void PrefsStore::Tick(double realSeconds) {
    ticked = true;
    // Recorded even when nothing is unsaved, because MarkDirty uses it as the start of the wait.
    lastTick = realSeconds;
    if (!unsaved || file.empty()) return;
    // Starts the wait here for changes made before the first tick, such as those from Load, and
    // restarts it if the clock reads earlier than the start.
    if (!waiting || realSeconds < waitStart) {
        waiting = true;
        waitStart = realSeconds;
    }
    // With the default delays, a change after the tick at 10.0 is saved by the first tick at 10.5
    // or later. If that save fails at 10.5, the next try is at 15.5 or later.
    if (realSeconds - waitStart >= (lastSaveFailed ? retryDelay : saveDelay)) Save();
}

}  // namespace engine
