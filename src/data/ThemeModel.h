#pragma once
// "Data/themes": the look, lighting, theme balls and unlock rule of each theme.
#include <string>
#include <vector>

#include "platform/HtmlColor.h"

namespace Torvelle {

struct ThemeUnlockParameters {
  std::string type;  // "install", "stageClear" or "loginBonus"; anything else never unlocks
  int amount = 0;    // stage index (stageClear) or login bonus count (loginBonus)

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("type", self.type);
    v("amount", self.amount);
  }
  bool operator==(const ThemeUnlockParameters&) const = default;
};

struct ThemeLightingParameters {
  float intensity = 0.0f;  // given to each of the theme's lights
  std::string fogColor;    // HTML colour texts, see platform/HtmlColor.h
  std::string skyColor;
  std::string equatorColor;
  std::string groundColor;

  // Each colour text as a colour; (0, 0, 0, 0) when it does not parse.
  platform::Color GetFogColor() const;
  platform::Color GetSkyColor() const;
  platform::Color GetEquatorColor() const;
  platform::Color GetGroundColor() const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("intensity", self.intensity);
    v("fogColor", self.fogColor);
    v("skyColor", self.skyColor);
    v("equatorColor", self.equatorColor);
    v("groundColor", self.groundColor);
  }
  bool operator==(const ThemeLightingParameters&) const = default;
};

struct ThemeBallsDescription {
  std::string id;      // template "Prefabs/Character/" + theme id + "/" + id
  int force = 0;       // skin bonuses of this ball
  int resistance = 0;
  int coins = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("id", self.id);
    v("force", self.force);
    v("resistance", self.resistance);
    v("coins", self.coins);
  }
  bool operator==(const ThemeBallsDescription&) const = default;
};

struct ThemeBalls {
  ThemeBallsDescription ballpanda;
  ThemeBallsDescription balllion;
  ThemeBallsDescription ballhedgehog;
  ThemeBallsDescription ballbee;
  ThemeBallsDescription ballelephant;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("ballpanda", self.ballpanda);
    v("balllion", self.balllion);
    v("ballhedgehog", self.ballhedgehog);
    v("ballbee", self.ballbee);
    v("ballelephant", self.ballelephant);
  }
  bool operator==(const ThemeBalls&) const = default;
};

struct ThemeData {
  std::string id;            // also the template folder under "Prefabs/Stage/"
  std::string textTitleId;   // translation key of the title
  std::string textUnlockId;  // translation key of the unlock text
  std::vector<std::string> lightPrefab;
  ThemeUnlockParameters unlock;
  ThemeLightingParameters lighting;
  ThemeBalls balls;
  int fromStage = 0;  // first stage index of the theme's range
  int toStage = 0;    // last stage index; -1 = open-ended

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("id", self.id);
    v("textTitleId", self.textTitleId);
    v("textUnlockId", self.textUnlockId);
    v("lightPrefab", self.lightPrefab);
    v("unlock", self.unlock);
    v("lighting", self.lighting);
    v("balls", self.balls);
    v("fromStage", self.fromStage);
    v("toStage", self.toStage);
  }
  bool operator==(const ThemeData&) const = default;
};

struct ThemeModel {
  std::vector<ThemeData> themes;

  // The first theme with exactly this id, or nullptr.
  const ThemeData* FindTheme(const std::string& themeId) const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("themes", self.themes);
  }
  bool operator==(const ThemeModel&) const = default;
};

}  // namespace Torvelle
