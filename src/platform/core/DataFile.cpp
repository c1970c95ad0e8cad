#include "platform/core/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

using Json = nlohmann::json;

// Closes the descriptor on every way out of the reader.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }

private:
    int fd;
};

std::string ErrnoText(int error) { return std::system_category().message(error); }

// "line 3, column 7" of the byte at the offset, both counted from 1.
std::string LineAndColumn(std::string_view text, size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const size_t lastBreak = before.rfind('\n');
    const size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const auto lines = std::count(before.begin(), before.end(), '\n');
    return "line " + std::to_string(lines + 1) + ", column " + std::to_string(before.size() - lineStart + 1);
}

// Builds the document as the library's own parser would, but refuses to open a container past the depth limit,
// so no later walk over the value (dump, comparison, destruction) can recurse deeper than that. Any refusal stops
// the parse at once and leaves the reason in `error`.
class BoundedBuilder {
public:
    BoundedBuilder(std::string_view text, Json& root, int maxDepth, std::string& error)
        : text(text), root(root), maxDepth(maxDepth), error(error) {}

    bool null() { return Place(nullptr) != nullptr; }
    bool boolean(bool value) { return Place(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Place(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Place(value) != nullptr; }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Place(value) != nullptr; }
    bool string(Json::string_t& value) { return Place(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return Place(Json::binary(std::move(value))) != nullptr; }

    bool start_object(size_t) { return Open(Json::object()); }
    bool key(Json::string_t& name) {
        open.back().key = name;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool parse_error(size_t position, const std::string& lastToken, const Json::exception& e) {
        if (e.id == 406) {
            // Where the overflowing number starts (the parser stands at its end); the library's message would
            // quote it.
            error = "the number at " + LineAndColumn(text, position - std::min(position, lastToken.size())) +
                    " is too large";
            return false;
        }
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." without the tag, and without the
        // "; last read: '...'" that quotes the text around the fault.
        if (const size_t tagEnd = what.find("] "); what.front() == '[' && tagEnd != std::string::npos)
            what.erase(0, tagEnd + 2);
        const std::string quote = "; last read: '" + lastToken + "'";
        if (const size_t at = what.find(quote); at != std::string::npos) what.erase(at, quote.size());
        error = "not valid JSON: " + what;
        return false;
    }

private:
    struct Level {
        Json* node;
        std::string key;  // of the member being read, in an object
    };

    Json* Place(Json value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open.back().node;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& member = parent[open.back().key];  // a repeated key keeps its last value, as in the library
        member = std::move(value);
        return &member;
    }

    // A container's children are only added while it is the innermost open one, so the pointers kept for the
    // outer ones stay valid.
    bool Open(Json container) {
        if (int(open.size()) >= maxDepth) {
            error = PathOfNext() + " is nested deeper than " + std::to_string(maxDepth) + " levels";
            return false;
        }
        open.push_back({Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    // Where the value about to be placed goes, as "cars[2].Handling", cut short after whole steps once it names
    // the field.
    std::string PathOfNext() const {
        constexpr size_t kShown = 60;
        std::string path;
        for (size_t i = 0; i < open.size(); ++i) {
            const Json& node = *open[i].node;
            std::string step;
            if (node.is_object()) {
                step = (path.empty() ? "" : ".") + open[i].key;
            } else {
                // The inner levels sit in their parent's last element; the innermost is about to be added.
                const size_t index = i + 1 < open.size() ? node.size() - 1 : node.size();
                step = "[" + std::to_string(index) + "]";
            }
            if (path.size() + step.size() > kShown) return (path.empty() ? step.substr(0, kShown) : path) + "...";
            path += step;
        }
        return path.empty() ? "the value" : path;
    }

    std::string_view text;
    Json& root;
    int maxDepth;
    std::string& error;
    std::vector<Level> open;
};

}  // namespace

std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::string& error, size_t maxBytes) {
    // Without O_NONBLOCK, opening a pipe waits for a writer; a regular file reads the same either way.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (uintmax_t(info.st_size) > maxBytes) {
        error = tooLarge;
        return std::nullopt;
    }

    std::string bytes;
    bytes.reserve(size_t(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText(errno);
            return std::nullopt;
        }
        // Files in /proc, or one still being written, can hold more than their size said.
        if (bytes.size() + size_t(count) > maxBytes) {
            error = tooLarge;
            return std::nullopt;
        }
        bytes.append(chunk, size_t(count));
    }
    return bytes;
}

std::optional<Json> ParseJson(std::string_view text, std::string& error, int maxDepth) {
    Json root;
    BoundedBuilder builder(text, root, maxDepth, error);
    try {
        if (Json::sax_parse(text.begin(), text.end(), &builder)) return root;
    } catch (const Json::exception& e) {
        // The parser reports through the builder; this only guards against the library changing that. Its message
        // may quote the text, so only the number.
        error = "not valid JSON (error " + std::to_string(e.id) + ")";
    }
    return std::nullopt;
}

}  // namespace engine
