/*
 * Checks the preference store from outside: its values by key, the JSON file behind it, damaged or
 * unusable paths, and when saves happen. Constructing a store already loads the file, moves a
 * damaged one aside and clears stale temporary files, so each case must lay out the folder before
 * it creates the store. The file tests share the fixture's file, folder and log; they change a
 * store, save it, then read the raw bytes or open a second store on the same path to see what
 * really reached the disk. Time enters through the number passed to Tick, so the clock tests need
 * no waiting.
 */
#include "platform/prefs/PrefsStore.h"

#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <limits>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::LogLevel;
using engine::PrefKind;
using engine::PrefsStore;
using engine::PrefValue;
using prefs_test::Names;
using prefs_test::PrefsFolderTest;
using prefs_test::ReadBytes;
using prefs_test::ScopedEnv;
using prefs_test::WriteBytes;
namespace fs = std::filesystem;

// Same kind and same value, floats compared bit for bit.
bool SameEntries(const PrefsStore::EntryMap& a, const PrefsStore::EntryMap& b) {
    // The loop below tests only ia against its end, so equal sizes are what keep ib from running
    // past its own.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        // Equal indices mean both variants hold the same kind, so the std::get<float> on b below
        // cannot throw.
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (const float* f = std::get_if<float>(&ia->second)) {
            // With == a lost sign would go unnoticed, since 0.0f == -0.0f; the bit patterns
            // 0x00000000 and 0x80000000 differ.
            if (std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(std::get<float>(ib->second))) {
                return false;
            }
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

// Formats a time as the 15 characters used in the names of files kept aside; time 0 gives
// "19700101-000000". gmtime_r ignores the local zone. Every field has a fixed width, so for
// today's dates comparing two stamps as strings also compares them in time.
std::string UtcStamp(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// ---- Values through the file ----

using PrefsFileTest = PrefsFolderTest;

// Saves from one store and loads in another. The first store is gone before the second opens, so
// the values can have travelled through the file alone. The numbers sit at the edges of their
// types, where a text round trip loses most easily.
TEST_F(PrefsFileTest, EveryKindSurvivesSaveAndLoad) {
    PrefsStore::EntryMap saved;
    {
        PrefsStore store(file);
        store.SetInt("zero", 0);
        store.SetInt("negative", -42);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("negativeZero", -0.0f);
        store.SetFloat("third", 1.0f / 3.0f);
        // 16777216 is 2^24, the point beyond which a float can no longer hold every integer. As a
        // whole number it must still come back as a float and not as an int, which SameEntries
        // sees through the variant index.
        store.SetFloat("whole", 16777216.0f);
        store.SetFloat("largestInt", 123456792.0f);
        store.SetFloat("huge", std::numeric_limits<float>::max());
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("smallNormal", -std::numeric_limits<float>::min());
        store.SetString("empty", "");
        store.SetString("quotes", "She said \"go\" \\ now");
        store.SetString("unicode", "Zoë 東京 🚗");
        // The length is given because the text has a zero byte inside: built from the bare
        // literal, the string would stop after 18 of its 22 characters.
        store.SetString("controls", std::string("line\nbreak\ttab\x01nul\0end", 22));
        store.SetString("", "empty key");
        store.SetString("ключ", "value");
        ASSERT_TRUE(store.Save());
        // Copied out here because the store ends with this block, and after Save so that it stands
        // for what was written.
        saved = store.Entries();
    }
    EXPECT_EQ(Names(folder), std::vector<std::string>{"prefs.json"}) << "no temporary file may stay behind";

    PrefsStore loaded(file);
    EXPECT_TRUE(SameEntries(loaded.Entries(), saved));
    EXPECT_FALSE(loaded.dirty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Pins the exact bytes of the file. The keys are set as name, b, a, one, big and must come out
// sorted. 1.0f is written as 1.0, not 1, and control characters become escapes while letters and
// emoji stay as UTF-8.
TEST_F(PrefsFileTest, FileIsSortedIndentedAndKeepsUtf8) {
    PrefsStore store(file);
    store.SetString("name", "Zoë \"Z\" \\ 🚗\n\t\x01");
    store.SetInt("b", -7);
    store.SetFloat("a", 0.1f);
    store.SetFloat("one", 1.0f);
    store.SetFloat("big", 1e10f);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(file),
              "{\n"
              "  \"a\": {\n    \"float\": 0.1\n  },\n"
              "  \"b\": {\n    \"int\": -7\n  },\n"
              "  \"big\": {\n    \"float\": 1e+10\n  },\n"
              "  \"name\": {\n    \"string\": \"Zoë \\\"Z\\\" \\\\ 🚗\\n\\t\\u0001\"\n  },\n"
              "  \"one\": {\n    \"float\": 1.0\n  }\n"
              "}\n");

    // Emptying the store still leaves a file behind: the save writes an empty object and does not
    // delete the file.
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(file), "{}\n");
}

TEST_F(PrefsFileTest, HandWrittenNumbersAreAccepted) {
    // Forms the store does not write itself but a person might: a float without a decimal point,
    // one with far more digits than a float holds, one too small for a float, and a negative zero
    // under int.
    WriteBytes(file, R"({"whole": {"float": 2}, "long": {"float": 0.1000000000000000055511151231257827},
                        "underflow": {"float": 1e-50}, "negZero": {"int": -0}})");
    PrefsStore store(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(store.KindOf("whole"), PrefKind::Float);
    EXPECT_EQ(store.GetFloat("whole"), 2.0f);
    EXPECT_EQ(store.GetFloat("long"), 0.1f);
    // 1e-50 lies below the smallest float, about 1.4e-45, and becomes 0. The default of 5 tells
    // that stored zero apart from an entry that was refused or is missing, which would return 5.
    EXPECT_EQ(store.GetFloat("underflow", 5.0f), 0.0f);
    EXPECT_EQ(store.KindOf("negZero"), PrefKind::Int);
}

// ---- Kinds ----

TEST(PrefsKindTest, OneKindPerKeyAndNoConversions) {
    PrefsStore store = PrefsStore::InMemory();
    store.SetInt("k", 5);
    EXPECT_EQ(store.KindOf("k"), PrefKind::Int);
    // Asking for another kind gives the caller's default; the stored 5 is not turned into 5.0f.
    // The defaults here differ from the stored values so that a conversion would show.
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k", "def"), "def");

    store.SetFloat("k", 2.5f);
    EXPECT_EQ(store.KindOf("k"), PrefKind::Float);
    EXPECT_EQ(store.GetFloat("k"), 2.5f);
    EXPECT_EQ(store.GetInt("k", -1), -1);

    // Text that reads as a number is still text: GetInt must return -1 and not 7.
    store.SetString("k", "7");
    EXPECT_EQ(store.KindOf("k"), PrefKind::String);
    EXPECT_EQ(store.GetString("k"), "7");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);

    store.SetInt("k", 9);
    EXPECT_EQ(store.GetInt("k"), 9);
    EXPECT_EQ(store.GetString("k", "def"), "def");
    // Four sets under one key leave one entry, so a change of kind replaces the old value and does
    // not sit beside it.
    EXPECT_EQ(store.Entries().size(), 1u);

    EXPECT_EQ(store.KindOf("missing"), PrefKind::None);
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing", 3), 3);
}

TEST(PrefsKindTest, DeleteAndNonFiniteFloats) {
    // This test does not use the folder fixture, so it sets up its own log capture and switches
    // the echo off and on again itself. The checks in between are all EXPECT, which do not leave
    // the function, so the last line is reached even when one fails.
    engine::Debug::SetEcho(false);
    engine::LogCapture log;
    PrefsStore store = PrefsStore::InMemory();
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());

    store.SetFloat("f", 1.0f);
    store.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("f", std::numeric_limits<float>::infinity());
    // NaN and infinity are each refused with a warning and the earlier 1.0 stays. JSON has no way
    // to write either value.
    EXPECT_EQ(store.GetFloat("f"), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    engine::Debug::SetEcho(true);
}

// ---- Damaged files ----

struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the logged reason

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages; without it the struct would be dumped as raw bytes.
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class PrefsDamagedTest : public PrefsFolderTest, public ::testing::WithParamInterface<DamagedCase> {};

// Covers files whose overall structure cannot be followed. Nothing is loaded, the bytes move
// unchanged to a time-stamped name beside the file, and one error line gives the path, the reason
// and the new name.
TEST_P(PrefsDamagedTest, IsKeptAsideAndStoreStartsEmpty) {
    const DamagedCase& c = GetParam();
    WriteBytes(file, c.bytes);
    PrefsStore store(file);

    EXPECT_TRUE(store.Entries().empty());
    // With nothing loaded there is nothing to write back, so the store is clean. PrefsBadEntryTest
    // expects the opposite, because there some entries were rescued.
    EXPECT_FALSE(store.dirty());
    EXPECT_FALSE(fs::exists(file));
    std::vector<std::string> names = Names(folder);
    // Must be an ASSERT: names[0] is read right after it. The same holds for the log count before
    // log.Last() below.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(prefs\.json\.damaged-\d{8}-\d{6})"))) << names[0];
    fs::path aside = folder / names[0];
    EXPECT_EQ(ReadBytes(aside), c.bytes);

    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& line = log.Last()->text;
    EXPECT_NE(line.find("Preferences file " + file.string() + " is damaged ("), std::string::npos) << line;
    EXPECT_NE(line.find("); kept as " + aside.string() + "; starting from defaults"), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;

    // Saving afterwards writes a fresh file and leaves the damaged one alone.
    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    EXPECT_EQ(PrefsStore(file).GetInt("fresh"), 1);
}

// Several of these hold a complete entry "a" before the break, and the store must still start
// empty: once the brackets or commas are wrong, it is no longer certain where an entry ends. A
// stray byte between entries counts as such a break, while the same byte inside a string costs
// just that entry, as PrefsBadEntryTest shows.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsDamagedTest,
    ::testing::Values(DamagedCase{"Garbage", "this is not json {", "not valid JSON"},
                      DamagedCase{"Empty", "", "empty"},
                      DamagedCase{"Array", "[1, 2]", "not a JSON object"},
                      DamagedCase{"Truncated", R"({"a": {"int": 1}, "b": {"int")", "not valid JSON"},
                      DamagedCase{"UnclosedObject", R"({"a": {"int": 1})", "not valid JSON"},
                      DamagedCase{"MismatchedBrackets", R"({"a": {"int": [1}}, "b": {"int": 2}})",
                                  "not valid JSON"},
                      DamagedCase{"MissingComma", R"({"a": {"int": 1} "b": {"int": 2}})", "not valid JSON"},
                      DamagedCase{"BrokenUtf8BetweenEntries", "{\"a\": {\"int\": 1},\xff \"b\": {\"int\": 2}}",
                                  "not valid JSON"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// One bad entry among sound ones: the file is kept aside as a whole, every sound entry is loaded (the wallet's
// enciphered one among them), only the bad one is left out, and the next save writes the sound ones back.
struct BadEntryCase {
    const char* name;
    // Always uses the key "a" or a broken key, never one of the three sound keys, so the expected
    // count of three entries holds for each case.
    std::string member;  // the bad entry, between two sound ones; empty for none
    std::string after;   // text after the object
    const char* reason;  // part of the logged reason

    friend void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }
};

class PrefsBadEntryTest : public PrefsFolderTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(PrefsBadEntryTest, OnlyTheBadEntryIsLeftOut) {
    const BadEntryCase& c = GetParam();
    const std::string wallet = "450415889356ae54a44dfacad4d8348e";
    // The separator is added only when there is a bad member; otherwise the doubled comma would
    // itself break the JSON and the cases with trailing text would test the wrong thing. With a
    // member the result reads {"before": ..., "a": ..., wallet: ..., "zz": ...}.
    const std::string bytes = R"({"before": {"int": 7}, )" + (c.member.empty() ? "" : c.member + ", ") + "\"" +
                              wallet + R"(": {"string": "Ttt2NihWTE4="}, "zz": {"float": 0.5}})" + c.after;
    WriteBytes(file, bytes);
    PrefsStore store(file);

    EXPECT_EQ(store.Entries().size(), 3u);
    EXPECT_EQ(store.GetInt("before"), 7);
    EXPECT_EQ(store.GetString(wallet), "Ttt2NihWTE4=");
    EXPECT_EQ(store.GetFloat("zz"), 0.5f);
    EXPECT_TRUE(store.dirty()) << "the sound entries must reach a file again";

    std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(prefs\.json\.damaged-\d{8}-\d{6})"))) << names[0];
    EXPECT_EQ(ReadBytes(folder / names[0]), bytes);
    ASSERT_EQ(log.Count("is damaged"), 1);
    // The count is of log lines holding the reason, so this also shows that the reason is not
    // reported a second time elsewhere.
    EXPECT_EQ(log.Count(c.reason), 1) << "the bad entry is named in the log";

    ASSERT_TRUE(store.Save());
    PrefsStore reloaded(file);
    // Plain map equality is enough here: the one float is 0.5, which has no second bit pattern
    // that compares equal.
    EXPECT_EQ(reloaded.Entries(), store.Entries());
    // The count is still the one from the first load, so the file just saved was read back without
    // complaint.
    EXPECT_EQ(log.Count("is damaged"), 1);
}

// The limits are approached from several sides. -2147483649 is one below INT_MIN, and the 30-digit
// int fits no 64-bit type. 1e39 fits a double but not a float, whose largest value is about
// 3.4e38, while 1e400 does not even fit a double. For BrokenUtf8Key the expected reason leaves out
// the entry's name, since the name is the broken text. The last two cases have no bad member: the
// object is complete and the fault comes after it.
INSTANTIATE_TEST_SUITE_P(
    Entries, PrefsBadEntryTest,
    ::testing::Values(
        BadEntryCase{"IntTooLarge", R"("a": {"int": 99999999999})", "", "entry \"a\" has an int out of range"},
        BadEntryCase{"IntTooSmall", R"("a": {"int": -2147483649})", "", "entry \"a\" has an int out of range"},
        BadEntryCase{"IntBeyond64Bits", R"("a": {"int": 123456789012345678901234567890})", "", "entry \"a\""},
        BadEntryCase{"FractionalInt", R"("a": {"int": 1.5})", "", "entry \"a\""},
        BadEntryCase{"IntAsText", R"("a": {"int": "1"})", "", "entry \"a\""},
        BadEntryCase{"FloatTooLarge", R"("a": {"float": 1e39})", "", "entry \"a\" has a float out of range"},
        BadEntryCase{"FloatBeyondDouble", R"("a": {"float": 1e400})", "", "entry \"a\""},
        BadEntryCase{"NullFloat", R"("a": {"float": null})", "", "entry \"a\""},
        BadEntryCase{"StringAsNumber", R"("a": {"string": 5})", "", "entry \"a\""},
        BadEntryCase{"BareValue", R"("a": 1)", "", "entry \"a\""},
        BadEntryCase{"NoKind", R"("a": {})", "", "entry \"a\""},
        BadEntryCase{"TwoKinds", R"("a": {"int": 1, "float": 2})", "", "entry \"a\""},
        BadEntryCase{"UnknownKind", R"("a": {"bool": true})", "", "entry \"a\""},
        BadEntryCase{"BadEscape", R"("a": {"string": "\q"})", "", "entry \"a\" is not valid JSON"},
        BadEntryCase{"BrokenUtf8Value", "\"a\": {\"string\": \"Zo\xff\"}", "",
                     "entry \"a\" holds text that is not valid UTF-8"},
        BadEntryCase{"BrokenUtf8Key", "\"Zo\xc3\": {\"string\": \"x\"}", "", "holds text that is not valid UTF-8"},
        BadEntryCase{"TrailingText", "", " x", "text after the end of the JSON object"},
        BadEntryCase{"TrailingObject", "", R"({"b": {"int": 2}})", "text after the end of the JSON object"}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

using PrefsDamagedNameTest = PrefsFolderTest;

TEST_F(PrefsDamagedNameTest, AsideNamesNeverReplaceEachOther) {
    // A local clock far from UTC shows whether the name really uses UTC.
    struct ZoneReload {
        // Locals are destroyed in reverse order, so this object, declared before zone, calls
        // tzset() after zone has gone and the C library takes up the environment as it is then.
        // Declared after zone, it would reload the test's own zone.
        ~ZoneReload() { tzset(); }
    } reloadAfterRestore;
    // In POSIX zone strings the sign is reversed, so XYZ-14 is 14 hours ahead of UTC.
    ScopedEnv zone("TZ", "XYZ-14");
    tzset();
    std::time_t start = std::time(nullptr);
    // Occupy the plain name for the next few seconds so every aside needs a number.
    for (std::time_t t = start; t < start + 4; ++t) {
        WriteBytes(folder / ("prefs.json.damaged-" + UtcStamp(t)), "placeholder");
    }
    // Each constructor moves the file aside at once, which frees the name for the next damaged
    // file.
    WriteBytes(file, "first");
    PrefsStore first(file);
    WriteBytes(file, "second");
    PrefsStore second(file);

    std::vector<std::string> asides;
    for (const std::string& name : Names(folder)) {
        std::smatch m;
        // The pattern demands a number after the stamp, so the placeholders do not match; the
        // other branch checks that none of them was overwritten.
        if (std::regex_match(name, m, std::regex(R"(prefs\.json\.damaged-(\d{8}-\d{6})-(\d+))"))) {
            asides.push_back(name);
        } else {
            EXPECT_EQ(ReadBytes(folder / name), "placeholder") << name;
        }
    }
    ASSERT_EQ(asides.size(), 2u);
    std::vector<std::string> contents{ReadBytes(folder / asides[0]), ReadBytes(folder / asides[1])};
    // Sorted because the check is that both contents survived, not which name holds which.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    // "prefs.json.damaged-" is 19 characters long and the stamp after it 15.
    std::string stampA = asides[0].substr(19, 15), stampB = asides[1].substr(19, 15);
    // If the second ticks over between the two stores, each finds just the placeholder of its own
    // second and both end in -1. The numbers 1 and 2 can be expected only when the stamps are
    // equal.
    if (stampA == stampB) {
        EXPECT_EQ(asides[0], "prefs.json.damaged-" + stampA + "-1");
        EXPECT_EQ(asides[1], "prefs.json.damaged-" + stampA + "-2");
    }
    EXPECT_GE(stampA, UtcStamp(start));
    // This upper bound catches a name made from local time: its stamp would be 14 hours ahead of
    // now.
    EXPECT_LE(stampB, UtcStamp(std::time(nullptr)));
    EXPECT_EQ(log.Count("is damaged"), 2);
}

// Runs killed in the middle of a save leave "prefs.json.tmp-<pid>" behind; a new store clears those whose process
// is gone, never one a running process may still be writing.
TEST_F(PrefsFileTest, TemporaryFilesOfEndedRunsAreRemoved) {
    // Gives a process id that is known to have ended. waitpid is needed as well as the exit,
    // because a child that has not been waited for still occupies its id and would look alive.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffered output copied from the parent, so the child
    // leaves no second trace of the test run.
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string live = std::to_string(::getppid()), own = std::to_string(::getpid());
    // The parent stands for another running process. The file with this process's own id is
    // expected to go too, although the process is alive: it is absent from kept. Suffixes that are
    // no plain number, and files of another store, stay.
    for (const std::string& name : {"prefs.json.tmp-" + ended, "prefs.json.tmp-" + own, "prefs.json.tmp-" + live,
                                    std::string("prefs.json.tmp-12ab"), std::string("prefs.json.tmp-"),
                                    "other.json.tmp-" + ended}) {
        WriteBytes(folder / name, "half a save");
    }
    PrefsStore store(file);
    std::vector<std::string> kept{"other.json.tmp-" + ended, "prefs.json.tmp-", "prefs.json.tmp-" + live,
                                  "prefs.json.tmp-12ab"};
    // The order depends on the parent's id: "1" sorts before "12ab", "900" after it.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder), kept);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---- Paths that are no regular file ----

// A store is never read from, moved aside or written over something that is not a regular file: a pipe would
// hang the read, and renaming over a device or into a folder's name would destroy it.
struct NotAFileCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; all they get is the path to
    // occupy.
    void (*make)(const fs::path& path);
    fs::file_type type;  // what the path must still lead to
    const char* kind;    // part of the reason
};
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class PrefsNotAFileTest : public PrefsFolderTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(PrefsNotAFileTest, IsLeftAloneAndNeverWritten) {
    const NotAFileCase& c = GetParam();
    c.make(file);
    // Taken after make, so it includes what the case itself created, such as the "real" folder
    // behind the link. The same list at the end means no temporary file and no file kept aside.
    const std::vector<std::string> before = Names(folder);
    EXPECT_NE(PrefsStore::PathFault(file).find(c.kind), std::string::npos) << PrefsStore::PathFault(file);

    PrefsStore store(file);
    EXPECT_EQ(log.Count("cannot be used"), 1);
    store.SetInt("a", 1);
    // The save must fail and the change stay pending, so the caller can tell that nothing was
    // stored.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.dirty());
    // fs::status follows links, which is why the LinkToFolder case expects a directory and not a
    // link.
    EXPECT_EQ(fs::status(file).type(), c.type);
    EXPECT_EQ(Names(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrefsNotAFileTest,
    ::testing::Values(
        NotAFileCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo,
                     "named pipe"},
        NotAFileCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory,
                     "folder"},
        NotAFileCase{"LinkToFolder",
                     [](const fs::path& p) {
                         fs::create_directory(p.parent_path() / "real");
                         fs::create_symlink("real", p);
                     },
                     fs::file_type::directory, "folder"}),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, OnlyRegularFilesAndFreeNamesCanHoldAStore) {
    // Only looked at: a store on the system's own /dev/null is the fault this guards against.
    EXPECT_NE(PrefsStore::PathFault("/dev/null").find("character device"), std::string::npos);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);

    WriteBytes(file, "{}");
    fs::create_symlink("prefs.json", folder / "link.json");
    fs::create_symlink("missing.json", folder / "dangling.json");
    // An empty fault means the path can be used. That includes names that do not exist yet, a link
    // whose target is missing, and a file in a folder still to be made.
    for (const fs::path& path : {file, folder / "link.json", folder / "dangling.json", folder / "new.json",
                                 folder / "new" / "prefs.json"}) {
        EXPECT_EQ(PrefsStore::PathFault(path), "") << path;
    }
}

// ---- Where the file lives ----

struct DefaultPathCase {
    const char* xdg;
    const char* expected;
};

class PrefsDefaultPathTest : public ::testing::TestWithParam<DefaultPathCase> {};

TEST_P(PrefsDefaultPathTest, FollowsXdgDataHome) {
    ScopedEnv home("HOME", "/home/driver");
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdg);
    EXPECT_EQ(PrefsStore::DefaultPath(), fs::path(GetParam().expected));
}

constexpr const char* homeDefault = "/home/driver/.local/share/citydrive/prefs.json";

// An absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to the path
// under HOME, which the test has set to match homeDefault.
INSTANTIATE_TEST_SUITE_P(Env, PrefsDefaultPathTest,
                         ::testing::Values(DefaultPathCase{"/data/x", "/data/x/citydrive/prefs.json"},
                                           DefaultPathCase{nullptr, homeDefault}, DefaultPathCase{"", homeDefault},
                                           DefaultPathCase{"data/x", homeDefault}));

// ---- Saving ----

using PrefsSaveTest = PrefsFolderTest;

TEST_F(PrefsSaveTest, OnlyChangesReachTheDisk) {
    PrefsStore store(file);
    EXPECT_FALSE(store.dirty());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());

    // With the file gone, a save that rewrote it would bring it back.
    fs::remove(file);
    EXPECT_TRUE(store.Save());
    // Setting the value already held and deleting a key that is not there are no changes, so the
    // store stays clean and the next save leaves the disk alone.
    store.SetInt("a", 1);
    store.DeleteKey("missing");
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(file));

    store.SetFloat("z", 0.0f);
    ASSERT_TRUE(store.Save());
    store.SetFloat("z", -0.0f);
    EXPECT_TRUE(store.dirty()) << "-0 is a different value from 0";
    ASSERT_TRUE(store.Save());
    // signbit is needed because an equality check would pass for 0 as well.
    EXPECT_TRUE(std::signbit(PrefsStore(file).GetFloat("z")));
}

// A regular file stands where the store's folder should be, so the folder cannot be made. The
// values stay in memory and dirty, and once the obstacle is removed the same store creates the
// folder and saves without being set again.
TEST_F(PrefsSaveTest, FolderThatIsAFileFailsKeepsValuesAndRetries) {
    fs::path blocker = folder / "blocker";
    WriteBytes(blocker, "not a folder");
    PrefsStore store(blocker / "prefs.json");
    store.SetString("name", "kept");

    EXPECT_FALSE(store.Save());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Last()->text.find("Could not save preferences to " + (blocker / "prefs.json").string()),
              std::string::npos);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetString("name"), "kept");
    EXPECT_EQ(ReadBytes(blocker), "not a folder");

    fs::remove(blocker);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(PrefsStore(blocker / "prefs.json").GetString("name"), "kept");
}

TEST_F(PrefsSaveTest, FailedFinalSaveSaysTheChangesAreLost) {
    fs::path blocker = folder / "blocker";
    WriteBytes(blocker, "not a folder");
    PrefsStore store(blocker / "prefs.json");
    store.SetInt("a", 1);
    // After a final save there is no later attempt, so its message must speak of lost changes and
    // not promise a retry.
    EXPECT_FALSE(store.SaveFinal());
    EXPECT_TRUE(store.dirty());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count("; the last changes are lost"), 1) << log.Last()->text;
    EXPECT_EQ(log.Count("retried"), 0);
}

TEST_F(PrefsSaveTest, WriteFailingHalfwayLeavesTheOldFile) {
    PrefsStore store(file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadBytes(file);
    store.SetString("big", std::string(64 * 1024, 'x'));

    // Cap the size of any file this process writes, so the temporary file runs out of room mid-write.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit capped = old;
    // 4096 bytes is well below the 64 KiB value, so the write must fail partway. Lowering just the
    // soft limit lets it be raised again without privileges.
    capped.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
    // store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    // The result is kept and checked later, so that the limit and handler are restored before a
    // failing check can write output or leave the function.
    bool saved = store.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(store.dirty());

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(file).GetString("big").size(), 64u * 1024u);
}

// A store that is a link (into a synced folder, say) keeps being one: saves replace the file it points at, with the
// temporary file beside that file so the rename stays in one folder.
TEST_F(PrefsSaveTest, SavesThroughALinkToTheFileItPointsAt) {
    fs::create_directories(folder / "synced");
    const fs::path target = folder / "synced" / "store.json";
    WriteBytes(target, R"({"a": {"int": 1}})");
    // Two hops, one relative and one absolute: prefs.json leads to hop, which leads to
    // synced/store.json. A store that resolved one step alone would replace hop with a regular
    // file.
    fs::create_symlink("synced/store.json", folder / "hop");
    fs::create_symlink(folder / "hop", file);

    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("a"), 1);
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), folder / "hop");
    EXPECT_EQ(PrefsStore(target).GetInt("a"), 2);
    // Neither folder holds a temporary file, and both links are still there.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"hop", "prefs.json", "synced"}));
    EXPECT_EQ(Names(folder / "synced"), std::vector<std::string>{"store.json"});

    // A damaged file behind the link is kept aside beside it, and the link then leads to the fresh one.
    WriteBytes(target, "damaged");
    PrefsStore again(file);
    ASSERT_EQ(log.Count("is damaged"), 1);
    again.SetInt("b", 3);
    ASSERT_TRUE(again.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(PrefsStore(target).GetInt("b"), 3);
    std::vector<std::string> synced = Names(folder / "synced");
    ASSERT_EQ(synced.size(), 2u);
    // "store.json" is a prefix of the other name and so sorts first, leaving the kept file at
    // index 1. Its name comes from the target, not from the link.
    EXPECT_TRUE(std::regex_match(synced[1], std::regex(R"(store\.json\.damaged-\d{8}-\d{6})"))) << synced[1];
    EXPECT_EQ(ReadBytes(folder / "synced" / synced[1]), "damaged");
}

TEST_F(PrefsSaveTest, MemoryStoreNeverTouchesTheDisk) {
    PrefsStore store = PrefsStore::InMemory();
    EXPECT_TRUE(store.inMemory());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---- Saving on the clock ----

using PrefsTickTest = PrefsFolderTest;

TEST_F(PrefsTickTest, SavesOnceTheDelayHasPassed) {
    PrefsStore store(file);
    store.Tick(100.0);
    store.SetInt("a", 1);
    // The delay of 0.5 counts from the tick before the change, at 100.0. Counted from this first
    // tick after it, the save would not be due until 100.75 and the check at 100.5 would fail.
    store.Tick(100.25);
    store.Tick(100.49);
    EXPECT_FALSE(fs::exists(file));
    store.Tick(100.5);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(store.dirty());

    // Nothing changed, so nothing is written.
    fs::remove(file);
    store.Tick(200.0);
    EXPECT_FALSE(fs::exists(file));
}

// If each change restarted the delay, a value written every frame would never be saved. The 181
// frames cover three seconds, and each save found is read back to show it holds that frame's
// value.
TEST_F(PrefsTickTest, KeyWrittenEveryFrameStillSaves) {
    PrefsStore store(file);
    std::vector<double> saves;
    for (int frame = 0; frame <= 180; ++frame) {
        double now = 10.0 + frame / 60.0;
        store.SetFloat("speed", float(frame));
        store.Tick(now);
        if (!store.dirty()) {
            saves.push_back(now - 10.0);
            EXPECT_EQ(PrefsStore(file).GetFloat("speed"), float(frame));
        }
    }
    // A save may come one frame late through rounding. At 31 frames apart they fall on frames 31,
    // 62, 93, 124 and 155, which is still five.
    ASSERT_GE(saves.size(), 5u);
    // The slack of one and a half frames makes the limit 0.525 s: frame 31, at about 0.517 s,
    // passes and frame 32, at about 0.533 s, does not.
    EXPECT_LE(saves[0], 0.5 + 1.5 / 60.0);
    for (size_t i = 1; i < saves.size(); ++i) {
        EXPECT_GE(saves[i] - saves[i - 1], 0.5 - 1e-9);
        EXPECT_LE(saves[i] - saves[i - 1], 0.5 + 1.5 / 60.0);
    }
}

TEST_F(PrefsTickTest, FailedSaveWaitsForTheRetryDelay) {
    fs::path blocker = folder / "blocker";
    WriteBytes(blocker, "not a folder");
    PrefsStore store(blocker / "prefs.json");
    store.retryDelay = 2.0;
    store.Tick(0.0);
    store.SetInt("a", 1);
    store.Tick(0.5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The save at 0.5 failed, so the next try is due at 2.5. The ticks run to about 2.4, and the
    // bound of 2.45 keeps the rounding of the repeated 0.1 from adding one at 2.5.
    for (double t = 0.6; t < 2.45; t += 0.1) store.Tick(t);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a failing save must not be retried every frame";

    // Cleared before the retry is due, so the tick at exactly 0.5 + 2.0 succeeds with the value
    // set at the start.
    fs::remove(blocker);
    store.Tick(2.5);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(PrefsStore(blocker / "prefs.json").GetInt("a"), 1);
}

}  // namespace
