// The player ball, the seven behaviours, knock-outs, contacts and splitting,
// played on the real game scene with the physics world.
#include "ArenaFixture.h"

#include <cmath>

#include "arena/ArenaSupport.h"
#include "arena/Effects.h"
#include "core/GameSettingService.h"
#include "platform/Device.h"
#include "platform/FeedbackLog.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/MeshRenderer.h"
#include "progression/LoginBonusController.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace ArenaTest;
using platform::Vector2;
using platform::Vector3;
using AiType = Torvelle::AiConstants::AiType;

namespace {
// Every test here starts on stage index 0 with a normal-size player ball and an empty feedback
// log. Many tests then call FixedUpdate, AddAttackForce or a collision handler directly instead of
// running a frame, so one rule can be checked without drag, contacts or other objects changing the
// numbers.
class ArenaPlay : public Fixture {
 protected:
  // The order matters: the base set-up finds the controllers that Load uses, the radius belongs to
  // the stage Load has just made current, and the log is cleared last so that sounds from loading
  // can't be counted by a test.
  void SetUp() override {
    Fixture::SetUp();
    Load(0);
    radius = stage->GetCurrentGameStageRadius();
    platform::FeedbackLog::Clear();
  }
  // A contact report from the player ball as the enemy receives it.
  platform::Collision2D FromPlayer(float relativeSpeed, float impulse) {
    // Hand-built contact, which lets a test choose the relative speed and the impulse separately.
    // With contactCount at 1, contacts[0] is the one valid entry. The enemy can recognise the
    // player by the game object set here.
    platform::Collision2D c;
    c.gameObject = chars->PlayerObject();
    c.relativeVelocity = {relativeSpeed, 0};
    c.contactCount = 1;
    c.contacts[0].normalImpulse = impulse;
    return c;
  }
  // Measured once in SetUp. A test that reopens the scene can keep using it as long as it loads
  // stage index 0 again, as the screen size test does.
  float radius = 0;
};
}  // namespace

TEST_F(ArenaPlay, FingerMovePushesTheBall) {
  auto* pc = chars->Player();
  platform::Input::MousePress(100, 100);
  pc->FixedUpdate();  // the first step of a touch only records the finger
  EXPECT_EQ(pc->Body()->Velocity(), Vector2(0, 0));
  platform::Input::MouseMove(130, 90);
  pc->FixedUpdate();
  Vector2 v = pc->Body()->Velocity();  // impulse (0.3, -0.1) on a mass of 0.5
  EXPECT_NEAR(v.x, 0.6f, 1e-5);
  EXPECT_NEAR(v.y, -0.2f, 1e-5);
  // A huge move is capped at a speed of 10.
  platform::Input::MouseMove(10130, 90);
  // The finger moved 10000 pixels, an impulse of 100 and a speed of 200 on this mass, so the cap
  // is what brings it down to 10.
  pc->FixedUpdate();
  EXPECT_NEAR(pc->Body()->Velocity().Magnitude(), 10.0f, 1e-4);
  // A second finger cancels steering; the next single-finger step only records.
  pc->Body()->SetVelocity({0, 0});
  // The first finger also jumps far away while two are down. If the old position were kept, that
  // jump would turn into a large push once the second finger lifts.
  platform::Input::FingerDown(1, 5, 5);
  platform::Input::MouseMove(20000, 90);
  pc->FixedUpdate();
  // -1 marks that no finger position is recorded, so the next single-finger step has nothing to
  // measure a move from.
  EXPECT_EQ(pc->mouseXPrev, -1);
  platform::Input::FingerUp(1, 5, 5);
  // This test runs no engine frame, so it closes the input frame itself before the next step reads
  // the fingers.
  platform::Input::EndFrame();
  pc->FixedUpdate();
  EXPECT_EQ(pc->Body()->Velocity(), Vector2(0, 0));
}

// The big ball gets 0.025 impulse per pixel instead of 0.01, but weighs three times as much. The
// same 30 pixel move gives 30 × 0.025 / 1.5 = 0.5, a little slower than the 0.6 of the normal
// ball.
TEST_F(ArenaPlay, DoubleSizeFingerFactor) {
  // The flag is read when the ball is built, and SetUp has already built a normal one, so the
  // stage has to be loaded again afterwards.
  chars->SetDoubleCharacterSize(true);
  Load(0);
  auto* pc = chars->Player();
  platform::Input::MousePress(100, 100);
  pc->FixedUpdate();
  platform::Input::MouseMove(130, 90);
  pc->FixedUpdate();
  Vector2 v = pc->Body()->Velocity();  // impulse (0.75, -0.25) on a mass of 1.5
  EXPECT_NEAR(v.x, 0.5f, 1e-5);
  EXPECT_NEAR(v.y, -0.25f / 1.5f, 1e-5);
}

// Being out means strictly beyond the radius: a ball whose centre is exactly on the rim still
// plays. The player and the enemies have separate checks for this, so both are tested on each side
// of the limit.
TEST_F(ArenaPlay, RimEdgeIsNotOut) {
  chars->MoveCharacterToPosition({radius, 0, 0});
  EXPECT_FALSE(chars->IsCharacterOut());
  chars->MoveCharacterToPosition({radius + 0.001f, 0, 0});
  EXPECT_TRUE(chars->IsCharacterOut());

  // Bring the player back inside first, so that it no longer counts as out and doesn't stand where
  // the enemy is about to be placed.
  chars->MoveCharacterToPosition({-1, 0, 0});
  auto* e = Spawn("FriendS", radius, 0);
  e->FixedUpdate();
  EXPECT_FALSE(e->flagDestroyed);
  // Only x changes. The height is read back and kept, so the rim distance is the one thing that
  // differs from the step before.
  e->transform()->SetLocalPosition({radius + 0.01f, 0, e->transform()->LocalPosition().z});
  e->FixedUpdate();
  EXPECT_TRUE(e->flagDestroyed);
}

// A player ball past the rim sinks for about 2 seconds, 120 frames of 0.01666 s, until it reaches
// z = 20 and counts as destroyed in the ground. The frame after that parks it at z = 100 and stops
// it. Larger z is further down. The limit of 400 frames makes a ball that never sinks fail the
// test instead of hanging it.
TEST_F(ArenaPlay, PlayerSinksAndIsParked) {
  chars->MoveCharacterToPosition({radius + 0.5f, 0, 0});
  int frames = 0;
  while (!chars->IsCharacterDestoyedInGround() && frames < 400) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.01666f, 2.0f, 0.05f);
  EXPECT_FLOAT_EQ(chars->Player()->transform()->LocalPosition().z, 20.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(chars->Player()->transform()->LocalPosition().z, 100.0f);
  EXPECT_TRUE(chars->Player()->IsStopped());
}

// The enemy stays beyond the rim for over a hundred frames, yet the knock-out must be counted and
// paid a single time. After about 1.9 seconds the object is destroyed, before it gets as deep as
// the z = 20 the player reaches.
TEST_F(ArenaPlay, KnockOutReportsOnceAndSinks) {
  auto* e = Spawn("FriendS", radius + 0.3f, 0);
  // The ball is destroyed during the loop, so a plain pointer would dangle. The handle gives null
  // once the object is gone, which is also what ends the loop.
  platform::Handle<platform::GameObject> ball(e->gameObject());
  float lastZ = 0;
  int frames = 0;
  while (ball.Get() && frames < 400) {
    // Read before the frame runs, because after the last frame there is no ball left to ask.
    lastZ = ball->transform()->LocalPosition().z;
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(chars->reportedEnemyCount, 1);
  EXPECT_EQ(chars->reportedEnemyCoins, 7);
  EXPECT_LT(lastZ, 19.0f);
  EXPECT_NEAR(frames * 0.01666f, 1.9f, 0.1f);
  EXPECT_TRUE(chars->IsNoEnemies());
}

// The scale picks the size class for both the sound and the gold effect: 0.3 is still S, 0.31 is
// already M, and 0.6 is already L. The coin number stays +7 in all three cases, as the reward
// comes from the ball record and not from the size.
TEST_F(ArenaPlay, KnockOutBurstBySize) {
  struct Case {
    float scale;
    const char* cls;
  };
  for (const Case& c : {Case{0.3f, "S"}, Case{0.31f, "M"}, Case{0.6f, "L"}}) {
    auto* e = Spawn("FriendS", radius + 0.5f, 0);
    // Set after Spawn, because building the ball gives it the scale of its record.
    e->transform()->SetLocalScale({c.scale, c.scale, c.scale});
    platform::FeedbackLog::Clear();
    e->FixedUpdate();
    // The knock-out sound of the size class, played from its clip through the effects mixer.
    ASSERT_EQ(platform::FeedbackLog::Sounds().size(), 1u) << c.scale;
    EXPECT_EQ(platform::FeedbackLog::Sounds()[0].source, std::string("SfxEnemyDead") + c.cls);
    EXPECT_EQ(platform::FeedbackLog::Sounds()[0].clip, std::string("Audio/EnemyDead") + c.cls);
    EXPECT_EQ(platform::FeedbackLog::Sounds()[0].mixer, "Sfx");
    platform::Transform* fx = platform::GameObject::Find("EffectLayer")->transform()->Find(std::string("EffectGold") + c.cls);
    ASSERT_NE(fx, nullptr) << c.scale;
    platform::Transform* text = fx->Find("EffectGoldNumber/Root/TextGoldNumber");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->gameObject()->GetComponent<Torvelle::FloatingLabel>()->text, "+7");
    // Both the effect and the enemy go before the next case, so no ball from an earlier case is
    // left beyond the rim to report or play anything.
    platform::Object::DestroyImmediate(fx->gameObject());
    platform::Object::DestroyImmediate(e->gameObject());
  }
}

// The chase impulse grows with the distance to the attack position: 0.016 × distance 3 × ball
// speed 2 × speed relation 1 = 0.096, towards the player and so negative in x.
TEST_F(ArenaPlay, TypeOneFirstStepImpulse) {
  auto* e = Spawn("FriendS", 2, 1);
  // Speeds from a ball record can vary at random within a range, so the test fixes both factors to
  // get an exact result.
  e->ballSpeed = 2;
  e->enemySpeedRelation = 1;
  Vector3 q = e->transform()->Position();
  chars->Player()->attackPosition = {q.x - 3, q.y, q.z};
  e->AddAttackForce(e->DistanceFromCentre());
  // The ball was at rest, so velocity times mass gives back the impulse whatever the mass of the
  // record is.
  Vector2 v = e->Body()->Velocity() * e->Body()->Mass();  // the impulse
  EXPECT_NEAR(v.x, -0.016f * 3 * 2, 1e-6);
  EXPECT_NEAR(v.y, 0.0f, 1e-6);
}

// Some behaviours push a ball back towards the centre when it comes near the rim. CarefulS is
// pushed at 1.0 from the rim but not at 1.3, ShyS is pushed at 0.7, and FriendS isn't pushed even
// at 0.5. The impulse is distance from centre × 0.016 / 3 × 1.5, so a ball 4 units out would get
// 0.032 inwards.
TEST_F(ArenaPlay, RimPushBackByType) {
  struct Case {
    const char* id;
    float fromRim;
    bool pushed;
  };
  const Case cases[] = {{"CarefulS", 1.0f, true}, {"CarefulS", 1.3f, false}, {"FriendS", 0.5f, false},
                        {"ShyS", 0.7f, true}};
  for (const Case& c : cases) {
    auto* e = Spawn(c.id, radius - c.fromRim, 0);
    e->ballSpeed = 1;
    e->enemySpeedRelation = 1;
    // The attack point on the enemy itself: no chase, so only the push-back moves it.
    chars->Player()->attackPosition = e->transform()->Position();
    e->AddAttackForce(e->DistanceFromCentre());
    float impulse = e->Body()->Velocity().x * e->Body()->Mass();
    if (c.pushed) {
      EXPECT_NEAR(impulse, -(radius - c.fromRim) * 0.016f / 3 * 1.5f, 1e-5) << c.id << " " << c.fromRim;
    } else {
      // Compared exactly, since a ball outside its push-back zone must get no force at all, not
      // just a small one.
      EXPECT_EQ(impulse, 0.0f) << c.id << " " << c.fromRim;
    }
    platform::Object::DestroyImmediate(e->gameObject());
  }
}

// Fleeing uses half the strength of the chase: 0.016 × distance 2 / 2 = 0.016, pointing away from
// the player. The ball stands 1 unit from the centre, away from the rim, so no push-back is mixed
// into the result.
TEST_F(ArenaPlay, TypeFiveFleesAwayFromTheRim) {
  auto* e = Spawn("ShyS", 1, 0);
  e->ballSpeed = 1;
  e->enemySpeedRelation = 1;
  Vector3 q = e->transform()->Position();
  chars->Player()->attackPosition = {q.x - 2, q.y, q.z};
  e->AddAttackForce(e->DistanceFromCentre());
  EXPECT_NEAR(e->Body()->Velocity().x * e->Body()->Mass(), 0.016f * 2 / 2, 1e-6);  // away from the player
}

// This behaviour changes to another one when the rounded elapsed time is a multiple of the switch
// time. At 0 it switches at once and the clock goes to 1, so further steps in the same second
// can't switch again: 1 is not a multiple of 2.
TEST_F(ArenaPlay, TypeFourSwitchesAtTheFirstStep) {
  auto* e = Spawn("MoodyM", 1, 0);
  // Equal ends make the random switch time exactly 2.
  Torvelle::GeneralFromToModel range{2, 2};
  e->SetAIType(4, &range, 5);
  EXPECT_EQ(e->currentAiType, AiType::EscapeFromPlayer);
  e->timeElapsed = 0;
  e->AddAttackForce(e->DistanceFromCentre());
  EXPECT_NE(e->currentAiType, AiType::EscapeFromPlayer);
  // The new behaviour is drawn at random, so the test checks the range 1 to 3. Neither the
  // switching behaviour itself (4) nor the escape it started with may come out.
  EXPECT_GE(static_cast<int>(e->currentAiType), 1);
  EXPECT_LE(static_cast<int>(e->currentAiType), 3);
  EXPECT_EQ(e->currentAiSwithTime, 2);
  EXPECT_FLOAT_EQ(e->timeElapsed, 1.0f);
  e->AddAttackForce(e->DistanceFromCentre());  // rounded 1 is odd: no switch
  EXPECT_FLOAT_EQ(e->timeElapsed, 1.0f);
}

// The charge has three phases, timed from the spawn: the ball freezes at 0.5 s, stores the
// player's position at 3.0 s, and then dashes at that stored point. Each loop waits for one flag
// to change and has a time limit, so a missing phase fails the checks after it.
TEST_F(ArenaPlay, TypeSixFreezesThenDashesToWhereThePlayerStood) {
  chars->MoveCharacterToPosition({-1.5f, 0, 0});
  auto* e = Spawn("ChargerM", 2, 0);
  platform::FeedbackLog::Clear();
  const float start = platform::Time::GameTime();
  while (!e->ai6FlagCharging && platform::Time::GameTime() - start < 2) Frames(1);
  EXPECT_NEAR(platform::Time::GameTime() - start, 0.5f, 0.04f);
  // A kinematic body isn't moved by forces or hits, which holds the ball in place for the 2.5
  // seconds of charging.
  EXPECT_TRUE(e->Body()->IsKinematic());
  EXPECT_EQ(platform::FeedbackLog::SoundSources(), std::vector<std::string>{"SfxCharge"});  // the whine begins
  Vector3 frozen = e->transform()->LocalPosition();
  while (!e->ai6PlayerLocked && platform::Time::GameTime() - start < 5) Frames(1);
  EXPECT_NEAR(platform::Time::GameTime() - start, 3.0f, 0.05f);
  EXPECT_NEAR((e->transform()->LocalPosition() - frozen).Magnitude(), 0.0f, 1e-4);
  // Copied by value, to compare the dash with the point that was locked even if the field changes
  // later.
  const Vector3 locked = e->ai6PlayerVector;
  EXPECT_NEAR((locked - chars->Player()->PlayerPosition()).Magnitude(), 0.0f, 1e-4);
  chars->MoveCharacterToPosition({-1.5f, 2.5f, 0});  // the player moves away; the dash does not follow
  while (e->ai6PlayerLocked && platform::Time::GameTime() - start < 5) Frames(1);
  EXPECT_EQ(platform::FeedbackLog::SoundSources(), (std::vector<std::string>{"SfxCharge", "SfxChargeLaunch"}));
  Vector2 v = e->Body()->Velocity();
  Vector2 toLocked = (locked.XY() - e->transform()->LocalPosition().XY()).Normalized();
  EXPECT_GT(v.Magnitude(), 9.0f);
  EXPECT_LE(v.Magnitude(), 10.0f);
  // Above 0.99 means within about 8 degrees of the locked point. Seen from the spawn point (2, 0),
  // the player's new place is about 35 degrees off, a product near 0.81, so a dash that followed
  // the player would fail.
  EXPECT_GT(Vector2::Dot(v.Normalized(), toLocked), 0.99f);
}

// The jump is followed frame by frame. The ball rises with its collider off, lands on the same
// spot with an impact, and then keeps a collider enlarged by a quarter until the second jump and
// the impact are over. Smaller z is higher, so the top of the jump is the minimum of z.
TEST_F(ArenaPlay, TypeSevenJumpsInPlace) {
  chars->MoveCharacterToPosition({-2, 0, 0});
  // Landing feedback reads the vibration setting from this service, so it has to be connected
  // before the ball lands.
  chars->SetGameSettingService(platform::GameObject::Find("GameSettingService")->GetComponent<RorOdoz::GameSettingService>());
  auto* e = Spawn("JumperM", 2, 0);
  platform::FeedbackLog::Clear();
  auto* collider = e->Collider();
  const float start = platform::Time::GameTime();
  while (!e->ai7FlagJumping && platform::Time::GameTime() - start < 2) Frames(1);
  ASSERT_TRUE(e->ai7FlagJumping);
  const Vector3 origin = e->ai7EnemyOriginalPosition;
  bool wasHigh = false;
  float highest = origin.z;
  while (e->ai7FlagJumping) {
    Frames(1);
    Vector3 p = e->transform()->LocalPosition();
    // Exact comparison: the jump may change the height but must not drift sideways by even a
    // rounding error.
    EXPECT_EQ(p.x, origin.x);
    EXPECT_EQ(p.y, origin.y);
    highest = std::min(highest, p.z);
    // Above z = -1 it cannot be touched and its landing will push.
    if (e->ai7FlagJumping && !collider->Enabled()) {
      wasHigh = true;
      EXPECT_TRUE(e->ai7FlagCanAddImpactForce);
    }
  }
  // Without this, a jump that never switched the collider off would skip the check inside the loop
  // and still pass.
  EXPECT_TRUE(wasHigh);
  // The landing is heard and, with vibration on, felt as a light impact.
  EXPECT_EQ(platform::FeedbackLog::SoundSources(), std::vector<std::string>{"SfxJumpArrive"});
  EXPECT_EQ(platform::FeedbackLog::HapticPatterns(), std::vector<std::string>{"light"});
  EXPECT_TRUE(e->IncreaseEnemyForce(*chars->Player()->Body()));
  EXPECT_LT(highest, -1.5f);
  EXPECT_NEAR(platform::Time::GameTime() - start, 1.0f, 0.2f);
  ASSERT_TRUE(e->ai7FlagSecondJump);
  EXPECT_FLOAT_EQ(collider->Radius(), 0.75f * 1.25f);
  EXPECT_TRUE(collider->Enabled());
  // Both flags have to drop before the radius returns from 0.9375 to 0.75, so the enlarged size
  // must hold through the whole loop.
  while (e->ai7FlagSecondJump || e->ai7FlagImpacting) {
    EXPECT_FLOAT_EQ(collider->Radius(), 0.9375f);
    Frames(1);
  }
  EXPECT_FLOAT_EQ(collider->Radius(), 0.75f);
  EXPECT_FALSE(e->Body()->IsKinematic());
}

// A contact pushes the enemy with a force that depends on the player's strength against the
// enemy's resistance. Strength 6 against 0 gives a push of 5, and strength 1 gives none.
TEST_F(ArenaPlay, ContactPushesByStrength) {
  chars->MoveCharacterToPosition({-2, 0, 0});
  auto* e = Spawn("FriendS", 2, 0);
  e->SetEnabled(false);  // no steering: only the contact push moves it
  e->Body()->SetLinearDrag(0);
  // Taken by reference, so the values set below are the ones the collision handler works with.
  Torvelle::PlayerUpdates& u = chars->GetPlayerUpdates();
  auto* handler = e->GetComponent<Torvelle::EnemyCollitionController>();
  struct Case {
    float force;
    float expectedPush;
  };
  for (const Case& c : {Case{6, 5.0f}, Case{1, 0.0f}}) {
    u.playerForce = c.force;
    u.playerForceIncreased = 0;
    u.enemyResistance = 0;
    u.reduceEnemyStrength = false;
    e->Body()->SetVelocity({0, 0});
    handler->OnCollisionEnter2D(FromPlayer(1.0f, 0.2f));
    // The push is a force and shows up as speed only after a physics step. Multiplying the speed
    // by the mass and dividing by the step time gives the force back, which works because drag is
    // zero.
    Frames(1);
    const float dv = e->Body()->Velocity().Magnitude();
    EXPECT_NEAR(dv * e->Body()->Mass() / 0.01666f, c.expectedPush, 0.01f) << c.force;
    if (c.expectedPush > 0) {
      EXPECT_GT(e->Body()->Velocity().x, 0);  // away from the player
    }
  }
  // After a continue the enemy side counts a quarter.
  u.reduceEnemyStrength = true;
  u.enemyResistance = 8;
  u.playerForce = 4;
  // With the reduction on, the enemy's resistance of 8 counts as 2, which leaves 4 - 2 = 2.
  EXPECT_FLOAT_EQ(u.GetPlayeForce(), 2.0f);
}

// The reverse of the previous test: enemy force 4 less player resistance 1 leaves 3, and the
// player takes the push. The enemy is on the right, so the player must move left.
TEST_F(ArenaPlay, PlayerIsPushedBackByStrongEnemies) {
  chars->MoveCharacterToPosition({-2, 0, 0});
  auto* e = Spawn("FriendS", 2, 0);
  // Switches off the enemy's steering for the step, so it doesn't roll towards the player and add
  // a contact of its own.
  e->SetEnabled(false);
  auto* body = chars->Player()->Body();
  body->SetLinearDrag(0);
  Torvelle::PlayerUpdates& u = chars->GetPlayerUpdates();
  u.enemyForce = 4;
  u.playerResistance = 1;
  u.playerResistanceIncreased = 0;
  u.reduceEnemyStrength = false;
  platform::Collision2D c;
  c.gameObject = e->gameObject();
  c.contactCount = 1;
  c.contacts[0].normalImpulse = 0.5f;
  chars->Player()->GetComponent<Torvelle::PlayerCollitionController>()->OnCollisionEnter2D(c);
  Frames(1);
  EXPECT_NEAR(body->Velocity().Magnitude() * body->Mass() / 0.01666f, 5.0f, 0.01f);  // E = 3, I = 0.5
  EXPECT_LT(body->Velocity().x, 0);
}

// The relative speed decides the split, with the limit between 2.4 and 2.6. Both contacts have the
// same impulse of 0.3, so the impulse can't be the cause.
TEST_F(ArenaPlay, SplitsAboveRelativeSpeed) {
  chars->MoveCharacterToPosition({-2, 0, 0});
  auto* e = Spawn("SplitterM", 1, 0);
  auto* handler = e->GetComponent<Torvelle::EnemyCollitionController>();
  handler->OnCollisionEnter2D(FromPlayer(2.4f, 0.3f));
  EXPECT_EQ(EnemyCount(), 1);
  handler->OnCollisionEnter2D(FromPlayer(2.6f, 0.3f));
  auto pieces = platform::GameObject::FindGameObjectsWithTag("Enemy");
  // Counted without running a frame: the parent must already be gone when the handler returns, or
  // there would be three.
  ASSERT_EQ(pieces.size(), 2u);
  for (auto* o : pieces) {
    EXPECT_FLOAT_EQ(o->transform()->LocalScale().x, 0.8f * 0.75f);
    // The pieces appear at most 0.25 to either side of the parent, which stood at x = 1.
    EXPECT_LE(std::fabs(o->transform()->LocalPosition().x - 1), 0.25f + 1e-5);
    EXPECT_EQ(o->GetComponent<Torvelle::EnemyController>()->splitMaxWave, 2);
  }
  EXPECT_EQ(chars->reportedEnemyCount, 0);  // a split pays nothing
}

namespace {
// Stands in for the game controller: counts what the arena reports.
class FakeGame : public platform::Component, public Torvelle::ArenaGameListener {
 public:
  void OnEnemyDestroyed(int coins) override { enemyCoins.push_back(coins); }
  void OnBonusCoinGet(int coins) override { bonusCoins.push_back(coins); }
  bool IsDoubleCoins() const override { return doubled; }
  std::vector<int> enemyCoins, bonusCoins;
  // True by default, so the knock-out test sees the doubled form of the coin label.
  bool doubled = true;
};
}  // namespace

// The fixture has destroyed the scene's own controller, so the fake can take its name and receive
// the reports. It gets the plain reward of 12 once, though 30 frames pass. The doubling appears
// just in the label, as "x2", and is left for the game to apply.
TEST_F(ArenaPlay, KnockOutIsReportedToTheGameController) {
  auto* game = platform::GameObject::Create("GameController")->AddComponent<FakeGame>();
  auto* e = Spawn("FriendM", radius + 0.5f, 0);
  e->SetReward(12);
  Frames(30);
  EXPECT_EQ(game->enemyCoins, std::vector<int>{12});
  platform::Transform* text =
      platform::GameObject::Find("EffectLayer")->transform()->Find("EffectGoldM/EffectGoldNumber/Root/TextGoldNumber");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->gameObject()->GetComponent<Torvelle::FloatingLabel>()->text, "+12 x2");
}

// The skin must be set before Load, because the effect is created together with the ball. The
// effect hangs under its own layer and not under the ball, so it doesn't move along by itself, and
// the final distance check shows that something keeps it in step.
TEST_F(ArenaPlay, FireSkinEffectFollowsTheBall) {
  auto* skins = chars->skinController;
  ASSERT_NE(skins, nullptr);
  skins->Initialize(theme, chars->gameObject()->GetComponent<Torvelle::LoginBonusController>());
  skins->SetSkin("Player/BallPlayerFire01", false);
  ASSERT_EQ(skins->GetCurrentSkinData().skinFile, "Player/BallPlayerFire01");
  Load(0);
  platform::GameObject* fx = chars->playerEffectObject.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->Name(), "EffectBallFire01");
  EXPECT_EQ(fx->transform()->Parent()->gameObject()->Name(), "PlayerEffectLayer");
  auto* effect = chars->PlayerObject()->GetComponentInChildren<Torvelle::PlayerBallEffect>(true);
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->initialized);
  chars->MoveCharacterToPosition({1, 1, 0});
  // Half a second of frames lets the effect reach the ball's new place and lets the rim glow
  // change within its limits of 1 and 3.
  Frames(30);
  const float rim = effect->ballRenderer->material.GetFloat("_RimPower");
  EXPECT_GE(rim, 1.0f);
  EXPECT_LE(rim, 3.0f);
  EXPECT_NEAR(Vector3::Distance(fx->transform()->Position(), chars->PlayerObject()->transform()->Position()), 0.0f,
              0.05f);
}

// The enemy is knocked out 15 units beyond the left rim, where a centred label would be off the
// screen. It is aligned left and its centre is held at half its width plus 10 pixels: a width of
// 100 at scale 1 puts the centre at 60.
TEST_F(ArenaPlay, CoinLabelStaysInsideTheLeftEdge) {
  auto* e = Spawn("FriendS", -radius - 15, 0);  // scale 0.35: class M
  e->FixedUpdate();
  platform::Transform* gold = platform::GameObject::Find("EffectLayer")->transform()->Find("EffectGoldM");
  ASSERT_NE(gold, nullptr);
  platform::Transform* root = gold->Find("EffectGoldNumber/Root");
  auto* text = gold->Find("EffectGoldNumber/Root/TextGoldNumber")->gameObject()->GetComponent<Torvelle::FloatingLabel>();
  EXPECT_EQ(text->align, Torvelle::FloatingLabel::Align::Left);
  platform::ui::UiRect r;
  auto* rt = root->gameObject()->GetComponent<platform::ui::RectTransform>();
  ASSERT_TRUE(rt && rt->ScreenRect(r));
  EXPECT_NEAR(r.Center().x, text->width * 0.5f * e->uiScale + 10.0f, 0.01f);
}

TEST_F(ArenaPlay, HardHitSplitsThroughThePhysicsWorld) {
  chars->MoveCharacterToPosition({-1.2f, 0, 0});
  auto* e = Spawn("SplitterM", 0.6f, 0);
  chars->Player()->Body()->SetVelocity({9, 0});
  // Waits for the count to differ from 1, so losing the enemy also ends the wait. The next line
  // tells that apart from a real split.
  EXPECT_TRUE(TestSupport::RunUntil([&] { Frames(1); }, [&] { return EnemyCount() != 1; }, 20 / 60.0, "the split"));
  EXPECT_EQ(EnemyCount(), 2);
  (void)e;
}

TEST_F(ArenaPlay, TheSameShareOfTheScreenPushesTheSameOnEveryScreenSize) {
  // The canvas scales by width: S = screen width / 540 screen pixels per
  // reference pixel. A drag across a tenth of the screen is worth the same
  // push everywhere, and the coin label keeps 10 reference pixels (plus half
  // its width) inside the edge, both measured in S.
  struct Size {
    int w, h;
  } sizes[] = {{540, 960}, {1080, 1920}, {720, 1600}};
  for (const Size& size : sizes) {
    // The screen size has to change between closing and opening, so that the scene is built for
    // the new size. Close also puts the saved data folder back, which Open then saves again.
    Close();
    platform::Device::SetScreenSize(size.w, size.h);
    Open(1234);
    Load(0);
    Frame();  // the new ball starts: it reads the canvas scale
    const float s = static_cast<float>(size.w) / 540.0f;
    EXPECT_NEAR(Torvelle::CanvasScale(), s, 1e-5f) << size.w;
    auto* pc = chars->Player();
    const float x = 0.5f * static_cast<float>(size.w), y = 0.5f * static_cast<float>(size.h);
    platform::Input::MousePress(x, y);
    pc->FixedUpdate();
    // A tenth of the width is 54, 108 or 72 pixels. Divided by the scales 1, 2 and 1.33, each is
    // 54 reference pixels.
    platform::Input::MouseMove(x + 0.1f * static_cast<float>(size.w), y);
    pc->FixedUpdate();
    // 54 reference pixels × 0.01 on a mass of 0.5.
    EXPECT_NEAR(pc->Body()->Velocity().x, 1.08f, 1e-4f) << size.w;
    platform::Input::MouseRelease(x, y);

    auto* e = Spawn("FriendS", -radius - 15, 0);
    e->FixedUpdate();
    platform::Transform* gold = platform::GameObject::Find("EffectLayer")->transform()->Find("EffectGoldM");
    ASSERT_NE(gold, nullptr);
    auto* text = gold->Find("EffectGoldNumber/Root/TextGoldNumber")->gameObject()->GetComponent<Torvelle::FloatingLabel>();
    platform::ui::UiRect r;
    ASSERT_TRUE(gold->Find("EffectGoldNumber/Root")->gameObject()->GetComponent<platform::ui::RectTransform>()->ScreenRect(r));
    EXPECT_NEAR(r.Center().x, text->width * 0.5f * s + 10.0f, 0.01f) << size.w;
  }
  // The screen size outlives the fixture, and the pixel figures in the other tests count on a
  // canvas scale of 1.
  platform::Device::SetScreenSize(540, 960);
}
