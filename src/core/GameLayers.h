#pragma once
// The game's named layers. Every car body (the player's, traffic, hunters, parked cars) sits on "Car": the AI's
// look-ahead rays see them there, and a contact from the default layer does not hurt another car.
namespace citydrive::GameLayers {

inline constexpr int Car = 8;

// Names the layers above in the engine's table (idempotent).
void Register();

}  // namespace citydrive::GameLayers
