/*
 * Plays one whole cargo run without a player: it loads the city, puts a DemoDriver in the player's
 * car, picks an offer, drives to it, takes the contract, delivers the load and prints money and
 * karma before and after. Scene loading and button presses go through a ScriptRunner, while the
 * waits and drives step the engine through CargoDemo::Frame. That one place enforces the time
 * limit and reports fines and broken cargo. Whatever stops the run is thrown as DemoFailure from
 * any depth, and RunDemo turns it into a message and an exit status.
 */
#include "app/Demo.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/DemoDriver.h"
#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"
#include "city/StartGenerate.h"
#include "core/Infos.h"
#include "core/Wallet.h"
#include "jobs/BusController.h"
#include "jobs/CarPath.h"
#include "jobs/CargoController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Application.h"
#include "platform/text/Culture.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarCustomizator.h"

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vector3;

// The build index handed to the runner's scene command.
constexpr int CityScene = 3;
// Progress here means that the remaining route shrank by more than 1 m; DriveTo keeps the count.
constexpr float StuckSeconds = 15;   // no progress along the route for this long counts as stuck
constexpr float BackOffSeconds = 3;
constexpr int BackOffTries = 2;      // then the truck is re-placed on its route
constexpr float HoldPatience = 8;    // seconds stopped at a goal without its window before the truck is re-placed
constexpr float TimeLimit = 600;     // game seconds for the whole run, start to settlement

// The run cannot go on: the reason is printed and the demo ends with a non-zero status.
struct DemoFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The invariant culture keeps the decimal point the same whatever language the game runs in.
std::string Fixed(double value, const char* pattern) {
    return engine::FormatFixed(value, pattern, engine::CultureInfo::Invariant());
}

std::string Metres(float value) { return Fixed(value, "0") + " m"; }

// Ground position only: x and z, with the height left out.
std::string Where(const Vector3& p) {
    std::string text = "(";
    text += Fixed(p.x, "0.0");
    text += ", ";
    text += Fixed(p.z, "0.0");
    text += ')';
    return text;
}

// Yaw is measured from +z towards +x: a target straight along +x gives atan2(5, 0), which is 90
// degrees, and one along +z gives 0. Height plays no part.
float YawTowards(const Vector3& from, const Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::Rad2Deg;
}

bool Shown(const engine::Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

// A missing row, child or label gives an empty string, which ReportWindow takes as nothing to
// print.
std::string LabelText(const engine::Transform* row, const char* child) {
    const engine::Transform* t = row ? row->Find(child) : nullptr;
    const engine::Label* label = t ? t->gameObject().GetComponent<engine::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// Reads 0 while there is no Infos or no EnemyI, so the report can be printed in any case.
float Karma() {
    const Infos* infos = Infos::Instance.get();
    return infos && infos->EnemyI ? infos->EnemyI->PlayerKarma() : 0.0f;
}

class CargoDemo {
public:
    // Members are built in the order they are declared, so discarded must stay above runner, which
    // is given it as its output stream.
    CargoDemo(engine::Engine& engine, std::ostream& out, std::ostream& err)
        : engine(engine), runner(engine, discarded, err), out(out) {}

    int Run();

private:
    // Game seconds from the engine's clock, so waits and limits do not depend on how fast the
    // machine runs the frames.
    float Now() const { return float(engine.time().time); }
    void Say(const std::string& line) {
        out << '[' << Fixed(Now(), "0.0") << " s] " << line << '\n' << std::flush;
    }
    void Frame();
    // Frames until `done` holds; false when `seconds` passed first.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    void Click(const std::string& target);

    // These three look their object up on each call and throw DemoFailure when it is gone, so
    // callers can use the result without a null check. Rig also makes sure of the car and its
    // controller, which CarPosition and CarSpeed rely on.
    StartGenerate& Rig() const;
    CargoController& Cargo() const;
    DemoDriver& Driver() const;
    Vector3 CarPosition() const { return Rig().PlayerCar->transform().position(); }
    float CarSpeed() const;

    void TakeTheWheel();
    CargoPoint& ChooseOffer();
    // Drives to `goal` and stops there until `arrivedWindow` opens; returns early when `interrupted` holds.
    void DriveTo(const Vector3& goal, const std::string& what, const std::function<bool()>& arrivedWindow,
                 const std::function<bool()>& interrupted);
    void RePlace(const Vector3& goal, const std::string& reason);
    void WatchTheRoad();
    void ReportWindow(const engine::Ref<GameObject>& window, const std::string& heading);

    engine::Engine& engine;
    std::ostringstream discarded;  // the runner's JSON lines; the demo speaks for itself
    ScriptRunner runner;
    std::ostream& out;
    // Raised before each line given to the runner, so the first line is number 1.
    int lineNumber = 0;
    engine::Ref<DemoDriver> driver;
    engine::Ref<GameObject> routeHolder;
    // The fine flag and the object count as the last frame left them; WatchTheRoad compares
    // against them to report a change once.
    bool fineShown = false;
    int carried = 0;
};

void CargoDemo::Frame() {
    // Both checks come before the step, so every wait and drive, however deeply nested, ends by
    // exception when the game quits or the clock reaches 600 s.
    if (engine::Application::quitRequested()) throw DemoFailure("the game asked to quit before the run settled");
    if (Now() >= TimeLimit)
        throw DemoFailure("the run did not settle within " + Fixed(TimeLimit, "0") + " s of game time");
    engine.Frame(ScriptRunner::FrameSeconds);
    // Runs after the step, so it sees what this very frame changed.
    WatchTheRoad();
}

bool CargoDemo::RunUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before the clock: one that already holds costs no frame, and one
    // that comes true on the last frame still counts. At 1/60 s a frame, a wait of 2 s is about
    // 120 frames.
    const float until = Now() + seconds;
    while (!done()) {
        if (Now() >= until) return false;
        Frame();
    }
    return true;
}

void CargoDemo::Click(const std::string& target) {
    if (!runner.RunLine("click " + target, ++lineNumber)) throw DemoFailure("could not click " + target);
}

StartGenerate& CargoDemo::Rig() const {
    StartGenerate* rig = StartGenerate::Instance.get();
    if (!rig || !rig->PlayerCar.get() || !rig->playerCarController.get())
        throw DemoFailure("the city has no player car");
    return *rig;
}

CargoController& CargoDemo::Cargo() const {
    CargoController* cargo = CargoController::Instance.get();
    if (!cargo) throw DemoFailure("the city has no cargo controller");
    return *cargo;
}

DemoDriver& CargoDemo::Driver() const {
    // Both are set by TakeTheWheel, so nothing that steers may run before it.
    if (!driver || !routeHolder) throw DemoFailure("the player car lost its driver");
    return *driver;
}

float CargoDemo::CarSpeed() const { return Rig().playerCarController->speed; }

// Fines and broken cargo happen along the way; each gets its line when it does.
void CargoDemo::WatchTheRoad() {
    if (const BusController* hud = BusController::Instance.get()) {
        // The flag can stay up for many frames; only its change from false to true prints a line.
        if (hud->showShtrafflag && !fineShown) {
            const engine::Label* kind = hud->labTypeShtraf.get();
            const engine::Label* amount = hud->labShtrafValue.get();
            Say("fined: " + (kind ? kind->text() : std::string("a fine")) + " " +
                (amount ? amount->text() : std::to_string(hud->minusShtraf)));
        }
        fineShown = hud->showShtrafflag;
    }
    if (const CargoController* cargo = CargoController::Instance.get()) {
        const int now = cargo->CargoObjCount();
        // The count also drops when no contract is running, and that is no breakage, hence the
        // test of carrying(). With 6 objects on the last frame and 5 now, the line says 5 left; a
        // rising count during loading prints nothing.
        if (now < carried && cargo->carrying()) Say("an object broke: " + std::to_string(now) + " left on the bed");
        carried = now;
    }
}

void CargoDemo::TakeTheWheel() {
    driver = Rig().PlayerCar->AddComponent<DemoDriver>();
    routeHolder = GameObject::Create("DemoRoute");
}

// The nearest offer this car can take, preferring one whose whole trip the navigation mesh joins up.
CargoPoint& CargoDemo::ChooseOffer() {
    // Goes through every point of every station, drops those that can't be used and keeps the best
    // so far. The result refers into cargo.Station, so that list must stay put while the run uses
    // the offer.
    CargoController& cargo = Cargo();
    CargoPoint* best = nullptr;
    bool bestJoined = false;
    float bestLength = std::numeric_limits<float>::infinity();
    int takeable = 0;
    for (CargoStation& station : cargo.Station)
        for (CargoPoint& point : station.CargPoint) {
            if (!point.CanTake || !point.CargoOnPoint || !Shown(point.MainPointObj)) continue;
            // The sign is tested first, because a negative index cast to size_t would turn into a
            // huge one.
            if (point.TargetStation < 0 || size_t(point.TargetStation) >= cargo.Station.size()) continue;
            const GameObject* exit = cargo.Station[size_t(point.TargetStation)].ExitPointLegal.get();
            if (!exit) continue;
            // Counted before the route is planned, so the number reported can include offers that
            // no street route reaches.
            ++takeable;
            const Vector3 pickup = point.MainPointObj->transform().position();
            const StreetRoute there = PlanStreetRoute(CarPosition(), pickup);
            if (there.points.empty()) continue;
            // The second leg, from pickup to delivery, is planned only when the first one is
            // complete.
            const bool joined = there.complete && PlanStreetRoute(pickup, exit->transform().position()).complete;
            const float length = PolylineLength(there.points);
            // A joined trip beats an unjoined one at any distance, so a joined offer 900 m away
            // wins over an unjoined one at 200 m. Between two of the same kind the shorter way to
            // the pickup wins, and the infinite starting length lets the first candidate in.
            if ((joined && !bestJoined) || (joined == bestJoined && length < bestLength)) {
                best = &point;
                bestJoined = joined;
                bestLength = length;
            }
        }
    if (!best) throw DemoFailure("no pickup point offers a contract this car can take");
    const CargoStation& target = cargo.Station[size_t(best->TargetStation)];
    const engine::TextMesh* name = best->NameText.get();
    Say("pickup: " + std::to_string(takeable) + " offers this car can take; the nearest " +
        (bestJoined ? "whose whole trip the streets join" : "(no trip is joined up by the streets)") + " is at " +
        best->MainPointObj->name + ", " + Metres(bestLength) + " away: " +
        (name && !name->text.empty() ? name->text : best->CargoOnPoint->CargoName) + ", mass " +
        std::to_string(best->Mass) + ", reward " + std::to_string(best->Reward) + ", to station " +
        std::to_string(best->TargetStation) + " (" + (target.ExitPointLegal ? target.ExitPointLegal->name : "?") +
        "), route " + Metres(best->DistanceToTarget));
    return *best;
}

void CargoDemo::RePlace(const Vector3& goal, const std::string& reason) {
    // The car is set down a little further along its current route, facing a point beyond that, so
    // it gets past whatever held it.
    Vector3 place = Driver().PointAhead(8);
    const Vector3 facing = Driver().PointAhead(12);
    float yaw = YawTowards(place, facing);
    // Near the end of the route both points can fall together and give no direction; the car then
    // keeps its present yaw.
    if (Vector3::Distance(place, facing) < 1) yaw = Rig().PlayerCar->transform().eulerAngles().y;
    place.y = 0.3f;
    Rig().TeleportPlayer(place, yaw);
    Say(reason + "; re-placed it on its route at " + Where(place));
    auto route = PlanStreetRoute(place, goal).points;
    // With no street route from the new place, a straight line to the goal gives the driver
    // something to follow.
    if (route.empty()) route = {place, goal};
    Driver().Follow(route, *routeHolder);
}

void CargoDemo::DriveTo(const Vector3& goal, const std::string& what, const std::function<bool()>& arrivedWindow,
                        const std::function<bool()>& interrupted) {
    // Plans the route, hands it to the driver and then steps frame by frame until a window opens.
    // Each frame is judged in a fixed order: finished, interrupted, waiting at the goal, and last,
    // making progress or stuck. The loop has no limit of its own; Frame throws when the run's time
    // is up.
    const StreetRoute planned = PlanStreetRoute(CarPosition(), goal);
    const auto& route = planned.points;
    if (route.empty()) throw DemoFailure("no route from " + Where(CarPosition()) + " to " + what);
    Say("driving to " + what + ": " + Metres(PolylineLength(route)) + " along the streets, " +
        std::to_string(route.size() - 1) + " waypoints");
    Driver().Follow(route, *routeHolder);
    const float started = Now();
    // best is the remaining length at the last real gain and lastGain its time. stoppedSince is -1
    // while the car is not at a standstill at the goal.
    float best = Driver().remaining(), lastGain = Now(), stoppedSince = -1;
    int tries = 0;
    bool arrivalTold = false;
    for (;;) {
        Frame();
        // The window alone is not enough: it may open as the truck rolls into the zone, before the
        // driver has finished. This test comes before the interruption so that a delivery made at
        // a standstill is reported with its holding time.
        if (arrivedWindow() && Driver().arrived()) {
            Say("held " + Fixed(stoppedSince >= 0 ? Now() - stoppedSince : 0.0f, "0.0") + " s at a standstill in " +
                what);
            return;
        }
        if (interrupted()) {
            Say("the settlement window opened on the way to " + what);
            return;
        }
        if (Driver().arrived()) {
            if (!arrivalTold) {
                Say("arrived at " + what + " after " + Fixed(Now() - started, "0.0") + " s; holding still");
                arrivalTold = true;
            }
            // Moving at 1 km/h or more starts the standstill count again.
            if (CarSpeed() < 1) {
                if (stoppedSince < 0) stoppedSince = Now();
            } else {
                stoppedSince = -1;
            }
            // A truck that stopped just outside the zone would wait for ever, so it is put on the
            // goal itself. Standing still since 40 s, it is moved just after 48 s, and the count
            // then starts over.
            if (stoppedSince >= 0 && Now() - stoppedSince > HoldPatience) {
                Vector3 inside = goal;
                inside.y = 0.3f;
                Rig().TeleportPlayer(inside, std::nullopt);
                Say("stopped at " + what + " but its window did not open; re-placed the truck at " + Where(inside));
                stoppedSince = -1;
            }
            // An arrived truck makes no more progress, so it must not reach the stuck test below.
            continue;
        }
        // The margin of 1 m keeps small jitters from counting as progress: with best at 200, a
        // remaining 199.5 changes nothing, while 198.9 becomes the new best and clears the tries.
        if (Driver().remaining() < best - 1) {
            best = Driver().remaining();
            lastGain = Now();
            tries = 0;
        } else if (!Driver().backingOff() && Now() - lastGain > StuckSeconds) {
            // With no gain since second 0, the truck backs up just after 15 s and again after 30
            // s, and is re-placed after 45 s. Time spent reversing is not judged, but it counts
            // towards the next 15 s.
            if (++tries <= BackOffTries) {
                Say("stuck at " + Where(CarPosition()) + " for " + Fixed(StuckSeconds, "0") +
                    " s: backing up and trying again");
                Driver().BackOff(BackOffSeconds);
            } else {
                RePlace(goal, "still stuck at " + Where(CarPosition()));
                // The new route has its own length; measured against the old best, a longer one
                // would look like no progress.
                best = Driver().remaining();
                tries = 0;
            }
            // Gives each attempt its full time before the next one.
            lastGain = Now();
        }
    }
}

// Every row of the window that is shown, as "caption: value".
void CargoDemo::ReportWindow(const engine::Ref<GameObject>& window, const std::string& heading) {
    // A window that is already gone is not an error; there is just nothing to report.
    const GameObject* panel = window.get();
    if (!panel) return;
    Say(heading + " '" + LabelText(&panel->transform(), "Title") + "'");
    for (const engine::Transform* row : panel->transform().children()) {
        if (!row->gameObject().activeSelf()) continue;
        const std::string caption = LabelText(row, "Caption"), value = LabelText(row, "Value");
        if (!value.empty()) Say("  " + caption + ": " + value);
    }
}

int CargoDemo::Run() {
    if (!runner.RunLine("scene " + std::to_string(CityScene), ++lineNumber))
        throw DemoFailure("the city would not load");
    // The scene's objects may need some frames to set up the car, so it gets 2 game seconds.
    if (!RunUntil([] { return StartGenerate::Instance && StartGenerate::Instance->PlayerCar; }, 2))
        throw DemoFailure("the city has no player car");
    CargoController& cargo = Cargo();
    // The first offers are drawn shortly after the city starts.
    RunUntil(
        [&] {
            // One drawn offer is enough. The outcome of this wait is not checked: if there is none
            // after 5 s, ChooseOffer ends the run with its own message.
            for (const CargoStation& station : cargo.Station)
                for (const CargoPoint& point : station.CargPoint)
                    if (point.CargoOnPoint) return true;
            return false;
        },
        5);

    // Read before anything is earned or fined, for the comparison on the last line.
    const int32_t moneyBefore = Wallet::Balance();
    const float karmaBefore = Karma();
    const CarCustomizator* record = CarCustomizator::Instance.get();
    const engine::Transform* spawn = Rig().OurSpawnPotion.get();
    const engine::Transform* station = spawn ? spawn->parent() : nullptr;
    Say("start: " + (record ? record->CarName : Rig().PlayerCar->name) + " at " +
        (station ? station->gameObject().name : std::string("its spawn")) + " " + Where(CarPosition()) +
        ", money " + engine::ToInvariant(moneyBefore) + ", karma " + engine::ToInvariant(karmaBefore));

    TakeTheWheel();
    CargoPoint& offer = ChooseOffer();
    const auto settlementOpen = [&] { return Shown(cargo.CargoDeliveryWindows); };
    // Passing another pickup point could open the same window, so the selected contract must be
    // this very offer; comparing addresses works because offer refers to the element in
    // cargo.Station.
    DriveTo(offer.MainPointObj->transform().position(), "the pickup " + offer.MainPointObj->name,
            [&] { return Shown(cargo.CargoContractWindows) && cargo.SelectedCargoContract == &offer; },
            settlementOpen);
    ReportWindow(cargo.CargoContractWindows, "the offer window opened:");

    Click("SelectCargoVariant");
    // The click going through does not prove that a contract began, so the controller is asked.
    if (!cargo.carrying()) throw DemoFailure("taking the offer did not start a contract");
    Say("took the contract: " + std::to_string(cargo.CargoObjCount()) + " objects to load");
    // Allows one loading delay per object and four to spare: 10 objects at 0.5 s give 7 s. Running
    // out of time is not fatal; the truck leaves with what is on the bed, and the next line tells
    // how many that is.
    RunUntil([&] { return int(cargo._cargoObj.size()) >= cargo._cargoCurrentContract; },
             cargo.CargoLoadDelay * float(cargo._cargoCurrentContract + 4));
    carried = cargo.CargoObjCount();
    Say("loaded " + std::to_string(cargo._cargoObj.size()) + " objects onto the bed");

    // ChooseOffer has already checked that this index lies within the station list.
    const CargoStation& target = cargo.Station[size_t(offer.TargetStation)];
    GameObject* exit = target.ExitPointLegal.get();
    if (!exit) throw DemoFailure("the target station has no delivery zone");
    if (const BusController* hud = BusController::Instance.get())
        if (const CarPath* guidance = hud->carPathControl.get())
            Say("the guidance line points at " + Where(guidance->target) + ", the delivery zone " + exit->name);
    // The same condition serves as arrival and interruption, so the drive ends as soon as the
    // settlement opens, whether the truck has stopped or is still rolling.
    DriveTo(exit->transform().position(), "the delivery zone " + exit->name, settlementOpen, settlementOpen);

    ReportWindow(cargo.CargoDeliveryWindows, "the settlement window opened:");
    Click("CloseDeliveryWindow");
    Driver().Park();
    // One more frame lets the game act on the click before money and karma are read.
    Frame();
    Say("accepted the settlement");
    out << "demo: money " + engine::ToInvariant(moneyBefore) + " -> " + engine::ToInvariant(Wallet::Balance()) +
               ", karma " + engine::ToInvariant(karmaBefore) + " -> " + engine::ToInvariant(Karma()) + "\n"
        << std::flush;
    return ScriptRunner::ExitOk;
}

}  // namespace

// A failed step and a script error both end as a line on err and DemoFailed; other exceptions pass
// through to the caller.
int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err) {
    CargoDemo demo(engine, out, err);
    try {
        return demo.Run();
    } catch (const DemoFailure& e) {
        err << "demo: " << e.what() << '\n';
        return DemoFailed;
    } catch (const ScriptError& e) {
        err << "demo: " << e.what() << '\n';
        return DemoFailed;
    }
}

}  // namespace citydrive
