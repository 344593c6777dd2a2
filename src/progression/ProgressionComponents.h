#pragma once
// Registers the progression controllers' component types
// ("UpdatesController", "SkinController", "ThemeController",
// "LoginBonusController").
namespace Torvelle {
void RegisterProgressionComponents();
}
