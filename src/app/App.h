#pragma once

namespace citydrive {
// Parses the command line and runs the game: the headless runner or the desktop client.
int RunApp(int argc, char** argv);
}  // namespace citydrive
