/*
 * Keeps a short queue of arenas in the scene and the progress through them: a saved stage number
 * and an unsaved wave. The front of the queue is the current arena; when NextWave passes the last
 * wave it shifts the queue and holds the arena just left in deleteStage until the following shift.
 * Loading merely instantiates, so DrawStage has to follow to place new arenas and measure the
 * radius. The special bonus arena lives beside the queue, with its own object and flags that the
 * getters consult.
 */
#include "arena/StageController.h"

#include <algorithm>
#include <cmath>

#include "arena/ArenaSupport.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "data/RequireData.h"
#include "game/constants/GeneralConstants.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/automation/GameState.h"
#include "progression/ThemeController.h"

namespace Torvelle {

using platform::Vector3;
using G = GeneralConstants;
using RorOdoz::Settings;

namespace {
StageController* g_current = nullptr;
}  // namespace

void StageController::RegisterComponent() {
  platform::ComponentRegistry::Register<StageController>("StageController");
}

StageController* StageController::Find() {
  // A controller being removed can still sit in g_current until OnDestroy runs, so it is filtered
  // out here.
  if (g_current && !g_current->IsDestroyed()) return g_current;
  return nullptr;
}

void StageController::ReadFields(platform::FieldReader& f) { f.Read("stageLayer", stageLayer); }

void StageController::Awake() {
  g_current = this;
  if (!stageLayer) stageLayer = platform::GameObject::Find("Stage");
  if (!stageLayer) platform::Log::Error("[Torvelle] Stage Controller: no \"Stage\" layer");
  currentStage = Settings::Load(RorOdoz::SettingsKeys::currentStage);
  currentWave = 0;
  RequireData("Data/stages", stages);
  RequireData("Data/stageTypes", stageTypes);
  DestroyChildrenImmediate(stageLayer);
  if (!themeController) themeController = gameObject()->GetComponent<ThemeController>();

  // The callbacks capture this, so OnDestroy has to remove them before the controller goes. Stage
  // and wave count from 0 inside but are reported from 1.
  stateTokens_[0] = platform::GameState::Add("stage", [this]() -> nlohmann::json { return currentStage + 1; });
  stateTokens_[1] = platform::GameState::Add("wave", [this]() -> nlohmann::json { return currentWave + 1; });
  stateTokens_[2] = platform::GameState::Add("arena", [this]() -> nlohmann::json {
    platform::GameObject* stage = GetCurrentGameStage();
    if (!stage) return nullptr;
    Vector3 p = stage->transform()->LocalPosition();
    return {{"x", p.x}, {"y", p.y}, {"radius", currentStageRadius}};
  });
}

void StageController::OnDestroy() {
  for (int& t : stateTokens_) {
    if (t >= 0) platform::GameState::Remove(t);
    t = -1;
  }
  // A newer controller may have taken the slot in its Awake already; clearing it without this test
  // would make Find() return null although one is alive.
  if (g_current == this) g_current = nullptr;
}

void StageController::InitControllers(ThemeController* theme) {
  themeController = theme;
  if (themeController) themeController->SetStageIndexSource([this] { return currentStage; });
}

bool StageController::IsBonusStage(int stageNumber) const { return stages.IsBonusStage(stageNumber); }

std::string StageController::GetStageTheme(int stage, bool noForceThemes) const {
  std::string theme = IsBonusStage(stage) ? G::BONUS_STAGE_NAME
                                          : (themeController ? themeController->currentTheme : ThemeController::ThemeDefaultId);
  // An unlocked theme replaces even the bonus theme chosen above, unless noForceThemes is set.
  if (!noForceThemes && themeController) {
    std::string unlocked = themeController->UnlockedThemeInNextStage(stage);
    if (!unlocked.empty()) theme = unlocked;
  }
  return theme;
}

float StageController::StageTypeScale(const std::string& size) const {
  if (const StageTypeModel* type = stageTypes.FindType(size)) return type->size;
  platform::Log::Error("[Torvelle] Error find stage type: " + size + ". Using scale 1");
  return 1.0f;
}

StageController::Built StageController::BuildStage(const StageModel& record, const std::string& theme,
                                                   bool beforeBonus) {
  // Without a theme controller both members stay empty. The loaders queue the entry all the same,
  // so users of main and background must test them.
  Built b;
  if (!themeController) {
    platform::Log::Error("[Torvelle] Stage Controller: no theme controller; stage " + record.id + " not built");
    return b;
  }
  const float scale = StageTypeScale(record.size);
  platform::Transform* parent = stageLayer ? stageLayer->transform() : nullptr;
  b.main = platform::Object::Instantiate(themeController->GetPrefabMainStage(theme, record.size), parent);
  b.background =
      platform::Object::Instantiate(themeController->GetPrefabBackground(theme, record.size, beforeBonus), parent);
  // The stage type's scale applies to the main object alone; the background keeps its prefab's
  // scale.
  if (b.main) b.main->transform()->SetLocalScale({scale, scale, 1});
  return b;
}

void StageController::SetLighting(const std::string& theme, ThemeLightingParameters& lighting,
                                  platform::GameObject*& fog, std::vector<platform::GameObject*>& lights,
                                  const char* which) {
  // Without a theme controller the output arguments keep their previous values.
  if (themeController) {
    lighting = themeController->GetThemeData(theme).lighting;
    fog = themeController->GetFogForTheme(theme);
    lights = themeController->GetLightForTheme(theme);
  }
  platform::Log::Info(std::string("[Torvelle]: ") + which + " Stage Lighting(fog): " + lighting.fogColor);
}

void StageController::FirstLoadStage(bool noForceThemes) {
  stagesInScene.clear();
  DestroyChildrenImmediate(stageLayer);
  // The layer's children have just been destroyed, so the record of the old arena is dropped
  // without destroying its objects again.
  deleteStage.reset();
  specialBonusStageObject = nullptr;
  // Past the last record the stage list repeats its late block (StageAt), so
  // the current and the next stage always exist.
  for (int i = currentStage; i < currentStage + G::StageMaxShowStagesInScene; ++i) {
    const std::string theme = GetStageTheme(i, noForceThemes);
    const StageModel& record = stages.StageAt(i);
    Built b = BuildStage(record, theme, IsBonusStage(i + 1));
    if (i == currentStage) {
      platform::Log::Info("[Torvelle]: Loaded Stage: " + record.id + ". With Size: " + record.size);
      currentStageObject = b.main;
      SetLighting(theme, currentThemeGlobalLightingParameters, currentThemeFog, currentThemeLights, "Current");
    } else if (i == currentStage + 1) {
      SetLighting(theme, nextThemeGlobalLightingParameters, nextThemeFog, nextThemeLights, "Next");
    }
    StagesInScene entry;
    entry.stageNumber = i;
    entry.main = b.main;
    entry.background = b.background;
    stagesInScene.push_back(entry);
  }
  if (!stagesInScene.empty()) currentStageObject = stagesInScene[0].main;
}

// An undrawn front arena goes to the layer's origin, while one already drawn stays put and anchors
// those after it. The radius is measured here too, so until this runs after a load it still
// belongs to the arena before.
void StageController::DrawStage() {
  Vector3 prev;
  float prevHalf = 0;
  bool prevBonus = false;
  for (size_t idx = 0; idx < stagesInScene.size(); ++idx) {
    StagesInScene& entry = stagesInScene[idx];
    platform::GameObject* main = entry.main.Get();
    const float w = RenderedWidth(main);
    Vector3 candidate;
    if (idx == 0) {
      currentStageRadius = w * 0.5f;
    } else {
      entry.isLeft = platform::Random::Value() > 0.5f;
      const float a = entry.isLeft ? -G::StageAngleBetween : G::StageAngleBetween;
      // Two half widths plus a gap leave free space between the rims: halves of 2 and 3 with a gap
      // of 1 put the centres 6 apart.
      const float d = prevHalf + w * 0.5f + (prevBonus ? G::StageSpaceAfterBonus : G::StageSpaceBetween);
      // Adding 90 measures the angle from the y axis: a = -30 gives a direction of 60 degrees, so
      // x grows by 0.5 d and y by 0.87 d.
      const float rad = (a + 90.0f) * platform::Mathf::Deg2Rad;
      candidate = {prev.x + std::cos(rad) * d, prev.y + std::sin(rad) * d, prev.z};
    }
    if (!entry.isDrawed) {
      for (platform::GameObject* o : {main, entry.background.Get()}) {
        if (!o) continue;
        if (stageLayer) o->transform()->SetParent(stageLayer->transform(), false);
        o->transform()->SetLocalPosition(candidate);
      }
    }
    entry.isDrawed = true;
    // The chain goes on from where the arena really stands, because an arena drawn earlier did not
    // take the candidate position.
    prev = main ? main->transform()->LocalPosition() : candidate;
    prevHalf = w * 0.5f;
    prevBonus = IsBonusStage(entry.stageNumber);
  }
}

bool StageController::NextWave() {
  const int old = currentWave;
  currentWave += 1;
  bool changed = false;
  // True when old was the last index. With 3 waves, old = 1 gives 3 < 3, false, and wave 2
  // follows; old = 2 gives 3 < 4, so the next stage begins at wave 0.
  if (GetStageWaveCount() < old + 2) {
    currentWave = 0;
    currentStage += 1;
    LoadNextStage();
    changed = true;
  }
  // The wave is not saved, so a restart begins the stage again at its first wave.
  Settings::Save(RorOdoz::SettingsKeys::currentStage.name, currentStage);
  return changed;
}

void StageController::LoadNextStage() {
  // NextWave has already raised currentStage, so k is the arena being entered. The "next" lighting
  // below therefore describes where the game is heading, and the current set is left as it is.
  const int k = currentStage;
  DestroySpecialBonusStage();
  const std::string t0 = GetStageTheme(k, false);
  SetLighting(t0, nextThemeGlobalLightingParameters, nextThemeFog, nextThemeLights, "Next");
  std::string n = themeController ? themeController->currentTheme : ThemeController::ThemeDefaultId;
  if (themeController) {
    std::string ahead = themeController->UnlockedThemeInNextStage(k + 1);
    if (!ahead.empty()) n = ahead;
    std::string now = themeController->UnlockedThemeInNextStage(k);
    if (!now.empty()) {
      // An unlock at the entered stage wins over one at k + 1 and becomes the running theme. One
      // at k + 1 alone styles the new arena, if it is no bonus stage, without switching the theme
      // yet.
      n = now;
      themeController->SetNewTheme(n);
    }
  }
  const std::string theme = IsBonusStage(k + 1) ? G::BONUS_STAGE_NAME : n;
  platform::Log::Info("[Torvelle]: Next stage type: " + theme);
  // Must come before the front entry moves into deleteStage: this destroys the arena left one
  // shift earlier, while in the reverse order the one just being left would vanish at once.
  DeletePreviousStage();
  if (!stagesInScene.empty()) {
    StagesInScene old;
    old.stageNumber = stagesInScene[0].stageNumber;
    old.main = stagesInScene[0].main;
    old.background = stagesInScene[0].background;
    old.isDrawed = stagesInScene[0].isDrawed;
    deleteStage = old;
    stagesInScene.erase(stagesInScene.begin());
  }
  currentStageObject = stagesInScene.empty() ? platform::Handle<platform::GameObject>() : stagesInScene[0].main;
  platform::Log::Info("[Torvelle]: Loaded Stage: " + stages.StageAt(k).id +
                      ". With Size: " + stages.StageAt(k + 1).size);
  // The entered arena is normally in the queue already, so the one built is its successor, and the
  // background flag looks one stage further still.
  Built b = BuildStage(stages.StageAt(k + 1), theme, IsBonusStage(k + 2));
  StagesInScene entry;
  entry.stageNumber = k + 1;
  entry.main = b.main;
  entry.background = b.background;
  stagesInScene.push_back(entry);
}

// The test of NextWave, asked before the wave advances: true means the next NextWave call changes
// the stage.
bool StageController::IsStageFinishWave() const { return GetStageWaveCount() < currentWave + 2; }

int StageController::GetStageWaveCount() const { return static_cast<int>(stages.StageAt(currentStage).waves.size()); }

const WavesModel& StageController::GetCurrentWave() const {
  // Static, so the reference returned for an index outside the list stays valid after the call.
  static const WavesModel empty;
  const StageModel& s = stages.StageAt(currentStage);
  if (currentWave < 0 || currentWave >= static_cast<int>(s.waves.size())) return empty;
  return s.waves[static_cast<size_t>(currentWave)];
}

void StageController::ResetCurrent() { GoToStage(0); }

// Negative numbers become 0. Theme unlocks are ignored on this path, and the new arenas still need
// DrawStage to be placed.
void StageController::GoToStage(int stage) {
  currentStage = stage < 0 ? 0 : stage;
  currentWave = 0;
  Settings::Save(RorOdoz::SettingsKeys::currentStage.name, currentStage);
  DestroyChildrenImmediate(stageLayer);
  FirstLoadStage(true);
}

const StageModel& StageController::GetCurrentStage() const { return stages.StageAt(currentStage); }

platform::GameObject* StageController::GetCurrentGameStage() const {
  // Both flag and object are required, so a bonus arena that no longer exists falls back to the
  // ordinary one.
  if (flagInSpecialBonusStage && specialBonusStageObject.Get()) return specialBonusStageObject.Get();
  return currentStageObject.Get();
}

Vector3 StageController::GetCurrentStagePosition() const {
  platform::GameObject* o = GetCurrentGameStage();
  return o ? o->transform()->LocalPosition() : Vector3();
}

void StageController::DeletePreviousStage() {
  if (!deleteStage) return;
  for (platform::GameObject* o : {deleteStage->main.Get(), deleteStage->background.Get()}) {
    if (o) platform::Object::Destroy(o);
  }
  deleteStage.reset();
}

void StageController::MoveDownBPreviousBackgroundStage(float moveDownQuantity) {
  if (!deleteStage) return;
  if (platform::GameObject* bg = deleteStage->background.Get()) {
    Vector3 p = bg->transform()->LocalPosition();
    bg->transform()->SetLocalPosition({p.x, p.y, p.z + moveDownQuantity});
  }
}

void StageController::CreateSpecialBonusStage() {
  if (themeController) specialBonusThemeLights = themeController->GetLightForTheme(G::BONUS_STAGE_NAME);
  DestroySpecialBonusStage();
  if (!themeController) return;
  specialBonusGlobalLightingParameters = themeController->GetThemeData(G::BONUS_STAGE_NAME).lighting;
  specialBonusFog = themeController->GetFogForTheme(G::BONUS_STAGE_NAME);
  const float scale = StageTypeScale(G::SPECIAL_BONUS_STAGE_TYPE);
  platform::GameObject* o = platform::Object::Instantiate(
      themeController->GetPrefabMainStage(G::SPECIAL_BONUS_STAGE_NAME, G::SPECIAL_BONUS_STAGE_TYPE),
      stageLayer ? stageLayer->transform() : nullptr);
  if (!o) return;
  o->transform()->SetLocalScale({scale, scale, 1});
  platform::GameObject* current = currentStageObject.Get();
  Vector3 p = current ? current->transform()->LocalPosition() : Vector3();
  // Measured from centre to centre: a current width of 4 and a space of 1 put the bonus arena 5
  // away along x. Both hang under the stage layer, so their local positions can be combined.
  const float offset = RenderedWidth(current) + G::SpecialBonusStageSpaceBetween;
  const bool left = stagesInScene.empty() ? true : stagesInScene[0].isLeft;
  o->transform()->SetLocalPosition({left ? p.x - offset : p.x + offset, p.y, p.z});
  specialBonusStageObject = o;
}

float StageController::GetCurrentGameStageRadius() const {
  if (flagInSpecialBonusStage) {
    const float w = RenderedWidth(specialBonusStageObject.Get());
    // A bonus arena with no measurable width falls back to the ordinary radius, since a radius of
    // 0 would count nearly every position as outside.
    if (w > 0) return w * 0.5f;
  }
  return currentStageRadius;
}

void StageController::DestroySpecialBonusStage() {
  flagInSpecialBonusStage = false;
  flagGoingToSpecialBonusStage = false;
  if (platform::GameObject* o = specialBonusStageObject.Get()) platform::Object::Destroy(o);
  specialBonusStageObject = nullptr;
}

Vector3 StageController::GetSpecialBonusStagePosition() const {
  platform::GameObject* o = specialBonusStageObject.Get();
  return o ? o->transform()->LocalPosition() : Vector3();
}

// A visit runs through going, inside, leaving and none. The two GoTo/GoFrom and two SetArrive
// methods write all three flags, so at most one is true afterwards; SetIsInSpecialBonusStage
// leaves the other two untouched.
void StageController::GoToSpecialBonusStage() {
  flagInSpecialBonusStage = false;
  flagGoingToSpecialBonusStage = true;
  flagGoFromSpecialBonusStage = false;
}
void StageController::SetArriveToSpecialBonusStage() {
  flagInSpecialBonusStage = true;
  flagGoingToSpecialBonusStage = false;
  flagGoFromSpecialBonusStage = false;
}
void StageController::SetIsInSpecialBonusStage() { flagInSpecialBonusStage = true; }
void StageController::GoFromSpecialBonusStage() {
  flagInSpecialBonusStage = false;
  flagGoingToSpecialBonusStage = false;
  flagGoFromSpecialBonusStage = true;
}
void StageController::SetArriveFromSpecialBonusStage() {
  flagInSpecialBonusStage = false;
  flagGoingToSpecialBonusStage = false;
  flagGoFromSpecialBonusStage = false;
}

const ThemeLightingParameters& StageController::GetStageGlobalLighting() const {
  if (IsSpecial() && flagInSpecialBonusStage) return specialBonusGlobalLightingParameters;
  return currentThemeGlobalLightingParameters;
}
const ThemeLightingParameters& StageController::GetNextStageGlobalLighting() const {
  // Tested before the going flag, so it wins: from the bonus arena the way leads back to the
  // ordinary stage, whose current lighting is then the next one.
  if (IsSpecial()) return currentThemeGlobalLightingParameters;
  if (flagGoingToSpecialBonusStage) return specialBonusGlobalLightingParameters;
  return nextThemeGlobalLightingParameters;
}
platform::GameObject* StageController::GetStageFog() const { return IsSpecial() ? specialBonusFog : currentThemeFog; }
// Uses the same order of tests as the next lighting and the next lights; changing one alone could
// mix fog, lights and colours of different arenas.
platform::GameObject* StageController::GetNextStageFog() const {
  if (IsSpecial()) return currentThemeFog;
  if (flagGoingToSpecialBonusStage) return specialBonusFog;
  return nextThemeFog;
}
const std::vector<platform::GameObject*>& StageController::GetStageLights() const {
  return IsSpecial() ? specialBonusThemeLights : currentThemeLights;
}
const std::vector<platform::GameObject*>& StageController::GetNextStageLights() const {
  if (IsSpecial()) return currentThemeLights;
  if (flagGoingToSpecialBonusStage) return specialBonusThemeLights;
  return nextThemeLights;
}

}  // namespace Torvelle
