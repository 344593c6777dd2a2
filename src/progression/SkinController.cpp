/*
 * Builds one flat list of skins from the login bonus items and the themes, overlays the saved
 * ownership on it, and answers selection, granting and grid requests from that list. Initialize
 * must run first, and the theme controller must already have built its themes, because LoadSkins
 * takes names, stats and selectability from it. Ownership is held in three places that change
 * together: the ordered buyedSkinList, which is what gets saved, the buyed flag of each Skin, and
 * buyedSkinCount. Grants change these and then call ReDrawSkinList, which rebuilds the tiles and
 * sets a scroll target that Update moves towards.
 */
#include "progression/SkinController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/automation/GameState.h"
#include "progression/LoginBonusController.h"
#include "progression/ThemeController.h"

namespace Torvelle {

namespace {
namespace Keys = RorOdoz::SettingsKeys;

// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one. The casts matter because tolower is undefined for negative char values.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "Player/BallPlayerMetal01" becomes "Textures/UI/BallSkin/Player/IconBallPlayerMetal01".
std::string IconOf(const std::string& skinFile) {
  std::string icon = "Textures/UI/BallSkin/";
  for (char c : skinFile) {
    if (c == '/')
      icon += "/Icon";
    else
      icon += c;
  }
  return icon;
}

// The order must match the cases of BallOf: LoadSkins uses one index for both, so a swap would
// give an animal the stats of another. The names are also what GetPrefabCharacterNameForTheme
// compares against.
const char* const kAnimals[] = {"ballpanda", "balllion", "ballhedgehog", "ballbee", "ballelephant"};

const ThemeBallsDescription& BallOf(const ThemeBalls& balls, int i) {
  switch (i) {
    case 1:
      return balls.balllion;
    case 2:
      return balls.ballhedgehog;
    case 3:
      return balls.ballbee;
    case 4:
      return balls.ballelephant;
    default:
      return balls.ballpanda;
  }
}
}  // namespace

void SkinController::RegisterComponent() { platform::ComponentRegistry::Register<SkinController>("SkinController"); }

void SkinController::ReadFields(platform::FieldReader& f) {
  f.Read("uiSkinScreen", uiSkinScreen);
  f.Read("skinCellHeight", skinCellHeight);
  f.Read("skinCellSpacing", skinCellSpacing);
  f.Read("skinTopPadding", skinTopPadding);
}

// The callbacks capture this and read the members when they are called, so OnDestroy has to remove
// them before the controller goes away.
void SkinController::Awake() {
  stateTokens_[0] = platform::GameState::Add("ownedSkins", [this] { return nlohmann::json(buyedSkinList); });
  stateTokens_[1] = platform::GameState::Add("skin", [this] { return nlohmann::json(currentSkin); });
  stateTokens_[2] = platform::GameState::Add("skins", [this] {
    return nlohmann::json{{"owned", buyedSkinCount},
                          {"total", totalSkinCount},
                          {"canBuyNewSkin", CanBuyNewSkin()},
                          {"initialized", initialized_}};
  });
}

void SkinController::OnDestroy() {
  for (int& token : stateTokens_) {
    if (token >= 0) platform::GameState::Remove(token);
    // Back to -1, the mark for no registration, so a second call removes nothing.
    token = -1;
  }
}

// The order matters: LoadBuyedSkins sets flags on entries that LoadSkins creates, and the stored
// selection can only be checked once the list is complete. The pointers are kept without ownership
// and either may be null, which leaves that source of skins out.
void SkinController::Initialize(ThemeController* themeController_, LoginBonusController* loginBonusController_) {
  themeController = themeController_;
  loginBonusController = loginBonusController_;
  currentSkin = RorOdoz::Settings::LoadString(Keys::currentSkin.name, Keys::currentSkin.defaultValue);
  platform::Log::Info("-[Torvelle]: Default Skin for Player: " + currentSkin);
  LoadSkins();
  LoadBuyedSkins();
  if (!FindSkin(currentSkin)) {
    platform::Log::Warning("-[Torvelle]: Skin " + currentSkin + " does not exist; back to the default skin");
    currentSkin = SkinDefaultFile;
    RorOdoz::Settings::Save(Keys::currentSkin.name, currentSkin);
  }
  totalSkinCount = static_cast<int>(skinList.size());
  initialized_ = true;
}

const Skin& SkinController::DefaultSkin() {
  // Built on the first call and never changed. The list holds a copy, so ownership changes there
  // do not reach this record.
  static const Skin skin{
      .themeName = SkinDefaultTheme, .name = SkinDefaultAnimal, .skinFile = SkinDefaultFile, .unlocked = true, .buyed = true};
  return skin;
}

// The order of insertion is the order of the lock tiles in the grid: default skin, bonus skins,
// then five per theme. Clearing the list invalidates pointers and references handed out earlier by
// FindSkin and GetCurrentSkinData.
void SkinController::LoadSkins() {
  skinList.clear();
  skinList.push_back(DefaultSkin());
  if (loginBonusController) {
    for (const LoginBonusItem& item : loginBonusController->GetAllBalls()) {
      // skinFile is the identity, so a bonus item naming a skin already listed, such as the
      // default one, adds no second entry.
      if (FindSkin(item.prefab)) continue;
      skinList.push_back(Skin{.themeName = SkinBonusTheme,
                              .name = SkinDefaultAnimal,
                              .skinFile = item.prefab,
                              .unlocked = item.unlocked,
                              .isBonus = true,
                              .effectPrefab = item.prefabEffect,
                              .effectType = item.effectScriptType,
                              .useDefaultTrailEffect = item.defaultTrailEffectEnabled == 1,
                              .increaseForce = item.force,
                              .increaseResistance = item.resistance,
                              .increaseCoins = item.coins});
    }
  } else {
    platform::Log::Error("-[Torvelle]: Skins: no login bonus controller; the login bonus skins are missing");
  }
  if (themeController) {
    for (const ThemeObject* theme : themeController->GetThemeList()) {
      const bool selectable = themeController->IsThemeSelectable(*theme);
      for (int i = 0; i < 5; ++i) {
        const ThemeBallsDescription& ball = BallOf(theme->themeData.balls, i);
        // The skinFile made here has the form theme name, slash, ball id. The same string is
        // written to the owned list, so a change of that form or of an id in the theme data turns
        // saved entries into unknown names.
        skinList.push_back(
            Skin{.themeName = theme->name,
                 .name = kAnimals[i],
                 .skinFile = themeController->GetPrefabCharacterNameForTheme(kAnimals[i], theme->name, false),
                 .unlocked = selectable,
                 .increaseForce = ball.force,
                 .increaseResistance = ball.resistance,
                 .increaseCoins = ball.coins});
      }
    }
  } else {
    platform::Log::Error("-[Torvelle]: Skins: no theme controller; the theme skins are missing");
  }
}

void SkinController::LoadBuyedSkins() {
  std::optional<RorOdoz::StringList> stored =
      RorOdoz::Settings::LoadObjectFromFile<RorOdoz::StringList>(BuyedSkinsFile);
  if (stored) {
    buyedSkinList = std::move(*stored);
  } else {
    // An unreadable file is copied aside (an earlier copy is never
    // replaced) before the default list is written over it.
    std::error_code ec;
    // The error_code form returns false on a failed check instead of throwing. When no file
    // exists, as on a first start, the default list is written without an error in the log.
    if (std::filesystem::exists(platform::DataFolder::File(BuyedSkinsFile), ec)) {
      const std::string aside = RorOdoz::Settings::KeepCopyOfFile(BuyedSkinsFile);
      platform::Log::Error("-[Torvelle]: Skins: the owned skins file cannot be read; " +
                           (aside.empty() ? std::string("no copy could be kept") : "kept as " + aside) +
                           "; starting from the default skin");
    }
    buyedSkinList = {SkinDefaultFile};
    SaveBuyedSkins();
  }
  // The default skin is owned whatever the file says. It is added in memory only here and reaches
  // the file with the next save.
  if (std::find(buyedSkinList.begin(), buyedSkinList.end(), SkinDefaultFile) == buyedSkinList.end()) {
    buyedSkinList.push_back(SkinDefaultFile);
  }
  // Only names of skins that exist count, each once. Other names stay in the
  // list (and in the file: a later version may know them) but own nothing.
  for (const std::string& entry : buyedSkinList) {
    bool known = false;
    for (Skin& s : skinList) {
      if (s.skinFile == entry) s.buyed = known = true;
    }
    if (!known) platform::Log::Warning("-[Torvelle]: Skins: the owned skins file names an unknown skin: " + entry);
  }
  // Counted from the flags rather than from the list size, so with a stored list of the default
  // skin, one theme skin and one unknown name the count is 2.
  buyedSkinCount = static_cast<int>(std::count_if(skinList.begin(), skinList.end(), [](const Skin& s) { return s.buyed; }));
}

// The flag changes only what is logged. A caller that passes false undoes its change and logs its
// own message.
bool SkinController::SaveBuyedSkins(bool keptForNextSave) {
  // On failure the list stays in memory (and the previous file on disk); the
  // next change writes everything again, unless the caller takes the change
  // back.
  if (RorOdoz::Settings::SaveObjectToFile(buyedSkinList, BuyedSkinsFile)) return true;
  if (keptForNextSave)
    platform::Log::Error("-[Torvelle]: Skins: the owned skins could not be saved; they are kept for the next save");
  return false;
}

// Compares exactly, including case. The pointer refers into skinList and holds until the list is
// rebuilt.
const Skin* SkinController::FindSkin(const std::string& skinFile) const {
  for (const Skin& s : skinList) {
    if (s.skinFile == skinFile) return &s;
  }
  return nullptr;
}

const Skin& SkinController::GetCurrentSkinData() const {
  const Skin* s = FindSkin(currentSkin);
  return s ? *s : DefaultSkin();
}

// An unknown name leaves the selection and the settings as they were, but a requested redraw still
// happens.
void SkinController::SetSkin(const std::string& newSkin, bool redraw) {
  if (FindSkin(newSkin)) {
    currentSkin = newSkin;
    RorOdoz::Settings::Save(Keys::currentSkin.name, currentSkin);
  }
  if (redraw) ReDrawSkinList();
}

// Bonus skins are left out because they are obtained through UnlockBonusBall, not through a random
// grant.
bool SkinController::CanBuyNewSkin() const {
  return std::any_of(skinList.begin(), skinList.end(), [](const Skin& s) { return !s.isBonus && !s.buyed; });
}

// The selectable test looks the theme up by its exact name, while skins are matched without regard
// to case. "flat01" therefore finds the skins of "Flat01" only when forceUnselectableTheme is set.
std::string SkinController::GetUnBuyedSkinForTheme(const std::string& theme, bool forceUnselectableTheme) const {
  if (!forceUnselectableTheme && !(themeController && themeController->IsThemeSelectable(theme))) return {};
  std::vector<const Skin*> candidates;
  for (const Skin& s : skinList) {
    if (!s.buyed && EqualsIgnoreCase(s.themeName, theme)) candidates.push_back(&s);
  }
  if (candidates.empty()) return {};
  return candidates[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))]->skinFile;
}

// Draws in two stages: one random unowned skin from each selectable theme, then one of those.
// Themes thus weigh the same however many skins they have left: with five left in one theme and
// one in another, that single skin has a chance of 1/2 and each of the five 1/10.
std::string SkinController::ChooseNewSkin() const {
  if (!themeController) return {};
  std::vector<std::string> collected;
  for (const ThemeObject* theme : themeController->GetThemeList(true, false)) {
    std::string s = GetUnBuyedSkinForTheme(theme->name, false);
    if (!s.empty()) collected.push_back(std::move(s));
  }
  if (!collected.empty())
    return collected[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(collected.size())))];
  // Reached only when the selectable themes have nothing left. Here list order decides, so the
  // first locked theme with an unowned skin is used up before the next one.
  for (const ThemeObject* theme : themeController->GetThemeList(false, true)) {
    std::string chosen = GetUnBuyedSkinForTheme(theme->name, true);
    if (!chosen.empty()) return chosen;
  }
  return {};
}

std::string SkinController::BuyNewSkin(bool autoSelect) { return GrantNewSkin(autoSelect, false); }

std::string SkinController::BuyNewSkinOrNothing(bool autoSelect) { return GrantNewSkin(autoSelect, true); }

std::string SkinController::GrantNewSkin(bool autoSelect, bool allOrNothing) {
  const std::string chosen = ChooseNewSkin();
  if (chosen.empty()) {
    platform::Log::Warning("-[Torvelle]: Skins: no skin is left to grant");
    return {};
  }
  auto markOwned = [this, &chosen](bool owned) {
    for (Skin& s : skinList) {
      if (s.skinFile == chosen) s.buyed = owned;
    }
  };
  // List and flags change before the save because SaveBuyedSkins writes buyedSkinList as it
  // stands. The new entry is last, which is why pop_back below is enough to undo it.
  buyedSkinList.push_back(chosen);
  markOwned(true);
  // The save comes first in the condition so that it runs for both kinds of grant; only the
  // outcome differs. The count is raised after this point and so needs no undoing.
  if (!SaveBuyedSkins(!allOrNothing) && allOrNothing) {
    buyedSkinList.pop_back();
    markOwned(false);
    platform::Log::Error("-[Torvelle]: Skins: " + chosen + " is not granted: the owned skins could not be saved");
    return {};
  }
  buyedSkinCount += 1;
  // No redraw is asked for here: buyedAnimated has to be cleared first, so that the single redraw
  // below puts the unlock effect on the selected tile.
  if (autoSelect) SetSkin(chosen, false);
  buyedAnimated = false;
  ReDrawSkinList();
  return chosen;
}

// An id already in the list returns at once, so unlocking a ball twice neither adds a second entry
// nor raises the count again.
void SkinController::UnlockBonusBall(const std::string& id) {
  if (std::find(buyedSkinList.begin(), buyedSkinList.end(), id) != buyedSkinList.end()) return;
  buyedSkinList.push_back(id);
  for (Skin& s : skinList) {
    if (s.skinFile == id) s.buyed = true;
  }
  buyedSkinCount += 1;
  SaveBuyedSkins();
}

void SkinController::ResetBuyedSkins() {
  buyedSkinList = {SkinDefaultFile};
  SaveBuyedSkins();
  for (Skin& s : skinList) s.buyed = s.skinFile == SkinDefaultFile;
  buyedSkinCount = 1;
}

void SkinController::DebugUnlockAllBonusBalls() {
  bool changed = false;
  for (Skin& s : skinList) {
    if (!s.isBonus || std::find(buyedSkinList.begin(), buyedSkinList.end(), s.skinFile) != buyedSkinList.end())
      continue;
    buyedSkinList.push_back(s.skinFile);
    s.buyed = true;
    buyedSkinCount += 1;
    changed = true;
  }
  // One save after the loop covers every skin added.
  if (changed) SaveBuyedSkins();
}

void SkinController::ReDrawSkinList() {
  skinTiles.clear();
  const int n = static_cast<int>(skinList.size());
  const float h = skinCellHeight + skinCellSpacing;
  // Adding 2 before dividing rounds up to full rows: 7 skins need (7 + 2) / 3 = 3 rows.
  skinContentHeight = h * static_cast<float>((n + 2) / 3) + skinTopPadding + 8;
  int k = 0;
  for (const std::string& entry : buyedSkinList) {
    const Skin* skin = FindSkin(entry);
    // An owned name without a skin gets no tile and does not advance k, so k stays the position of
    // the tile in the grid, counted from 1.
    if (!skin) continue;
    ++k;
    SkinTile tile;
    tile.skinFile = skin->skinFile;
    tile.owned = true;
    tile.selected = skin->skinFile == currentSkin;
    tile.icon = IconOf(skin->skinFile);
    if (skin->increaseForce > 0) tile.powerText = std::string("+").append(std::to_string(skin->increaseForce));
    if (skin->increaseResistance > 0) tile.resistanceText = std::string("+").append(std::to_string(skin->increaseResistance));
    if (skin->increaseCoins > 0) tile.coinText = std::string("+").append(std::to_string(skin->increaseCoins)).append("%");
    if (tile.selected) {
      const int row = (k - 1) / 3;
      const float span = h * static_cast<float>(n / 3 - 1);
      // With 12 skins and h = 180 the span is 180 x 3 = 540, so the fifth tile, in row 1, gives 1
      // - 180 / 540, about 0.67. From the ninth tile on the target is 0, the bottom. With 5 skins
      // the span is 0, and the test avoids the division.
      if (k < n - 3) {
        scrollTargetPosition = span > 0 ? 1.0f - static_cast<float>(row) * h / span : 1.0f;
      } else {
        scrollTargetPosition = 0;
      }
      scrollStartPosition = scrollPosition;
      scrollTimeElapsed = 0;
      // The effect is given to one tile and then held back until another grant clears the flag, so
      // ordinary redraws do not repeat it.
      if (!buyedAnimated) {
        tile.showUnlockEffect = true;
        buyedAnimated = true;
      }
    }
    skinTiles.push_back(std::move(tile));
  }
  for (const Skin& skin : skinList) {
    if (skin.buyed) continue;
    SkinTile tile;
    tile.skinFile = skin.skinFile;
    skinTiles.push_back(std::move(tile));
  }
}

void SkinController::Update() {
  if (!uiSkinScreen || !uiSkinScreen->ActiveInHierarchy()) return;
  // While the list has a velocity of its own, the target follows the position, which cancels the
  // automatic scroll.
  if (scrollVelocity != 0) scrollTargetPosition = scrollPosition;
  if (scrollTimeElapsed < UIEffectSkinScrollTime && scrollPosition != scrollTargetPosition) {
    // The start moves along each frame, so the growing elapsed time applies to the distance still
    // left. From 1 to 0 in frames of 0.25 s the positions are 0.75, 0.375, about 0.09 and 0. The
    // cap at 1 keeps a long frame from overshooting.
    scrollStartPosition = scrollPosition;
    scrollTimeElapsed += platform::Time::DeltaTime();
    scrollPosition =
        scrollStartPosition + (scrollTargetPosition - scrollStartPosition) * std::min(scrollTimeElapsed, 1.0f);
  }
}

}  // namespace Torvelle
