#pragma once
// The parts of the automation state that the host and the core services
// describe: "time", "settings", "gameSettings", "ownedSkins".
namespace Torvelle {
void RegisterFoundationState();
}
