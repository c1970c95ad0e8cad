#pragma once
// How the job machinery joins the game: what a player car carries for it, and the job HUD.
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

// Names of what the seams build, for scripts and tests.
inline constexpr std::string_view JobArrowName = "JobArrow";
inline constexpr std::string_view JobHudName = "JobHud";

// Adds the point triggers (BusAI), the guidance line (CarPath with its LineRenderer, off until a job sets a
// destination) and the guidance arrow (a hidden child "JobArrow" over the car) to a freshly built player car. When
// a job HUD is live it takes this car's line and arrow.
void AttachJobsToPlayerCar(engine::GameObject& car);

// Builds the job HUD under a canvas root laid out for 1280x720: the route label and captions (top left), the fines
// banner (top centre), the hold mark (centre), the refill buttons (right edge) and their offer and granted windows
// (centre). Everything but the route label starts hidden. Returns the object carrying the BusController.
engine::GameObject* BuildJobHud(engine::Transform& hudRoot);

}  // namespace citydrive
