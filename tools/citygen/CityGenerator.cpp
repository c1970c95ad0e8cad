/*
 * Builds a whole city from one seed and writes it as JSON text in a fixed format, so the same seed
 * gives the same bytes. Generator lays out a street grid with a river, turns the streets into a
 * waypoint graph, places crossroads, sites, features, street furniture and transit, and fills the
 * remaining ground with buildings. The stages pass data through shared members: placements that
 * need free ground leave boxes in blockers or allZones, and the building stage reads both. One Rng
 * feeds them, so a draw added, removed or moved shifts the numbers that later stages receive, and
 * the committed city file must then be generated again.
 */
#include "CityGenerator.h"

#include <algorithm>
#include <optional>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector3.h"
#include "world/CityData.h"

namespace citygen {
namespace {

using citydrive::CityBox;
using engine::Vector3;
using nlohmann::json;

// The world is centred on the origin and reaches this far each way; Assemble writes twice this
// value, 1000 m, as the size.
constexpr float kHalfSize = 500.0f;
constexpr float kLaneWidth = 3.5f;
// Gap between the centre line and the first lane. A street's half width is this plus its lanes:
// 3.75 m with one lane per direction and 7.25 m with two.
constexpr float kCenterOffset = 0.25f;
constexpr float kCorridor = 10.25f;   // carriageway plus pavement, from the centre line
// This is kCorridor plus 1 m, the same reach BuildGraph gives its road blockers. With a smaller
// inset, a site would overlap the blocker of its own street and be dropped.
constexpr float kInset = 11.25f;      // block interiors start here
// Halfway between the edge of a two-lane carriageway at 7.25 m and the end of the corridor at
// 10.25 m, so it lies on the pavement of either street width.
constexpr float kWalkOffset = 8.75f;  // pedestrians, stops and taxi points stand here on the pavement
constexpr float kPi = 3.14159265358979f;

// Our own generator: the standard distributions differ between library implementations.
class Rng {
public:
    // Unsigned arithmetic wraps, so any 64-bit seed is acceptable, and seed 0 still starts from a
    // state that is not zero.
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // One step of SplitMix64: the state advances by a fixed odd amount and a mixed copy of it is
    // returned. It uses only 64-bit integer operations, so the sequence does not depend on the
    // platform.
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits, scaled by 2^-53, give a double from 0 up to but not including 1. Narrowing
    // it to float can round up to 1, so hi itself can come out.
    float Range(float lo, float hi) {
        double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
        return lo + static_cast<float>(unit) * (hi - lo);
    }
    // Both ends are included: Int(1, 3) is 1 plus a remainder of 0, 1 or 2. hiInclusive must not
    // be below lo, because a span of zero would make the remainder a division by zero.
    int Int(int lo, int hiInclusive) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hiInclusive - lo + 1));
    }
    // Uses up one draw whatever p is, so changing a probability alone does not shift the draws
    // that follow, unless the outcome decides whether more are made.
    bool Chance(float p) { return Range(0.0f, 1.0f) < p; }

private:
    std::uint64_t state;
};

// Heading in degrees from -180 to 180, measured from +z towards +x: (0, 0, 1) gives 0 and (1, 0,
// 0) gives 90. Boxes and poses throughout the city use this convention.
float YawOf(const Vector3& dir) { return std::atan2(dir.x, dir.z) * 180.0f / kPi; }
// The right-hand side of a heading on the ground plane: facing +z gives +x. Lanes, stops and posts
// are offset along it, which makes the traffic drive on the right.
Vector3 RightOf(const Vector3& dir) { return Vector3(dir.z, 0.0f, -dir.x).normalized(); }

// Fixed two-decimal output; rounding first keeps "-0.00" out of the file.
std::string FormatNumber(double value) {
    // -0.004 becomes -0.4, rounds to negative zero and stays negative zero after the division.
    double rounded = std::round(value * 100.0) / 100.0;
    // Negative zero compares equal to zero, so this assignment replaces it with the positive one
    // and the text reads "0.00".
    if (rounded == 0.0) rounded = 0.0;
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point on every machine.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// Escapes only quotes and backslashes. Control characters would be copied as they are and make the
// JSON invalid, so names must not contain them.
void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Sorted keys (the json object keeps them sorted), one array element or object member per line.
void Write(std::string& out, const json& value, int depth) {
    // Indentation is one space per nesting level.
    auto indent = [&](int d) { out.append(static_cast<std::size_t>(d), ' '); };
    switch (value.type()) {
    case json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            WriteString(out, it.key());
            out += ": ";
            Write(out, it.value(), depth + 1);
        }
        out += '\n';
        indent(depth);
        out += '}';
        return;
    }
    case json::value_t::array: {
        // An array of plain values stays on one line, so a position reads [1.00, 0.00, 2.00]. One
        // that holds arrays or objects puts each of them on its own line.
        bool flat = std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_primitive(); });
        if (value.empty() || flat) {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i) out += ", ";
                Write(out, value[i], depth);
            }
            out += ']';
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ",\n";
            indent(depth + 1);
            Write(out, value[i], depth + 1);
        }
        out += '\n';
        indent(depth);
        out += ']';
        return;
    }
    case json::value_t::string:
        WriteString(out, value.get<std::string>());
        return;
    case json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    // Whole numbers are written without decimals. The type stored in the json value decides this,
    // so ids and counts must go in as integers, and measurements as floating-point values.
    case json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case json::value_t::number_float:
        out += FormatNumber(value.get<double>());
        return;
    default:
        out += "null";
        return;
    }
}

json V(const Vector3& v) {
    return json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}
// Stores the number as floating point, so Write prints a round value such as 60 as 60.00 and the
// field looks the same in every entry.
json F(float f) { return json(static_cast<double>(f)); }
json Points(const std::vector<Vector3>& points) {
    json list = json::array();
    for (const Vector3& p : points) list.push_back(V(p));
    return list;
}
// The json library reads a braced list of pairs that each begin with a string as an object, which
// is how the nested braces here and further down become objects and not arrays.
json BoxJson(const CityBox& box) { return {{"center", V(box.center)}, {"size", V(box.size)}, {"yaw", F(box.yaw)}}; }
json PoseJson(const Vector3& position, float yaw) { return {{"position", V(position)}, {"yaw", F(yaw)}}; }

// A named, tagged box on the ground. The same value is written to the output through ZoneJson and,
// where buildings have to stay off it, also kept in allZones.
struct Zone {
    std::string name;
    std::string tag;
    CityBox box;
};
json ZoneJson(const Zone& zone) { return {{"name", zone.name}, {"tag", zone.tag}, {"box", BoxJson(zone.box)}}; }

// Rests the box on the ground by setting the centre to half the height, so whatever y the caller
// passes is ignored. A box that belongs elsewhere has to be moved afterwards, as the river is.
CityBox MakeBox(Vector3 center, Vector3 size, float yaw) {
    center.y = size.y * 0.5f;
    return CityBox{center, size, yaw};
}

// Road segment as a box covering its whole corridor, for keeping buildings off the street.
CityBox CorridorBox(const Vector3& a, const Vector3& b, float halfWidth) {
    Vector3 d = b - a;
    float length = d.magnitude();
    // The box is longer than the segment by halfWidth at both ends, so that it also covers the
    // corners where streets meet. A 100 m street with a half width of 11.25 becomes 122.5 m long
    // and 22.5 m wide. Length lies on the local z axis, which YawOf turns along the street.
    return CityBox{(a + b) * 0.5f, Vector3(halfWidth * 2.0f, 1.0f, length + halfWidth * 2.0f), YawOf(d)};
}

// One street between two grid nodes, before it is turned into waypoints. a and b index nodes, and
// lanes counts one direction only.
struct Segment {
    int a = 0;
    int b = 0;
    int lanes = 1;
    std::string kind = "street";
    std::vector<Vector3> curve;  // interior points of a curved street
    bool bridge = false;
};

Segment MakeSegment(int a, int b, int lanes, const char* kind = "street") {
    Segment s;
    s.a = a;
    s.b = b;
    s.lanes = lanes;
    s.kind = kind;
    return s;
}

// A lot of 26 by 18 m on the inner side of a street, on which one feature can be placed.
struct Site {
    Vector3 center;
    float yaw = 0.0f;     // faces the street: local forward points from the street into the block
    // Set when the site is picked, when it overlaps a picked one, or when its block is reserved.
    // Nothing clears it, so separate Pick calls do not hand out the same ground twice.
    bool used = false;
};

// Holds the state of one city while it is built. Run appends to members that start out empty, so
// an instance makes one city and is then done.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng(seed), seed(seed) {}

    std::string Run() {
        // The order of the stages matters. The graph needs the final segments; crossroads and
        // sites look up links in the graph; features need sites; and buildings come last because
        // they take only ground that no blocker or zone covers.
        BuildGrid();
        BuildSegments();
        BuildGraph();
        BuildCrossroads();
        BuildSites();
        PlaceFeatures();
        PlaceStreetFurniture();
        BuildTransit();
        BuildBuildings();
        std::string out;
        Write(out, Assemble(), 0);
        out += '\n';
        return out;
    }

private:
    Rng rng;
    std::uint64_t seed;
    // Positions of the grid lines in ascending order: cols holds x and rows holds z. colLanes and
    // rowLanes run parallel to them.
    std::vector<float> cols;
    std::vector<float> rows;
    std::vector<int> colLanes;
    std::vector<int> rowLanes;
    int riverCell = 0;  // the river runs between cols[riverCell] and cols[riverCell + 1]
    float riverX = 0.0f;
    int tramRow = 0;
    std::vector<Segment> segments;
    // The index in this list is the waypoint id in the output, so nothing may be removed or
    // reordered once segments refer to it.
    std::vector<Vector3> nodes;  // waypoint positions; grid nodes first
    // Crossroad id of each node, or -1 where no crossroad stands.
    std::vector<int> nodeCrossroad;
    std::vector<std::vector<int>> adjacency;  // directed links, both ways for every street
    std::vector<int> nodeLanesTowards;        // lanes of the edge, keyed by from * count + to
    std::vector<Zone> waterZones;
    json bridges = json::array();
    json roads = json::array();
    json pavements = json::array();
    json crossroads = json::array();
    json speedZones = json::array();
    std::vector<Zone> allZones;     // everything buildings must keep clear of
    // Unlike allZones, these boxes have no name or tag and are not written out as such; they only
    // say where nothing may be placed.
    std::vector<CityBox> blockers;  // road corridors and reserved lots
    // Every carriageway segment with its half width, for keeping street furniture and walkers off the asphalt.
    struct Carriageway {
        Vector3 a, b;
        float half = 0.0f;
    };
    std::vector<Carriageway> carriageways;
    // Tells whether a point keeps at least margin metres from the edge of each carriageway. It
    // finds the nearest point on every centre segment, ignoring height, and fails on the first one
    // that is too close. With a half width of 3.75 and a margin of 1, the limit is 4.75 m from the
    // centre line.
    bool clearOfCarriageways(const Vector3& p, float margin) const {
        for (const Carriageway& c : carriageways) {
            Vector3 ab = c.b - c.a, ap = p - c.a;
            ab.y = ap.y = 0.0f;
            const float length2 = Vector3::Dot(ab, ab);
            // t is held to the segment's length, and a segment without length counts as the single
            // point a.
            const float t = length2 > 0.0f ? std::clamp(Vector3::Dot(ap, ab) / length2, 0.0f, 1.0f) : 0.0f;
            Vector3 off = ap - ab * t;
            off.y = 0.0f;
            if (off.magnitude() < c.half + margin) return false;
        }
        return true;
    }
    std::vector<Site> sites;
    // Grid cells (i, j) that may hold something, named by their corner with the lowest x and z.
    // The river's column is left out. blockReserved runs parallel to this list.
    std::vector<std::pair<int, int>> blockList;
    std::vector<bool> blockReserved;
    // Finished parts of the output under their final key. Assemble starts from this object and
    // adds the rest.
    json sections = json::object();

    int Nx() const { return static_cast<int>(cols.size()); }
    int Nz() const { return static_cast<int>(rows.size()); }
    // With ten columns, Node(3, 2) is 23, and 23 % 10 and 23 / 10 give 3 and 2 back. The way back
    // works only for grid nodes, not for curve points, which are numbered after them.
    int Node(int i, int j) const { return j * Nx() + i; }

    // Draws ascending line positions from about -475 to 475 with gaps of 78 to 138 m. This yields
    // between 7 and 13 lines, and later code relies on there being enough for a river cell away
    // from the edges and for bus loops.
    std::vector<float> Lines() {
        std::vector<float> lines;
        float at = -kHalfSize + rng.Range(25.0f, 40.0f);
        while (at < kHalfSize - 25.0f) {
            lines.push_back(at);
            at += rng.Range(78.0f, 138.0f);
        }
        return lines;
    }

    void BuildGrid() {
        // The columns must be drawn before the rows, because both come from the same random
        // sequence.
        cols = Lines();
        rows = Lines();
        for (std::size_t i = 0; i < cols.size(); ++i) colLanes.push_back(rng.Chance(0.35f) ? 2 : 1);
        for (std::size_t j = 0; j < rows.size(); ++j) rowLanes.push_back(rng.Chance(0.35f) ? 2 : 1);
        // The widest gap near the middle holds the river.
        float best = -1.0f;
        // The first and last cells are left out, so there is at least one column of blocks on
        // either side of the river.
        for (int i = 1; i + 2 < Nx(); ++i) {
            // A gap loses points the farther it lies from the middle. Lines at 40 and 140 score
            // 100 - 27 = 73, so lines at -40 and 50, with 90 - 1.5 = 88.5, win despite the
            // narrower gap.
            float gap = cols[i + 1] - cols[i] - std::fabs(cols[i] + cols[i + 1]) * 0.15f;
            if (gap > best) {
                best = gap;
                riverCell = i;
            }
        }
        riverX = (cols[riverCell] + cols[riverCell + 1]) * 0.5f;
        // The tram row is not one of the two outermost rows, and it gets two lanes per direction
        // whatever was drawn for it above.
        tramRow = rng.Int(1, Nz() - 2);
        rowLanes[tramRow] = 2;
        // Grid nodes come first, row by row: Node(i, j) = j * Nx + i.
        for (int j = 0; j < Nz(); ++j) {
            for (int i = 0; i < Nx(); ++i) nodes.push_back(Vector3(cols[i], 0.0f, rows[j]));
        }
        // The river: a gently winding chain of boxes from south to north.
        float halfWidth = 11.0f;
        // Space left for the river to swing without reaching the streets on its banks. The
        // narrowest gap of 78 m still gives 39 - 10.25 - 11 - 2 = 15.75, so the limit of 7 below
        // decides. The lower bound of zero matters only if the line spacing is made smaller.
        float room = (cols[riverCell + 1] - cols[riverCell]) * 0.5f - kCorridor - halfWidth - 2.0f;
        float wiggle = std::max(0.0f, std::min(7.0f, room));
        float phase = rng.Range(0.0f, 6.28f);
        Vector3 previous;
        // 21 points, 50 m apart from -500 to 500, make 20 boxes. The first point only sets
        // previous.
        for (int k = 0; k <= 20; ++k) {
            float z = -kHalfSize + k * 50.0f;
            Vector3 p(riverX + wiggle * std::sin(phase + z / 90.0f), 0.0f, z);
            if (k > 0) {
                Vector3 d = p - previous;
                Zone zone{
                    "River" + std::to_string(k - 1), "Water",
                    MakeBox((p + previous) * 0.5f, Vector3(halfWidth * 2.0f, 2.0f, d.magnitude() + 6.0f), YawOf(d))};
                // MakeBox put the 2 m high box on the ground. Moving its centre to -1 puts the
                // water's surface level with the ground.
                zone.box.center.y = -1.0f;
                waterZones.push_back(zone);
            }
            previous = p;
        }
    }

    // Searches the grid from node 0 over the segments not marked as removed. It holds if every
    // grid node is reached and none has just one street left. It works on the bare grid, so it has
    // to run before diagonals and curve points exist.
    bool Connected(const std::vector<bool>& removed) const {
        std::vector<std::vector<int>> adj(static_cast<std::size_t>(Nx() * Nz()));
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (removed[s]) continue;
            adj[segments[s].a].push_back(segments[s].b);
            adj[segments[s].b].push_back(segments[s].a);
        }
        std::vector<bool> seen(adj.size(), false);
        std::deque<int> queue{0};
        seen[0] = true;
        std::size_t count = 1;
        while (!queue.empty()) {
            int n = queue.front();
            queue.pop_front();
            for (int m : adj[n]) {
                if (!seen[m]) {
                    seen[m] = true;
                    ++count;
                    queue.push_back(m);
                }
            }
        }
        // A node with a single street would be a dead end, and Waypoints makes no lane links for
        // turning back. A node with none is caught by the count below.
        for (std::size_t n = 0; n < adj.size(); ++n) {
            if (adj[n].size() == 1) return false;  // no dead ends
        }
        return count == adj.size();
    }

    void BuildSegments() {
        for (int j = 0; j < Nz(); ++j) {
            for (int i = 0; i + 1 < Nx(); ++i) {
                // Segments along a row run from lower to higher x, then those along a column from
                // lower to higher z. The curve search below relies on that direction.
                Segment s = MakeSegment(Node(i, j), Node(i + 1, j), rowLanes[j]);
                // Each row crosses the river column once, so at first there is one bridge per row.
                s.bridge = i == riverCell;
                segments.push_back(s);
            }
        }
        for (int i = 0; i < Nx(); ++i) {
            for (int j = 0; j + 1 < Nz(); ++j) segments.push_back(MakeSegment(Node(i, j), Node(i, j + 1), colLanes[i]));
        }
        // Thin the grid into blocks of different sizes, keeping it connected and the tram row whole.
        std::vector<bool> removed(segments.size(), false);
        int bridgesLeft = Nz();
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const Segment& seg = segments[s];
            // Both ends must lie on the tram row. A street that merely meets it has one end there
            // and may still be removed.
            bool onTramRow = seg.a / Nx() == tramRow && seg.b / Nx() == tramRow;
            if (onTramRow) continue;
            float chance = seg.bridge ? 0.45f : 0.1f;
            // At least three bridges stay, however the draws fall.
            if (seg.bridge && bridgesLeft <= 3) continue;
            if (!rng.Chance(chance)) continue;
            removed[s] = true;
            // The segment is marked first and then tested. If the grid falls apart or a dead end
            // appears, the mark is taken back and the draw stays spent.
            if (!Connected(removed)) {
                removed[s] = false;
                continue;
            }
            if (seg.bridge) --bridgesLeft;
        }
        std::vector<Segment> kept;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (!removed[s]) kept.push_back(segments[s]);
        }
        // Positions in the list change here. Road ids are taken from the final positions later, so
        // they have no gaps.
        segments = kept;
        // Two curved streets on the vertical lines away from the river, and a few diagonals across blocks.
        int curves = 0;
        // The number of attempts is limited because a small grid may not have enough suitable
        // streets; the city then has fewer curves.
        for (int attempt = 0; attempt < 200 && curves < 2; ++attempt) {
            Segment& s = segments[static_cast<std::size_t>(rng.Int(0, static_cast<int>(segments.size()) - 1))];
            int i = s.a % Nx();
            bool vertical = s.b == s.a + Nx();
            // Only an inner column that does not border the river can bend, since a bulge there
            // stays between blocks. A street that is already curved no longer has the kind
            // "street" and is passed over.
            if (!vertical || s.kind != "street" || i == 0 || i == Nx() - 1 || i == riverCell || i == riverCell + 1) {
                continue;
            }
            float bulge = (rng.Chance(0.5f) ? 1.0f : -1.0f) * 14.0f;
            Vector3 a = nodes[s.a];
            Vector3 b = nodes[s.b];
            // A quadratic curve comes only halfway to its control point, so a control point 28 m
            // aside gives the intended bulge of 14 m at the middle.
            Vector3 control = (a + b) * 0.5f + Vector3(bulge * 2.0f, 0.0f, 0.0f);
            // Seven interior points at eighths of the curve. The two ends are grid nodes and are
            // not stored here.
            for (int k = 1; k < 8; ++k) {
                float t = k / 8.0f;
                s.curve.push_back(a * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + b * (t * t));
            }
            s.kind = "curved";
            // A curve has one lane per direction, even in a column that was drawn with two.
            s.lanes = 1;
            ++curves;
        }
        int diagonals = 0;
        for (int attempt = 0; attempt < 200 && diagonals < 3; ++attempt) {
            int i = rng.Int(0, Nx() - 2);
            int j = rng.Int(0, Nz() - 2);
            // Diagonals stay out of the river column and away from both rows of blocks that touch
            // the tram row.
            if (i == riverCell || j == tramRow || j + 1 == tramRow) continue;
            bool clash = false;
            for (const Segment& s : segments) {
                int si = std::min(s.a % Nx(), s.b % Nx());
                int sj = std::min(s.a / Nx(), s.b / Nx());
                // Keeps a diagonal at least two cells from any other diagonal or curve, counted
                // from the lower corner. One in cell (4, 2) rules out columns 3 to 5 in rows 1 to
                // 3.
                if (s.kind != "street" && std::abs(si - i) <= 1 && std::abs(sj - j) <= 1) clash = true;
            }
            if (clash) continue;
            segments.push_back(MakeSegment(Node(i, j), Node(i + 1, j + 1), 1, "diagonal"));
            ++diagonals;
        }
    }

    void AddEdge(int from, int to) { adjacency[static_cast<std::size_t>(from)].push_back(to); }

    // The table is indexed as a square of from by to. A pair that is not linked gives 0.
    int Lanes(int from, int to) const { return nodeLanesTowards[static_cast<std::size_t>(from) * nodes.size() + to]; }

    void BuildGraph() {
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> pairLanes;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            Segment& seg = segments[s];
            // The chain of node ids along the street. Curve points become nodes of their own here,
            // appended behind the grid nodes, so a curved street turns into eight short links.
            std::vector<int> chain{seg.a};
            for (const Vector3& p : seg.curve) {
                nodes.push_back(p);
                chain.push_back(static_cast<int>(nodes.size()) - 1);
            }
            chain.push_back(seg.b);
            std::vector<Vector3> points;
            for (int n : chain) points.push_back(nodes[n]);
            float half = kCenterOffset + seg.lanes * kLaneWidth;
            int id = static_cast<int>(s);
            std::string name = (seg.kind == "diagonal" ? "Diagonal "
                                : seg.kind == "curved" ? "Crescent "
                                                       : "Street ") +
                               std::to_string(id);
            roads.push_back({{"id", id},
                             {"name", name},
                             {"kind", seg.kind},
                             {"points", Points(points)},
                             {"lanesPerDirection", seg.lanes},
                             {"laneWidth", F(kLaneWidth)},
                             {"carriagewayHalfWidth", F(half)},
                             {"corridorHalfWidth", F(kCorridor)},
                             {"speedLimit", F(seg.lanes == 2 ? 60.0f : 40.0f)}});
            for (int side : {1, -1}) {
                pavements.push_back(
                    {{"road", id}, {"side", side}, {"innerOffset", F(half)}, {"outerOffset", F(kCorridor)}});
            }
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                // The extra metre makes the blocker reach 11.25 m, exactly where block interiors
                // begin.
                blockers.push_back(CorridorBox(points[k], points[k + 1], kCorridor + 1.0f));
                carriageways.push_back({points[k], points[k + 1], half});
                pairs.push_back({chain[k], chain[k + 1]});
                pairLanes.push_back(seg.lanes);
            }
            if (seg.bridge) {
                float span = cols[riverCell + 1] - cols[riverCell] - 2.0f * kCorridor + 2.0f;
                CityBox box =
                    MakeBox(Vector3(riverX, 0.0f, nodes[seg.a].z), Vector3(2.0f * kCorridor + 2.0f, 1.0f, span), 90.0f);
                bridges.push_back(
                    {{"name", "Bridge" + std::to_string(bridges.size())}, {"road", id}, {"box", BoxJson(box)}});
            }
        }
        // The links are entered only now, because both tables are sized by the number of nodes,
        // which kept growing while curves were added.
        adjacency.assign(nodes.size(), {});
        nodeLanesTowards.assign(nodes.size() * nodes.size(), 0);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            auto [a, b] = pairs[k];
            AddEdge(a, b);
            AddEdge(b, a);
            nodeLanesTowards[static_cast<std::size_t>(a) * nodes.size() + b] = pairLanes[k];
            nodeLanesTowards[static_cast<std::size_t>(b) * nodes.size() + a] = pairLanes[k];
        }
        // Links in a fixed order: by direction angle, so path searches break ties the same way every run.
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            // This order also decides the order of links, lane links and lights in the output, not
            // just the path searches.
            auto& list = adjacency[n];
            std::sort(list.begin(), list.end(),
                      [&](int x, int y) { return YawOf(nodes[x] - nodes[n]) < YawOf(nodes[y] - nodes[n]); });
        }
        nodeCrossroad.assign(nodes.size(), -1);
    }

    void BuildCrossroads() {
        int id = 0;
        // Only grid nodes can be crossroads. A curve point joins two pieces of the same street.
        for (int n = 0; n < Nx() * Nz(); ++n) {
            if (adjacency[n].size() < 3) continue;
            nodeCrossroad[n] = id;
            Vector3 c = nodes[n];
            Zone connection{"CrossConnection", "Untagged", MakeBox(c, Vector3(2 * kInset, 3.0f, 2 * kInset), 0.0f)};
            json lights = json::array();
            for (int from : adjacency[n]) {
                // The direction in which a car arrives at the crossroad, so everything below is
                // placed on the right-hand side of the incoming lanes.
                Vector3 dir = (c - nodes[from]).normalized();
                Vector3 right = RightOf(dir);
                float yaw = YawOf(dir);
                int lanes = Lanes(from, n);
                float band = lanes * kLaneWidth;
                // Middle of the incoming lanes: 2.0 m from the centre line for one lane and 3.75 m
                // for two.
                Vector3 bandCenter = right * (kCenterOffset + band * 0.5f);
                // The stop zone covers the last 10 m before the block corner, from 21.25 to 11.25
                // m from the centre. The fine zone follows without a gap, from 11.25 to 8.25 m, so
                // a car enters it only after passing the whole stop zone.
                Zone stop{"StopZone", "BrakeZoneTrafficLight",
                          MakeBox(c - dir * (kInset + 5.0f) + bandCenter, Vector3(band, 3.0f, 10.0f), yaw)};
                Zone fine{"RedLine", "RedBrake",
                          MakeBox(c - dir * (kInset - 1.5f) + bandCenter, Vector3(band, 3.0f, 3.0f), yaw)};
                allZones.push_back(stop);
                allZones.push_back(fine);
                json halos = json::array();
                halos.push_back({{"name", "Halo Red"}, {"offset", V(Vector3(0.0f, 4.2f, 0.2f))}});
                halos.push_back({{"name", "Halo Yellow"}, {"offset", V(Vector3(0.0f, 3.7f, 0.2f))}});
                halos.push_back({{"name", "Halo Green"}, {"offset", V(Vector3(0.0f, 3.2f, 0.2f))}});
                // The post stands 9.25 m to the right of the centre line, on the pavement even of
                // a two-lane street, and 12.25 m before the middle of the crossroad.
                Vector3 post = c - dir * (kInset + 1.0f) + right * (kCorridor - 1.0f);
                lights.push_back({{"name", "Trafficlight03"},
                                  {"tag", "Snosimoe"},
                                  {"pose", PoseJson(post, yaw)},
                                  {"approachFrom", from},
                                  {"halos", halos},
                                  {"stopZone", ZoneJson(stop)},
                                  {"fineZone", ZoneJson(fine)}});
            }
            allZones.push_back(connection);
            crossroads.push_back({{"id", id},
                                  {"name", "Crossroad" + std::to_string(id)},
                                  {"waypoint", n},
                                  {"center", V(c)},
                                  {"connection", ZoneJson(connection)},
                                  {"lights", lights}});
            ++id;
        }
    }

    // Tells whether two nodes are linked directly. For the two ends of a curved street the answer
    // is no, since the links run through the curve points, so neither sites nor buyable stations
    // are placed along a curve.
    bool SegmentExists(int a, int b) const {
        const auto& list = adjacency[static_cast<std::size_t>(a)];
        return std::find(list.begin(), list.end(), b) != list.end();
    }

    void BuildSites() {
        for (int j = 0; j + 1 < Nz(); ++j) {
            for (int i = 0; i + 1 < Nx(); ++i) {
                // Nothing is built in the river's column, which is also why the water needs no
                // entry in allZones.
                if (i == riverCell) continue;
                blockList.push_back({i, j});
            }
        }
        blockReserved.assign(blockList.size(), false);
        for (const auto& [i, j] : blockList) {
            float x0 = cols[i] + kInset, x1 = cols[i + 1] - kInset;
            float z0 = rows[j] + kInset, z1 = rows[j + 1] - kInset;
            float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
            // These two must match the size in SiteBox, or sites would be centred wrongly and the
            // overlap tests would check other ground.
            const float depth = 18.0f;
            const float width = 26.0f;
            // A side must leave 6 m at each end of a site. The narrowest block has 78 - 22.5 =
            // 55.5 m, well above the 38 m asked for here.
            if (x1 - x0 >= width + 12.0f) {
                if (SegmentExists(Node(i, j), Node(i + 1, j)))
                    sites.push_back({Vector3(cx, 0.0f, z0 + depth * 0.5f), 0.0f});
                if (SegmentExists(Node(i, j + 1), Node(i + 1, j + 1)))
                    sites.push_back({Vector3(cx, 0.0f, z1 - depth * 0.5f), 180.0f});
            }
            if (z1 - z0 >= width + 12.0f) {
                if (SegmentExists(Node(i, j), Node(i, j + 1)))
                    sites.push_back({Vector3(x0 + depth * 0.5f, 0.0f, cz), 90.0f});
                if (SegmentExists(Node(i + 1, j), Node(i + 1, j + 1)))
                    sites.push_back({Vector3(x1 - depth * 0.5f, 0.0f, cz), -90.0f});
            }
        }
        // Curves and diagonals run through some blocks; sites they touch are dropped.
        std::vector<Site> clear;
        for (const Site& site : sites) {
            CityBox box = SiteBox(site);
            bool hit = false;
            for (const CityBox& blocker : blockers) hit = hit || citydrive::BoxesOverlapXZ(box, blocker);
            if (!hit) clear.push_back(site);
        }
        sites = clear;
    }

    static CityBox SiteBox(const Site& site) { return MakeBox(site.center, Vector3(26.0f, 1.0f, 18.0f), site.yaw); }

    // Turns a position on the site into a city position, with x to the right and z away from the
    // street. On a site with yaw 90, forward is +x and right is -z, so (2, 3) ends up 3 m along +x
    // and 2 m along -z from the centre.
    Vector3 Local(const Site& site, float x, float z) const {
        float r = site.yaw * kPi / 180.0f;
        Vector3 forward(std::sin(r), 0.0f, std::cos(r));
        Vector3 right(std::cos(r), 0.0f, -std::sin(r));
        return site.center + right * x + forward * z;
    }

    Zone SiteZone(const Site& site, const std::string& name, const std::string& tag, float x, float z, float w,
                  float d) {
        Zone zone{name, tag, MakeBox(Local(site, x, z), Vector3(w, 3.0f, d), site.yaw)};
        // Creating the zone also reserves its ground against buildings, so callers need not do it
        // themselves.
        allZones.push_back(zone);
        return zone;
    }

    // Farthest-point picking: each new site is the free one farthest from those already taken.
    std::vector<int> PickSpread(int count, std::vector<Vector3>& taken) {
        std::vector<int> picked;
        for (int k = 0; k < count; ++k) {
            int best = -1;
            float bestDistance = -1.0f;
            // The search starts at a random site. While nothing is taken, all free sites score 0
            // and the first one met wins, so this draw alone decides the first pick.
            int offset = rng.Int(0, static_cast<int>(sites.size()) - 1);
            for (std::size_t step = 0; step < sites.size(); ++step) {
                int s = static_cast<int>((step + static_cast<std::size_t>(offset)) % sites.size());
                if (sites[s].used) continue;
                float d = taken.empty() ? 0.0f : std::numeric_limits<float>::max();
                for (const Vector3& t : taken) d = std::min(d, Vector3::Distance(t, sites[s].center));
                if (d > bestDistance) {
                    bestDistance = d;
                    best = s;
                }
            }
            // With no free site left the result is shorter than asked for, and callers have to
            // cope with that.
            if (best < 0) break;
            for (Site& other : sites) {
                // The chosen site overlaps itself, so this marks it too, along with neighbours at
                // the same block corner that share ground with it.
                if (citydrive::BoxesOverlapXZ(SiteBox(other), SiteBox(sites[best]))) other.used = true;
            }
            taken.push_back(sites[best].center);
            picked.push_back(best);
        }
        return picked;
    }

    // Begins with an empty list of taken places, so features of one kind are spread among
    // themselves but may lie close to those of another kind.
    std::vector<int> Pick(int count) {
        std::vector<Vector3> taken;
        return PickSpread(count, taken);
    }

    // Faces the street, the opposite way from the site's own yaw, so a vehicle set here can drive
    // straight out.
    json Pose(const Site& site, float x, float z) const { return PoseJson(Local(site, x, z), site.yaw + 180.0f); }

    // Whether the point lies in a block of the city: inside the outermost streets and not by the river.
    bool InBlock(const Vector3& p) const {
        const bool inside = p.x > cols.front() && p.x < cols.back() && p.z > rows.front() && p.z < rows.back();
        return inside && !(p.x > cols[riverCell] && p.x < cols[riverCell + 1]);
    }

    // A station's car starts facing its street when a block lies across it. Across a street at the edge of the
    // world or along the river it faces half-way down the street towards the middle of the city instead: the
    // yard's only way out is still ahead, and the next buildings along the street stay clear of its nose.
    json SpawnPose(const Site& site, float x, float z) const {
        const Vector3 at = Local(site, x, z);
        const Vector3 forward = Local(site, 0.0f, 1.0f) - site.center;  // from the street into the block
        // From the centre it is 9 m to the front of the site, 11.25 m more to the street's centre
        // line, and another 10.25 m to the far edge of the corridor, 30.5 m in all.
        const Vector3 farKerb = site.center - forward * (SiteBox(site).size.z * 0.5f + kInset + kCorridor);
        if (InBlock(farKerb)) return PoseJson(at, site.yaw + 180.0f);
        Vector3 along = RightOf(forward);
        // The world's middle is the origin, so a positive product means this direction leads away
        // from it and has to be turned round.
        if (Vector3::Dot(along, at) > 0.0f) along = -along;
        // The sum of two unit vectors at right angles points midway between them. For a site with
        // yaw 0 and positive x, that is (-1, 0, -1), a yaw of -135.
        return PoseJson(at, YawOf(along - forward));
    }

    void ServiceSection(const char* key, const char* tag, const char* prefix, int count) {
        json list = json::array();
        for (int s : Pick(count)) {
            // The name takes its number from the entries so far, so numbering has no gaps even
            // when fewer sites than asked for are found.
            std::string name = prefix + std::to_string(list.size());
            list.push_back(
                {{"name", name}, {"zone", ZoneJson(SiteZone(sites[s], name, tag, 0.0f, 0.0f, 10.0f, 10.0f))}});
        }
        sections[key] = list;
    }

    void ReserveBuyableBlocks() {
        json list = json::array();
        std::vector<Vector3> taken;
        for (int k = 0; k < 3; ++k) {
            int best = -1;
            float bestDistance = -1.0f;
            for (std::size_t b = 0; b < blockList.size(); ++b) {
                auto [i, j] = blockList[b];
                // Both sides need 90 m between lines, as the plots below reach 65.25 m in from the
                // street's line and need free ground behind them.
                if (blockReserved[b] || cols[i + 1] - cols[i] < 90.0f || rows[j + 1] - rows[j] < 90.0f) continue;
                if (!SegmentExists(Node(i, j), Node(i + 1, j))) continue;
                Vector3 center((cols[i] + cols[i + 1]) * 0.5f, 0.0f, (rows[j] + rows[j + 1]) * 0.5f);
                bool crossed = false;
                CityBox area = MakeBox(
                    center, Vector3(cols[i + 1] - cols[i] - 2 * kInset, 1.0f, rows[j + 1] - rows[j] - 2 * kInset),
                    0.0f);
                // A diagonal or crescent that reaches into the block rules it out, since plots
                // would end up on the road.
                for (const CityBox& blocker : blockers) crossed = crossed || citydrive::BoxesOverlapXZ(area, blocker);
                if (crossed) continue;
                float d = taken.empty() ? 0.0f : std::numeric_limits<float>::max();
                for (const Vector3& t : taken) d = std::min(d, Vector3::Distance(t, center));
                // The draw is less than or about a metre. For the first station the distance is 0
                // for all blocks, so it makes the choice random; later it only settles near ties.
                d += rng.Range(0.0f, 1.0f);
                if (d > bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(b);
                }
            }
            if (best < 0) break;
            blockReserved[static_cast<std::size_t>(best)] = true;
            auto [i, j] = blockList[static_cast<std::size_t>(best)];
            Vector3 center((cols[i] + cols[i + 1]) * 0.5f, 0.0f, (rows[j] + rows[j + 1]) * 0.5f);
            taken.push_back(center);
            // Letters keep these names apart from those of the ordinary stations, which end in a
            // number.
            std::string name = "Station" + std::string(1, static_cast<char>('A' + k));
            Zone buy{name, "BuyStationPoint",
                     MakeBox(Vector3(center.x, 0.0f, rows[j] + kInset + 5.0f), Vector3(8.0f, 3.0f, 8.0f), 0.0f)};
            allZones.push_back(buy);
            json plots = json::array();
            for (int p = 0; p < 4; ++p) {
                // Four plots in two rows of two: p = 3 gives the right-hand column and the second
                // row, 24 m deeper in the block.
                float px = center.x + (p % 2 == 0 ? -18.0f : 18.0f);
                float pz = rows[j] + kInset + 22.0f + (p / 2) * 24.0f;
                Zone plotZone{name + "Plot" + std::to_string(p), "BuildPoint",
                              MakeBox(Vector3(px, 0.0f, pz - 8.0f), Vector3(6.0f, 3.0f, 4.0f), 0.0f)};
                allZones.push_back(plotZone);
                plots.push_back(
                    {{"name", "Build" + std::to_string(p)},
                     {"price", 5000 + 2500 * p},
                     {"zone", ZoneJson(plotZone)},
                     {"footprint", BoxJson(MakeBox(Vector3(px, 0.0f, pz + 2.0f), Vector3(14.0f, 8.0f, 12.0f), 0.0f))}});
            }
            list.push_back({{"name", name},
                            {"price", 40000 + 20000 * k},
                            {"zone", ZoneJson(buy)},
                            {"cameraTarget", PoseJson(center + Vector3(0.0f, 40.0f, -40.0f), 0.0f)},
                            {"plots", plots}});
            for (Site& site : sites) {
                // Takes the sites of this block off the market. This is why the reservation runs
                // before any other feature picks its place.
                if (citydrive::BoxesOverlapXZ(SiteBox(site), BlockArea(i, j))) site.used = true;
            }
        }
        sections["buyableStations"] = list;
    }

    CityBox BlockArea(int i, int j) const {
        return MakeBox(Vector3((cols[i] + cols[i + 1]) * 0.5f, 0.0f, (rows[j] + rows[j + 1]) * 0.5f),
                       Vector3(cols[i + 1] - cols[i] - 2 * kInset, 1.0f, rows[j + 1] - rows[j] - 2 * kInset), 0.0f);
    }

    void PlaceFeatures() {
        ReserveBuyableBlocks();
        json stations = json::array();
        // Stations pick first among the sites, while the choice is widest, because the distances
        // between them matter most to the layout.
        for (int s : Pick(9)) {
            const Site& site = sites[s];
            int id = static_cast<int>(stations.size());
            std::string name = "Station" + std::to_string(id);
            // Cargo, exit and spawn lie side by side on the 26 m front: -12.5 to -4.5, 4.5 to
            // 12.5, and -3 to 3 between them, so none of the three overlaps another.
            Zone pickup = SiteZone(site, name + "Cargo", "CargoPoint", -8.5f, 0.0f, 8.0f, 12.0f);
            Zone delivery = SiteZone(site, name + "Exit", "ExitPoint", 8.5f, 0.0f, 8.0f, 12.0f);
            Zone spawn = SiteZone(site, name + "Spawn", "SpawnPoint", 0.0f, 2.0f, 6.0f, 8.0f);
            stations.push_back({{"id", id},
                                {"name", name},
                                {"pickup", ZoneJson(pickup)},
                                {"delivery", ZoneJson(delivery)},
                                {"spawnZone", ZoneJson(spawn)},
                                {"spawn", SpawnPose(site, 0.0f, 2.0f)}});
        }
        sections["stations"] = stations;
        // Written as a loop so that the section is simply left out when no site is free.
        for (int s : Pick(1)) {
            sections["tutorial"] = {
                {"zone", ZoneJson(SiteZone(sites[s], "Tutorial", "TutorialCargoPoint", 0, 0, 10, 10))},
                {"home", Pose(sites[s], 0.0f, -4.0f)}};
        }
        ServiceSection("fuelStations", "gasoline", "Fuel", 5);
        ServiceSection("repairPoints", "remont", "Repair", 4);
        ServiceSection("foodShops", "FoodShop", "Food", 4);
        ServiceSection("motels", "SleepPoint", "Motel", 3);
        json trailers = json::array();
        for (int s : Pick(4)) {
            int number = static_cast<int>(trailers.size()) + 1;
            Zone zone =
                SiteZone(sites[s], "Trailer" + std::to_string(number), "TrailerPoint", -6.0f, 0.0f, 8.0f, 10.0f);
            trailers.push_back({{"zone", ZoneJson(zone)},
                                {"trailerNumber", number},
                                {"tonnage", F(8.0f + 4.0f * number)},
                                {"trailer", Pose(sites[s], 6.0f, 0.0f)}});
        }
        sections["trailerPoints"] = trailers;
        json control = json::array();
        const char* factions[] = {"Ment", "Bandos"};
        for (int s : Pick(4)) {
            int k = static_cast<int>(control.size());
            json spawns = json::array();
            for (float x : {-8.0f, 0.0f, 8.0f}) spawns.push_back(Pose(sites[s], x, -3.0f));
            control.push_back({{"pointName", "ControlPoint" + std::to_string(k)},
                               {"typeName", factions[k % 2]},
                               {"pose", Pose(sites[s], 0.0f, 4.0f)},
                               {"spawns", spawns}});
        }
        sections["controlPoints"] = control;
        json lots = json::array();
        for (int s : Pick(4)) {
            json places = json::array();
            // Eight places 3 m apart, from -10.5 to 10.5 on either side of the site's centre.
            for (int p = 0; p < 8; ++p) places.push_back(Pose(sites[s], -10.5f + p * 3.0f, 2.0f));
            CityBox box = SiteBox(sites[s]);
            blockers.push_back(box);
            lots.push_back(
                {{"name", "Parking" + std::to_string(lots.size())}, {"box", BoxJson(box)}, {"places", places}});
        }
        sections["parkingLots"] = lots;
        // Every used site becomes blocked ground in full, not just its zones, so no building fills
        // a yard. This has to follow the last Pick, or later sites would be missed.
        for (const Site& site : sites) {
            if (site.used) blockers.push_back(SiteBox(site));
        }
    }

    // A point on the pavement beside an edge: side +1 is right of the travel direction.
    Vector3 Beside(int from, int to, float t, float offset) const {
        Vector3 a = nodes[from], b = nodes[to];
        return a + (b - a) * t + RightOf(b - a) * offset;
    }

    // Lists links, not streets, so a two-way street appears once per direction. The short pieces
    // of a curve fall below the lengths asked for and drop out.
    std::vector<std::pair<int, int>> StraightEdges(float minLength) const {
        std::vector<std::pair<int, int>> list;
        for (std::size_t n = 0; n < adjacency.size(); ++n) {
            for (int m : adjacency[n]) {
                if (Vector3::Distance(nodes[n], nodes[m]) >= minLength) list.push_back({static_cast<int>(n), m});
            }
        }
        return list;
    }

    // The list must not be empty, since the draw needs at least one entry to choose from.
    std::pair<int, int> RandomEdge(const std::vector<std::pair<int, int>>& edges) {
        return edges[static_cast<std::size_t>(rng.Int(0, static_cast<int>(edges.size()) - 1))];
    }

    void PlaceStreetFurniture() {
        auto edges = StraightEdges(70.0f);
        json cameras = json::array();
        for (int k = 0; k < 6; ++k) {
            auto [a, b] = RandomEdge(edges);
            Vector3 dir = (nodes[b] - nodes[a]).normalized();
            float band = Lanes(a, b) * kLaneWidth;
            Zone trigger{
                "SpeedCam" + std::to_string(k), "SpeedCam",
                MakeBox(Beside(a, b, 0.5f, kCenterOffset + band * 0.5f), Vector3(band, 3.0f, 6.0f), YawOf(dir))};
            allZones.push_back(trigger);
            cameras.push_back({{"name", trigger.name},
                               {"pose", PoseJson(Beside(a, b, 0.5f, kCorridor - 1.0f), YawOf(-dir))},
                               {"speedLimit", F(60.0f)},
                               {"trigger", ZoneJson(trigger)}});
        }
        sections["speedCameras"] = cameras;
        for (int k = 0; k < 14; ++k) {
            auto [a, b] = RandomEdge(edges);
            Vector3 dir = (nodes[b] - nodes[a]).normalized();
            float band = Lanes(a, b) * kLaneWidth;
            Zone zone{
                "SpeedZone" + std::to_string(k), "BrakeZone",
                MakeBox(Beside(a, b, 0.35f, kCenterOffset + band * 0.5f), Vector3(band, 3.0f, 20.0f), YawOf(dir))};
            allZones.push_back(zone);
            speedZones.push_back({{"zone", ZoneJson(zone)}, {"targetSpeed", F(rng.Chance(0.5f) ? 30.0f : 40.0f)}});
        }
        json taxi = json::array();
        for (const char* kind : {"pickup", "destination"}) {
            for (int k = 0; k < 24; ++k) {
                auto [a, b] = RandomEdge(edges);
                float t = rng.Range(0.3f, 0.7f);
                taxi.push_back({{"name", std::string(kind) + std::to_string(k)},
                                {"kind", kind},
                                {"pose", PoseJson(Beside(a, b, t, kWalkOffset), YawOf(RightOf(nodes[a] - nodes[b])))}});
            }
        }
        sections["taxiPoints"] = taxi;
        json disks = json::array();
        for (int k = 0; k < 10; ++k) {
            auto [a, b] = RandomEdge(edges);
            // 2 m from the centre line is the middle of the innermost lane, so a disk is met by
            // driving, 1 m above the asphalt.
            disks.push_back({{"id", k}, {"position", V(Beside(a, b, rng.Range(0.3f, 0.7f), 2.0f) + Vector3(0, 1, 0))}});
        }
        sections["disks"] = disks;
        json billboards = json::array();
        std::vector<Vector3> boards;
        for (int k = 0; k < 10; ++k) {
            // A block corner's pavement, clear of every carriageway (diagonals and crescents cross some corners)
            // and of the other boards; from the drawn block, the next blocks in order until one fits.
            const int drawn = rng.Int(0, static_cast<int>(blockList.size()) - 1);
            std::optional<std::pair<Vector3, float>> place;
            // Walks through the blocks once from the drawn one, wrapping at the end, and takes the
            // first corner that fits.
            for (std::size_t step = 0; step < blockList.size() && !place; ++step) {
                auto [i, j] = blockList[(static_cast<std::size_t>(drawn) + step) % blockList.size()];
                // The corners lie 9.5 m from both street lines, and each yaw points diagonally out
                // at the crossroad: 225 degrees looks towards lower x and lower z.
                const std::pair<Vector3, float> corners[] = {
                    {{cols[i] + 9.5f, 0.0f, rows[j] + 9.5f}, 225.0f},
                    {{cols[i + 1] - 9.5f, 0.0f, rows[j] + 9.5f}, 135.0f},
                    {{cols[i + 1] - 9.5f, 0.0f, rows[j + 1] - 9.5f}, 45.0f},
                    {{cols[i] + 9.5f, 0.0f, rows[j + 1] - 9.5f}, 315.0f}};
                for (const auto& corner : corners) {
                    bool apart = true;
                    for (const Vector3& other : boards) apart = apart && Vector3::Distance(other, corner.first) > 12.0f;
                    if (apart && clearOfCarriageways(corner.first, 1.0f)) {
                        place = corner;
                        break;
                    }
                }
            }
            // When no corner in the city fits, the board is left out; its number goes to the next
            // one that does.
            if (!place) continue;
            boards.push_back(place->first);
            billboards.push_back({{"name", "Billboard" + std::to_string(billboards.size())},
                                  {"pose", PoseJson(place->first, place->second)},
                                  {"width", F(6.0f)},
                                  {"height", F(3.0f)}});
        }
        sections["billboards"] = billboards;
        json walks = json::array();
        // Takes every second block until 14 loops exist, so walkers are spread out and their
        // number is limited.
        for (std::size_t b = 0; b < blockList.size() && walks.size() < 14; b += 2) {
            auto [i, j] = blockList[b];
            float x0 = cols[i] + kWalkOffset, x1 = cols[i + 1] - kWalkOffset;
            float z0 = rows[j] + kWalkOffset, z1 = rows[j + 1] - kWalkOffset;
            std::vector<Vector3> loop{{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
            // Walkers stay on the pavement: a block a diagonal or crescent cuts through has no loop.
            bool onPavement = true;
            for (std::size_t p = 0; p < loop.size() && onPavement; ++p) {
                const Vector3 &from = loop[p], &to = loop[(p + 1) % loop.size()];
                const int samples = std::max(1, static_cast<int>(Vector3::Distance(from, to) / 2.0f));
                // Samples about every 2 m with both ends included. The check stops at the first
                // point closer than 0.3 m to the asphalt.
                for (int s = 0; s <= samples && onPavement; ++s)
                    onPavement = clearOfCarriageways(Vector3::Lerp(from, to, float(s) / float(samples)), 0.3f);
            }
            if (!onPavement) continue;
            walks.push_back({{"name", "Walk" + std::to_string(walks.size())}, {"points", Points(loop)}});
        }
        sections["pedestrianLoops"] = walks;
        json spawns = json::array();
        for (auto [a, b] : StraightEdges(60.0f)) {
            // Keeps roughly a third of the links without using a draw. Since 7 leaves remainder 1
            // when divided by 3, both directions of a street are kept or dropped together: 4 to 5
            // gives 33 and 5 to 4 gives 39.
            if ((a * 7 + b) % 3 != 0) continue;
            Vector3 dir = (nodes[b] - nodes[a]).normalized();
            spawns.push_back({{"name", "TrafficSpawn" + std::to_string(spawns.size())},
                              {"pose", PoseJson(Beside(a, b, 0.4f, kCenterOffset + kLaneWidth * 0.5f), YawOf(dir))},
                              {"radius", F(100.0f)},
                              {"waypoint", b},
                              {"lane", 0}});
        }
        sections["trafficSpawns"] = spawns;
    }

    // Breadth-first search for the path with the fewest links, whatever their length in metres.
    // The result includes both ends. The target must be reachable, because the walk back through
    // parent has no other way to end; thinning the streets only while Connected holds provides for
    // this.
    std::vector<int> ShortestPath(int from, int to) const {
        std::vector<int> parent(nodes.size(), -1);
        std::deque<int> queue{from};
        // The start is its own parent, which marks it as seen so that no other node can claim it.
        parent[static_cast<std::size_t>(from)] = from;
        while (!queue.empty()) {
            int n = queue.front();
            queue.pop_front();
            if (n == to) break;
            for (int m : adjacency[static_cast<std::size_t>(n)]) {
                if (parent[static_cast<std::size_t>(m)] < 0) {
                    parent[static_cast<std::size_t>(m)] = n;
                    queue.push_back(m);
                }
            }
        }
        std::vector<int> path;
        for (int n = to; n != from; n = parent[static_cast<std::size_t>(n)]) path.push_back(n);
        path.push_back(from);
        std::reverse(path.begin(), path.end());
        return path;
    }

    void BuildTransit() {
        json stops = json::array();
        json routes = json::array();
        json wires = json::array();
        for (int number = 0; number < 4; ++number) {
            // The corner leaves room for at least two cells each way, and the minimum below cuts a
            // loop off at the edge of the grid.
            int i0 = rng.Int(0, Nx() - 3), j0 = rng.Int(0, Nz() - 3);
            int i1 = std::min(Nx() - 1, i0 + rng.Int(2, 4)), j1 = std::min(Nz() - 1, j0 + rng.Int(2, 3));
            // The corners run up in z, along +x, down and back, so the right-hand side, where the
            // stops stand, faces the inside of the loop.
            int corners[] = {Node(i0, j0), Node(i0, j1), Node(i1, j1), Node(i1, j0)};
            std::vector<int> loop;
            for (int c = 0; c < 4; ++c) {
                std::vector<int> part = ShortestPath(corners[c], corners[(c + 1) % 4]);
                for (int n : part) {
                    // Each part begins with the node the last one ended on; this keeps it from
                    // being listed twice.
                    if (loop.empty() || loop.back() != n) loop.push_back(n);
                }
            }
            // The last part ends on the first corner again. It is removed because the route closes
            // by itself from last to first.
            loop.pop_back();
            json stopIds = json::array();
            for (std::size_t k = 0; k < loop.size() && stopIds.size() < 4;
                 k += std::max<std::size_t>(1, loop.size() / 4)) {
                int a = loop[k], b = loop[(k + 1) % loop.size()];
                // Skips links too short for a stop, such as the pieces of a curve.
                if (Vector3::Distance(nodes[a], nodes[b]) < 40.0f) continue;
                Vector3 dir = (nodes[b] - nodes[a]).normalized();
                // Stop ids count on across the routes, and a route refers to its stops by them.
                int id = static_cast<int>(stops.size());
                Zone zone{"BusStop" + std::to_string(id), "BusStop",
                          MakeBox(Beside(a, b, 0.5f, kWalkOffset), Vector3(2.5f, 3.0f, 12.0f), YawOf(dir))};
                allZones.push_back(zone);
                stops.push_back({{"id", id}, {"zone", ZoneJson(zone)}});
                stopIds.push_back(id);
            }
            Vector3 firstDir = (nodes[loop[1]] - nodes[loop[0]]).normalized();
            json spawnList = json::array(
                {PoseJson(Beside(loop[0], loop[1], 0.3f, kCenterOffset + kLaneWidth * 0.5f), YawOf(firstDir))});
            json ids = json::array();
            for (int n : loop) ids.push_back(n);
            routes.push_back({{"number", number}, {"waypoints", ids}, {"stops", stopIds}, {"spawns", spawnList}});
            if (number == 0) {
                // Two wires, 0.3 m either side of the middle of the innermost lane, so 1.7 and 2.3
                // m from the centre line, and 5.5 m up.
                for (float side : {-0.3f, 0.3f}) {
                    std::vector<Vector3> wire;
                    for (std::size_t k = 0; k < loop.size(); ++k) {
                        int a = loop[k], b = loop[(k + 1) % loop.size()];
                        wire.push_back(Beside(a, b, 0.0f, kCenterOffset + kLaneWidth * 0.5f + side) +
                                       Vector3(0, 5.5f, 0));
                        wire.push_back(Beside(a, b, 1.0f, kCenterOffset + kLaneWidth * 0.5f + side) +
                                       Vector3(0, 5.5f, 0));
                    }
                    wires.push_back(
                        {{"name", "Wire" + std::to_string(wires.size())}, {"route", 0}, {"points", Points(wire)}});
                }
            }
        }
        sections["busStops"] = stops;
        sections["busRoutes"] = routes;
        sections["overheadWires"] = wires;
        // The tram runs the whole tram row on its inner lanes, out east and back west.
        float z = rows[tramRow];
        // The middle of the innermost lane, 2.0 m from the centre line.
        float inner = kCenterOffset + kLaneWidth * 0.5f;
        float west = cols.front(), east = cols.back();
        std::vector<Vector3> track{
            {west, 0, z - inner}, {east, 0, z - inner}, {east, 0, z + inner}, {west, 0, z + inner}};
        json tramStops = json::array();
        for (int k = 0; k < 4; ++k) {
            // Spreads the stops over the row: with 11 columns the cells are 0, 2, 5 and 7. A stop
            // that would land on the bridge moves one cell along, which stays inside the grid
            // because the river is not in the last cell.
            int cell = (k * (Nx() - 1)) / 4;
            if (cell == riverCell) ++cell;
            float x = (cols[cell] + cols[cell + 1]) * 0.5f;
            float side = k % 2 == 0 ? -inner : inner;
            Zone zone{"TramStop" + std::to_string(k), "stopTram",
                      MakeBox(Vector3(x, 0, z + side), Vector3(12.0f, 3.0f, 3.0f), 90.0f)};
            allZones.push_back(zone);
            tramStops.push_back(ZoneJson(zone));
        }
        sections["tram"] = {{"prefix", "TramWay"}, {"points", Points(track)}, {"stops", tramStops}};
    }

    void BuildBuildings() {
        json buildings = json::array();
        for (std::size_t b = 0; b < blockList.size(); ++b) {
            if (blockReserved[b]) continue;
            auto [i, j] = blockList[b];
            float x = cols[i] + kInset;
            // Fills the block with strips along x, each cut into plots along z. A remainder of 10
            // m or less is left empty, so a plot is more than 10 m wide and its building more than
            // 7 m.
            while (x < cols[i + 1] - kInset - 10.0f) {
                float w = std::min(rng.Range(14.0f, 28.0f), cols[i + 1] - kInset - x);
                float z = rows[j] + kInset;
                while (z < rows[j + 1] - kInset - 10.0f) {
                    float d = std::min(rng.Range(14.0f, 28.0f), rows[j + 1] - kInset - z);
                    // Distance of the plot from the middle of the city, as a share of the half
                    // size. It lowers the second part of the height: up to 63 m is possible near
                    // the middle, but only 6 to 18 m from 500 m outwards.
                    float distance = std::sqrt((x * x + z * z)) / kHalfSize;
                    float height = rng.Range(6.0f, 18.0f) + std::max(0.0f, 1.0f - distance) * rng.Range(0.0f, 45.0f);
                    CityBox box =
                        MakeBox(Vector3(x + w * 0.5f, 0.0f, z + d * 0.5f), Vector3(w - 3.0f, height, d - 3.0f), 0.0f);
                    bool clear = true;
                    // A plot that touches reserved ground stays empty, but its random numbers are
                    // spent all the same.
                    for (const CityBox& blocker : blockers) clear = clear && !citydrive::BoxesOverlapXZ(box, blocker);
                    for (const Zone& zone : allZones) clear = clear && !citydrive::BoxesOverlapXZ(box, zone.box);
                    if (clear)
                        buildings.push_back(
                            {{"name", "Building" + std::to_string(buildings.size())}, {"box", BoxJson(box)}});
                    z += d;
                }
                x += w;
            }
        }
        sections["buildings"] = buildings;
    }

    json Waypoints() const {
        json list = json::array();
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            json links = json::array();
            for (int to : adjacency[n]) {
                // The count comes from the same table for lanes and lane links, so a link cannot
                // name a lane that does not exist.
                int lanes = Lanes(static_cast<int>(n), to);
                Vector3 dir = (nodes[to] - nodes[n]).normalized();
                Vector3 right = RightOf(nodes[to] - nodes[n]);
                json laneList = json::array();
                for (int l = 0; l < lanes; ++l) {
                    // Lane 0 lies next to the centre line at 2.0 m and lane 1 at 5.5 m, both to
                    // the right of travel.
                    float offset = kCenterOffset + l * kLaneWidth + kLaneWidth * 0.5f;
                    laneList.push_back({{"index", l},
                                        {"start", V(nodes[n] + right * offset)},
                                        {"end", V(nodes[to] + right * offset)},
                                        {"left", l - 1},
                                        {"right", l + 1 < lanes ? l + 1 : -1}});
                }
                json laneLinks = json::array();
                for (int next : adjacency[static_cast<std::size_t>(to)]) {
                    // No lane link leads straight back where the car came from. There is still a
                    // way on, because the streets were thinned without leaving dead ends.
                    if (next == static_cast<int>(n)) continue;
                    int nextLanes = Lanes(to, next);
                    for (int l = 0; l < lanes; ++l) {
                        laneLinks.push_back(
                            {{"lane", l}, {"toWaypoint", next}, {"toLane", std::min(l, nextLanes - 1)}});
                    }
                }
                links.push_back({{"to", to},
                                 {"linesCount", lanes},
                                 {"lineWidth", F(kLaneWidth)},
                                 {"centerLinesOffset", F(kCenterOffset)},
                                 {"fromWPCenterOffset", F(kCenterOffset)},
                                 {"toWPCenterOffset", F(kCenterOffset)},
                                 {"direction", V(dir)},
                                 {"lanes", laneList},
                                 {"laneLinks", laneLinks}});
            }
            // The id equals the position in the list. Links, routes, crossroads and spawns refer
            // to waypoints by this number.
            list.push_back({{"id", static_cast<int>(n)},
                            {"name", "WayPoint" + std::to_string(n)},
                            {"position", V(nodes[n])},
                            {"crossroad", nodeCrossroad[n]},
                            {"links", links}});
        }
        return list;
    }

    json Assemble() {
        // Starts from the finished sections and adds the parts kept in their own members. The
        // order of these lines does not affect the file, since the json object sorts its keys.
        json root = sections;
        root["version"] = 1;
        root["seed"] = seed;
        root["size"] = json::array({F(2 * kHalfSize), F(2 * kHalfSize)});
        root["roads"] = roads;
        root["pavements"] = pavements;
        json water = json::array();
        for (const Zone& zone : waterZones) water.push_back(ZoneJson(zone));
        root["water"] = water;
        root["bridges"] = bridges;
        root["waypoints"] = Waypoints();
        root["crossroads"] = crossroads;
        root["speedZones"] = speedZones;
        return root;
    }
};

}  // namespace

std::string GenerateCityJson(std::uint64_t seed) {
    // A new Generator per call means nothing carries over, so the result depends on the seed
    // alone.
    Generator generator(seed);
    return generator.Run();
}

}  // namespace citygen
