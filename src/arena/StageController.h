#pragma once
// The stages along the winding path: reads the stage and stage-type records,
// builds the current and the next stage (and the special bonus stage beside
// the current one), lays them out, counts stages (saved as "currentStage")
// and waves, and answers which stage is current, where it is, how large it is
// and which lighting, fog and lights apply.
//
// Scene: a component of the controllers' object. Field "stageLayer"
// ["Stage"]. The theme controller is wired with InitControllers (the one on
// the same object is used until then).
#include <optional>
#include <string>
#include <vector>

#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace Torvelle {

class ThemeController;

struct StagesInScene {
  int stageNumber = 0;
  platform::Handle<platform::GameObject> main;
  platform::Handle<platform::GameObject> background;
  bool isDrawed = false;
  bool isLeft = true;
};

class StageController : public platform::Component {
 public:
  static void RegisterComponent();  // "StageController"
  static StageController* Find();

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void OnDestroy() override;

  void InitControllers(ThemeController* theme);
  void FirstLoadStage(bool noForceThemes);
  void DrawStage();
  bool NextWave();
  bool IsStageFinishWave() const;
  int GetStageWaveCount() const;
  const WavesModel& GetCurrentWave() const;
  void ResetStage() { currentWave = 0; }
  void ResetCurrent();
  void GoToStage(int stage);
  int CurrentStage() const { return currentStage; }
  int CurrentWave() const { return currentWave; }
  const StageModel& GetCurrentStage() const;
  platform::GameObject* GetCurrentGameStage() const;
  // The radius of the arena the ball stands on, which its fall test uses: the
  // special bonus stage's own while the player is on it (that arena has its
  // own size, and what the player sees and the fall must agree), else the
  // current path stage's.
  float GetCurrentGameStageRadius() const;
  platform::Vector3 GetCurrentStagePosition() const;
  bool IsBonusStage(int stageNumber) const;
  bool IsBonusStage() const { return IsBonusStage(currentStage); }
  std::string GetStageTheme(int stage, bool noForceThemes) const;
  void DeletePreviousStage();
  void MoveDownBPreviousBackgroundStage(float moveDownQuantity);
  void CreateSpecialBonusStage();
  void DestroySpecialBonusStage();
  platform::Vector3 GetSpecialBonusStagePosition() const;

  // Special bonus stage flags.
  void GoToSpecialBonusStage();
  void SetArriveToSpecialBonusStage();
  void SetIsInSpecialBonusStage();
  void GoFromSpecialBonusStage();
  void SetArriveFromSpecialBonusStage();
  bool IsSpecialBonusStage() const { return flagInSpecialBonusStage; }
  bool IsProcessingSpecialBonusStage() const { return flagInSpecialBonusStage; }
  bool IsGoingToSpecialBonusStage() const { return flagGoingToSpecialBonusStage; }
  bool IsGoFromSpecialBonusStage() const { return flagGoFromSpecialBonusStage; }

  // Lighting, fog and lights of the current, next and special stages.
  const ThemeLightingParameters& GetStageGlobalLighting() const;
  const ThemeLightingParameters& GetNextStageGlobalLighting() const;
  platform::GameObject* GetStageFog() const;
  platform::GameObject* GetNextStageFog() const;
  const std::vector<platform::GameObject*>& GetStageLights() const;
  const std::vector<platform::GameObject*>& GetNextStageLights() const;
  void SetCurrentStageGlobalLighting(const ThemeLightingParameters& p) { currentThemeGlobalLightingParameters = p; }
  void SetNextStageFog(platform::GameObject* fog) { currentThemeFog = fog; }
  void SetNextStageLights(const std::vector<platform::GameObject*>& lights) { currentThemeLights = lights; }

  const std::vector<StagesInScene>& Stages() const { return stagesInScene; }
  const std::optional<StagesInScene>& DeleteStage() const { return deleteStage; }
  platform::GameObject* SpecialBonusStageObject() const { return specialBonusStageObject.Get(); }
  const GameModel& StageList() const { return stages; }
  const StageTypesModel& StageTypes() const { return stageTypes; }

  // --- state
  int currentStage = 0;
  int currentWave = 0;
  float currentStageRadius = 0;
  platform::GameObject* stageLayer = nullptr;
  platform::Handle<platform::GameObject> currentStageObject;
  GameModel stages;
  StageTypesModel stageTypes;
  std::vector<StagesInScene> stagesInScene;
  std::optional<StagesInScene> deleteStage;
  platform::Handle<platform::GameObject> specialBonusStageObject;
  ThemeLightingParameters currentThemeGlobalLightingParameters, nextThemeGlobalLightingParameters,
      specialBonusGlobalLightingParameters;
  platform::GameObject* currentThemeFog = nullptr;
  platform::GameObject* nextThemeFog = nullptr;
  platform::GameObject* specialBonusFog = nullptr;
  std::vector<platform::GameObject*> currentThemeLights, nextThemeLights, specialBonusThemeLights;
  bool flagInSpecialBonusStage = false;
  bool flagGoingToSpecialBonusStage = false;
  bool flagGoFromSpecialBonusStage = false;
  ThemeController* themeController = nullptr;

 private:
  struct Built {
    platform::GameObject* main = nullptr;
    platform::GameObject* background = nullptr;
  };
  Built BuildStage(const StageModel& record, const std::string& theme, bool beforeBonus);
  float StageTypeScale(const std::string& size) const;
  void LoadNextStage();
  void SetLighting(const std::string& theme, ThemeLightingParameters& lighting, platform::GameObject*& fog,
                   std::vector<platform::GameObject*>& lights, const char* which);
  bool IsSpecial() const { return flagInSpecialBonusStage || flagGoFromSpecialBonusStage; }
  int stateTokens_[3] = {-1, -1, -1};
};

}  // namespace Torvelle
