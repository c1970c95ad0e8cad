#include "platform/services/Services.h"

#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/DeviceIds.h"
#include "platform/services/GameServices.h"
#include "platform/services/ServiceQueue.h"

namespace engine {

void Services::ResetForTests() {
    // Drop pending callbacks first: they may belong to the networks and services about to be replaced.
    ServiceQueue::Main().Clear();
    DeviceIds::Reset();
    Application::Reset();
    Analytics::Reset();
    Analytics::SetLogFile({});
    Ads::Reset();
    VideoAdService::Reset();
    GameServices::Reset();
}

}  // namespace engine
