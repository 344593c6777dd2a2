#pragma once
// Ball skins: the list of every skin (the default skin, the login bonus
// skins, five per theme), which ones the player owns (the save file
// "buyedSkins", a string list in the order they were obtained) and which one
// is selected (settings "currentSkin"), and random grants. The skin screen's
// grid is kept as data (skinTiles) for the screen to draw; without a screen
// everything else works the same.
//
// Scene: a component of the controllers' object ("Controllers" in
// Scenes/Game). Field "uiSkinScreen" (the skin screen; its child "Root"),
// optional. Initialize is called by the game controller once the theme and
// login bonus controllers exist.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "progression/Skin.h"

namespace Torvelle {

class ThemeController;
class LoginBonusController;

// One tile of the skin grid, in grid order: the owned skins first (owned-list
// order), then a lock tile for every skin not owned (skin-list order).
struct SkinTile {
  std::string skinFile;
  bool owned = false;  // a skin tile (true) or a lock tile (false)
  bool selected = false;
  std::string icon;               // sprite key: "Textures/UI/BallSkin/" + skinFile with "/" -> "/Icon"
  std::string powerText;          // "+N" when increaseForce > 0, else empty (badge hidden)
  std::string resistanceText;     // "+N" when increaseResistance > 0
  std::string coinText;           // "+N%" when increaseCoins > 0
  bool showUnlockEffect = false;  // "Prefabs/Effect/EffectUnlockBallSkin" on this tile
};

class SkinController : public platform::Component {
 public:
  static void RegisterComponent();  // "SkinController"

  static inline const std::string SkinDefaultFile = "Player/BallPlayerMetal01";
  static inline const std::string SkinDefaultTheme = "Flat01";
  static inline const std::string SkinBonusTheme = "Bonus";
  static inline const std::string SkinDefaultAnimal = "ballpanda";
  static inline const std::string BuyedSkinsFile = "buyedSkins";
  static inline const std::string SkinUnlockEffect = "Prefabs/Effect/EffectUnlockBallSkin";
  static constexpr float UIEffectSkinScrollTime = 1.0f;

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Initialize(ThemeController* themeController, LoginBonusController* loginBonusController);
  bool IsInitialized() const { return initialized_; }

  // Rebuilds skinTiles and the scroll target; draws nothing without a screen.
  void ReDrawSkinList();
  // Selects a skin that exists (saved); then redraws when asked.
  void SetSkin(const std::string& newSkin, bool redraw);
  const std::string& GetCurrentSkin() const { return currentSkin; }
  const std::string& GetCurrentSkinFile() const { return currentSkin; }
  // The selected skin (the default skin's record before Initialize).
  const Skin& GetCurrentSkinData() const;
  // The skin every player owns from the start (SkinDefaultFile); also the
  // player's look when no skin controller is there.
  static const Skin& DefaultSkin();
  const Skin* FindSkin(const std::string& skinFile) const;

  bool CanBuyNewSkin() const;
  // Grants a random new skin; its template name (empty when none is left).
  // When the owned list cannot be written the skin stays owned in memory and
  // the next save writes it (a free grant is not taken back).
  std::string BuyNewSkin(bool autoSelect);
  // The same, all or nothing, for a skin the player pays for: when the owned
  // list cannot be written nothing changes (an error is logged) and the
  // answer is empty, so the caller takes nothing for it.
  std::string BuyNewSkinOrNothing(bool autoSelect);
  // A random unowned skin of a theme (empty when none, or when the theme is
  // not selectable and forceUnselectableTheme is not set).
  std::string GetUnBuyedSkinForTheme(const std::string& theme, bool forceUnselectableTheme) const;
  void UnlockBonusBall(const std::string& id);
  void ResetBuyedSkins();
  void DebugUnlockAllBonusBalls();

  // --- fields
  platform::GameObject* uiSkinScreen = nullptr;
  std::vector<Skin> skinList;
  std::vector<std::string> buyedSkinList;
  std::string currentSkin = SkinDefaultFile;
  int buyedSkinCount = 1;
  int totalSkinCount = 1;
  ThemeController* themeController = nullptr;
  LoginBonusController* loginBonusController = nullptr;
  float scrollStartPosition = 0;
  float scrollTargetPosition = 0;
  float scrollTimeElapsed = 0;
  bool buyedAnimated = true;

  // The grid as data, for the skin screen.
  std::vector<SkinTile> skinTiles;
  // Layout of the grid (three columns): cell height, vertical spacing, top padding.
  float skinCellHeight = 160;
  float skinCellSpacing = 20;
  float skinTopPadding = 20;
  // Height of the grid's content: (cell + spacing) x rows + top padding + 8.
  float skinContentHeight = 0;
  float scrollPosition = 1;  // 1 = top
  float scrollVelocity = 0;

 private:
  void LoadSkins();
  void LoadBuyedSkins();
  // The skin a random grant gives (empty when none is left).
  std::string ChooseNewSkin() const;
  std::string GrantNewSkin(bool autoSelect, bool allOrNothing);
  // Writes the owned list; false (logged) when the file could not be written.
  // keptForNextSave: the list stays as it is in memory, for the next save.
  bool SaveBuyedSkins(bool keptForNextSave = true);
  bool initialized_ = false;
  int stateTokens_[3] = {-1, -1, -1};
};

}  // namespace Torvelle
