// Spawning the player ball and the waves on the real game scene.
#include "ArenaFixture.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace ArenaTest;
using platform::Vector3;

namespace {
// Builds a wave from a list of balls and leaves the other fields of the wave at their defaults.
Torvelle::WavesModel WaveOf(std::vector<Torvelle::WavesEnemiesModel> enemies) {
  Torvelle::WavesModel w;
  w.enemies = std::move(enemies);
  return w;
}

// No stage is loaded in SetUp here, so each test calls Load itself. That lets a test set options
// such as the double size before the ball is built.
class ArenaSpawn : public Fixture {
 protected:
  // Game time at which the enemy count first reaches each value.
  std::vector<float> CreationTimes(int total, float start) {
    std::vector<float> times;
    // Samples before each frame, so a ball created by DrawEnemies itself is recorded at time 0.
    // Balls that appear in the same frame get the same time. The search gives up after 400 frames,
    // about 6.7 s, and may return fewer times than asked for, so callers check the size before
    // reading entries.
    for (int i = 0; i < 400 && static_cast<int>(times.size()) < total; ++i) {
      while (static_cast<int>(times.size()) < EnemyCount()) times.push_back(platform::Time::GameTime() - start);
      Frames(1);
    }
    return times;
  }
};
}  // namespace

TEST_F(ArenaSpawn, PlayerBallOnTheFirstStage) {
  Load(0);
  auto* player = chars->Player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->gameObject()->CompareTag("Player"));
  // The height is -0.75 × scale, which lifts the ball onto the surface: -0.3375 is a scale of
  // 0.45, half the 0.9 of the double-size ball.
  EXPECT_FLOAT_EQ(player->transform()->LocalPosition().z, -0.3375f);
  auto* body = player->Body();
  EXPECT_FLOAT_EQ(body->Mass(), 0.5f);
  EXPECT_FLOAT_EQ(player->GetComponent<platform::CircleCollider2D>()->Radius(), 0.75f);
  // The first stage sits at the origin; the player stands on it.
  EXPECT_EQ(stage->GetCurrentStagePosition(), Vector3(0, 0, 0));
  EXPECT_FALSE(chars->IsCharacterOut());
  EXPECT_FALSE(chars->IsCharacterDestoyedInGround());
}

// Doubling the scale triples the mass from 0.5 to 1.5 and reduces the collider radius from 0.75 to
// 0.7, while the height still uses the factor 0.75. These values don't all follow the scale, so
// each is checked.
TEST_F(ArenaSpawn, DoubleSizePlayerBall) {
  chars->SetDoubleCharacterSize(true);
  Load(0);
  auto* player = chars->Player();
  EXPECT_FLOAT_EQ(player->transform()->LocalScale().x, 0.9f);
  EXPECT_FLOAT_EQ(player->transform()->LocalPosition().z, -0.75f * 0.9f);
  EXPECT_FLOAT_EQ(player->Body()->Mass(), 1.5f);
  EXPECT_FLOAT_EQ(player->GetComponent<platform::CircleCollider2D>()->Radius(), 0.7f);
}

// The first ball comes at once inside DrawEnemies, before any frame, and the others follow 0.8 s
// apart. The tolerance of 0.02 is a little over one frame, since a ball can appear only on a
// frame.
TEST_F(ArenaSpawn, WaveOfThreeIsStaggered) {
  Load(0);
  const float start = platform::Time::GameTime();
  chars->DrawEnemies({1.0f}, WaveOf({Torvelle::WavesEnemiesModel("FriendS"), Torvelle::WavesEnemiesModel("FriendS"),
                                     Torvelle::WavesEnemiesModel("FriendS")}),
                     stage->GetCurrentGameStage(), stage->GetCurrentGameStageRadius());
  EXPECT_EQ(EnemyCount(), 1);
  EXPECT_TRUE(chars->IsCreatingEnemies());
  auto times = CreationTimes(3, start);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 0.0f, 1e-4);
  EXPECT_NEAR(times[1], 0.8f, 0.02f);
  EXPECT_NEAR(times[2], 1.6f, 0.02f);
  EXPECT_FALSE(chars->IsCreatingEnemies());
}

// A ball with its own time waits that long instead of the usual 0.8 s. It isn't added on top,
// which would give 2.8.
TEST_F(ArenaSpawn, OwnTimeReplacesTheStagger) {
  Load(0);
  Torvelle::WavesEnemiesModel second("FriendS");
  second.time = 2.0f;
  const float start = platform::Time::GameTime();
  chars->DrawEnemies({1.0f}, WaveOf({Torvelle::WavesEnemiesModel("FriendS"), second}), stage->GetCurrentGameStage(),
                     stage->GetCurrentGameStageRadius());
  auto times = CreationTimes(2, start);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1], 2.0f, 0.02f);
}

// Deleting must also cancel balls that haven't appeared yet. The second one was due after 0.8 s,
// so 120 frames, about 2 s, would show it.
TEST_F(ArenaSpawn, DeleteAllEnemiesStopsAStaggeredWave) {
  Load(0);
  chars->DrawEnemies({1.0f}, WaveOf({Torvelle::WavesEnemiesModel("FriendS"), Torvelle::WavesEnemiesModel("FriendS")}),
                     stage->GetCurrentGameStage(), stage->GetCurrentGameStageRadius());
  chars->DeleteAllEnemies();
  Frames(120);
  EXPECT_EQ(EnemyCount(), 0);
  EXPECT_TRUE(chars->IsNoEnemies());
}

// The offset from the stage centre is angle and share of the stage radius: 90 degrees at 0.5 of 4
// is 2 units straight up, so (10, 20) becomes (10, 22). A stage away from the origin shows that
// its position is added.
TEST_F(ArenaSpawn, PlacementByAngleAndRadius) {
  Load(0);
  platform::GameObject* fake = platform::GameObject::Create("FakeStage", stage->stageLayer->transform());
  fake->transform()->SetLocalPosition({10, 20, 0});
  Torvelle::WavesEnemiesModel w("FriendS");
  w.angle = 90;
  w.radius = 0.5f;
  auto* e = chars->CreateBall({1.0f}, w, fake, 4.0f, 0);
  ASSERT_NE(e, nullptr);
  Vector3 p = e->transform()->LocalPosition();
  EXPECT_NEAR(p.x, 10.0f, 1e-4);
  EXPECT_NEAR(p.y, 22.0f, 1e-4);
  EXPECT_FLOAT_EQ(p.z, 0.35f * -0.75f);
  // Random placement stays inside 0.75 of the radius.
  for (int i = 0; i < 20; ++i) {
    // This record sets neither angle nor radius, so the place is random. Twenty tries must all
    // stay within 0.75 × 4 = 3 units of the centre.
    auto* r = chars->CreateBall({1.0f}, Torvelle::WavesEnemiesModel("FriendS"), fake, 4.0f, 0);
    Vector3 q = r->transform()->LocalPosition();
    EXPECT_LE(std::hypot(q.x - 10, q.y - 20), 3.0f + 1e-4);
  }
}

TEST_F(ArenaSpawn, EnemyTakesItsBallRecord) {
  Load(0);
  auto* e = Spawn("CenterM", 1, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->gameObject()->CompareTag("Enemy"));
  EXPECT_EQ(e->GetComponent<Torvelle::PlayerController>(), nullptr);
  EXPECT_FLOAT_EQ(e->transform()->LocalScale().x, 0.6f);
  EXPECT_FLOAT_EQ(e->Body()->Mass(), 0.8f);
  EXPECT_FLOAT_EQ(e->Body()->LinearDrag(), 1.8f);
  // The speed is drawn at random around 1, so only its range can be checked.
  EXPECT_GE(e->ballSpeed, 0.9f);
  EXPECT_LE(e->ballSpeed, 1.1f);
  EXPECT_EQ(e->Reward(), 40);  // 100 % of its 40 coins
  EXPECT_EQ(e->aiType, Torvelle::AiConstants::AiType::ImGoToCenter);
  // This factor comes from the stage and not from the ball record, so one ball can be faster on
  // another stage.
  EXPECT_FLOAT_EQ(e->enemySpeedRelation, stage->GetCurrentStage().enemy.speed);
}

// A wrong id is logged as an error and must not stop the wave: the valid ball after it still
// comes. Sixty frames, about 1 s, cover the stagger of 0.8 s.
TEST_F(ArenaSpawn, UnknownBallIdIsLoggedAndSkipped) {
  Load(0);
  platform::LogCapture log;
  chars->DrawEnemies({1.0f}, WaveOf({Torvelle::WavesEnemiesModel("NoSuchBall"), Torvelle::WavesEnemiesModel("FriendS")}),
                     stage->GetCurrentGameStage(), stage->GetCurrentGameStageRadius());
  EXPECT_TRUE(log.Has(platform::LogLevel::Error, "[Torvelle] Error find ball id: NoSuchBall"));
  Frames(60);
  EXPECT_EQ(EnemyCount(), 1);
  EXPECT_FALSE(chars->IsCreatingEnemies());
}

// Sizes per generation are shares of the record's scale, not of the parent's: 1.0 gives 0.75, then
// 0.5, then 0.35. The collider radius shrinks as well, and the third generation can't split again.
TEST_F(ArenaSpawn, SplitPiecesShrinkByLevel) {
  Load(0);
  auto* e = Spawn("SplitterL", 1, 1);  // record scale 1.0
  ASSERT_TRUE(e->IsSplit());
  struct Level {
    float scale, collider;
  };
  const Level levels[] = {{0.75f, 0.75f}, {0.5f, 0.7f}, {0.35f, 0.65f}};
  Torvelle::EnemyController* parent = e;
  for (const Level& l : levels) {
    ASSERT_TRUE(parent->IsSplit());
    // Called directly, so no contact or relative speed is needed to cause the split.
    parent->ProcessSplit({1, 0}, 1.0f);
    Frames(1);
    auto pieces = platform::GameObject::FindGameObjectsWithTag("Enemy");
    ASSERT_EQ(pieces.size(), 2u);
    for (auto* o : pieces) {
      EXPECT_FLOAT_EQ(o->transform()->LocalScale().x, l.scale);
      EXPECT_FLOAT_EQ(o->GetComponent<platform::CircleCollider2D>()->Radius(), l.collider);
    }
    parent = pieces[0]->GetComponent<Torvelle::EnemyController>();
    // One piece becomes the next parent and the other is removed, so each round again ends with
    // exactly two balls.
    platform::Object::DestroyImmediate(pieces[1]);
  }
  EXPECT_FALSE(parent->IsSplit());
}
