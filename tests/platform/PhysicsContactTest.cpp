// Contact reports of the physics world: collisions with points, impulses and
// the relative velocity of first contact on both objects, triggers, surface
// mixing, handlers that destroy things, and repeatable runs.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/StaticServices.h"

using namespace platform;

namespace {

constexpr float h = Time::DefaultFixedDeltaTime;

// Keeps a copy of each report in order of arrival, so tests can look at them after the step. The
// copies hold plain pointers, so what they point at may be gone by then if a handler destroyed it.
struct Recorder : Component {
  std::vector<Collision2D> enters, exits;
  std::vector<GameObject*> triggerEnters, triggerExits;
  std::function<void(Recorder&, const Collision2D&)> onEnter;
  void OnCollisionEnter2D(const Collision2D& c) override {
    // Stored before the handler runs, so the report is on record whatever the handler then
    // destroys.
    enters.push_back(c);
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionExit2D(const Collision2D& c) override { exits.push_back(c); }
  void OnTriggerEnter2D(GameObject& o) override { triggerEnters.push_back(&o); }
  void OnTriggerExit2D(GameObject& o) override { triggerExits.push_back(&o); }
};

// Adds up the impulse over all contact points; two circles touch in one point, so here it is that
// point's impulse.
float ImpulseSum(const Collision2D& c) {
  float s = 0;
  for (int i = 0; i < c.contactCount; ++i) s += c.GetContact(i).normalImpulse;
  return s;
}

class PhysicsContact : public testing::Test {
 protected:
  PhysicsContact() { engine.SetPhysics(&world); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(h);
  }
  // With no drag the ball keeps its starting speed until it hits something, which lets the tests
  // give exact velocities on contact. The recorder is added to each ball, so both sides of a
  // collision can be checked.
  Rigidbody2D* Ball(const char* name, Vector2 at, Vector2 velocity, float mass = 1, float bounciness = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition({at.x, at.y, -0.375f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(mass);
    rb->SetLinearDrag(0);
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.5f);
    c->SetMaterial({0.4f, bounciness});
    go->AddComponent<Recorder>();
    rb->SetVelocity(velocity);
    return rb;
  }
  static Recorder& Rec(Rigidbody2D* rb) { return *rb->GetComponent<Recorder>(); }

  PhysicsWorld world;
  Engine engine;
};

TEST_F(PhysicsContact, HeadOnCollisionReportsToBothWithPointsImpulsesAndRelativeVelocity) {
  Rigidbody2D* a = Ball("A", {-1, 0}, {3, 0});
  Rigidbody2D* b = Ball("B", {1, 0}, {-1, 0});
  // The surfaces start 1 apart and close at 4 per second, so contact comes after about a quarter
  // of a second. Stepping stops right there, while the velocities are still those of the
  // collision.
  ASSERT_TRUE(TestSupport::RunUntil([&] { Step(); }, [&] { return !Rec(a).enters.empty(); }, 1.0, "A's first contact"));
  ASSERT_EQ(Rec(a).enters.size(), 1u);
  ASSERT_EQ(Rec(b).enters.size(), 1u);
  const Collision2D& ca = Rec(a).enters[0];
  const Collision2D& cb = Rec(b).enters[0];

  // In a report, gameObject, rigidbody and collider belong to the other side, while otherRigidbody
  // is the receiver's own body.
  EXPECT_EQ(ca.gameObject, b->gameObject());
  EXPECT_EQ(ca.rigidbody, b);
  EXPECT_EQ(ca.collider, b->GetComponent<Collider2D>());
  EXPECT_EQ(ca.otherRigidbody, a);
  EXPECT_EQ(cb.gameObject, a->gameObject());
  EXPECT_EQ(cb.otherRigidbody, b);

  // Each side sees the other's velocity minus its own, as it was on contact.
  EXPECT_FLOAT_EQ(ca.relativeVelocity.x, -4);
  EXPECT_FLOAT_EQ(ca.relativeVelocity.y, 0);
  EXPECT_FLOAT_EQ(cb.relativeVelocity.x, 4);

  ASSERT_EQ(ca.contactCount, 1);
  ASSERT_EQ(cb.contactCount, 1);
  // The normal points from the other ball toward the receiver.
  EXPECT_NEAR(ca.GetContact(0).normal.x, -1, 1e-5);
  EXPECT_NEAR(cb.GetContact(0).normal.x, 1, 1e-5);
  EXPECT_EQ(ca.GetContact(0).point, cb.GetContact(0).point);
  EXPECT_LT(std::fabs(ca.GetContact(0).point.y), 1e-5);
  // Equal masses, no bounce: the solver's impulse stops the approach of 4,
  // m·m/(m+m)·4 = 2.
  EXPECT_GT(ImpulseSum(ca), 0);
  EXPECT_NEAR(ImpulseSum(ca), 2, 0.05);
  EXPECT_FLOAT_EQ(ImpulseSum(ca), ImpulseSum(cb));
  // Both now move together at the common speed.
  EXPECT_NEAR(a->Velocity().x, 1, 0.05);
  EXPECT_NEAR(b->Velocity().x, 1, 0.05);
  Step(30);
  EXPECT_EQ(Rec(a).enters.size(), 1u);  // touching on: no new beginning
}

TEST_F(PhysicsContact, BouncinessMixesByTheLargerAndFrictionByTheRootOfTheProduct) {
  Rigidbody2D* a = Ball("A", {-1, 0}, {2, 0}, 1, 0.8f);
  Rigidbody2D* b = Ball("B", {1, 0}, {-2, 0}, 1, 0.0f);
  // Box2D mixes friction and restitution when it creates the contact, so the materials have to be
  // in place before the balls come near each other.
  b->GetComponent<Collider2D>()->SetMaterial({0.9f, 0.0f});
  a->GetComponent<Collider2D>()->SetMaterial({0.1f, 0.8f});
  ASSERT_TRUE(TestSupport::RunUntil([&] { Step(); }, [&] { return !Rec(a).enters.empty(); }, 1.0, "A's first contact"));
  ASSERT_EQ(Rec(a).enters.size(), 1u);
  const b2Contact* contact = a->Body()->GetContactList()->contact;
  // The root of 0.1 * 0.9 is 0.3, and the larger bounciness is 0.8. An approach speed of 4 thus
  // becomes a parting speed of 3.2, or 1.6 for each ball.
  EXPECT_FLOAT_EQ(contact->GetFriction(), std::sqrt(0.1f * 0.9f));
  EXPECT_FLOAT_EQ(contact->GetRestitution(), 0.8f);
  EXPECT_NEAR(a->Velocity().x, -1.6f, 0.05);
  EXPECT_NEAR(b->Velocity().x, 1.6f, 0.05);
  // They fly apart: the contact ends on both sides.
  Step(10);
  EXPECT_EQ(Rec(a).exits.size(), 1u);
  EXPECT_EQ(Rec(b).exits.size(), 1u);
  EXPECT_EQ(Rec(a).exits[0].gameObject, b->gameObject());
}

TEST_F(PhysicsContact, TriggerIsSensedOnBothSidesWithoutBeingBumped) {
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->SetLocalPosition({0, 0, 0});
  auto* sensor = coin->AddComponent<CircleCollider2D>();
  sensor->SetRadius(0.3f);
  sensor->SetTrigger(true);
  auto* coinRec = coin->AddComponent<Recorder>();
  // The sensor notices the ball while their centres are less than 0.3 + 0.5 = 0.8 apart, so the
  // ball enters near x = -0.8 and leaves near 0.8. Their different depths play no part, as the
  // physics is flat.
  Rigidbody2D* ball = Ball("Ball", {-2, 0}, {6, 0});

  Step(60);
  EXPECT_EQ(coinRec->triggerEnters, std::vector<GameObject*>{ball->gameObject()});
  EXPECT_EQ(Rec(ball).triggerEnters, std::vector<GameObject*>{coin});
  EXPECT_EQ(coinRec->triggerExits.size(), 1u);
  EXPECT_EQ(Rec(ball).triggerExits.size(), 1u);
  EXPECT_TRUE(Rec(ball).enters.empty());
  EXPECT_TRUE(coinRec->enters.empty());
  EXPECT_FLOAT_EQ(ball->Velocity().x, 6);  // passed straight through
}

TEST_F(PhysicsContact, DisabledColliderTakesNoPartAndComesBack) {
  Rigidbody2D* a = Ball("A", {0, 0}, {0, 0});
  Rigidbody2D* b = Ball("B", {2, 0}, {-3, 0});
  a->GetComponent<Collider2D>()->SetEnabled(false);
  Step(60);
  EXPECT_TRUE(Rec(a).enters.empty());
  EXPECT_TRUE(Rec(b).enters.empty());
  // The ball has flown through the disabled collider and is put back at its start. Placing it
  // leaves its velocity of -3 alone, so it comes at A a second time.
  b->transform()->SetLocalPosition({2, 0, 0});
  a->GetComponent<Collider2D>()->SetEnabled(true);
  Step(60);
  EXPECT_EQ(Rec(a).enters.size(), 1u);
}

TEST_F(PhysicsContact, HandlerDestroyingObjectsDuringDeliveryIsSafe) {
  // A three-ball pile-up: the first handler removes both its own ball and the
  // other one; reports still waiting for them are dropped.
  Rigidbody2D* a = Ball("A", {-1, 0}, {3, 0});
  Rigidbody2D* b = Ball("B", {1, 0}, {-3, 0});
  // C comes down the middle and reaches A and B at the same moment, before those two meet. More
  // than one report is therefore waiting when the first handler runs.
  Rigidbody2D* c = Ball("C", {0, 1.05f}, {0, -3});
  int handled = 0;
  // Handles turn false once their object is destroyed, so they can be tested afterwards where the
  // plain pointers can't.
  Handle<GameObject> ha = a->gameObject(), hb = b->gameObject(), hc = c->gameObject();
  auto destroyBoth = [&](Recorder& self, const Collision2D& col) {
    ++handled;
    Object::DestroyImmediate(col.gameObject);
    Object::DestroyImmediate(self.gameObject());
  };
  Rec(a).onEnter = destroyBoth;
  Rec(b).onEnter = destroyBoth;
  Rec(c).onEnter = destroyBoth;
  EXPECT_TRUE(TestSupport::RunUntil([&] { Step(); }, [&] { return handled >= 1; }, 1.0, "a handled contact"));
  Step(30);
  const int alive = (ha ? 1 : 0) + (hb ? 1 : 0) + (hc ? 1 : 0);
  // Each handled contact removes two balls, and a single one left over has nothing to collide
  // with.
  EXPECT_LE(alive, 1);
  EXPECT_EQ(world.BodyCount(), alive);
  EXPECT_EQ(world.PendingContactCount(), 0);
}

TEST_F(PhysicsContact, HandlerRemovingTheOtherBodyLeavesItsColliderStatic) {
  Rigidbody2D* a = Ball("A", {-1, 0}, {3, 0});
  Rigidbody2D* b = Ball("B", {1, 0}, {-1, 0});
  // Fetched now because the handler destroys b, after which b must not be used to reach its
  // object.
  GameObject* bObject = b->gameObject();
  Rec(a).onEnter = [](Recorder&, const Collision2D& col) { Object::DestroyImmediate(col.rigidbody); };
  ASSERT_TRUE(TestSupport::RunUntil([&] { Step(); }, [&] { return !Rec(a).enters.empty(); }, 1.0, "A's first contact"));
  ASSERT_EQ(Rec(a).enters.size(), 1u);
  // Its collider is still there, so B is told too, without a body.
  const Recorder& bRec = *bObject->GetComponent<Recorder>();
  ASSERT_EQ(bRec.enters.size(), 1u);
  // A's handler ran first and removed the body, so B's report, still waiting, has to be delivered
  // with its own body cleared instead of pointing at the destroyed one.
  EXPECT_EQ(bRec.enters[0].otherRigidbody, nullptr);
  auto* bCollider = bObject->GetComponent<Collider2D>();
  EXPECT_EQ(bCollider->Fixture()->GetBody()->GetType(), b2_staticBody);
  Step(60);  // A rests against the static ball
  EXPECT_NEAR(a->Velocity().x, 0, 1e-3);
  // A's body and the static one that now carries B's collider; destroying B's object then leaves
  // one.
  EXPECT_EQ(world.BodyCount(), 2);
  Object::DestroyImmediate(bObject);
  Step(5);
  EXPECT_EQ(world.BodyCount(), 1);
}

// A small arena game: two groups of balls pushed toward the centre every step.
std::vector<Vector3> RunScene() {
  struct Pusher : Component {
    Rigidbody2D* rb = nullptr;
    void Start() override { rb = GetComponent<Rigidbody2D>(); }
    void FixedUpdate() override {
      const Vector3 p = transform()->Position();
      // The push grows with the distance: at 3 from the centre it is 0.048 per step. It uses rb
      // unchecked, so Start must have run before.
      rb->AddImpulse(Vector2(-p.x, -p.y) * 0.016f);
    }
  };
  PhysicsWorld world;
  Engine engine;
  engine.SetPhysics(&world);
  std::vector<GameObject*> balls;
  for (int i = 0; i < 12; ++i) {
    GameObject* go = GameObject::Create("Ball");
    // Twelve steps of 0.52 make 6.24, just short of a full turn. Neighbours start about 1.5 apart,
    // well over the ball diameter of 0.675, so no two overlap at first.
    const float a = static_cast<float>(i) * 0.52f;
    go->transform()->SetLocalPosition({3 * std::cos(a), 3 * std::sin(a), -0.3f});
    go->transform()->SetLocalScale({0.45f, 0.45f, 0.45f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(0.5f + 0.1f * static_cast<float>(i % 3));
    rb->SetLinearDrag(2);
    go->AddComponent<CircleCollider2D>()->SetRadius(0.75f);
    go->AddComponent<Pusher>();
    balls.push_back(go);
  }
  for (int i = 0; i < 300; ++i) engine.Frame(h);
  std::vector<Vector3> out;
  for (GameObject* go : balls) out.push_back(go->transform()->Position());
  return out;
}

TEST(PhysicsDeterminism, SameSetupTwiceGivesIdenticalPositions) {
  const std::vector<Vector3> first = RunScene();
  const std::vector<Vector3> second = RunScene();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, not within a tolerance: even a rounding difference in one step would mean
    // the runs took different paths.
    EXPECT_EQ(first[i], second[i]) << i;
  }
  // The balls did meet in the middle.
  EXPECT_LT(first[0].Magnitude(), 2.0f);
}

}  // namespace
