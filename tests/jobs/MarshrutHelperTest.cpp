// Route scenery: only the saved route's objects are on, none in free ride or for a route that does not exist.
#include "../platform/core/EngineFixture.h"
#include "core/SavedKeys.h"
#include "jobs/MarshrutHelper.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace jobstest {
namespace {

using namespace engine;

// Runs the route helper over five pairs of saved free-ride flag and route number, and checks which
// of three route objects is left active. The settings are written before the helper is created,
// and one frame then lets it act on them. Each pass ends by destroying its own objects.
class RouteScenery : public enginetest::EngineTest {};

TEST_F(RouteScenery, OnlyTheChosenRouteIsOn) {
    struct Case {
        int freeRide;
        int route;
        int activeIndex;  // -1: none
    };
    for (const Case& c : {Case{0, 1, 1}, Case{0, 0, 0}, Case{1, 1, -1}, Case{0, 3, -1}, Case{0, -1, -1}}) {
        SCOPED_TRACE("free ride " + std::to_string(c.freeRide) + ", route " + std::to_string(c.route));
        PlayerPrefs::SetInt(citydrive::keys::FreeRide, c.freeRide);
        PlayerPrefs::SetInt(citydrive::keys::RouteNumber, c.route);
        std::vector<GameObject*> routes;
        citydrive::MarshrutHelper* helper = nullptr;
        {
            // The helper is added before its list is filled, so both steps share one scope that
            // closes before the first frame.
            Engine::BuildScope hold(engine);
            helper = engine.CreateObject("Routes")->AddComponent<citydrive::MarshrutHelper>();
            for (int i = 0; i < 3; ++i) {
                routes.push_back(engine.CreateObject("Route" + std::to_string(i)));
                helper->routes.push_back(routes.back());
            }
        }
        Frames(1);
        // Route 3 is one past the last of three objects. An expected index of -1 equals no i, so
        // all three must then be off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(routes[size_t(i)]->activeSelf(), i == c.activeIndex) << i;
        engine::Destroy(&helper->gameObject());
        for (GameObject* r : routes) engine::Destroy(r);
        Frames(1);
    }
}

}  // namespace
}  // namespace jobstest
