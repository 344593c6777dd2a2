/*
 * Creates the arena's balls and answers questions about them: the player's ball from the current
 * skin, enemies from wave entries and ball records, and the smaller pieces of a split enemy. Each
 * enemy is handed the player that exists when it is made, so DrawCharacter belongs before
 * DrawEnemies, or ReStartEnemyMovement has to follow it. DrawEnemies also stores the stage data
 * that delayed creations and later splits read. Enemies are not kept in a list here; they are
 * found as children of the enemies layer or by tag. Coin reports are totalled and passed on to the
 * game controller.
 */
#include "arena/CharacterController.h"

#include <cctype>
#include <cmath>

#include "arena/ArenaSupport.h"
#include "arena/CameraController.h"
#include "arena/EnemyController.h"
#include "arena/Effects.h"
#include "arena/PlayerController.h"
#include "data/RequireData.h"
#include "game/constants/EnemyConstants.h"
#include "game/constants/PlayerConstants.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/automation/GameState.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"

namespace Torvelle {

using platform::Vector2;
using platform::Vector3;
using E = EnemyConstants;
using P = PlayerConstants;

namespace {
// Holds the controller whose Awake ran last. OnDestroy clears it only when it still points to that
// instance, so the end of an older controller does not drop a newer one.
CharacterController* g_current = nullptr;

// "ballpanda" -> "BallPandaFlat01": the default theme's template name, used
// only when no theme controller is in the scene.
std::string DefaultThemeBall(const std::string& tex) {
  // The first four characters are dropped whatever they are; a name of four or fewer stays whole.
  std::string rest = tex.size() > 4 ? tex.substr(4) : tex;
  // The cast to unsigned char is required: toupper is undefined for negative char values.
  if (!rest.empty()) rest[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  return ThemeController::ThemeDefaultId + "/Ball" + rest + ThemeController::ThemeDefaultId;
}

// A ball's body and collider as the player's constants or an enemy's record give them.
struct BallBody {
  float mass;
  float linearDrag;
  float angularDrag;
  float radius;  // of the collider, in local units
  float friction;
  float bounciness;
};

// Body and collider are set independently, so a ball that lacks one still gets the values for the
// other.
void SetBody(platform::GameObject* ball, const BallBody& def) {
  if (auto* body = ball->GetComponent<platform::Rigidbody2D>()) {
    body->SetLinearDrag(def.linearDrag);
    body->SetAngularDrag(def.angularDrag);
    body->SetMass(def.mass);
  }
  if (auto* collider = ball->GetComponent<platform::CircleCollider2D>()) {
    collider->SetRadius(def.radius);
    collider->SetMaterial({def.friction, def.bounciness});
  }
}
}  // namespace

void CharacterController::RegisterComponent() {
  platform::ComponentRegistry::Register<CharacterController>("CharacterController");
}

CharacterController* CharacterController::Find() {
  if (g_current && !g_current->IsDestroyed()) return g_current;
  return nullptr;
}

void CharacterController::ReadFields(platform::FieldReader& f) {
  f.Read("characterLayer", characterLayer);
  f.Read("enemiesLayer", enemiesLayer);
  f.Read("playerEffectLayer", playerEffectLayer);
  f.Read("mainCamera", mainCamera);
}

void CharacterController::Awake() {
  g_current = this;
  RequireData("Data/balls", balls);
  // Only references that are still empty are looked up, so one already set by the scene fields or
  // by InitControllers is kept.
  if (!characterLayer) characterLayer = platform::GameObject::Find("Character");
  if (!enemiesLayer) enemiesLayer = platform::GameObject::Find("Enemies");
  if (!playerEffectLayer) playerEffectLayer = platform::GameObject::Find("PlayerEffectLayer");
  if (!mainCamera) mainCamera = platform::GameObject::Find("MainCamera");
  if (mainCamera) cameraController = mainCamera->GetComponent<CameraController>();
  if (!updatesController) updatesController = gameObject()->GetComponent<UpdatesController>();
  if (!themeController) themeController = gameObject()->GetComponent<ThemeController>();
  if (!skinController) skinController = gameObject()->GetComponent<SkinController>();
  if (!characterLayer) platform::Log::Error("[Torvelle] Character Controller: no \"Character\" layer");
  if (!enemiesLayer) platform::Log::Error("[Torvelle] Character Controller: no \"Enemies\" layer");

  // Both state callbacks capture this, so they must not outlive the controller; the tokens let
  // OnDestroy remove them. The player is looked up on each call, so the report follows a newly
  // drawn ball and is null without one.
  stateTokens_[0] = platform::GameState::Add("player", [this]() -> nlohmann::json {
    PlayerController* pc = Player();
    if (!pc) return nullptr;
    Vector3 p = pc->transform()->LocalPosition();
    return {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"out", pc->IsOut()}};
  });
  stateTokens_[1] = platform::GameState::Add("enemies", [this]() -> nlohmann::json {
    nlohmann::json list = nlohmann::json::array();
    if (!enemiesLayer) return list;
    platform::Transform* t = enemiesLayer->transform();
    for (int i = 0; i < t->ChildCount(); ++i) {
      platform::GameObject* o = t->GetChild(i)->gameObject();
      auto* e = o->GetComponent<EnemyController>();
      // Children of the layer that are no enemies, or are already destroyed, are left out of the
      // report.
      if (!e || o->IsDestroyed()) continue;
      auto* tag = o->GetComponent<EnemyTag>();
      Vector3 p = o->transform()->LocalPosition();
      list.push_back({{"id", tag ? tag->id : 0},
                      {"x", p.x},
                      {"y", p.y},
                      {"z", p.z},
                      {"ai", static_cast<int>(e->aiType)},
                      {"scale", o->transform()->LocalScale().x},
                      {"destroyed", e->flagDestroyed}});
    }
    return list;
  });
}

void CharacterController::OnDestroy() {
  // A negative token means not registered. Setting each one back to -1 keeps a second run from
  // removing it again.
  for (int& t : stateTokens_) {
    if (t >= 0) platform::GameState::Remove(t);
    t = -1;
  }
  if (g_current == this) g_current = nullptr;
}

void CharacterController::InitControllers(UpdatesController* updates, ThemeController* theme, SkinController* skin) {
  updatesController = updates;
  themeController = theme;
  skinController = skin;
}

// Without an updates controller the set owned by this object stands in, so callers need no null
// check. It returns a reference, and DrawCharacter passes the address on to the player ball.
PlayerUpdates& CharacterController::GetPlayerUpdates() {
  return updatesController ? updatesController->playerUpdates : ownUpdates_;
}

void CharacterController::DrawCharacter(platform::GameObject* stageObject, float stageRadius) {
  const Skin& skin = skinController ? skinController->GetCurrentSkinData() : SkinController::DefaultSkin();
  // The old ball is removed before the new one is made, so a skin whose prefab cannot be created
  // leaves the layer empty.
  DestroyChildrenImmediate(characterLayer);
  platform::GameObject* ball = platform::Object::Instantiate("Prefabs/Character/" + skin.skinFile,
                                                             characterLayer ? characterLayer->transform() : nullptr);
  if (!ball) {
    platform::Log::Error("[Torvelle] Error creating the player ball: " + skin.skinFile);
    return;
  }
  const float s = flagDoubleCharacterSize ? P::PlayerBonusSize : P::PlayerSettingScale;
  ball->transform()->SetLocalScale({s, s, s});
  Vector3 stagePos = stageObject ? stageObject->transform()->Position() : Vector3();
  // Resting z is proportional to the scale, so a ball twice the size gets twice the z. CreateBall
  // places enemies by the same rule. Without a stage the ball goes to x = y = 0.
  Vector3 spawn(stagePos.x, stagePos.y, s * P::PlayerRestingZFactor);
  ball->transform()->SetLocalPosition(spawn);
  ball->SetTag("Player");

  DestroyChildrenImmediate(playerEffectLayer);
  playerEffectObject = nullptr;
  // A bonus skin with an effect prefab gets that effect on the separate effect layer, even when it
  // also asks for the default trail. Ordinary skins, and bonus skins without a prefab that ask for
  // it, get the trail as a child of the ball. A bonus skin with neither gets no effect, and
  // playerEffectObject stays null.
  if (skin.isBonus && !skin.effectPrefab.empty()) {
    platform::GameObject* fx = platform::Object::Instantiate("Prefabs/Effect/" + skin.effectPrefab,
                                                             playerEffectLayer ? playerEffectLayer->transform() : nullptr);
    playerEffectObject = fx;
    if (auto* ballEffect = ball->GetComponentInChildren<PlayerBallEffect>(true)) {
      ballEffect->Initialize(ball, fx, skin.effectType);
    }
  } else if (!skin.isBonus || skin.useDefaultTrailEffect) {
    playerEffectObject = platform::Object::Instantiate("Prefabs/Effect/EffectTrail", ball->transform());
  }

  PlayerController* pc = ball->GetComponent<PlayerController>();
  // The prefab may already carry a PlayerController; adding one regardless would leave two on the
  // same ball.
  if (!pc) pc = ball->AddComponent<PlayerController>();
  pc->SetPlayerUpdates(&GetPlayerUpdates());
  pc->StopMovement();
  pc->SetDoubleCharacterSize(flagDoubleCharacterSize);
  pc->controllable = true;
  auto* collisions = ball->AddComponent<PlayerCollitionController>();
  collisions->Setup(pc, gameSettingService, "Prefabs/Effect/EffectContactExplode");
  pc->AddStage(stageObject, stageRadius);
  SetBody(ball, {.mass = flagDoubleCharacterSize ? P::PlayerBonusMass : P::PlayerSettingMass,
                 .linearDrag = P::PlayerSettingLinearDrag,
                 .angularDrag = P::PlayerSettingAngularDrag,
                 .radius = flagDoubleCharacterSize ? P::PlayerBonusCollitionRadius : P::PlayerSettingColliderRadius,
                 .friction = P::PlayerSettingFriction,
                 .bounciness = P::PlayerSettingBounciness});
  playerObject = ball;
  playerController = pc;

  pc->SetCameraPosition(spawn);
  // The order matters. ForceMove stores the new ball's camera position, and FollowToPlayer writes
  // that stored value back to the ball; without ForceMove the ball would receive the point
  // followed before. ForcePosition overrides the smoothed step with a jump to the spawn point, and
  // FollowToPlayer also ends any travel to a next stage.
  if (cameraController) {
    cameraController->SetPlayerController(pc);
    cameraController->ForceMove();
    cameraController->ForcePosition(spawn);
    cameraController->FollowToPlayer();
  }
}

void CharacterController::SetCharacterNewStage(platform::GameObject* stageObject, float stageRadius) {
  if (PlayerController* pc = Player()) pc->AddStage(stageObject, stageRadius);
}

// Only x and y come from the argument. The z is set to the default, which also brings back a ball
// that HideAndStopCharacter has parked.
void CharacterController::MoveCharacterToPosition(Vector3 position) {
  PlayerController* pc = Player();
  if (!pc) return;
  pc->transform()->SetLocalPosition({position.x, position.y, P::PlayerDefaultZPosition});
  pc->StopMovement();
  if (cameraController) cameraController->ForceMove();
}

// Hides the ball by its z alone. The object stays in place in x and y and is not deactivated, so
// it still counts as the player.
void CharacterController::HideAndStopCharacter() {
  PlayerController* pc = Player();
  if (!pc) return;
  Vector3 p = pc->transform()->LocalPosition();
  pc->transform()->SetLocalPosition({p.x, p.y, P::PlayerParkedZPosition});
  pc->StopMovement();
}

// Replaces the current enemies with those of a wave, some at once and some later. An entry's own
// time counts from this call and is not added to the running delay. With T for EnemyStartShowTime,
// entries with times 0, 0 and 3 are created at once, after T and after 3; a fourth with time 0
// follows after 3T.
void CharacterController::DrawEnemies(const StageEnemyModel& stageEnemy, const WavesModel& wave,
                                      platform::GameObject* stageObject, float stageRadius) {
  // Stored for later use: delayed creations take the stage object and radius from here, and
  // CreateSplittedEnemy takes all three.
  lastStageEnemy = stageEnemy;
  lastStageObject = stageObject;
  lastStageRadius = stageRadius;
  DeleteAllEnemies();
  // Starts at the full size of the wave, before the first ball is made, and CreateAndCount takes
  // off one per entry.
  creatingEnemiesCount = static_cast<float>(wave.enemies.size());
  StopAllEnemyCreation();
  pendingCreations.clear();
  float d = 0;
  for (const WavesEnemiesModel& entry : wave.enemies) {
    if (d != 0 || entry.time > 0) {
      const float delay = entry.time > 0 ? entry.time : d;
      // The model and the entry are captured by value because the caller's wave data may be gone
      // when the delayed call runs. The handle is kept so that StopAllEnemyCreation can cancel it.
      StageEnemyModel se = stageEnemy;
      pendingCreations.push_back(After(delay, [this, se, entry] { CreateAndCount(se, entry); }));
    } else {
      CreateAndCount(stageEnemy, entry);
    }
    d += E::EnemyStartShowTime;
  }
}

void CharacterController::CreateAndCount(const StageEnemyModel& stageEnemy, const WavesEnemiesModel& wavesEnemy) {
  CreateBall(stageEnemy, wavesEnemy, lastStageObject.Get(), lastStageRadius, 0);
  // Counts down even when CreateBall returned nullptr, so an unknown ball id does not hold the
  // count above zero.
  creatingEnemiesCount -= 1;
}

// Builds one complete enemy from the ball record with the entry's id and places it on the stage.
// Returns nullptr, after logging, when the record or the prefab is missing, so callers must check.
// The caller does not own the result; it lives under the enemies layer.
EnemyController* CharacterController::CreateBall(const StageEnemyModel& stageEnemy,
                                                 const WavesEnemiesModel& wavesEnemy,
                                                 platform::GameObject* stageObject, float stageRadius,
                                                 float scaleReductionPercent) {
  const BallModel* record = balls.FindBall(wavesEnemy.id);
  if (!record) {
    platform::Log::Error("[Torvelle] Error find ball id: " + wavesEnemy.id);
    return nullptr;
  }
  float s = record->scale;
  // Despite the parameter's name this is the percentage that remains: 60 on a record scale of 2
  // gives 1.2. A value of 0 means full size.
  if (scaleReductionPercent != 0) s = s * scaleReductionPercent / 100.0f;
  const std::string name = themeController
                               ? themeController->GetPrefabCharacterNameForTheme(record->tex, record->isPlayerBall)
                               : (record->isPlayerBall ? "Player/BallPlayer" + record->tex : DefaultThemeBall(record->tex));
  platform::GameObject* ball =
      platform::Object::Instantiate("Prefabs/Character/" + name, enemiesLayer ? enemiesLayer->transform() : nullptr);
  if (!ball) {
    platform::Log::Error("[Torvelle] Error creating ball " + wavesEnemy.id + " from " + name);
    return nullptr;
  }
  // An enemy can use a player ball's prefab. Its PlayerController is removed at once so that the
  // ball is not driven as a player as well.
  if (auto* pc = ball->GetComponent<PlayerController>()) platform::Object::DestroyImmediate(pc);
  ball->SetTag("Enemy");
  ball->AddComponent<EnemyTag>()->id = nextEnemyId++;
  auto* collisions = ball->AddComponent<EnemyCollitionController>();
  auto* enemy = ball->AddComponent<EnemyController>();
  enemy->AddStage(stageObject, stageRadius);
  enemy->SetCharacterController(this);
  enemy->SetPlayerController(Player());
  enemy->SetCamera(mainCamera ? mainCamera->GetComponent<platform::Camera>() : nullptr);
  // A null switch time stands for a record without one; otherwise the pointer leads into the
  // record held by balls.
  enemy->SetAIType(record->ai, record->aiSwitchTime ? &*record->aiSwitchTime : nullptr, record->aiFirst);
  enemy->enemySpeedRelation = stageEnemy.speed;
  enemy->AddId(wavesEnemy.id);
  enemy->gameSettingService = gameSettingService;
  if (record->typeSplit) enemy->SetSplit(E::EnemySplitWaves);
  collisions->enemyController = enemy;
  collisions->playerController = Player();
  // Tried in order: the one set on this controller, the one from the updates controller, then the
  // owned one. The pointer is therefore set by the time the reward below is worked out with it.
  InflationUtils* inflation = inflationUtils;
  if (!inflation && updatesController) inflation = updatesController->GetInflationUtils();
  if (!inflation) inflation = &ownInflation_;
  collisions->inflationUtils = inflation;

  ball->transform()->SetLocalScale({s, s, s});
  SetBody(ball, {.mass = record->mass,
                 .linearDrag = record->linearDrag,
                 .angularDrag = record->angularDrag,
                 .radius = record->colliderRadius,
                 .friction = record->friction,
                 .bounciness = record->bounciness});
  // Drawn once per ball, so enemies of the same record can differ in speed. The reward is likewise
  // worked out here, with the coin upgrade as it stands at creation.
  enemy->ballSpeed = platform::Random::Range(record->speed.from, record->speed.to);
  enemy->SetReward(inflation->GetCoinsWithInflation(static_cast<float>(record->reward),
                                                    GetPlayerUpdates().playerCoinsIncreased));

  // A negative angle or radius in the entry means random, while 0 is a real value. Both random
  // numbers are drawn even when the entry fixes the place, so the number of draws does not depend
  // on the wave data.
  const float randomAngle = platform::Random::Range(0.0f, 360.0f);
  const float randomDistance = platform::Random::Range(0.0f, E::EnemyRandomDistanceOfRadius * stageRadius);
  const float angle = wavesEnemy.angle >= 0 ? static_cast<float>(wavesEnemy.angle) : randomAngle;
  const float distance = wavesEnemy.radius >= 0 ? wavesEnemy.radius * stageRadius : randomDistance;
  Vector3 stagePos = stageObject ? stageObject->transform()->Position() : Vector3();
  const float rad = angle * platform::Mathf::Deg2Rad;
  // The radius is a fraction of the stage radius: angle 90 and radius 0.5 on a stage of radius 4
  // put the ball 2 units from the centre along +y.
  ball->transform()->SetLocalPosition({stagePos.x + std::cos(rad) * distance, stagePos.y + std::sin(rad) * distance,
                                       s * P::PlayerRestingZFactor});
  enemy->StopRolling();
  return enemy;
}

// Replaces an enemy by EnemySplitPer smaller ones close to where it was. The pieces are ordinary
// enemies from CreateBall, whose place, split count and collider radius are then overridden.
void CharacterController::CreateSplittedEnemy(EnemyController* enemy, platform::GameObject* parent,
                                              Vector2 forceDirection, float calculatedForce) {
  // A parent already marked as destroyed is ignored, so one ball does not leave its pieces twice.
  if (!enemy || !parent || parent->IsDestroyed()) return;
  const int m = enemy->splitMaxWave;
  // Counts the splits already done. With splitMaxWave at EnemySplitWaves the level is 0, one less
  // gives 1, and from two less on it stays at 2, which keeps the index within the three levels
  // used.
  const int level = platform::Mathf::Clamp(E::EnemySplitWaves - m, 0, 2);
  WavesEnemiesModel piece(enemy->ballId);
  platform::GameObject* stage = lastStageObject.Get();
  float radius = lastStageRadius;
  // When the stage of the last wave is gone, the enemy's own stage is used. The radius changes
  // with it, since the two belong together.
  if (!stage) {
    stage = enemy->stageObject.Get();
    radius = enemy->stageRadius;
  }
  const Vector3 parentPos = parent->transform()->LocalPosition();
  for (int i = 0; i < E::EnemySplitPer; ++i) {
    // The percentage applies to the record's scale, not to the parent's current size, so
    // reductions do not multiply from one split to the next.
    EnemyController* child = CreateBall(lastStageEnemy, piece, stage, radius, E::EnemySplitWaveScale[level]);
    if (!child) continue;
    const float dx = platform::Random::Range(-E::EnemySplitBallsSeparation, E::EnemySplitBallsSeparation);
    const float dy = platform::Random::Range(-E::EnemySplitBallsSeparation, E::EnemySplitBallsSeparation);
    Vector3 own = child->transform()->LocalPosition();
    // Keeps the piece's own z, which CreateBall matched to its smaller scale; the parent's z would
    // belong to a ball of another size.
    child->transform()->SetLocalPosition({parentPos.x + dx, parentPos.y + dy, own.z});
    child->StopRolling();
    // CreateBall gives a splitting type the full count again. Without this line the pieces would
    // never run out of splits.
    child->SetSplit(m - 1);
    if (platform::Rigidbody2D* body = child->Body()) {
      body->AddForce(forceDirection * calculatedForce * E::EnemySplitAddForceToChilds);
    }
    // Replaces the record's radius that CreateBall has set, so it must come after the creation.
    if (auto* collider = child->Collider()) collider->SetRadius(E::EnemySplitWaveCollider[level]);
  }
  // Takes effect at once: the caller must not touch the parent or its components after this call.
  platform::Object::DestroyImmediate(parent);
}

void CharacterController::DeleteAllEnemies() {
  // Pending creations are cancelled as well; otherwise late entries of the old wave would appear
  // on the emptied layer.
  StopAllEnemyCreation();
  DestroyChildrenImmediate(enemiesLayer);
}

void CharacterController::StopAllEnemyCreation() {
  for (platform::SequenceHandle& h : pendingCreations) h.Cancel();
  pendingCreations.clear();
}

// The enemy and its collision controller each keep their own player reference, so both are
// renewed. This is needed once DrawCharacter has replaced the ball while enemies exist.
void CharacterController::ReStartEnemyMovement() {
  for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag("Enemy")) {
    if (auto* e = o->GetComponent<EnemyController>()) e->SetPlayerController(Player());
    if (auto* c = o->GetComponent<EnemyCollitionController>()) c->playerController = Player();
  }
}

void CharacterController::MessageEnemyDestroyed(int coins) {
  reportedEnemyCoins += coins;
  ++reportedEnemyCount;
  // A controller set directly takes precedence. Otherwise the scene is searched on each report, so
  // a listener that appears later is still found.
  ArenaGameListener* listener = gameController ? gameController : FindArenaGameListener();
  if (listener) listener->OnEnemyDestroyed(coins);
}

void CharacterController::MessageBonusCoin(int coins) {
  reportedBonusCoins += coins;
  ArenaGameListener* listener = gameController ? gameController : FindArenaGameListener();
  if (listener) listener->OnBonusCoinGet(coins);
}

bool CharacterController::HasTagged(const char* tag) const { return platform::GameObject::FindWithTag(tag) != nullptr; }
// Sees only balls that exist now. It can be true while delayed entries of a wave are still to
// come; creatingEnemiesCount covers those.
bool CharacterController::IsNoEnemies() const { return !HasTagged("Enemy"); }
bool CharacterController::IsNoCoins() const { return !HasTagged("Coin"); }
bool CharacterController::IsNoSpecialBonusCoins() const { return !HasTagged("SpecialCoin"); }

bool CharacterController::IsCharacterOut() const {
  PlayerController* pc = Player();
  return pc && pc->IsOut();
}

// A missing player counts as destroyed here but as not out in IsCharacterOut, so the two answers
// differ when there is no ball.
bool CharacterController::IsCharacterDestoyedInGround() const {
  PlayerController* pc = Player();
  return !pc || pc->IsDestroyedInGround();
}

void CharacterController::ReduceEnemyForce(bool reduction) { GetPlayerUpdates().reduceEnemyStrength = reduction; }

void CharacterController::StopInput() {
  if (PlayerController* pc = Player()) pc->StopInput();
}

void CharacterController::ResumeInput() {
  if (PlayerController* pc = Player()) pc->ResumeInput();
}

void CharacterController::EnablePlayerEffect(Vector3 position) {
  platform::GameObject* fx = playerEffectObject.Get();
  // Only an effect on the separate layer is placed here. The default trail is a child of the ball
  // and moves with it, so the parent check leaves it alone.
  if (!fx || !playerEffectLayer || fx->transform()->Parent() != playerEffectLayer->transform()) return;
  fx->transform()->SetLocalPosition({position.x, position.y, P::PlayerDefaultZPosition});
  fx->SetActive(true);
}

void CharacterController::DisablePlayerEffect() {
  if (platform::GameObject* fx = playerEffectObject.Get()) fx->SetActive(false);
}

void CharacterController::ShowUpdateEffect() {
  platform::GameObject* layer = platform::GameObject::Find("StaticEffectLayer");
  platform::Transform* t = layer ? layer->transform()->Find("EffectUpgrade") : nullptr;
  PlayerController* pc = Player();
  if (!t || !pc) return;
  Vector3 p = pc->transform()->LocalPosition();
  t->SetLocalPosition({p.x, p.y, P::UpgradeEffectZ});
  auto* ps = t->gameObject()->GetComponentInChildren<platform::ParticleSystem>(true);
  if (!ps) return;
  // The same scene object is reused each time, so particles left from the previous run are cleared
  // before it plays again.
  ps->Clear();
  ps->Play();
}

}  // namespace Torvelle
