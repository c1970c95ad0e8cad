#pragma once
// The game's preferences: typed values kept in memory (games write some keys every frame) and saved to one
// JSON file. Saves replace the file atomically, and a file that cannot be read back is moved aside, never lost;
// its sound entries are still loaded. A path that leads through symbolic links is saved where the links end.
// A path naming something other than a regular file (a folder, a device, a pipe) is never read, moved or written.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class PrefKind { None, Int, Float, String };

// The alternative's order matches PrefKind after None.
using PrefValue = std::variant<int, float, std::string>;

class PrefsStore {
public:
    using EntryMap = std::map<std::string, PrefValue, std::less<>>;

    // Loads the file when it exists, first removing the temporary files of runs killed while saving it. An empty
    // path makes a memory-only store.
    explicit PrefsStore(std::filesystem::path file);
    // A store with no file, whose Save() succeeds without touching the disk.
    static PrefsStore InMemory() { return PrefsStore(std::filesystem::path()); }
    ~PrefsStore();
    // The facade may hold a pointer to a store, so a store never moves.
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // $XDG_DATA_HOME/citydrive/prefs.json, or under ~/.local/share when that is unset, empty or relative.
    static std::filesystem::path DefaultPath();
    // The file a path leads to: the path itself, or where its chain of symbolic links ends (which need not exist).
    static std::filesystem::path Target(const std::filesystem::path& file);
    // Why the path cannot hold a store: what it leads to exists and is not a regular file, or cannot be looked
    // at. Empty when it is a regular file or does not exist yet.
    static std::string PathFault(const std::filesystem::path& file);

    const std::filesystem::path& path() const { return file; }
    bool inMemory() const { return file.empty(); }
    // True while some change has not reached the file.
    bool dirty() const { return unsaved; }

    // A key holding another kind gives the default: values are never converted.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    bool HasKey(std::string_view key) const;
    PrefKind KindOf(std::string_view key) const;
    const EntryMap& Entries() const { return entries; }

    // A set replaces both the value and its kind. Setting the value a key already holds changes nothing.
    void SetInt(std::string_view key, int value);
    // JSON has no NaN or infinity, so those are refused with a warning.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file if anything changed since the last successful save. On failure the error is logged and
    // the values stay in memory, still dirty, for a later save.
    bool Save();
    // The last save of a run: the same, but a failure is logged as the loss it is, since nothing will retry it.
    bool SaveFinal();
    // Called every frame with the current reading of the real (unscaled, never paused) clock in seconds, not a
    // frame delta. Saves once saveDelay has passed since the first unsaved change, or retryDelay after a failure.
    void Tick(double realSeconds);

    double saveDelay = 0.5;
    double retryDelay = 5.0;

private:
    void Load();
    bool Write(std::string_view onFailure);
    // Moves the unusable file (target, where the path's links end) out of the way and logs where to and what the
    // store does instead (outcome); false with error set (and holdFile) otherwise.
    bool KeepAside(const std::filesystem::path& target, const std::string& reason, std::string_view outcome,
                   std::string& error);
    // KeepAside, logging the failure too.
    void SetAside(const std::filesystem::path& target, const std::string& reason, std::string_view outcome);
    void MarkDirty();
    template <typename T, typename V>
    void Assign(std::string_view key, const V& value);

    std::filesystem::path file;
    EntryMap entries;
    bool unsaved = false;
    // The file holds data we could not load and could not move aside, so it must not be replaced.
    bool holdFile = false;
    std::string holdReason;  // why it could not be loaded
    bool lastSaveFailed = false;
    bool ticked = false;
    double lastTick = 0.0;
    bool waiting = false;
    double waitStart = 0.0;
};

}  // namespace engine
