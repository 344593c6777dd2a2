#pragma once
// "Data/loginBonus": the five-day login bonus calendar.
#include <string>
#include <vector>

namespace Torvelle {

struct LoginBonusItem {
  int type = 0;              // 1: a ball skin, 2: a theme
  std::string id;            // type 2: the theme granted
  std::string prefab;        // type 1: skin template under "Prefabs/Character/"
  std::string prefabEffect;  // type 1: own effect under "Prefabs/Effect/", empty for none
  int effectScriptType = 0;  // type 1: kind of the own effect
  int defaultTrailEffectEnabled = 0;  // type 1: 1 = standard trail when no own effect
  int unlockDay = 0;         // 1..5
  // Set by the login bonus when it is created; never read from or written to
  // the document.
  bool unlocked = false;
  int force = 0;
  int resistance = 0;
  int coins = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("type", self.type);
    v("id", self.id);
    v("prefab", self.prefab);
    v("prefabEffect", self.prefabEffect);
    v("effectScriptType", self.effectScriptType);
    v("defaultTrailEffectEnabled", self.defaultTrailEffectEnabled);
    v("unlockDay", self.unlockDay);
    v("force", self.force);
    v("resistance", self.resistance);
    v("coins", self.coins);
  }
  bool operator==(const LoginBonusItem&) const = default;
};

struct LoginBonusModel {
  std::vector<LoginBonusItem> bonus;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("bonus", self.bonus);
  }
  bool operator==(const LoginBonusModel&) const = default;
};

}  // namespace Torvelle
