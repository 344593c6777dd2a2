#pragma once
// The program: reads the options, sets up the host (data folder, resources,
// random seed, language, log file), loads the game and runs it on the chosen
// backend, then writes the state dump.
#include <string>
#include <vector>

namespace Torvelle {

// Returns the process exit code.
int RunGame(const std::vector<std::string>& args);

}  // namespace Torvelle
