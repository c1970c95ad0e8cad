#pragma once
// How the driver's needs join the HUD: the food and motel windows with their offers, the sleep and hunger
// overlays and the pre-offer window.
#include <string_view>

namespace engine {
class Transform;
}

namespace citydrive {

class Rider_Parameters;
class Rider_Parameters_Events;

inline constexpr std::string_view FoodWindowName = "FoodShopWindow";
inline constexpr std::string_view MotelWindowName = "MotelWindow";
inline constexpr std::string_view SleepOverlayName = "SleepOverlay";
inline constexpr std::string_view HungerOverlayName = "HungerOverlay";
inline constexpr std::string_view PreOfferWindowName = "PreOfferWindow";

// Builds under a canvas root laid out for 1280x720, and hands to the two components: the food and motel windows
// (hidden, three offers each: a snack, lunch and a hearty dinner of 2, 5 and 10 units; a nap, a few hours and a
// full night likewise), their fixed labels, the pre-offer window with its toggle (hidden), and the two overlays
// over everything (clear, and never in the way of a press). Build it after the rest of the HUD, so the overlays
// draw on top of it.
void BuildNeedsHud(engine::Transform& hudRoot, Rider_Parameters& meters, Rider_Parameters_Events& effects);

}  // namespace citydrive
