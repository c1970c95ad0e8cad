/*
 * Keeps preferences as typed values in memory and mirrors them to one JSON file. Construction
 * loads the file, and one that cannot be read or parsed is moved aside so that a later save does
 * not overwrite it. Setters and deletes change the map and mark it unsaved; Tick then saves once a
 * delay has passed, using a separate delay after a failure. Save writes the whole map at once,
 * after a second try at moving aside a damaged file that is still in place. A store with an empty
 * path never touches the disk.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string IntText(long long value) {
    // The longest value, the most negative long long, takes 20 characters, so to_chars cannot run
    // out of room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ErrnoText(int error) { return std::system_category().message(error); }

// The shortest text that reads back to the same float, with ".0" so readers see a float and not an integer.
void AppendFloat(std::string& out, float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, size_t(result.ptr - buffer));
    out += text;
    // 3 becomes 3.0, while 0.5 and 1e+20 already read as floats. Infinity and NaN do not get this
    // far, since SetFloat and FloatFromJson both refuse them.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// JSON string text, UTF-8 kept as is. Invalid UTF-8 cannot be written, so it becomes U+FFFD and is reported.
std::string QuoteText(const std::string& text, bool* invalid = nullptr) {
    Json value = text;
    try {
        // The strict pass comes first because it throws on bad UTF-8, which is how the caller
        // learns that text was replaced.
        return value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error&) {
        if (invalid) *invalid = true;
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Laid out by hand so floats go through AppendFloat; the JSON library holds doubles and would
// print 0.1f as 0.10000000149011612. Each entry is an object with its kind as the single key, the
// shape ReadEntry insists on.
std::string Serialize(const PrefsStore::EntryMap& entries) {
    if (entries.empty()) return "{}\n";
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) out += ",\n";
        first = false;
        // QuoteText only ever sets the flag, so one flag covers both the key and the string value.
        bool invalid = false;
        out += "  ";
        out += QuoteText(key, &invalid);
        out += ": {\n    ";
        if (const int* i = std::get_if<int>(&value)) {
            out += "\"int\": ";
            out += IntText(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out += "\"float\": ";
            AppendFloat(out, *f);
        } else {
            out += "\"string\": ";
            out += QuoteText(std::get<std::string>(value), &invalid);
        }
        out += "\n  }";
        if (invalid) {
            Debug::LogWarning("Preference " + QuoteText(key) +
                              " holds text that is not valid UTF-8; saved with replacement characters");
        }
    }
    out += "\n}\n";
    return out;
}

// Decimal -> double -> float can round twice; going back through the double's shortest text rounds once.
std::optional<float> FloatFromJson(const Json& value) {
    // Whole numbers are accepted too, so a hand-edited 3 loads as 3.0.
    if (value.is_number_unsigned()) return float(value.get<std::uint64_t>());
    if (value.is_number_integer()) return float(value.get<std::int64_t>());
    if (!value.is_number_float()) return std::nullopt;
    double number = value.get<double>();
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    float result = 0.0f;
    auto read = std::from_chars(buffer, written.ptr, result);
    // from_chars gives the same code for both ends of the range, so the size of the double tells
    // them apart: 1e-60 becomes 0 and 1e60 is refused.
    if (read.ec == std::errc::result_out_of_range) {
        // Too small for a float is just zero (or a subnormal); too large is not a float at all.
        if (std::fabs(number) < 1.0) return float(number);
        return std::nullopt;
    }
    if (read.ec != std::errc()) return std::nullopt;
    return result;
}

// The reason the entry is unusable, or empty when it was read into out.
std::string ReadEntry(const std::string& key, const Json& entry, PrefValue& out) {
    auto fault = [&key](std::string_view what) { return "entry " + QuoteText(key) + std::string(what); };
    // The size must be known to be one before begin() is read below, since an empty object has no
    // first entry.
    if (!entry.is_object() || entry.size() != 1) {
        return fault(" is not an object with exactly one of \"int\", \"float\", \"string\"");
    }
    const std::string& kind = entry.begin().key();
    const Json& value = entry.begin().value();
    if (kind == "int") {
        // The JSON library stores non-negative integers as unsigned and negative ones as signed,
        // and calls both integers, so the unsigned case has to come first. 2147483648 is refused
        // here; -5 goes on to the signed check.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())) {
                return fault(" has an int out of range");
            }
            out = int(value.get<std::uint64_t>());
            return {};
        }
        if (!value.is_number_integer()) return fault(" has an int that is not an integer");
        std::int64_t number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return fault(" has an int out of range");
        }
        out = int(number);
        return {};
    }
    if (kind == "float") {
        if (!value.is_number()) return fault(" has a float that is not a number");
        std::optional<float> number = FloatFromJson(value);
        if (!number) return fault(" has a float out of range");
        out = *number;
        return {};
    }
    if (kind == "string") {
        if (!value.is_string()) return fault(" has a string that is not text");
        out = value.get<std::string>();
        return {};
    }
    return fault(" has the unknown kind " + QuoteText(kind));
}

// The reason the text is not a preferences file, or empty when entries were filled.
std::string Parse(const std::string& text, PrefsStore::EntryMap& entries) {
    if (text.empty()) return "the file is empty";
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        return "not valid JSON at byte " + IntText((long long)e.byte);
    } catch (const Json::exception& e) {
        // A number too large for a double lands here.
        return "not valid JSON: " + std::string(e.what());
    }
    if (!document.is_object()) return "not a JSON object";
    // Filled separately and moved over only at the end, so one bad entry rejects the whole file
    // and leaves entries as they were.
    PrefsStore::EntryMap parsed;
    for (auto it = document.begin(); it != document.end(); ++it) {
        PrefValue value;
        std::string reason = ReadEntry(it.key(), it.value(), value);
        if (!reason.empty()) return reason;
        parsed.emplace(it.key(), std::move(value));
    }
    entries = std::move(parsed);
    return {};
}

// exists with a nonzero error means the file is there but could not be read in full; bytes may
// then hold only a part.
struct FileRead {
    bool exists = false;
    int error = 0;
    std::string bytes;
};

FileRead ReadWholeFile(const fs::path& file) {
    FileRead result;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is the normal first run. Any other failure, such as denied
        // access, counts as an existing file, so Load does not mistake it for a fresh start.
        result.exists = errno != ENOENT && errno != ENOTDIR;
        result.error = result.exists ? errno : 0;
        return result;
    }
    result.exists = true;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            result.bytes.append(buffer, size_t(count));
        } else if (count == 0) {
            // Only a zero count ends the file; a short read just goes round again, and so does one
            // interrupted by a signal.
            break;
        } else if (errno != EINTR) {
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
    return std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(value);
}
bool Same(const std::string& held, std::string_view value) { return held == value; }

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file(std::move(file)) {
    // The parameter has the same name and was moved from, so this-> is needed to test the member.
    if (!this->file.empty()) Load();
}

// Forget clears the facade's pointer only if it points here, so destroying another store leaves
// the installed one alone. Unsaved changes are not written; call Save first to keep them.
PrefsStore::~PrefsStore() { PlayerPrefs::Forget(this); }

std::filesystem::path PrefsStore::DefaultPath() {
    return XdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "citydrive" / "prefs.json";
}

void PrefsStore::Load() {
    FileRead read = ReadWholeFile(file);
    if (!read.exists) return;
    // A read error and a parse fault are handled alike: both give a reason, and the store starts
    // with no entries.
    std::string reason =
        read.error != 0 ? "it could not be read: " + ErrnoText(read.error) : Parse(read.bytes, entries);
    if (reason.empty()) return;
    std::string error;
    if (!KeepAside(reason, error)) {
        Debug::LogError("Preferences file " + file.string() + " is damaged (" + reason +
                        "); it could not be moved aside (" + error + "), so it stays in place and will not be" +
                        " replaced; starting from defaults");
    }
}

// Returns true once the damaged file is out of the way. On failure holdFile and the reason stay
// set, and Save calls this again before it writes.
bool PrefsStore::KeepAside(const std::string& reason, std::string& error) {
    fs::path aside = MoveAside(file, "damaged", error);
    holdFile = aside.empty();
    if (holdFile) {
        holdReason = reason;
        return false;
    }
    Debug::LogError("Preferences file " + file.string() + " is damaged (" + reason + "); kept as " + aside.string() +
                    "; starting from defaults");
    return true;
}

// Kinds are not converted: a key that holds a float or string gives def, just like a missing key.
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
    // Relies on PrefKind listing its kinds in the order of PrefValue's alternatives, with None
    // before them; a change to one needs the same change in the other.
    return PrefKind(int(it->second.index()) + 1);
}

void PrefsStore::MarkDirty() {
    // Only the first change starts the delay. Later ones do not push it back, so a value that
    // changes every frame still gets saved.
    if (unsaved) return;
    unsaved = true;
    // The first change happened during the frame after the last tick.
    waiting = ticked;
    // Before the first Tick there is no time to count from; waiting is then false and that Tick
    // starts the clock.
    waitStart = lastTick;
}

// Writes a value and marks the store unsaved only if something changed, so setting the same value
// each frame causes no disk writes. A key that held another kind takes on the new kind.
template <typename T, typename V>
void PrefsStore::Assign(std::string_view key, const V& value) {
    auto it = entries.find(key);
    if (it == entries.end()) {
        entries.emplace(std::string(key), PrefValue(std::in_place_type<T>, value));
    } else if (T* held = std::get_if<T>(&it->second)) {
        if (Same(*held, value)) return;
        *held = value;
    } else {
        it->second.template emplace<T>(value);
    }
    MarkDirty();
}

void PrefsStore::SetInt(std::string_view key, int value) { Assign<int>(key, value); }

void PrefsStore::SetFloat(std::string_view key, float value) {
    // JSON has no form for infinity or NaN, so the value is refused and the key keeps what it had.
    if (!std::isfinite(value)) {
        Debug::LogWarning("Preference " + QuoteText(std::string(key)) + " cannot hold a float that is not finite");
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

bool PrefsStore::Save() {
    if (!unsaved) return true;
    // A memory-only store has nowhere to write, so clearing the flag is all that saving means
    // here.
    if (file.empty()) {
        unsaved = false;
        return true;
    }
    std::string error;
    // While a damaged file is still in place, the write is reached only after KeepAside succeeds.
    // That clears holdFile, so later saves go straight to writing.
    if (holdFile && !KeepAside(holdReason, error)) {
        error = "the damaged file there could not be moved aside (" + error + ")";
    } else if (WriteFileAtomically(file, Serialize(entries), error)) {
        // Success with error text means the file was written but its folder was not flushed; the
        // save still counts.
        if (!error.empty()) {
            // The new file is in place; a folder that cannot be flushed only risks the rename on power loss.
            fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
            Debug::LogWarning("Could not flush the folder " + folder.string() + " after saving preferences (" +
                              error + ")");
        }
        unsaved = false;
        lastSaveFailed = false;
        waiting = false;
        return true;
    }
    Debug::LogError("Could not save preferences to " + file.string() + ": " + error +
                    "; the values are kept in memory and saving will be retried");
    // unsaved stays true, so Tick tries again after retryDelay, counted from the last tick, or
    // from the next one if there has been none.
    lastSaveFailed = true;
    waiting = ticked;
    waitStart = lastTick;
    return false;
}

void PrefsStore::Tick(double realSeconds) {
    ticked = true;
    lastTick = realSeconds;
    if (!unsaved || file.empty()) return;
    // Starts the wait if none is running, and restarts it if the clock has gone backwards, which
    // could otherwise hold the save back for a long time.
    if (!waiting || realSeconds < waitStart) {
        waiting = true;
        waitStart = realSeconds;
    }
    if (realSeconds - waitStart >= (lastSaveFailed ? retryDelay : saveDelay)) Save();
}

}  // namespace engine
