// The on-disk cache of a built mesh.
//
// Layout (machine byte order):
//   "CDNV", builder version (u32), content hash (u64), checksum of the rest (u64),
//   settings, bounds, Detour mesh parameters, tile count (u32), then per tile its size (u32) and Detour's bytes.
// The checksum catches damage; it does not make the file trustworthy, as the file is the user's. Detour trusts
// every count and index in tile data, so before it sees any, the loader holds the mesh parameters against the
// ones the stored settings and bounds give, and each tile against them and against itself (NavMeshTileCheck).
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/nav/NavMeshImpl.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr char Magic[4] = {'C', 'D', 'N', 'V'};
constexpr std::size_t HeaderSize = NavMesh::CacheHeaderSize;
constexpr std::size_t ChecksumOffset = HeaderSize - sizeof(uint64_t);
static_assert(HeaderSize == sizeof(Magic) + sizeof(navdetail::BuilderVersion) + 2 * sizeof(uint64_t));

// FNV-1a, 64 bits: a cache key and a damage check, not a defence against tampering.
class Hasher {
public:
    // Feeds bytes in one at a time, so order matters, but the split into calls does not: "ab" then
    // "c" gives the same digest as "abc". Callers hashing lists of varying length therefore have
    // to hash the lengths too. A size of zero leaves the state unchanged.
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) state = (state ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of v, so the width of T is part of the result; callers cast integers to
    // a fixed width. Floats count by bit pattern, which makes 0.0 and -0.0 different input.
    template <class T>
    void Value(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof(v));
    }
    void Vector(const Vector3& v) {
        Value(v.x);
        Value(v.y);
        Value(v.z);
    }
    uint64_t Digest() const { return state; }

private:
    uint64_t state = 14695981039346656037ull;
};

// Offers the same Value and Vector calls as Hasher, which lets VisitSettings run on either one.
class Writer {
public:
    std::string bytes;
    template <class T>
    void Value(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&v), sizeof(v));
    }
    void Vector(const Vector3& v) {
        Value(v.x);
        Value(v.y);
        Value(v.z);
    }
};

class Reader {
public:
    Reader(std::string_view bytes, std::size_t start) : bytes(bytes), pos(start) {}
    template <class T>
    bool Value(T& v) {
        if (bytes.size() - pos < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + pos, sizeof(T));
        pos += sizeof(T);
        return true;
    }
    bool Vector(Vector3& v) { return Value(v.x) && Value(v.y) && Value(v.z); }
    std::size_t Remaining() const { return bytes.size() - pos; }
    const char* Here() const { return bytes.data() + pos; }
    void Skip(std::size_t n) { pos += n; }

private:
    std::string_view bytes;
    std::size_t pos;
};

// Every setting that changes the built mesh, in a fixed order; the hash and the file both use it.
template <class Sink>
void VisitSettings(Sink& sink, const NavMeshSettings& s) {
    // Twelve values of four bytes, 48 in all. ReadSettings must take them in this same order, and
    // adding or moving one changes the file layout as well as the hash, so BuilderVersion has to
    // go up with it.
    sink.Value(s.agentRadius);
    sink.Value(s.agentHeight);
    sink.Value(s.maxClimb);
    sink.Value(s.maxSlope);
    sink.Value(s.cellSize);
    sink.Value(s.cellHeight);
    sink.Value(int32_t(s.tileSize));
    sink.Value(s.minRegionArea);
    sink.Value(s.edgeMaxLength);
    sink.Value(s.edgeMaxError);
    sink.Value(s.detailSampleDistance);
    sink.Value(s.detailSampleMaxError);
}

// Mirror of VisitSettings. The && chain stops at the first value that does not fit, leaving the
// later fields at their defaults. buildThreads is not stored, so it keeps its default after
// loading.
bool ReadSettings(Reader& r, NavMeshSettings& s) {
    int32_t tileSize = 0;
    bool ok = r.Value(s.agentRadius) && r.Value(s.agentHeight) && r.Value(s.maxClimb) && r.Value(s.maxSlope) &&
              r.Value(s.cellSize) && r.Value(s.cellHeight) && r.Value(tileSize) && r.Value(s.minRegionArea) &&
              r.Value(s.edgeMaxLength) && r.Value(s.edgeMaxError) && r.Value(s.detailSampleDistance) &&
              r.Value(s.detailSampleMaxError);
    s.tileSize = tileSize;
    return ok;
}

// A cache stores the settings and bounds that went into its content hash, so those of a sound one are the caller's.
bool SameSettingsAndBounds(const NavMesh& mesh, const NavMeshSettings& settings, const Bounds& bounds) {
    Writer stored, wanted;
    VisitSettings(stored, mesh.settings());
    stored.Vector(mesh.bounds().center);
    stored.Vector(mesh.bounds().extents);
    VisitSettings(wanted, settings);
    wanted.Vector(bounds.center);
    wanted.Vector(bounds.extents);
    return stored.bytes == wanted.bytes;
}

// Returns false so that Save can report and return in one statement; callers may pass a null error
// when they don't want the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::unique_ptr<NavMesh> Refuse(std::string* error, std::string text) {
    Fail(error, std::move(text));
    return nullptr;
}

// The city's cache is under a megabyte; a file far larger is not one, and is not read into memory.
constexpr std::size_t MaxFileSize = std::size_t(256) << 20;

enum class ReadResult { Read, Missing, Failed };

// The whole file, without trusting what the path names: the open does not wait for a pipe's writer, and only a
// regular file is read, never more than MaxFileSize of it. `error` says why on Missing and Failed.
ReadResult ReadCacheFile(const fs::path& file, std::string& bytes, std::string& error) {
    const std::string tooLarge = "larger than " + std::to_string(MaxFileSize >> 20) + " MiB";
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        error = std::system_category().message(why);
        return why == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        error = std::system_category().message(errno);
    else if (S_ISDIR(info.st_mode))
        error = "a folder";
    else if (!S_ISREG(info.st_mode))
        error = "not a regular file";
    else if (uint64_t(info.st_size) > MaxFileSize)
        error = tooLarge;
    // Read to the end rather than to st_size, which some files do not keep (those under /proc, or one growing).
    bytes.clear();
    char chunk[1 << 16];
    while (error.empty()) {
        const ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count < 0) {
            if (errno != EINTR) error = std::system_category().message(errno);
        } else if (count == 0) {
            break;
        } else if (bytes.size() + std::size_t(count) > MaxFileSize) {
            error = tooLarge;
        } else {
            bytes.append(chunk, std::size_t(count));
        }
    }
    ::close(fd);
    return error.empty() ? ReadResult::Read : ReadResult::Failed;
}

struct DetourFree {
    void operator()(unsigned char* data) const { dtFree(data); }
};

}  // namespace

uint64_t NavMesh::ContentHash(const std::vector<NavMeshBuildSource>& sources, const NavMeshSettings& settings,
                              const Bounds& bounds) {
    Hasher h;
    // Hashing the version means a bump changes the key of every input, even when the geometry and
    // settings are the same.
    h.Value(navdetail::BuilderVersion);
    VisitSettings(h, settings);
    h.Vector(bounds.center);
    h.Vector(bounds.extents);
    h.Value(uint64_t(sources.size()));
    for (const NavMeshBuildSource& s : sources) {
        h.Value(int32_t(s.area));
        // The counts mark where each list ends. Without them, moving a vertex from the end of one
        // list to the start of the next could give the same byte stream. Source order counts too:
        // the same sources reordered produce another key.
        h.Value(uint64_t(s.vertices.size()));
        for (const Vector3& v : s.vertices) h.Vector(v);
        h.Value(uint64_t(s.indices.size()));
        h.Bytes(s.indices.data(), s.indices.size() * sizeof(int));
    }
    return h.Digest();
}

bool NavMesh::Save(const std::filesystem::path& file, std::string* error) const {
    Writer payload;
    VisitSettings(payload, impl->settings);
    payload.Vector(impl->bounds.center);
    payload.Vector(impl->bounds.extents);
    const dtNavMeshParams* params = impl->mesh->getParams();
    payload.Value(*params);
    const dtNavMesh& mesh = *impl->mesh;
    uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    payload.Value(tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        payload.Value(uint32_t(t->dataSize));
        payload.bytes.append(reinterpret_cast<const char*>(t->data), std::size_t(t->dataSize));
    }
    Writer out;
    out.bytes.append(Magic, sizeof(Magic));
    out.Value(navdetail::BuilderVersion);
    out.Value(impl->contentHash);
    out.Value(uint64_t(0));
    out.bytes += payload.bytes;
    ResealCache(out.bytes);
    std::string why;
    if (!WriteFileAtomically(file, out.bytes, why)) return Fail(error, why);
    return true;
}

uint64_t NavMesh::CacheChecksum(std::string_view bytes) {
    Hasher h;
    if (bytes.size() > HeaderSize) h.Bytes(bytes.data() + HeaderSize, bytes.size() - HeaderSize);
    return h.Digest();
}

bool NavMesh::ResealCache(std::string& bytes) {
    if (bytes.size() < HeaderSize) return false;
    const uint64_t checksum = CacheChecksum(bytes);
    std::memcpy(bytes.data() + ChecksumOffset, &checksum, sizeof(checksum));
    return true;
}

std::unique_ptr<NavMesh> NavMesh::Load(const std::filesystem::path& file, std::string* error) {
    std::string bytes, why;
    if (ReadCacheFile(file, bytes, why) != ReadResult::Read) return Refuse(error, why);
    return LoadFromBytes(bytes, error);
}

std::unique_ptr<NavMesh> NavMesh::LoadFromBytes(std::string_view bytes, std::string* error) {
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof(Magic)) != 0)
        return Refuse(error, "not a navigation mesh file");
    Reader header(bytes, sizeof(Magic));
    uint32_t version = 0;
    uint64_t contentHash = 0, checksum = 0;
    header.Value(version);
    header.Value(contentHash);
    header.Value(checksum);
    if (version != navdetail::BuilderVersion)
        return Refuse(error, "written by builder version " + std::to_string(version));
    if (CacheChecksum(bytes) != checksum) return Refuse(error, "checksum mismatch");

    auto impl = std::make_unique<Impl>();
    impl->contentHash = contentHash;
    impl->fromCache = true;
    Reader r(bytes, HeaderSize);
    dtNavMeshParams params;
    uint32_t tiles = 0;
    if (!ReadSettings(r, impl->settings) || !r.Vector(impl->bounds.center) || !r.Vector(impl->bounds.extents) ||
        !r.Value(params) || !r.Value(tiles))
        return Refuse(error, "truncated header");
    if (std::string problem = navdetail::SettingsProblem(impl->settings); !problem.empty())
        return Refuse(error, "stored settings: " + problem);
    const Vector3& extents = impl->bounds.extents;
    if (!(extents.x >= 0 && extents.y >= 0 && extents.z >= 0)) return Refuse(error, "stored bounds are not a box");
    // The builder derives the parameters from the settings and bounds; any others could make Detour allocate
    // what the file asks, or share out the bits of a polygon reference other than the tiles expect.
    navdetail::TileGrid grid;
    if (std::string problem = navdetail::MakeTileGrid(impl->settings, impl->bounds, grid); !problem.empty())
        return Refuse(error, "stored bounds: " + problem);
    if (std::memcmp(&params, &grid.params, sizeof(params)) != 0)
        return Refuse(error, "mesh parameters that its settings and bounds do not give");
    if (tiles > uint32_t(grid.tilesX * grid.tilesZ)) return Refuse(error, "more tiles than its bounds hold");
    if (!impl->InitMesh(params)) return Refuse(error, "Detour could not set up the mesh");
    for (uint32_t i = 0; i < tiles; ++i) {
        const std::string tile = "tile " + std::to_string(i);
        uint32_t size = 0;
        if (!r.Value(size) || size > r.Remaining() || size > uint32_t(std::numeric_limits<int>::max()))
            return Refuse(error, "truncated " + tile);
        // Checked in Detour's own allocation, aligned as Detour reads it.
        std::unique_ptr<unsigned char[], DetourFree> data(static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)));
        if (!data) return Refuse(error, "out of memory for " + tile);
        std::memcpy(data.get(), r.Here(), size);
        r.Skip(size);
        if (std::string problem = navdetail::TileProblem(data.get(), size, grid, impl->settings); !problem.empty())
            return Refuse(error, tile + " " + problem);
        if (dtStatusFailed(impl->mesh->addTile(data.get(), int(size), DT_TILE_FREE_DATA, 0, nullptr)))
            return Refuse(error, "Detour refused " + tile);
        data.release();  // the mesh owns it now
    }
    if (r.Remaining() != 0) return Refuse(error, "trailing bytes");
    std::string why;
    if (!impl->InitQuery(why)) return Refuse(error, why);
    return NavMeshAccess::Make(std::move(impl));
}

std::unique_ptr<NavMesh> NavMesh::LoadOrBuild(const std::filesystem::path& file,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              const NavMeshSettings& settings) {
    return LoadOrBuild(file, sources, settings, BoundsOf(sources));
}

std::unique_ptr<NavMesh> NavMesh::LoadOrBuild(const std::filesystem::path& file,
                                              const std::vector<NavMeshBuildSource>& sources,
                                              const NavMeshSettings& settings, const Bounds& bounds) {
    const std::string name = "Navigation mesh cache " + file.string();
    std::string bytes, why;
    switch (ReadCacheFile(file, bytes, why)) {
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        Debug::LogWarning(name + " cannot be read (" + why + "); rebuilding");
        break;
    case ReadResult::Read:
        if (std::unique_ptr<NavMesh> cached = LoadFromBytes(bytes, &why)) {
            if (cached->contentHash() == ContentHash(sources, settings, bounds) &&
                SameSettingsAndBounds(*cached, settings, bounds))
                return cached;
            Debug::Log(name + " was built from other input; rebuilding");
        } else {
            Debug::LogWarning(name + " is damaged (" + why + "); rebuilding");
        }
        break;
    }
    std::unique_ptr<NavMesh> built = Build(sources, settings, bounds);
    if (!built) return nullptr;
    if (!built->Save(file, &why)) Debug::LogWarning("Navigation mesh cache not saved: " + why);
    return built;
}

}  // namespace engine
