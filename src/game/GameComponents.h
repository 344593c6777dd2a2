#pragma once
// Every component type the game's scene and template files may name is
// registered here once, before the first scene loads.
namespace Torvelle {
void RegisterGameComponents();
}
