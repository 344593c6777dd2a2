#pragma once
// Creates every ball of the arena: the player's ball from the selected skin,
// the enemies of a wave from the ball records (staggered in time), and the
// two pieces of a splitting enemy; answers what is left in the arena and
// forwards a few commands to the player's ball.
//
// Scene: a component of the controllers' object. Fields (paths, optional):
// "characterLayer" ["Character"], "enemiesLayer" ["Enemies"],
// "playerEffectLayer" ["PlayerEffectLayer"], "mainCamera" ["MainCamera"].
#include <string>
#include <vector>

#include "data/BallModel.h"
#include "data/StageModel.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Sequences.h"
#include "progression/InflationUtils.h"
#include "progression/PlayerUpdates.h"

namespace platform {
class Camera;
}
namespace RorOdoz {
class GameSettingService;
}

namespace Torvelle {

class ArenaGameListener;
class CameraController;
class EnemyController;
class PlayerController;
class SkinController;
class ThemeController;
class UpdatesController;

class CharacterController : public platform::Component {
 public:
  static void RegisterComponent();  // "CharacterController"
  // The character controller of the running scene (nullptr: none).
  static CharacterController* Find();

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void OnDestroy() override;

  void InitControllers(UpdatesController* updates, ThemeController* theme, SkinController* skin);
  void SetGameController(ArenaGameListener* controller) { gameController = controller; }
  void SetGameSettingService(RorOdoz::GameSettingService* settings) { gameSettingService = settings; }
  void SetInflationUtils(InflationUtils* utils) { inflationUtils = utils; }

  void DrawCharacter(platform::GameObject* stageObject, float stageRadius);
  void SetCharacterNewStage(platform::GameObject* stageObject, float stageRadius);
  void MoveCharacterToPosition(platform::Vector3 position);
  void HideAndStopCharacter();
  void DrawEnemies(const StageEnemyModel& stageEnemy, const WavesModel& wave, platform::GameObject* stageObject,
                   float stageRadius);
  // One enemy ball under "Enemies"; nullptr when the id names no ball record
  // or its template is missing.
  EnemyController* CreateBall(const StageEnemyModel& stageEnemy, const WavesEnemiesModel& wavesEnemy,
                              platform::GameObject* stageObject, float stageRadius, float scaleReductionPercent);
  void CreateSplittedEnemy(EnemyController* enemy, platform::GameObject* parent, platform::Vector2 forceDirection,
                           float calculatedForce);
  void DeleteAllEnemies();
  void StopAllEnemyCreation();
  void ReStartEnemyMovement();
  void MessageEnemyDestroyed(int coins);
  void MessageBonusCoin(int coins);

  bool IsNoEnemies() const;
  bool IsNoCoins() const;
  bool IsNoSpecialBonusCoins() const;
  bool IsCharacterOut() const;
  bool IsCharacterDestoyedInGround() const;
  bool IsCreatingEnemies() const { return creatingEnemiesCount > 0; }
  void SetDoubleCharacterSize(bool enabled) { flagDoubleCharacterSize = enabled; }
  bool IsDoubleCharacterSize() const { return flagDoubleCharacterSize; }
  void ReduceEnemyForce(bool reduction);
  void StopInput();
  void ResumeInput();
  void EnablePlayerEffect(platform::Vector3 position);
  void DisablePlayerEffect();
  void ShowUpdateEffect();

  PlayerController* Player() const { return playerController.Get(); }
  platform::GameObject* PlayerObject() const { return playerObject.Get(); }
  PlayerUpdates& GetPlayerUpdates();
  const AllBallsModel& Balls() const { return balls; }

  // --- wiring and state
  platform::GameObject* characterLayer = nullptr;
  platform::GameObject* enemiesLayer = nullptr;
  platform::GameObject* playerEffectLayer = nullptr;
  platform::GameObject* mainCamera = nullptr;
  CameraController* cameraController = nullptr;
  AllBallsModel balls;
  platform::Handle<platform::GameObject> playerObject;
  platform::Handle<PlayerController> playerController;
  platform::Handle<platform::GameObject> playerEffectObject;
  ArenaGameListener* gameController = nullptr;
  RorOdoz::GameSettingService* gameSettingService = nullptr;
  InflationUtils* inflationUtils = nullptr;
  UpdatesController* updatesController = nullptr;
  ThemeController* themeController = nullptr;
  SkinController* skinController = nullptr;
  StageEnemyModel lastStageEnemy;
  platform::Handle<platform::GameObject> lastStageObject;
  float lastStageRadius = 0;
  float creatingEnemiesCount = 0;
  std::vector<platform::SequenceHandle> pendingCreations;
  bool flagDoubleCharacterSize = false;
  // Coins reported by knock-outs and bonus coins since the scene started.
  int reportedEnemyCoins = 0;
  int reportedEnemyCount = 0;
  int reportedBonusCoins = 0;
  // Ids given to enemies as they are created (for the automation state).
  int nextEnemyId = 1;

 private:
  void CreateAndCount(const StageEnemyModel& stageEnemy, const WavesEnemiesModel& wavesEnemy);
  bool HasTagged(const char* tag) const;
  PlayerUpdates ownUpdates_;
  InflationUtils ownInflation_;
  int stateTokens_[2] = {-1, -1};
};

// Remembers the id an enemy was given at creation.
class EnemyTag : public platform::Component {
 public:
  int id = 0;
};

}  // namespace Torvelle
