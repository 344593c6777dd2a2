/*
 * Loads the theme data once, creates each theme's fog and light objects in the scene, and answers
 * which themes can be selected, which one a stage uses and which template names belong to it.
 * Awake does the loading, and the queries read the resulting themeList, whose entries they hand
 * out as pointers, so those hold only until the list is rebuilt. Selectability is worked out on
 * each call from the unlock rule, the login bonus count and the stage index, not stored.
 * ReDrawThemeList turns these answers into tiles and a scroll target that Update approaches.
 */
#include "progression/ThemeController.h"

#include <algorithm>
#include <cctype>

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/TranslationService.h"
#include "data/RequireData.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/automation/GameState.h"
#include "platform/render/Light.h"
#include "progression/LoginBonusController.h"

namespace Torvelle {

namespace {
// A single static object, so GetThemeData can return a reference that stays valid even for an
// unknown name.
const ThemeData& EmptyThemeData() {
  static const ThemeData empty;
  return empty;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Integer division truncating toward zero; a division by zero gives 0.
int64_t Div(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// Makes a scene object and all its children inactive.
void Deactivate(platform::GameObject* o) {
  if (o) o->SetActive(false);
}
}  // namespace

void ThemeController::RegisterComponent() { platform::ComponentRegistry::Register<ThemeController>("ThemeController"); }

void ThemeController::ReadFields(platform::FieldReader& f) {
  f.Read("uiThemeScreen", uiThemeScreen);
  f.Read("themeCellHeight", themeCellHeight);
  f.Read("themeCellSpacing", themeCellSpacing);
  f.Read("themeTopPadding", themeTopPadding);
}

void ThemeController::Awake() {
  // A second call must do nothing: it would create the scene objects anew and register the state
  // callbacks again, losing the first tokens.
  if (loaded_) return;
  loaded_ = true;
  currentTheme = RorOdoz::Settings::LoadString(RorOdoz::SettingsKeys::currentTheme.name,
                                               RorOdoz::SettingsKeys::currentTheme.defaultValue);
  platform::Log::Info("-[Torvelle]: Current Theme: " + currentTheme);
  BuildThemes();
  // A stored theme that names no entry (an edited or damaged store) would
  // leave the stages without templates: back to the default theme, saved.
  if (!themeList.empty() && !ValidTheme(currentTheme)) {
    platform::Log::Error("-[Torvelle]: Theme " + currentTheme + " does not exist; back to " + ThemeDefaultId);
    currentTheme = ThemeDefaultId;
    RorOdoz::Settings::Save(RorOdoz::SettingsKeys::currentTheme.name, currentTheme);
  }
  // BuildThemes leaves every fog and light object inactive, so the current theme's have to be
  // switched on here, after the name has been checked.
  ShowThemeFog(currentTheme);
  ShowThemeLight(currentTheme);
  stateTokens_[0] = platform::GameState::Add("theme", [this] { return nlohmann::json(currentTheme); });
  stateTokens_[1] = platform::GameState::Add("themes", [this] {
    nlohmann::json selectable = nlohmann::json::array();
    for (const ThemeObject* t : GetThemeList(true, false)) selectable.push_back(t->name);
    return nlohmann::json{
        {"selectable", selectable}, {"total", GetThemeList().size()}, {"debugForceAllThemes", debugForceAllThemes}};
  });
}

void ThemeController::OnDestroy() {
  for (int& token : stateTokens_) {
    if (token >= 0) platform::GameState::Remove(token);
    // The callbacks hold this, so they are removed here, and -1 keeps a repeated call from
    // removing a token twice.
    token = -1;
  }
}

void ThemeController::BuildThemes() {
  ThemeModel model;
  RequireData("Data/themes", model);

  platform::GameObject* lighting = platform::GameObject::Find("Lighting");
  platform::GameObject* fogLayer = platform::GameObject::Find("Fog");
  // Whatever hangs under the two layers is removed before the themes add their own objects.
  for (platform::GameObject* layer : {lighting, fogLayer}) {
    if (!layer) continue;
    platform::Transform* t = layer->transform();
    // Runs backwards because DestroyImmediate takes the child out at once; going forwards, the
    // later children would move down and every second one would be skipped.
    for (int i = t->ChildCount() - 1; i >= 0; --i) platform::Object::DestroyImmediate(t->GetChild(i)->gameObject());
  }
  if (!lighting) platform::Log::Warning("-[Torvelle]: Theme: no \"Lighting\" object; theme lights are not shown");
  if (!fogLayer) platform::Log::Warning("-[Torvelle]: Theme: no \"Fog\" object; theme fog is not shown");

  themeList.clear();
  for (const ThemeData& data : model.themes) {
    ThemeObject entry;
    entry.name = data.id;
    entry.themeData = data;
    // For "Flat01" the template is "Prefabs/Stage/Flat01/FakeFogFlat01". Without a layer object
    // the theme is still listed and usable, just without fog or lights. A fog that could not be
    // created is stored as null, and later uses test for that.
    if (fogLayer) {
      platform::GameObject* fog =
          platform::Object::Instantiate("Prefabs/Stage/" + data.id + "/FakeFog" + data.id, fogLayer->transform());
      Deactivate(fog);
      entry.fog = fog;
    }
    if (lighting) {
      for (const std::string& light : data.lightPrefab) {
        platform::GameObject* o =
            platform::Object::Instantiate("Prefabs/Stage/" + data.id + "/" + light, lighting->transform());
        if (!o) continue;
        o->SetActive(false);
        entry.lights.emplace_back(o);
      }
    }
    themeList.push_back(std::move(entry));
  }
}

// An unknown name is ignored. Only existence is checked, so a caller that wants to respect locks
// has to ask IsThemeSelectable itself. The scene's fog and lights are not switched here;
// ShowThemeFog and ShowThemeLight do that.
void ThemeController::SetNewTheme(const std::string& newTheme) {
  if (!ValidTheme(newTheme)) return;
  platform::Log::Info("-[Torvelle]: Current Theme: " + newTheme);
  currentTheme = newTheme;
  RorOdoz::Settings::Save(RorOdoz::SettingsKeys::currentTheme.name, currentTheme);
  ReDrawThemeList();
}

// Exact match, including case; the first entry of that name wins.
const ThemeObject* ThemeController::FindThemeObject(const std::string& name) const {
  for (const ThemeObject& t : themeList) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

bool ThemeController::ValidTheme(const std::string& name) const { return FindThemeObject(name) != nullptr; }

const ThemeData& ThemeController::GetThemeData(const std::string& name) const {
  const ThemeObject* t = FindThemeObject(name);
  if (t) return t->themeData;
  platform::Log::Error("-[Torvelle]: Theme: no theme named " + name);
  return EmptyThemeData();
}

std::vector<const ThemeObject*> ThemeController::GetThemeList() const { return GetThemeList(true, true); }

// The two flags pick the halves independently, and both together give all themes but the bonus
// theme, which is never listed. List order is kept, and SkinController relies on it for its skins
// and grants.
std::vector<const ThemeObject*> ThemeController::GetThemeList(bool addSelectables, bool addUnselectables) const {
  std::vector<const ThemeObject*> out;
  for (const ThemeObject& t : themeList) {
    if (IsBonusName(t.name)) continue;
    const bool selectable = IsThemeSelectable(t);
    if ((selectable && addSelectables) || (!selectable && addUnselectables)) out.push_back(&t);
  }
  return out;
}

bool ThemeController::IsThemeSelectable(const std::string& name) const {
  const ThemeObject* t = FindThemeObject(name);
  return t && IsThemeSelectable(*t);
}

// The order of the tests matters: the bonus theme passes before any rule, and an entry without an
// id fails even when debugForceAllThemes is set. Limits are inclusive, so an amount of 10 is met
// at 10. A rule whose source is missing, the bonus controller or stageIndexSource, counts as not
// met.
bool ThemeController::IsThemeSelectable(const ThemeObject& t) const {
  if (IsBonusName(t.name)) return true;
  if (t.themeData.id.empty()) return false;
  const std::string& type = t.themeData.unlock.type;
  if (type == THEME_TYPE_INSTALL || debugForceAllThemes) return true;
  if (type == THEME_TYPE_LOGIN_BONUS && loginBonusController) {
    return loginBonusController->GetBonusCount() >= t.themeData.unlock.amount;
  }
  if (type == THEME_TYPE_STAGE_CLEAR && stageIndexSource) return stageIndexSource() >= t.themeData.unlock.amount;
  return false;
}

// The first stage-clear theme whose range holds the stage wins, both ends included, and a toStage
// of -1 means no end. A range of 11 to 20 covers 11 and 20, and 21 to -1 covers 21 and everything
// after. A stage outside all ranges keeps the current theme.
std::string ThemeController::GetTheme(int currentStage) const {
  for (const ThemeObject& t : themeList) {
    if (IsBonusName(t.name) || t.themeData.unlock.type != THEME_TYPE_STAGE_CLEAR) continue;
    if (t.themeData.fromStage <= currentStage && (t.themeData.toStage >= currentStage || t.themeData.toStage == -1)) {
      return t.name;
    }
  }
  return currentTheme;
}

std::string ThemeController::GetNextTheme() const {
  const ThemeObject* t = FindThemeObject(currentTheme);
  if (!t) return ThemeNextSoon;
  // Without this test the open end of -1 would become a lookup for stage 0.
  if (t->themeData.toStage == -1) return ThemeNextSoon;
  // If no theme covers the following stage, GetTheme falls back, and the answer is the current
  // theme itself.
  return GetTheme(t->themeData.toStage + 1);
}

// Compares for equality, not for at least, so a theme is announced for exactly one stage and not
// for the later ones.
std::string ThemeController::UnlockedThemeInNextStage(int nextStage) const {
  for (const ThemeObject& t : themeList) {
    if (IsBonusName(t.name)) continue;
    if (t.themeData.unlock.type == THEME_TYPE_STAGE_CLEAR && t.themeData.unlock.amount == nextStage) return t.name;
  }
  return {};
}

// "Flat01" gives "Prefabs/Stage/Flat01/StageFlat01Circle". Only the bonus theme has a template per
// size, with the size appended in capitals.
std::string ThemeController::GetPrefabMainStage(const std::string& themeName, const std::string& stageSize) const {
  const std::string base = "Prefabs/Stage/" + themeName + "/Stage" + themeName + "Circle";
  return IsBonusName(GetThemeData(themeName).id) ? base + Upper(stageSize) : base;
}

std::string ThemeController::GetPrefabBackground(const std::string& themeName, const std::string& /*stageSize*/,
                                                 bool isBeforeBonusStage) const {
  const std::string base = "Prefabs/Stage/" + themeName + "/Stage" + themeName + "CircleGroup";
  // Tested first, so the bonus theme gets the plain name even when isBeforeBonusStage is set.
  if (IsBonusName(GetThemeData(themeName).id)) return base;
  return isBeforeBonusStage ? base + "BeforeBonus" : base;
}

// For the player's ball the theme plays no part: "Metal01" gives "Player/BallPlayerMetal01".
// Otherwise the id comes from the theme's data, and an animal name that is not recognised gets the
// panda's. SkinController stores the result as a skin's identity, so its form must stay stable for
// saved lists.
std::string ThemeController::GetPrefabCharacterNameForTheme(const std::string& textureName, const std::string& theme,
                                                            bool isPlayerBall) const {
  if (isPlayerBall) return "Player/BallPlayer" + textureName;
  const ThemeBalls& balls = GetThemeData(theme).balls;
  const std::string animal = Lower(textureName);
  const ThemeBallsDescription* d = &balls.ballpanda;
  if (animal == "balllion")
    d = &balls.balllion;
  else if (animal == "ballhedgehog")
    d = &balls.ballhedgehog;
  else if (animal == "ballbee")
    d = &balls.ballbee;
  else if (animal == "ballelephant")
    d = &balls.ballelephant;
  return theme + "/" + d->id;
}

platform::GameObject* ThemeController::GetFogForTheme(const std::string& name) const {
  const ThemeObject* t = FindThemeObject(name);
  return t ? t->fog.Get() : nullptr;
}

std::vector<platform::GameObject*> ThemeController::GetLightForTheme(const std::string& name) const {
  std::vector<platform::GameObject*> out;
  const ThemeObject* t = FindThemeObject(name);
  if (!t) return out;
  for (const auto& h : t->lights) {
    if (h) out.push_back(h.Get());
  }
  return out;
}

// Switches the others off in the same pass, so at most the named theme's fog remains; an unknown
// name hides them all.
void ThemeController::ShowThemeFog(const std::string& name) {
  for (ThemeObject& t : themeList) {
    if (t.fog) t.fog->SetActive(t.name == name);
  }
}

void ThemeController::ShowThemeLight(const std::string& name) {
  for (ThemeObject& t : themeList) {
    const bool on = t.name == name;
    for (auto& h : t.lights) {
      if (!h) continue;
      h->SetActive(on);
      if (!on) continue;
      // The intensity comes from the theme data and is applied each time the light is switched on,
      // replacing the template's value.
      if (auto* light = h->GetComponent<platform::Light>()) light->intensity = t.themeData.lighting.intensity;
    }
  }
}

std::string ThemeController::GetThemeUnlockText(const ThemeObject& t) const {
  const ThemeUnlockParameters& u = t.themeData.unlock;
  auto& translation = RorOdoz::TranslationService::Instance();
  if (u.type == THEME_TYPE_INSTALL) return translation.GetText(t.themeData.textUnlockId);
  // These two texts take the required amount as an argument; any other rule gives an empty text.
  if (u.type == THEME_TYPE_STAGE_CLEAR || u.type == THEME_TYPE_LOGIN_BONUS) {
    return translation.GetText(t.themeData.textUnlockId, {RorOdoz::FormatArg(u.amount)});
  }
  return {};
}

// The result is the percentage already reached, not what remains. ReDrawThemeList asks for it only
// for locked themes.
int ThemeController::GetThemeRemainToUnlock(const ThemeObject& t) const {
  const ThemeUnlockParameters& u = t.themeData.unlock;
  if (u.type == THEME_TYPE_INSTALL) return 100;
  if (!stageIndexSource) return 0;
  if (u.type == THEME_TYPE_STAGE_CLEAR) {
    // Stage 5 with an amount of 9 gives 500 / 10 = 50. Dividing by amount + 1 keeps the value
    // below 100 while the theme is locked, and the 64-bit product cannot overflow for large stage
    // numbers.
    return static_cast<int>(Div(int64_t{stageIndexSource()} * 100, int64_t{u.amount} + 1));
  }
  if (u.type == THEME_TYPE_LOGIN_BONUS) {
    // The first bonus counts as 0 percent: a count of 3 with an amount of 5 gives (300 - 100) / 5
    // = 40. Without a controller the count of 1 likewise gives 0.
    const int64_t count = loginBonusController ? loginBonusController->GetBonusCount() : 1;
    return static_cast<int>(Div(count * 100 - 100, u.amount));
  }
  return 0;
}

void ThemeController::ReDrawThemeList() {
  const std::vector<const ThemeObject*> themes = GetThemeList();
  themeTiles.clear();
  const int n = static_cast<int>(themes.size());
  const float h = themeCellHeight + themeCellSpacing;
  themeContentHeight = h * static_cast<float>(n) + themeTopPadding + 8;
  auto& translation = RorOdoz::TranslationService::Instance();
  for (int i = 0; i < n; ++i) {
    const ThemeObject& t = *themes[static_cast<size_t>(i)];
    ThemeTile tile;
    tile.name = t.name;
    tile.selected = t.name == currentTheme;
    tile.selectable = IsThemeSelectable(t);
    tile.message = GetThemeUnlockText(t);
    // A locked tile keeps title and icon empty and shows only the unlock text and the progress.
    if (tile.selectable) {
      tile.title = translation.GetText(t.themeData.textTitleId);
      tile.icon = "IconStage" + t.name;
      tile.progress = 100;
    } else {
      tile.progress = GetThemeRemainToUnlock(t);
    }
    if (tile.selected) {
      const int k = i + 1;
      const float y = h * static_cast<float>(k - 1);
      const float span = h * static_cast<float>(n - 1) + themeTopPadding;
      // With 5 themes, h = 100 and a padding of 20, the second tile gives 1 - 100 / 420, about
      // 0.76. The last tile goes to 0, the bottom. The test of span covers cell and padding sizes
      // that are all zero.
      scrollTargetPosition = k < n && span != 0 ? 1.0f - y / span : 0.0f;
      scrollStartPosition = scrollPosition;
      // Restarting the clock lets Update run a new scroll from wherever the list stands now.
      scrollTimeElapsed = 0;
    }
    themeTiles.push_back(std::move(tile));
  }
}

void ThemeController::Update() {
  if (!uiThemeScreen || !uiThemeScreen->ActiveInHierarchy()) return;
  // A list that is moving by itself keeps its place: the target is pulled to the position, and the
  // step below is skipped.
  if (scrollVelocity != 0) scrollTargetPosition = scrollPosition;
  if (scrollTimeElapsed < 1.0f && scrollPosition != scrollTargetPosition) {
    scrollStartPosition = scrollPosition;
    scrollTimeElapsed += platform::Time::DeltaTime();
    // The factor grows with the elapsed time and applies to the remaining distance, so the scroll
    // starts gently and arrives when one second is up. In two frames of 0.5 s, a move from 1 to 0
    // passes 0.5 and then reaches 0.
    scrollPosition =
        scrollStartPosition + (scrollTargetPosition - scrollStartPosition) * std::min(scrollTimeElapsed, 1.0f);
  }
}

}  // namespace Torvelle
