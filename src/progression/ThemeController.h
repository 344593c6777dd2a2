#pragma once
// Stage themes: the theme entries of "Data/themes", the selected theme
// (settings "currentTheme"), each theme's light and fog objects, the unlock
// rules, the theme covering a stage, and the resource names of stage and ball
// objects. The theme screen's list is kept as data (themeTiles) for the
// screen to draw; without a screen everything else works the same.
//
// Scene: a component of the controllers' object ("Controllers" in
// Scenes/Game, with StageController, CharacterController, SkinController and
// later the UI controller). Fields: "uiThemeScreen" (the theme screen; its
// child "Root"), optional. The objects "Lighting" and "Fog" receive the
// theme lights and fog panels at creation.
//
// The stage controller hands over its current stage index with
// SetStageIndexSource (from StageController::InitControllers); until then
// stage-clear themes count as locked.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/ThemeModel.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace Torvelle {

class LoginBonusController;

struct ThemeObject {
  std::string name;                        // the theme's id
  platform::GameObject* button = nullptr;  // not used
  ThemeData themeData;
  std::vector<platform::Handle<platform::GameObject>> lights;  // inactive at creation
  platform::Handle<platform::GameObject> fog;                  // inactive at creation
};

// One tile of the theme screen's list, in list order.
struct ThemeTile {
  std::string name;         // theme id
  bool selectable = false;  // a theme tile (true) or a lock tile (false)
  std::string title;        // translated title (theme tiles)
  std::string message;      // unlock text
  std::string icon;         // "IconStage" + name (sprite under "Textures/UI/StageSkin/")
  bool selected = false;
  int progress = 0;  // percent of the progress bar
};

class ThemeController : public platform::Component {
 public:
  static void RegisterComponent();  // "ThemeController"

  static inline const std::string THEME_FLAT01 = "Flat01";
  static inline const std::string THEME_BONUS = "Bonus";
  static inline const std::string THEME_SPECIAL_BONUS = "SpecialBonus";
  static inline const std::string THEME_TYPE_INSTALL = "install";
  static inline const std::string THEME_TYPE_STAGE_CLEAR = "stageClear";
  static inline const std::string THEME_TYPE_LOGIN_BONUS = "loginBonus";
  static inline const std::string ThemeDefaultId = "Flat01";
  static inline const std::string ThemeNextSoon = "Soon";

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;

  void SetController(LoginBonusController* loginBonus) { loginBonusController = loginBonus; }
  // The current stage index (0-based) for the stage-clear unlock rule.
  void SetStageIndexSource(std::function<int()> currentStageIndex) { stageIndexSource = std::move(currentStageIndex); }

  const std::string& GetTheme() const { return currentTheme; }
  // Selects and saves a theme that has an entry; otherwise nothing.
  void SetNewTheme(const std::string& newTheme);
  bool ValidTheme(const std::string& name) const;
  // The data of the first entry with that name (an empty record for a name
  // with no entry).
  const ThemeData& GetThemeData(const std::string& name) const;
  const ThemeData& GetThemeData() const { return GetThemeData(currentTheme); }
  const ThemeObject* FindThemeObject(const std::string& name) const;

  // All entries but "Bonus" and "SpecialBonus", in document order.
  std::vector<const ThemeObject*> GetThemeList() const;
  std::vector<const ThemeObject*> GetThemeList(bool addSelectables, bool addUnselectables) const;
  bool IsThemeSelectable(const ThemeObject& themeObject) const;
  bool IsThemeSelectable(const std::string& name) const;

  // The stage-clear theme whose range covers a stage index; else currentTheme.
  std::string GetTheme(int currentStage) const;
  // "Soon" when the current theme's range is open-ended.
  std::string GetNextTheme() const;
  // The stage-clear theme that unlocks at this stage index; empty when none.
  std::string UnlockedThemeInNextStage(int nextStage) const;

  std::string GetPrefabMainStage(const std::string& themeName, const std::string& stageSize) const;
  std::string GetPrefabBackground(const std::string& themeName, const std::string& stageSize,
                                  bool isBeforeBonusStage) const;
  // Relative to "Prefabs/Character/".
  std::string GetPrefabCharacterNameForTheme(const std::string& textureName, const std::string& theme,
                                             bool isPlayerBall) const;
  std::string GetPrefabCharacterNameForTheme(const std::string& textureName, bool isPlayerBall) const {
    return GetPrefabCharacterNameForTheme(textureName, currentTheme, isPlayerBall);
  }

  // Nothing / an empty list for a name with no entry.
  platform::GameObject* GetFogForTheme(const std::string& name) const;
  std::vector<platform::GameObject*> GetLightForTheme(const std::string& name) const;
  void ShowThemeFog(const std::string& name);
  void ShowThemeLight(const std::string& name);

  std::string GetThemeUnlockText(const ThemeObject& themeObject) const;
  int GetThemeRemainToUnlock(const ThemeObject& themeObject) const;

  // Rebuilds themeTiles and the scroll target; draws nothing without a screen.
  void ReDrawThemeList();
  void Update() override;
  void OnDestroy() override;

  // --- fields
  platform::GameObject* uiThemeScreen = nullptr;
  std::string currentTheme = ThemeDefaultId;
  std::vector<ThemeObject> themeList;
  LoginBonusController* loginBonusController = nullptr;
  std::function<int()> stageIndexSource;
  float scrollStartPosition = 0;
  float scrollTargetPosition = 0;
  float scrollTimeElapsed = 0;
  bool debugForceAllThemes = false;

  // The list as data, for the theme screen.
  std::vector<ThemeTile> themeTiles;
  // Layout of the list (one column): cell height, vertical spacing, top padding.
  float themeCellHeight = 200;
  float themeCellSpacing = 20;
  float themeTopPadding = 20;
  // Height of the list's content: (cell + spacing) x themes + top padding + 8.
  float themeContentHeight = 0;
  // Current vertical scroll position (1 = top) and speed, kept by the screen.
  float scrollPosition = 1;
  float scrollVelocity = 0;

 private:
  bool IsBonusName(const std::string& name) const { return name == THEME_BONUS || name == THEME_SPECIAL_BONUS; }
  void BuildThemes();
  bool loaded_ = false;
  int stateTokens_[2] = {-1, -1};
};

}  // namespace Torvelle
