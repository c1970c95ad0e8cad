/*
 * Replaces files whole, clears leftovers of interrupted writes, renames files out of the way and
 * finds base folders, on POSIX calls with some Linux extensions. A write goes to a temporary file
 * named after the target plus a suffix and the process id, and the cleanup parses that same name
 * back to decide whose file it is, so the two must agree on the format. Failures come back as
 * text, empty paths or counts, with errno turned into words next to the call that set it.
 */
#include "platform/core/SafeFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The 24-byte buffer holds the longest 64-bit value, 20 characters with its sign, so the
// conversion has no overflow to check.
std::string IntText(long long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Pads on the left with zeros up to width: 7 at width 2 gives "07". A longer number is kept whole,
// not cut.
void AppendDigits(std::string& out, int value, int width) {
    std::string text = IntText(value);
    if (int(text.size()) < width) out.append(size_t(width) - text.size(), '0');
    out += text;
}

std::string ErrnoText(int error) { return std::system_category().message(error); }

constexpr const char* TemporarySuffix = ".tmp-";

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            // A signal arrived before any byte was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            error = ErrnoText(errno);
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest until none is
        // left.
        bytes.remove_prefix(size_t(count));
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string& error) {
    error.clear();
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "could not create the folder " + folder.string() + " (" + ec.message() + ")";
        return false;
    }
    // The process id keeps two running copies of the game from writing into one temporary file, and tells
    // RemoveStaleTemporaryFiles whose file it is.
    fs::path temporary = file;
    // For "save.dat" in process 812 this is "save.dat.tmp-812". It lies in the target's own folder
    // because rename cannot cross filesystems.
    temporary += TemporarySuffix + IntText(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "could not create " + temporary.string() + " (" + ErrnoText(errno) + ")";
        return false;
    }
    std::string step;
    bool ok = WriteAll(fd, bytes, step);
    if (!ok) {
        error = "could not write " + temporary.string() + " (" + step + ")";
    } else if (::fsync(fd) != 0) {
        ok = false;
        error = "could not flush " + temporary.string() + " (" + ErrnoText(errno) + ")";
    }
    // Runs after a failed write too, so the descriptor is released; testing ok second keeps the
    // first error from being overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "could not close " + temporary.string() + " (" + ErrnoText(errno) + ")";
    }
    // Comes after the flush: renaming earlier could let a crash leave the target's name on
    // incomplete data.
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = "could not rename " + temporary.string() + " over " + file.string() + " (" + ErrnoText(errno) + ")";
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself durable. The target is already replaced here, so
    // a failure only fills error and the result stays true.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0) error = ErrnoText(errno);
    if (folderFd >= 0) ::close(folderFd);
    return true;
}

int RemoveStaleTemporaryFiles(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + TemporarySuffix;
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened, or a step that fails, ends the loop with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !it->is_regular_file(ec)) continue;
        std::string_view digits = std::string_view(name).substr(prefix.size());
        pid_t pid = 0;
        auto [rest, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The whole rest of the name must be a positive number: "812" passes, "812x" and "-5" do
        // not. kill would take zero or a negative id as a process group.
        if (failure != std::errc() || rest != digits.data() + digits.size() || pid <= 0) continue;
        // Signal 0 delivers nothing and only probes the id. Just ESRCH proves the process gone; a
        // refusal for lack of permission means it exists, so its file stays.
        if (pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
        std::error_code removeError;
        // Has its own error code, since a failed removal stored in ec would end the loop.
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

fs::path MoveAside(const fs::path& file, std::string_view label, std::string& error) {
    std::string base = file.filename().string() + "." + std::string(label) + "-" + FileTimeStamp(std::time(nullptr), StampClock::Utc);
    for (int n = 0; n < 10000; ++n) {
        fs::path target = file.parent_path() / (n == 0 ? base : base + "-" + IntText(n));
        // RENAME_NOREPLACE makes the check for a taken name and the rename one step, so no other
        // process can slip a file in between.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // The filesystem cannot refuse to replace, so look first.
            std::error_code ec;
            // Looks at the name itself without following links, so a dangling symlink also counts
            // as taken.
            if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
            if (::rename(file.c_str(), target.c_str()) == 0) return target;
        }
        error = ErrnoText(errno);
        return {};
    }
    error = "every name is taken";
    return {};
}

fs::path XdgBaseFolder(const char* variable, const fs::path& homeFallback) {
    // The XDG rules say a relative value is invalid and must be ignored.
    const char* value = std::getenv(variable);
    if (value && *value && fs::path(value).is_absolute()) return fs::path(value);
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / homeFallback;
    // The record belongs to the C library and a later lookup may overwrite it, so the folder is
    // copied into the returned path at once.
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
        return fs::path(user->pw_dir) / homeFallback;
    }
    return {};
}

std::string FileTimeStamp(std::time_t moment, StampClock clock) {
    std::tm parts{};
    if (clock == StampClock::Utc)
        gmtime_r(&moment, &parts);
    else
        localtime_r(&moment, &parts);
    std::string out;
    // tm_year counts from 1900 and tm_mon from 0: March 2025 is stored as 125 and 2 and written as
    // "202503". Fixed widths make the names sort by time.
    AppendDigits(out, parts.tm_year + 1900, 4);
    AppendDigits(out, parts.tm_mon + 1, 2);
    AppendDigits(out, parts.tm_mday, 2);
    out += '-';
    AppendDigits(out, parts.tm_hour, 2);
    AppendDigits(out, parts.tm_min, 2);
    AppendDigits(out, parts.tm_sec, 2);
    return out;
}

}  // namespace engine
