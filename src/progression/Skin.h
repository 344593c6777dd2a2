#pragma once
// One ball skin of the skin list: the look of the player's ball (an object
// template under "Prefabs/Character/", its identity everywhere) and its small
// stat bonuses.
#include <string>

namespace Torvelle {

struct Skin {
  // Built by name, e.g. Skin{.themeName = "Flat01", .name = "ballpanda", .skinFile = "Player/BallPlayerMetal01"};
  // every member left out keeps its default below.
  std::string themeName;     // a theme id, "Flat01" for the default skin, "Bonus" for login bonus skins
  std::string name;          // animal name ("ballpanda" ... "ballelephant")
  std::string skinFile;      // template name under "Prefabs/Character/"
  bool unlocked = false;     // informational: theme selectable / bonus day reached when the list was built
  bool buyed = false;        // owned
  bool isBonus = false;      // a login bonus skin
  std::string effectPrefab;  // own effect under "Prefabs/Effect/", empty for none
  int effectType = 0;
  bool useDefaultTrailEffect = true;
  int increaseForce = 0;
  int increaseResistance = 0;
  int increaseCoins = 0;
};

}  // namespace Torvelle
