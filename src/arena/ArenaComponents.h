#pragma once
// Registers the arena's component types and its automation command "arena"
// (see docs/automation.md).
namespace Torvelle {
void RegisterArenaComponents();
}
