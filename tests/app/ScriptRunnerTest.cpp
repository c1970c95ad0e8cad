/*
 * Feeds small scripts to the runner and compares four things: the exit status, the JSON lines on
 * the output stream, the messages on the error stream, and the engine state left behind. The
 * fixture gives a test one engine and one runner whose streams keep growing, so a second Run adds
 * to the first one's lines; tests either look at the last line or build a runner with streams of
 * its own on the same engine. Game objects are created before the script that names them.
 * Comparison and JSON conversion are tested as plain functions, without an engine.
 */
#include <map>

#include "RunnerFixture.h"
#include "app/ScriptValue.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace apptest {
namespace {

using ScriptParsing = RunnerTest;
using ScriptCommands = RunnerTest;
using ScriptExpressions = RunnerTest;

// A script that must fail with exit status 2 and a message naming the problem.
struct ErrorCase {
    // May hold several lines; the earlier ones then prepare the state in which the last one fails.
    const char* script;
    // A part of the expected error text, not the whole of it, so a row can leave out the
    // "script:LINE:" prefix and the tail of a usage message.
    const char* message;
};

// Runs the script, and a `print frame` after it, on a fresh runner: it must stop at its error with status 2.
void ExpectStopsWithError(Engine& engine, const ErrorCase& c) {
    // Streams of their own keep one case's output out of the next one's search. The engine is the
    // caller's, so what a script changed before its error carries over to later cases.
    std::ostringstream out, err;
    ScriptRunner fresh(engine, out, err);
    // The appended line is a probe: had the runner gone on after the error, its JSON would hold
    // "expr":"frame", which the last check searches for. No script in the tables may therefore
    // print frame itself.
    EXPECT_EQ(fresh.Run(std::string(c.script) + "\nprint frame"), ScriptRunner::ExitScriptError) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << " -> " << err.str();
    EXPECT_EQ(out.str().find("\"expr\":\"frame\""), std::string::npos) << c.script << " did not stop";
}

TEST_F(ScriptParsing, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    EXPECT_EQ(Run("# a whole-line comment\n"
                  "\n"
                  "   print frame   # and a trailing one\r\n"
                  "pref set string Tag \"#1 of 2\"  # a '#' in quotes is text\n"
                  "print pref.string.Tag\n"),
              ScriptRunner::ExitOk);
    auto lines = Lines();
    // An assertion that ends the test, because the indexing below would run past the end of a
    // shorter vector.
    ASSERT_EQ(lines.size(), 2u);
    // The whole dump is compared, so the order of the keys counts too; the fixture's Json type
    // keeps it.
    EXPECT_EQ(lines[0].dump(), R"({"line":3,"expr":"frame","value":0})");
    EXPECT_EQ(lines[1].dump(), R"({"line":5,"expr":"pref.string.Tag","value":"#1 of 2"})");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptParsing, UnknownCommandReportsItsLineAndStopsWithTwo) {
    EXPECT_EQ(Run("print frame\nfly away\nprint frame\n"), ScriptRunner::ExitScriptError);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);  // the third line never ran
    // A script error is written twice: as a JSON object with the line and the message, and as
    // "script:LINE: message" on the error stream.
    EXPECT_EQ(lines[1].dump(), R"({"line":2,"error":"unknown command 'fly'"})");
    EXPECT_EQ(err.str(), "script:2: unknown command 'fly'\n");
}

TEST_F(ScriptParsing, FailedExpectGivesOneAndTheScriptRunsOn) {
    EXPECT_EQ(Run("expect frame == 5\nframes 2\nexpect frame == 2\n"), ScriptRunner::ExitExpectFailed);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(), R"({"line":1,"expect":"frame == 5","ok":false,"value":0})");
    EXPECT_EQ(lines[1].dump(), R"({"line":3,"expect":"frame == 2","ok":true,"value":2})");
    EXPECT_NE(err.str().find("script:1: expect failed: frame == 5"), std::string::npos);
    // A script error after a failed expect still wins.
    EXPECT_EQ(Run("nonsense"), ScriptRunner::ExitScriptError);
}

TEST_F(ScriptParsing, QuotesHoldSpacesAndDotsAndEscapes) {
    // The camera becomes a child of Cams, so the script can reach it by its bare name and by its
    // path. The third name has a dot, which would split the expression if it were not quoted.
    GameObject* rig = GameObject::Create("Cams");
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetParent(&rig->transform());
    cam->transform().SetPosition({1, 2, 3});
    GameObject::Create("v1.2");
    // Two levels of escaping: \\\" in this source is \" in the script, which stands for one quote
    // character in the value. Text without quotes runs to the end of the line and keeps its inner
    // spaces, as the two spaces in "two  words" show.
    EXPECT_EQ(Run("expect object.\"Main Camera\".exists == true\n"
                  "expect object.\"Cams/Main Camera\".position == [1, 2, 3]\n"
                  "expect object.\"v1.2\".path == v1.2\n"
                  "pref set string Quote \"say \\\"hi\\\"\"\n"
                  "expect pref.string.Quote == \"say \\\"hi\\\"\"\n"
                  "expect pref.string.Quote contains \"y \\\"h\"\n"
                  "pref set string Spaced two  words\n"
                  "expect pref.string.Spaced == \"two  words\"\n"),
              ScriptRunner::ExitOk)
        << out.str();
    // Read from the store itself, so a mistake that writing and reading through the script had in
    // common would still show.
    EXPECT_EQ(PlayerPrefs::GetString("Quote"), "say \"hi\"");
    // This run writes to the same stream as the one before, hence the look at the last line.
    EXPECT_EQ(Run("print pref.string.\"unclosed\n"), ScriptRunner::ExitScriptError);
    EXPECT_EQ(Lines().back()["error"], "a quote is not closed");
}

// Each script fails with exit status 2 and a message naming the problem.
TEST_F(ScriptParsing, ScriptErrorsStopWithTwoAndSayWhy) {
    // The rows share one engine and run in order, so a row that changes state affects those after
    // it. Player and secure store rows rely on the hooks being empty, as the fixture leaves them.
    const ErrorCase cases[] = {
        {"wait soon", "the wait must be a number, not 'soon'"},
        {"wait -1", "must not be negative"},
        {"frames 1.5", "must be a whole number"},
        {"frames", "usage: frames N"},
        {"scene 4242", "no scene has build index 4242"},
        {"key Hyper tap", "unknown key 'Hyper'"},
        {"key Space press", "usage: key NAME down|up|tap"},
        {"axis Sideways 1", "unknown axis 'Sideways'"},
        {"pointer down 1 2 9", "pointer 9 is kept for click"},
        {"print", "usage: print EXPR"},
        {"print bogus.thing", "unknown expression 'bogus.thing'"},
        {"expect frame ~ 1", "unknown comparison '~'"},
        {"expect frame == soon", "the value is a number; 'soon' is not"},
        {"expect frame < [1, 2] x \"y\"", "put the whole value in quotes"},
        {"call Nobody.Bump", "no class is named 'Nobody'"},
        {"call Probe", "usage: call CLASS.METHOD [ARG]"},
        {"call Probe.Fly", "Probe has no method 'Fly'"},
        {"call Probe.Bump", "no live Probe"},
        {"set Probe.colour red", "Probe has no field 'colour'"},
        {"print field.Probe.count", "no live Probe"},
        {"print object.Nowhere.position", "no object 'Nowhere'"},
        {"print object.Nowhere.size", "objects have no property 'size'"},
        {"print tagged.Enemy.0.path", "only 0 active objects are tagged 'Enemy'"},
        {"teleport 1 2 3", "no player car"},
        {"print player.position", "no player car"},
        {"print player.heading", "usage: player.position[.x|.y|.z]|speed|yaw"},
        {"print player.speed.x", "usage: player.position[.x|.y|.z]|speed|yaw"},
        {"secure set int SMoney 5", "the secure store is not available"},
        {"print secure.int.SMoney", "the secure store is not available"},
        {"pref set bool Flag 1", "usage: pref set"},
        {"pref set int Coins many", "the value must be a whole number"},
        {"ads rewarded maybe", "usage: ads rewarded"},
        {"print ads.count.popup", "usage: ads.count"},
        {"click Nothing", "no button 'Nothing'"},
        {"print label.Nowhere.text", "no object 'Nowhere'"},
        {"timescale 0\nsteps 1", "no physics step can run"},  // last: the time scale stays 0
    };
    // With the class known, a wrong member name is reported as such, while a right one gets as far
    // as looking for an instance and fails there. Without this object the Probe rows could not
    // tell the two errors apart.
    GameObject::Create("Probes")->AddComponent<Probe>()->SetEnabled(false);  // known class, no live instance
    for (const ErrorCase& c : cases) ExpectStopsWithError(engine, c);
}

// A number a script hands the game is finite and within what it drives; anything else stops the script with
// status 2 before the game changes, so no clock jumps and no field or input turns NaN.
TEST_F(ScriptParsing, HostileNumbersStopTheScriptAndLeaveTheGameAsItWas) {
    // The frame and step limit matches the wait limit at 60 frames a second: 86400 * 60 = 5184000.
    // Steps are also bounded by the real time they take, fixedDeltaTime / timeScale each: 100000
    // steps at scale 0.000001 exceed 86400 s for a fixed step longer than 0.000000864 s, though
    // the count alone is allowed.
    const ErrorCase cases[] = {
        {"wait 1e9", "the wait must be at most 86400, not 1e9"},
        {"wait Infinity", "the wait must be a number, not 'Infinity'"},
        {"frames 5184001", "the frame count must be at most 5184000"},
        {"steps 2147483647", "the step count must be at most 5184000"},
        {"timescale 0.000001\nsteps 100000", "100000 steps at time scale 1E-06 take more than 86400 s"},
        {"timescale 101", "the time scale must be at most 100"},
        {"timescale NaN", "the time scale must be a number"},
        {"screen 16385 720", "the width must be at most 16384"},
        {"screen 1280 0", "the height must be at least 1"},
        {"axis Horizontal Infinity", "the axis value must be a number"},
        {"tilt 0 NaN -1", "y must be a number"},
        {"pointer down 1e10 0", "x must be at most 1000000000"},
        {"pointer up -1e10 0 3", "x must be at least -1000000000"},
        {"slide Volume 1e30", "the slider value must be at most 1000000000"},
        {"teleport 0 0 0 Infinity", "the yaw must be a number"},
        {"pref set float Volume NaN", "the value must be a number, not 'NaN'"},
        {"pref set float Volume 3e38", "the value must be at most 1000000000"},
        {"secure set float Fuel -Infinity", "the value must be a number"},
        {"set Probe.speed NaN", "Probe.speed must be a number, not 'NaN'"},
        {"set Probe.speed 1e300", "Probe.speed must be at most 1000000000"},  // a float would hold infinity
        {"set Probe.count 1e300", "Probe.count must be a whole number"},
        {"set Probe.target [0, NaN, 0]", "Probe.target is a vector and can't take '[0, NaN, 0]'"},
        {"set Probe.target [1e30, 0, 0]", "Probe.target must be made of numbers"},
        {"call Probe.Add 1e300", "the argument of Probe.Add must be a whole number"},
        {"call Probe.Divide 3e38", "the argument of Probe.Divide must be at most 1000000000"},
    };
    // Enabled, unlike the one in the test above, so that set and call rows get past the search for
    // an instance and fail on their number.
    auto* probe = GameObject::Create("P")->AddComponent<Probe>();
    for (const ErrorCase& c : cases) {
        ExpectStopsWithError(engine, c);
        // Checked after each script rather than once at the end, so a failure names the script
        // that changed something. The expected values are those of a new engine and a new Probe.
        const TimeState& clock = engine.time();
        EXPECT_EQ(clock.frameCount, 0u) << c.script;
        EXPECT_EQ(clock.unscaledTime, 0.0) << c.script;
        EXPECT_EQ(Screen::width(), 1280) << c.script;
        EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1)) << c.script;
        EXPECT_TRUE(engine.prefs().Entries().empty()) << c.script;
        EXPECT_EQ(probe->speed, 0.0f) << c.script;
        EXPECT_EQ(probe->count, 0) << c.script;
        EXPECT_EQ(probe->target, Vector3()) << c.script;
        // The row that sets the scale to 0.000001 succeeds on its first line and fails on its
        // second, so the scale has really changed and must be put back before the next row.
        engine.time().timeScale = 1;
    }
}

// What the game makes of a bounded number is checked too: a call or set that turns a field of the component NaN
// or infinite is a script error; a field that was infinite before (a joint that never breaks) is no fault of it.
TEST_F(ScriptCommands, ACallOrSetThatTurnsAFieldNonFiniteIsAScriptError) {
    auto* probe = GameObject::Create("P")->AddComponent<Probe>();
    // Zero is a permitted argument, so the call does run: speed starts at 0 and 0 / 0 is NaN. The
    // fields are examined after the method returns, and the error names both the method and the
    // field.
    EXPECT_EQ(Run("call Probe.Divide 0\nprint frame"), ScriptRunner::ExitScriptError);
    // One line, the error: the print after the call did not run.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines().back()["error"], "Probe.Divide made Probe.speed NaN or infinite");
    EXPECT_EQ(err.str(), "script:1: Probe.Divide made Probe.speed NaN or infinite\n");

    // Replaces the NaN left by the first script. Infinity divided by 2 is still infinity, so the
    // field is non-finite both before and after the call and is not reported.
    probe->speed = std::numeric_limits<float>::infinity();
    std::ostringstream o, e;
    EXPECT_EQ(ScriptRunner(engine, o, e).Run("call Probe.Bump\ncall Probe.Divide 2\nset Probe.count 3\n"),
              ScriptRunner::ExitOk)
        << e.str();
    // Bump made it 1; a 3 shows that the script got through to its last line.
    EXPECT_EQ(probe->count, 3);
}

// Check reads a script as Run would and runs none of it: the first ill-formed line, or nothing to complain of.
TEST_F(ScriptParsing, CheckReadsEveryLineWithoutRunningAny) {
    // Scene 3, the Buy button and the Wallet class do not exist in this test, yet the script
    // passes: whether a name exists is a question for Run. The wait of 86400 is the largest
    // permitted, so the limit itself is included.
    EXPECT_EQ(ScriptRunner::Check("# a comment\n\nscene 3\nwait 86400\nkey Space tap\npointer up 5 5 2\n"
                                  "click Buy 3\nset Wallet.money 50\nexpect field.Probe.note == \"a b\"\n"
                                  "pref set string Name Road Runner\nads rewarded skipped\nprint frame"),
              std::nullopt);
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    // What can be judged from the text alone: command names, argument counts, key names,
    // comparison signs, fixed words and number limits.
    const Case cases[] = {
        {"print frame\nfly away", 2, "unknown command 'fly'"},
        {"wait 1\n\nwait 1e9", 3, "the wait must be at most 86400, not 1e9"},
        {"print \"frame", 1, "a quote is not closed"},
        {"key Hyper tap", 1, "unknown key 'Hyper'"},
        {"pointer down 1", 1, "usage: pointer"},
        {"call Probe", 1, "usage: call CLASS.METHOD [ARG]"},
        {"set .speed 1", 1, "usage: set CLASS.FIELD VALUE"},
        {"expect frame ~ 1", 1, "unknown comparison '~'"},
        {"pref set float Volume NaN", 1, "the value must be a number"},
        {"activate Door open", 1, "activate takes true or false"},
        {"ads interstitial maybe", 1, "usage: ads"},
    };
    for (const Case& c : cases) {
        std::optional<ScriptRunner::Problem> problem = ScriptRunner::Check(c.script);
        // Ends the test when nothing was found, since the lines below dereference the optional.
        ASSERT_TRUE(problem) << c.script;
        EXPECT_EQ(problem->line, c.line) << c.script;
        EXPECT_NE(problem->message.find(c.message), std::string::npos) << c.script << " -> " << problem->message;
    }
    // Check is static and is given nothing but the text; the clock and the fixture's output stream
    // must be as they were.
    EXPECT_EQ(engine.time().frameCount, 0u);
    EXPECT_EQ(out.str(), "");
}

TEST(ScriptCompare, NumbersUseARelativeToleranceAndOtherKindsTheirOwnRules) {
    using engine::Value;
    struct Case {
        Value actual;
        const char* op;
        // The right side as a script would write it; it is read according to the kind of the
        // actual value.
        const char* expected;
        bool result;
    };
    // The rows fit a tolerance of 1e-4 times the largest of 1 and the two magnitudes. For 1000 and
    // 1000.1 the gap is 0.1 and the tolerance 0.10001, so they are equal; a gap of 0.2 is too
    // wide. For 1e6 and 1000100 the gap is 100 against 100.01. Vectors of different lengths are
    // unequal rather than an error, and contains works on a vector's text.
    const Case cases[] = {
        {300, "==", "300", true},
        {1000.0f, "==", "1000.1", true},  // within 1e-4 of the larger magnitude
        {1000.0f, "==", "1000.2", false},
        {0.0f, "==", "0.0001", true},  // small numbers: an absolute 1e-4
        {0.0f, "==", "0.00011", false},
        {1e6, "!=", "1000100", false},
        {0.5f, "<", "0.50001", false},  // equal within tolerance, so not less
        {0.5f, "<=", "0.50001", true},
        {0.5f, ">=", "0.50001", true},
        {0.5f, ">", "0.4", true},
        {-2, "<", "-1", true},
        {true, "==", "true", true},
        {false, "!=", "true", true},
        {Value("Clicks: 3"), "==", "Clicks: 3", true},
        {Value("abc"), "==", "ABC", false},  // text is exact
        {Value("Clicks: 3"), "contains", "ks: 3", true},
        {Value(), "==", "null", true},
        {Value(), "==", "0", false},
        {Vector3{1, 2, 3}, "==", "[1, 2, 3.0001]", true},
        {Vector3{1, 2, 3}, "==", "[1,2,3.01]", false},
        {Vector3{1, 2, 3}, "!=", "[1, 2]", true},
        {Vector3{1, 2, 3}, "contains", "2, 3", true},
    };
    // The operator is dereferenced unchecked, so a row may use only signs that ParseCompareOp
    // knows.
    for (const Case& c : cases)
        EXPECT_EQ(Compare(c.actual, *ParseCompareOp(c.op), c.expected), c.result)
            << ToText(c.actual) << " " << c.op << " " << c.expected;

    // Comparisons that make no sense throw instead of giving false, so a script stops on them
    // rather than counting a failed expect. Text, vectors and null have no order, and a number or
    // a bool needs text of its own kind. The result column is not read here.
    const Case misfits[] = {
        {1, "==", "one", false},
        {Value("b"), "<", "a", false},
        {true, "==", "yes", false},
        {Vector3{}, ">", "[0, 0, 0]", false},
        {Value(), "<", "1", false},
    };
    for (const Case& c : misfits)
        EXPECT_THROW(Compare(c.actual, *ParseCompareOp(c.op), c.expected), ScriptError) << c.expected;
}

TEST(ScriptJson, ValuesReportAsJsonOfTheirKind) {
    using engine::Value;
    // Widened to a double, 0.1f would print as 0.10000000149011612. Vector components are written
    // as floating-point numbers, so -2 becomes -2.0, while an int stays 300. JSON has no NaN, so
    // it becomes null.
    const std::pair<Value, const char*> cases[] = {
        {300, "300"},
        {0.1f, "0.1"},  // the float's own digits, not those of its double
        {2.5, "2.5"},
        {true, "true"},
        {Value("a \"b\""), R"("a \"b\"")"},
        {Vector3{1.5f, -2, 0}, "[1.5,-2.0,0.0]"},
        {Value(), "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& [value, json] : cases) EXPECT_EQ(ToJson(value).dump(), json) << ToText(value);
}

TEST_F(ScriptCommands, WaitLandsExactlyAndTimeScaleZeroStopsScaledTime) {
    // Fifteen frames of 1/60 s make 0.25 s and the sixteenth covers the remaining 0.01 s. At scale
    // 0 the wait still ends because it counts unscaled time: 60 more frames bring the frame to 76
    // and the last three to 79, while time stays at 0.26.
    EXPECT_EQ(Run("wait 0.26\n"
                  "expect time == 0.26\n"
                  "expect frame == 16\n"  // 15 frames of 1/60 s and a last short one
                  "timescale 0\n"
                  "wait 1\n"
                  "expect time == 0.26\n"
                  "expect unscaled == 1.26\n"
                  "expect timescale == 0\n"
                  "frames 3\n"
                  "expect frame == 79\n"),
              ScriptRunner::ExitOk)
        << out.str();
}

TEST_F(ScriptCommands, StepsRunOneFixedStepOfScaledTimeEach) {
    auto* probe = GameObject::Create("P")->AddComponent<Probe>();
    // Steps are counted in scaled time. At scale 2 each fixed step takes half as much unscaled
    // time, so five steps move time by 5 * fixedDeltaTime and unscaledTime by half of that.
    EXPECT_EQ(Run("timescale 2\nsteps 5\n"), ScriptRunner::ExitOk) << err.str();
    EXPECT_EQ(probe->fixedSteps, 5);
    EXPECT_NEAR(engine.time().time, 5 * engine.time().fixedDeltaTime, 1e-9);
    EXPECT_NEAR(engine.time().unscaledTime, 5 * engine.time().fixedDeltaTime / 2, 1e-9);
}

TEST_F(ScriptCommands, SceneLoadsByIndexWithinOneFrame) {
    // The builder runs when the scene loads, not here. The script has no frames command, so the
    // frame count of 1 comes from the scene command, which returns with the new scene's objects in
    // place.
    SceneManager::Register(1101, "RunnerScene", [] { GameObject::Create("RunnerThing"); });
    EXPECT_EQ(Run("scene 1101\n"
                  "expect scene == 1101\n"
                  "expect scene.name == RunnerScene\n"
                  "expect object.RunnerThing.exists == true\n"
                  "expect frame == 1\n"),
              ScriptRunner::ExitOk)
        << out.str();
}

// Counts what a component sees from inside the frame. Key presses and releases last for a single
// frame, so reading them after the script has finished would miss them.
struct KeyWatcher : Component {
    int downs = 0, ups = 0, heldFrames = 0;
    void Update() override {
        // The bool adds 0 or 1, so a counter grows by at most one a frame.
        downs += Input::GetKeyDown(KeyCode::Space);
        ups += Input::GetKeyUp(KeyCode::Space);
        heldFrames += Input::GetKey(KeyCode::Space);
    }
};

TEST_F(ScriptCommands, InputCommandsReachTheInputState) {
    auto* keys = GameObject::Create("K")->AddComponent<KeyWatcher>();
    // Key names ignore case. A tap runs the frames it needs by itself: with no frames command in
    // the script, the component has seen one press, one release and one frame with the key held.
    ASSERT_EQ(Run("key space tap\n"), ScriptRunner::ExitOk) << err.str();
    EXPECT_EQ(keys->downs, 1);
    EXPECT_EQ(keys->ups, 1);
    EXPECT_EQ(keys->heldFrames, 1);
    ASSERT_EQ(Run("key Space down\nframes 3\nkey Space up\nframes 1\n"), ScriptRunner::ExitOk) << err.str();
    // One from the tap and three from the frames between down and up; the frame after the release
    // adds nothing.
    EXPECT_EQ(keys->heldFrames, 4);

    // The axis name needs quotes because of its space. The last number of the pointer command is
    // the finger id, read back below as 3.
    ASSERT_EQ(Run("axis Horizontal -0.5\naxis \"Mouse X\" 2\ntilt 0.1 0 -1\nscreen 800 600\n"
                  "pointer down 10 20 3\nframes 1\n"),
              ScriptRunner::ExitOk)
        << err.str();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.1f);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The script's y arrives unchanged: 20 on a screen 600 high, not 580.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 20.0f);

    // The word off ends the axis value set earlier. A released touch is still listed in the frame
    // after the command, with the phase Ended and the position of the release.
    ASSERT_EQ(Run("axis Horizontal off\npointer up 30 40 3\nframes 1\n"), ScriptRunner::ExitOk) << err.str();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 30.0f);
}

TEST_F(ScriptCommands, CallAndSetReachTheFirstLiveInstanceOrTheStaticMember) {
    // Order of creation matters here: the first two Probes must be passed over, one for its
    // inactive object and one for being disabled, so that the third is chosen although it is not
    // the first.
    GameObject::Create("Asleep")->AddComponent<Probe>()->gameObject().SetActive(false);
    GameObject::Create("Disabled")->AddComponent<Probe>()->SetEnabled(false);
    auto* live = GameObject::Create("Live")->AddComponent<Probe>();
    auto* later = GameObject::Create("Later")->AddComponent<Probe>();
    // Bump gives 1 and Add 5 makes it 6. SetShared and shared are static, so they are reached
    // through the same CLASS.MEMBER form without touching an instance; the final set replaces the
    // 7 with 8.
    EXPECT_EQ(Run("call Probe.Bump\n"
                  "call Probe.Add 5\n"
                  "set Probe.speed 2.5\n"
                  "set Probe.note \"fast car\"\n"
                  "set Probe.target [1, 2, 3]\n"
                  "call Probe.SetShared 7\n"
                  "expect field.Probe.count == 6\n"
                  "expect field.Probe.target == [1, 2, 3]\n"
                  "set Probe.shared 8\n"),
              ScriptRunner::ExitOk)
        << err.str();
    EXPECT_EQ(live->count, 6);
    EXPECT_FLOAT_EQ(live->speed, 2.5f);
    EXPECT_EQ(live->note, "fast car");
    // A command acts on one instance, not on each live one.
    EXPECT_EQ(later->count, 0);
    EXPECT_EQ(Probe::shared, 8);

    // One argument too many, text for an int, and a fraction for an int. The count checked after
    // the loop shows that the call with the extra argument was refused before the method ran.
    for (const char* bad : {"call Probe.Bump 1", "call Probe.Add lots", "set Probe.count 1.5"}) {
        std::ostringstream o, e;
        EXPECT_EQ(ScriptRunner(engine, o, e).Run(bad), ScriptRunner::ExitScriptError) << bad;
    }
    EXPECT_EQ(live->count, 6);
}

TEST_F(ScriptCommands, PreferencesAreSetReadAndClearedOnTheLiveStore) {
    // Road Runner is written without quotes, yet the value is the rest of the line. Coins holds an
    // int, so reading it as a float gives 0 and not 5.
    EXPECT_EQ(Run("pref set int Coins 5\n"
                  "pref set float Volume 0.25\n"
                  "pref set string Name Road Runner\n"
                  "expect pref.int.Coins == 5\n"
                  "expect pref.float.Coins == 0\n"  // another kind reads as the default
                  "expect pref.string.Name == \"Road Runner\"\n"
                  "expect pref.has.Volume == true\n"
                  "pref del Volume\n"
                  "expect pref.has.Volume == false\n"
                  "expect pref.float.Volume == 0\n"),
              ScriptRunner::ExitOk)
        << out.str();
    // Asks the engine's own store, to show that the script did not work on a copy.
    EXPECT_EQ(engine.prefs().GetInt("Coins"), 5);
    EXPECT_EQ(Run("pref clear"), ScriptRunner::ExitOk);
    EXPECT_TRUE(engine.prefs().Entries().empty());
}

TEST_F(ScriptCommands, PlayerAndSecureStoreWorkThroughTheHooks) {
    GameObject* car = GameObject::Create("Car");
    // Optional, so that a teleport without a heading can be told from one with a heading of 0.
    std::optional<float> yawSeen;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    // A reference to the shared hooks, so the assignments below take effect at once. The lambdas
    // refer to locals of this test; the fixture's destructor clears the hooks before the engine
    // goes away.
    RunnerHooks& hooks = RunnerHooks::Current();
    hooks.player = [car] { return &car->transform(); };
    hooks.playerSpeedKmh = [] { return 42.5f; };
    hooks.teleport = [&](const Vector3& p, std::optional<float> yaw) {
        car->transform().SetPosition(p);
        if (yaw) car->transform().SetEulerAngles({0, *yaw, 0});
        yawSeen = yaw;
    };
    hooks.secureSetInt = [&](const std::string& k, int v) { ints[k] = v; };
    // Looks before it reads, because operator[] on a map would insert the missing key. Giving back
    // the default is what makes the first "money == 0" hold.
    hooks.secureGetInt = [&](const std::string& k, int d) { return ints.count(k) ? ints[k] : d; };
    // No line of the script uses floats, so this pair stores nothing and answers with the default.
    hooks.secureSetFloat = [](const std::string&, float) {};
    hooks.secureGetFloat = [](const std::string&, float d) { return d; };
    hooks.secureSetString = [&](const std::string& k, const std::string& v) { texts[k] = v; };
    hooks.secureGetString = [&](const std::string& k, const std::string& d) { return texts.count(k) ? texts[k] : d; };

    // The money expression reads the secure int SMoney: 0 before it is written, 300 after. The
    // first teleport has no fourth number and leaves the heading alone; the second passes 90.
    EXPECT_EQ(Run("expect money == 0\n"
                  "secure set int SMoney 300\n"
                  "secure set string Plate \"CD 123\"\n"
                  "expect money == 300\n"
                  "expect secure.string.Plate == \"CD 123\"\n"
                  "teleport 10 0 -5\n"
                  "expect player.position == [10, 0, -5]\n"
                  "expect player.position.x > 9.5\n"
                  "expect player.position.z < -4.5\n"
                  "teleport 1 2 3 90\n"
                  "expect player.yaw == 90\n"
                  "expect player.speed == 42.5\n"),
              ScriptRunner::ExitOk)
        << out.str() << err.str();
    EXPECT_EQ(ints["SMoney"], 300);
    EXPECT_EQ(yawSeen, 90.0f);

    // The teleport hook is still set, so the error shows that the runner asks for the player
    // before it moves anything. A hook that returns null counts the same as no hook.
    hooks.player = [] { return nullptr; };  // between cars
    EXPECT_EQ(Run("teleport 0 0 0"), ScriptRunner::ExitScriptError);
    EXPECT_EQ(Lines().back()["error"], "no player car");
}

TEST_F(ScriptCommands, AdOutcomesApplyToBothSimulatedNetworks) {
    // The commands name no network, so the loop below looks for the effect on both. Banners have
    // no such command and must stay ready.
    EXPECT_EQ(Run("ads rewarded unavailable\nads interstitial unavailable\n"), ScriptRunner::ExitOk) << err.str();
    for (IAdNetwork* n : {&Ads::Primary(), &Ads::Secondary()}) {
        EXPECT_FALSE(n->IsReady(AdUnit::Rewarded));
        EXPECT_FALSE(n->IsReady(AdUnit::Interstitial));
        EXPECT_TRUE(n->IsReady(AdUnit::Banner));
        // A request counts even when no ad is available: one on each network gives the 2 expected
        // below. The banner is shown on the primary network alone, hence 1, and marking
        // interstitials unavailable is no request, hence 0.
        n->Show(AdUnit::Rewarded, "test", {});
    }
    Ads::Primary().ShowBanner();
    EXPECT_EQ(Print("ads.count.rewarded"), 2);
    EXPECT_EQ(Print("ads.count.banner_show"), 1);
    EXPECT_EQ(Print("ads.count.interstitial"), 0);
}

// Asks to quit in its first Update, that is, during the script's first frame.
struct Quitter : Component {
    void Update() override { Application::Quit(); }
};

TEST_F(ScriptCommands, TheScriptStopsWhenTheGameQuits) {
    GameObject::Create("Q")->AddComponent<Quitter>();
    // Quitting is a normal end: the status is ExitOk, the remaining lines are dropped, and the
    // reason goes to the error stream without a JSON line.
    EXPECT_EQ(Run("frames 1\nprint frame\n"), ScriptRunner::ExitOk);
    EXPECT_TRUE(Lines().empty());
    EXPECT_NE(err.str().find("script:1: the game asked to quit"), std::string::npos);
}

TEST_F(ScriptExpressions, ObjectsAreFoundByNameOrPathInactiveOnesIncluded) {
    GameObject* root = GameObject::Create("Garage");
    GameObject* lift = GameObject::Create("Lift");
    lift->transform().SetParent(&root->transform());
    lift->transform().SetPosition({1, 2, 3});
    lift->transform().SetEulerAngles({0, 45, 0});
    // Deactivated last; Lift keeps its own flag but is no longer active in the scene, which is how
    // active and activeSelf come to differ below.
    root->SetActive(false);
    EXPECT_EQ(Print("object.Lift.exists"), true);
    // A leading slash is accepted in the question and left out of the reported path.
    EXPECT_EQ(Print("object./Garage/Lift.path"), "Garage/Lift");
    EXPECT_EQ(Print("object.Lift.active"), false);  // its parent is inactive
    EXPECT_EQ(Print("object.Lift.activeSelf"), true);
    EXPECT_EQ(Print("object.Lift.parent"), "Garage");
    EXPECT_EQ(Print("object.Garage.parent"), nullptr);
    EXPECT_EQ(Print("object.Garage/Lift.position"), Json::parse("[1.0, 2.0, 3.0]"));
    // Compared with a margin because the angle passes through a rotation and back. In the rotation
    // triple below, index 1 is the turn about y.
    EXPECT_NEAR(Print("object.Lift.yaw").get<double>(), 45, 1e-3);
    EXPECT_NEAR(Print("object.Lift.rotation")[1].get<double>(), 45, 1e-3);
    // A missing object is an answer for exists, but an error for active.
    EXPECT_EQ(Print("object.Garage/Nothing.exists"), false);
    EXPECT_EQ(Print("object.Garage/Nothing.active")["error"], "no object 'Garage/Nothing'");
}

TEST_F(ScriptExpressions, CountsAndTaggedObjectsSeeActiveObjectsInSceneOrder) {
    // Makes Cone, active with a Probe; Cone1, inactive with a Probe; and Cone2, active without
    // one. The three share a tag; the object created after the loop has the name Cone but no tag.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::Create(i == 0 ? "Cone" : "Cone" + std::to_string(i));
        o->SetTag("Cone");
        o->transform().SetPosition({float(i), 0, 0});
        if (i == 1) o->SetActive(false);
        if (i < 2) o->AddComponent<Probe>();
    }
    GameObject::Create("Cone");
    // By tag Cone and Cone2 count; by name the two objects called exactly Cone, not Cone2; by
    // class the first alone, since the other Probe is on an inactive object. An unknown class
    // counts 0 instead of failing.
    EXPECT_EQ(Print("count.tag.Cone"), 2);
    EXPECT_EQ(Print("count.name.Cone"), 2);
    EXPECT_EQ(Print("count.class.Probe"), 1);
    EXPECT_EQ(Print("count.class.NeverMade"), 0);
    // Indexes start at 0 and skip the inactive Cone1, so index 1 is Cone2. Past the end, active
    // answers false, whereas path is an error, as the table of script errors has it.
    EXPECT_EQ(Print("tagged.Cone.1.path"), "Cone2");
    EXPECT_EQ(Print("tagged.Cone.1.position"), Json::parse("[2.0, 0.0, 0.0]"));
    EXPECT_EQ(Print("tagged.Cone.1.active"), true);
    EXPECT_EQ(Print("tagged.Cone.2.active"), false);
}

TEST_F(ScriptExpressions, LogAnalyticsAndUrlsAreReadBack) {
    // Read before anything is logged or opened: null means nothing yet, not an error.
    EXPECT_EQ(Print("log.last"), nullptr);
    EXPECT_EQ(Print("url.last"), nullptr);
    Debug::Log("Bought car 3");
    Debug::LogWarning("Bought car 4 twice");
    Analytics::Event("buy_car", {{"car_id", 3}});
    Application::OpenURL("https://example.org/rate");
    // Counts messages that contain the text, whatever their level: the plain message and the
    // warning both match. The quotes are needed for the space.
    EXPECT_EQ(Print("log.count.\"Bought car\""), 2);
    EXPECT_EQ(Print("log.count.twice"), 1);
    EXPECT_EQ(Print("log.last"), "Bought car 4 twice");
    // Events are counted by name; one that was not sent gives 0.
    EXPECT_EQ(Print("analytics.count.buy_car"), 1);
    EXPECT_EQ(Print("analytics.count.sell_car"), 0);
    EXPECT_EQ(Print("url.last"), "https://example.org/rate");
}

}  // namespace
}  // namespace apptest
