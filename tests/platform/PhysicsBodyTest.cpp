// The physics body and its circle collider: impulse, force, drag, the
// kinematic switch, following the object's transform and scale, and the
// fields a template gives them.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

// Each frame is also this long, so expected values can be written in terms of h, such as 6 * h for
// the way covered at speed 6.
constexpr float h = Time::DefaultFixedDeltaTime;

// The constructor body runs once both members exist, so the engine has its world before a test
// creates its first object. A body or collider added later therefore finds the world already
// attached.
class PhysicsBody : public testing::Test {
 protected:
  PhysicsBody() { engine.SetPhysics(&world); }
  // One frame of exactly one physics step.
  void Step(int n = 1) {
    // Several short frames, not one frame n times as long, so transforms and bodies are matched up
    // again between steps.
    for (int i = 0; i < n; ++i) engine.Frame(h);
  }
  // The radius is in the object's own units, and the scale multiplies it in the world. The mass is
  // set before the collider is added, so it has to survive the creation of the shape. Drag stays
  // at the component's default; tests whose numbers depend on it set it themselves.
  Rigidbody2D* Ball(const char* name, Vector2 at, float mass = 1, float radius = 0.5f, float scale = 1) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition({at.x, at.y, -0.3f});
    go->transform()->SetLocalScale({scale, scale, scale});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(mass);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return rb;
  }
  // For a circle, Box2D keeps the real radius in m_radius, so this reads what the solver uses and
  // not what the collider reports. The collider must have a fixture, as there is no null check.
  static float FixtureRadius(const Collider2D* c) { return c->Fixture()->GetShape()->m_radius; }

  // Members are destroyed in reverse order of declaration, so the engine goes first. Swapping
  // these two would leave it holding a pointer to a dead world while it shuts down.
  PhysicsWorld world;  // outlives the engine
  Engine engine;
};

// No step is run here: 0.3 / 0.5 gives 0.6 at once, and the second impulse adds 0.5 / 0.5 = 1 to
// reach 1.6. This also shows that impulses add up on the current velocity.
TEST_F(PhysicsBody, ImpulseChangesVelocityByImpulseOverMassAtOnce) {
  Rigidbody2D* rb = Ball("A", {0, 0}, 0.5f);
  rb->AddImpulse({0.3f, -0.1f});
  EXPECT_FLOAT_EQ(rb->Velocity().x, 0.6f);
  EXPECT_FLOAT_EQ(rb->Velocity().y, -0.2f);
  rb->AddForce({0.5f, 0}, ForceMode2D::Impulse);
  EXPECT_FLOAT_EQ(rb->Velocity().x, 1.6f);
  EXPECT_TRUE(rb->Body()->IsAwake());
}

TEST_F(PhysicsBody, ForceActsDuringTheNextStepOnly) {
  Rigidbody2D* rb = Ball("A", {0, 0}, 2.0f);
  rb->SetLinearDrag(0);
  // A force of 4 on a mass of 2 accelerates by 2, so one step adds 2 * h. The velocity must still
  // be zero before the step and must not grow in the second one, because the force is used up by
  // the first.
  rb->AddForce({4, 0});
  EXPECT_EQ(rb->Velocity(), Vector2(0, 0));
  Step();
  EXPECT_FLOAT_EQ(rb->Velocity().x, h * 4 / 2.0f);
  Step();
  EXPECT_FLOAT_EQ(rb->Velocity().x, h * 4 / 2.0f);
}

TEST_F(PhysicsBody, DragDampsEachStepByOneOverOnePlusStepTimesDrag) {
  for (float drag : {0.0f, 0.6f, 2.0f, 10.0f}) {
    SCOPED_TRACE(drag);
    Rigidbody2D* rb = Ball("A", {0, 0});
    rb->SetLinearDrag(drag);
    rb->SetAngularDrag(drag);
    rb->SetVelocity({3, -1});
    rb->SetAngularVelocity(90);
    Step();
    // This is Box2D's own damping formula, applied once per step. With drag 0 the factor is 1 and
    // the velocity stays as set; a large drag shrinks the velocity but can't reverse it.
    const float f = 1.0f / (1.0f + h * drag);
    EXPECT_FLOAT_EQ(rb->Velocity().x, 3 * f);
    EXPECT_FLOAT_EQ(rb->Velocity().y, -1 * f);
    EXPECT_NEAR(rb->AngularVelocity(), 90 * f, 1e-3);
    // Every round places its ball at the origin, so one left over would overlap the next and the
    // contact would spoil the measured velocity.
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(PhysicsBody, KinematicSwitchIgnoresPushesAndKeepsTheExplicitMass) {
  Rigidbody2D* rb = Ball("A", {0, 0}, 1.5f, 0.7f);
  rb->SetKinematic(true);
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_EQ(rb->Body()->GetType(), b2_kinematicBody);
  rb->AddImpulse({3, 0});
  rb->AddForce({100, 0});
  Step();
  EXPECT_EQ(rb->Velocity(), Vector2(0, 0));
  // Box2D gives a kinematic body a mass of zero, so the component has to keep the explicit mass
  // itself to restore it on the way back.
  EXPECT_FLOAT_EQ(rb->Mass(), 1.5f);

  rb->SetKinematic(false);
  EXPECT_EQ(rb->Body()->GetType(), b2_dynamicBody);
  EXPECT_FLOAT_EQ(rb->Body()->GetMass(), 1.5f);
  rb->AddImpulse({3, 0});
  // 3 / 1.5 = 2 exactly: the impulse and the force given while kinematic were dropped, not saved
  // up for the switch back.
  EXPECT_FLOAT_EQ(rb->Velocity().x, 2.0f);
  // A solid disc: I = m r² / 2 about its centre.
  EXPECT_NEAR(rb->Body()->GetInertia(), 1.5f * 0.7f * 0.7f / 2, 1e-5);
}

TEST_F(PhysicsBody, MassBelowOrAtZeroIsRefused) {
  Rigidbody2D* rb = Ball("A", {0, 0}, 0.5f);
  rb->SetMass(0);
  rb->SetMass(-1);
  EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
  // The body is checked apart from the component, since Box2D's SetMassData turns a mass of zero
  // or less into 1 and the two could then disagree.
  EXPECT_FLOAT_EQ(rb->Body()->GetMass(), 0.5f);
}

TEST_F(PhysicsBody, ColliderRadiusIsLocalRadiusTimesTheLargerScaleAndFollowsIt) {
  Rigidbody2D* rb = Ball("A", {0, 0}, 0.5f, 0.75f, 0.45f);
  auto* c = rb->GetComponent<CircleCollider2D>();
  EXPECT_FLOAT_EQ(c->WorldRadius(), 0.3375f);
  EXPECT_FLOAT_EQ(FixtureRadius(c), 0.3375f);
  // The larger of x and y wins: 0.75 * 0.9 = 0.675. A change of scale reaches the fixture in the
  // next step, hence the Step before each check.
  rb->transform()->SetLocalScale({0.45f, 0.9f, 0.1f});
  Step();
  EXPECT_FLOAT_EQ(FixtureRadius(c), 0.675f);
  // A parent's scale counts too; the mass stays the explicit one.
  GameObject* layer = GameObject::Create("Layer");
  layer->transform()->SetLocalScale({2, 2, 2});
  // Passing false keeps the local scale, so the world scale doubles from 0.9 to 1.8 and the radius
  // becomes 0.75 * 1.8 = 1.35. Keeping the world pose instead would leave the radius as it was.
  rb->transform()->SetParent(layer->transform(), false);
  Step();
  EXPECT_FLOAT_EQ(FixtureRadius(c), 1.35f);
  EXPECT_FLOAT_EQ(rb->Body()->GetMass(), 0.5f);
  // Unlike a scale change, a new radius rebuilds the shape at once, without a step: 0.5 * 1.8 =
  // 0.9.
  c->SetRadius(0.5f);
  EXPECT_FLOAT_EQ(FixtureRadius(c), 0.9f);
}

TEST_F(PhysicsBody, ABallGrowingIntoAnotherStartsTouchingIt) {
  Rigidbody2D* a = Ball("A", {0, 0}, 1, 0.75f, 0.45f);
  Ball("B", {0.8f, 0}, 1, 0.75f, 0.45f);
  Step(3);
  // Two radii of 0.3375 make 0.675, less than the distance of 0.8. Box2D pads the boxes it pairs
  // shapes by, so a contact may already exist without touching; both that and an empty list count
  // as apart.
  EXPECT_EQ(a->Body()->GetContactList() ? a->Body()->GetContactList()->contact->IsTouching() : false, false);
  a->transform()->SetLocalScale({0.9f, 0.9f, 0.9f});  // 0.675 + 0.3375 > 0.8
  Step();
  ASSERT_NE(a->Body()->GetContactList(), nullptr);
  EXPECT_TRUE(a->Body()->GetContactList()->contact->IsTouching());
}

TEST_F(PhysicsBody, ObjectFollowsTheBodyAndTheBodyFollowsTheGame) {
  Rigidbody2D* rb = Ball("A", {1, 2});
  rb->SetVelocity({6, 0});
  Step();
  Vector3 p = rb->transform()->Position();
  // The step moves the body first and then writes its position to the object, so the object is up
  // to date as soon as the frame ends.
  EXPECT_NEAR(p.x, 1 + 6 * h, 1e-5);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, -0.3f);  // depth is the game's own

  // The game places the object (x, y and a turn about z): the body goes there.
  rb->transform()->SetLocalPosition({-4, 5, -1});
  rb->transform()->SetLocalEulerAngles({0, 0, 90});
  // The old velocity of 6 would otherwise carry the body away from the new place during the very
  // step that is checked.
  rb->SetVelocity({0, 0});
  Step();
  EXPECT_FLOAT_EQ(rb->Position().x, -4);
  EXPECT_FLOAT_EQ(rb->Position().y, 5);
  EXPECT_NEAR(rb->Rotation(), 90, 1e-3);
  EXPECT_FLOAT_EQ(rb->transform()->Position().z, -1);

  // The body's spin turns the object about z, on top of its own orientation.
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(60);
  Step();
  EXPECT_NEAR(rb->transform()->EulerAngles().z, 90 + 60 * h, 1e-3);
}

// A ball under a turned layer: the game turning it alone leaves its body as
// it is, and a later move of the ball (without a turn) keeps the body's
// angle; a move with a turn gives the body the ball's world angle.
TEST_F(PhysicsBody, ABallsTurnAloneLeavesItsBodyAndOnlyAMoveWithATurnSetsItsAngle) {
  GameObject* layer = GameObject::Create("Layer");
  layer->transform()->SetLocalPosition({1, 0, 0});
  layer->transform()->SetLocalEulerAngles({0, 0, 90});
  GameObject* go = GameObject::Create("Ball", layer->transform());
  // The layer sits at (1, 0) and is turned by 90 degrees, so a local (2, 0) lies at (1, 2) in the
  // world. Local x therefore shows up as world y in the checks below.
  go->transform()->SetLocalPosition({2, 0, -0.5f});
  auto* rb = go->AddComponent<Rigidbody2D>();
  go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  rb->SetAngularDrag(0);
  Step();
  EXPECT_NEAR(rb->Body()->GetAngle(), Mathf::PI / 2, 1e-5);
  const float start = rb->Body()->GetAngle();

  for (float z : {40.0f, 50.0f}) {
    go->transform()->SetLocalEulerAngles({0, 0, z});
    Step();
  }
  // Exact equality is meant: the angle must not be written again, not even with a nearly equal
  // value. Rotation(), in contrast, reports the object's world angle, 90 + 50 = 140.
  EXPECT_EQ(rb->Body()->GetAngle(), start);
  EXPECT_NEAR(rb->Rotation(), 90 + 50, 1e-3);

  go->transform()->SetLocalPosition({3, 0, -0.5f});
  Step();
  EXPECT_NEAR(rb->Position().x, 1, 1e-5);
  EXPECT_NEAR(rb->Position().y, 3, 1e-5);
  EXPECT_EQ(rb->Body()->GetAngle(), start);

  // The move and the turn are both made before one step, so they arrive together and the body
  // takes the world angle 90 + 70 = 160. The move before this one came without a turn and left the
  // angle alone.
  go->transform()->SetLocalPosition({4, 0, -0.5f});
  go->transform()->SetLocalEulerAngles({0, 0, 70});
  Step();
  EXPECT_NEAR(rb->Position().y, 4, 1e-5);
  EXPECT_NEAR(rb->Body()->GetAngle(), (90 + 70) * Mathf::Deg2Rad, 1e-5);
  EXPECT_NEAR(go->transform()->Position().z, -0.5f, 1e-6);
}

TEST_F(PhysicsBody, TurningTheObjectTurnsAnOffCentreShape) {
  Rigidbody2D* rb = Ball("A", {2, 0});
  auto* c = rb->GetComponent<CircleCollider2D>();
  c->SetOffset({1, 0});
  rb->transform()->SetLocalEulerAngles({0, 0, 90});
  Step();
  EXPECT_NEAR(rb->Body()->GetAngle(), Mathf::PI / 2, 1e-5);
  // m_p is the circle's centre in the body's coordinates, here (1, 0). Turned by 90 degrees it
  // becomes (0, 1), and added to the body's (2, 0) it gives (2, 1).
  const b2Vec2 centre = rb->Body()->GetWorldPoint(static_cast<const b2CircleShape*>(c->Fixture()->GetShape())->m_p);
  EXPECT_NEAR(centre.x, 2, 1e-5);
  EXPECT_NEAR(centre.y, 1, 1e-5);
}

TEST_F(PhysicsBody, AStaticColliderFollowsEveryChangeAboveIt) {
  // A coin on its holder, in a group, under a root; the coin turns every
  // step, and its circle sits off its centre, so that the turns move it.
  GameObject* root = GameObject::Create("Root");
  GameObject* group = GameObject::Create("Group");
  GameObject* holder = GameObject::Create("Holder");
  GameObject* other = GameObject::Create("Other");
  group->transform()->SetParent(root->transform(), false);
  holder->transform()->SetParent(group->transform(), false);
  holder->transform()->SetLocalPosition({1, 0, 0});
  other->transform()->SetLocalPosition({-3, 2, 0});
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->SetParent(holder->transform(), false);
  coin->transform()->SetLocalPosition({0.5f, 0, 0});
  auto* c = coin->AddComponent<CircleCollider2D>();
  c->SetRadius(0.5f);
  c->SetOffset({0.2f, 0});
  // The changes build on each other and run in this order. For example, the holder keeps its scale
  // of 2 when it goes under the other parent, but loses the root's 0.5, so the coin's radius goes
  // from 0.5 back to 1.
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"nothing above moves", [] {}},
      {"the root moves", [&] { root->transform()->SetLocalPosition({2, 1, 0}); }},
      {"the group turns", [&] { group->transform()->SetLocalEulerAngles({0, 0, 30}); }},
      {"the holder grows", [&] { holder->transform()->SetLocalScale({2, 2, 2}); }},
      {"the root shrinks", [&] { root->transform()->SetLocalScale({0.5f, 0.5f, 0.5f}); }},
      {"the holder goes under another parent", [&] { holder->transform()->SetParent(other->transform(), false); }},
      {"the new parent moves", [&] { other->transform()->SetLocalPosition({4, -1, 0}); }},
      {"the holder goes back to the root's line",
       [&] { holder->transform()->SetParent(group->transform(), false); }},
  };
  // The collider is brought in line once before the first case, so each later change has to be
  // noticed on its own.
  Step();
  for (const Case& k : cases) {
    k.change();
    coin->transform()->SetLocalEulerAngles({0, 0, coin->transform()->LocalEulerAngles().z + 4});
    // The second step runs with nothing changed, and the pose must hold through it.
    Step(2);
    const b2Body* body = c->Fixture()->GetBody();
    const Vector3 p = coin->transform()->Position();
    EXPECT_EQ(body->GetPosition().x, p.x) << k.what;
    EXPECT_EQ(body->GetPosition().y, p.y) << k.what;
    // Sine and cosine are compared because the two angles may differ by whole turns and still mean
    // the same direction.
    const float angle = coin->transform()->EulerAngles().z * Mathf::Deg2Rad;
    EXPECT_NEAR(std::cos(body->GetAngle()), std::cos(angle), 1e-4) << k.what;
    EXPECT_NEAR(std::sin(body->GetAngle()), std::sin(angle), 1e-4) << k.what;
    EXPECT_FLOAT_EQ(FixtureRadius(c), 0.5f * coin->transform()->LossyScale().x) << k.what;
  }
}

// A circle round its object's centre is where it was however the object
// turns: a spinning coin's body is left alone until the coin moves.
TEST_F(PhysicsBody, AStaticCircleRoundItsCentreFollowsMovesNotTurns) {
  GameObject* coin = GameObject::Create("Coin");
  coin->transform()->SetLocalPosition({1, 2, 0});
  auto* c = coin->AddComponent<CircleCollider2D>();
  Step();
  // The pointer is used to the end of the test, past the change of offset, so the collider must
  // keep the same static body throughout.
  const b2Body* body = c->Fixture()->GetBody();
  const float angle = body->GetAngle();
  for (int i = 1; i <= 3; ++i) {
    coin->transform()->SetLocalEulerAngles({0, 0, 4.0f * static_cast<float>(i)});
    Step();
    EXPECT_EQ(body->GetAngle(), angle);
  }
  coin->transform()->SetLocalPosition({1.5f, 2, 0});
  Step();
  EXPECT_EQ(body->GetPosition().x, 1.5f);
  // The move brings along the turns skipped so far: three of 4 degrees make 12.
  EXPECT_NEAR(body->GetAngle(), 12 * Mathf::Deg2Rad, 1e-5);
  // Moved off the centre, the circle turns with the coin again.
  c->SetOffset({0.3f, 0});
  coin->transform()->SetLocalEulerAngles({0, 0, 40});
  Step();
  EXPECT_NEAR(body->GetAngle(), 40 * Mathf::Deg2Rad, 1e-5);
}

TEST_F(PhysicsBody, ColliderAddedBeforeTheBodyShapesIt) {
  GameObject* go = GameObject::Create("A");
  auto* c = go->AddComponent<CircleCollider2D>();
  c->SetRadius(0.5f);
  EXPECT_EQ(c->AttachedRigidbody(), nullptr);  // a static shape for now
  EXPECT_EQ(world.BodyCount(), 1);
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetMass(2);
  EXPECT_EQ(c->AttachedRigidbody(), rb);
  // Still one body: the static one made for the lone collider must not remain beside the new one.
  EXPECT_EQ(world.BodyCount(), 1);
  EXPECT_EQ(c->Fixture()->GetBody(), rb->Body());
  EXPECT_FLOAT_EQ(rb->Body()->GetMass(), 2);
  // Without its body the collider is static again.
  Object::DestroyImmediate(rb);
  EXPECT_EQ(c->AttachedRigidbody(), nullptr);
  ASSERT_NE(c->Fixture(), nullptr);
  EXPECT_EQ(c->Fixture()->GetBody()->GetType(), b2_staticBody);
  EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(PhysicsBody, DeactivatedObjectLeavesTheWorldDestroyedObjectRemovesItsBody) {
  Rigidbody2D* rb = Ball("A", {0, 0});
  rb->SetVelocity({1, 0});
  rb->gameObject()->SetActive(false);
  EXPECT_FALSE(rb->Body()->IsEnabled());
  // The velocity of 1 is kept while the body is disabled but moves nothing. After reactivation the
  // ball travels on without being given a new one.
  Step(5);
  EXPECT_FLOAT_EQ(rb->transform()->Position().x, 0);
  rb->gameObject()->SetActive(true);
  EXPECT_TRUE(rb->Body()->IsEnabled());
  Step();
  EXPECT_GT(rb->transform()->Position().x, 0);
  Object::DestroyImmediate(rb->gameObject());
  EXPECT_EQ(world.BodyCount(), 0);
}

TEST_F(PhysicsBody, TemplateFieldsSetBodyAndCollider) {
  GameObject* go = GameObject::Create("A");
  const nlohmann::json body = {{"mass", 1.5}, {"linearDrag", 2.0}, {"angularDrag", 1.0}, {"isKinematic", true}};
  // In these initialiser lists a pair that starts with a string becomes an object entry, while
  // {0.1, 0.2} becomes a JSON array, the form in which the offset is read.
  const nlohmann::json circle = {{"radius", 0.7}, {"isTrigger", true}, {"offset", {0.1, 0.2}},
                                 {"friction", 0.4}, {"bounciness", 0.25}};
  std::vector<FieldFixup> fixups;
  // The component stands alone, without an object or a body, so reading the fields has to work on
  // its own stored values.
  Rigidbody2D rb;
  FieldReader fb(&body, "Test: Rigidbody2D", nullptr, &fixups);
  rb.ReadFields(fb);
  EXPECT_FALSE(fb.Failed());
  EXPECT_FLOAT_EQ(rb.Mass(), 1.5f);
  EXPECT_FLOAT_EQ(rb.LinearDrag(), 2);
  EXPECT_FLOAT_EQ(rb.AngularDrag(), 1);
  EXPECT_TRUE(rb.IsKinematic());
  CircleCollider2D c;
  FieldReader fc(&circle, "Test: CircleCollider2D", nullptr, &fixups);
  c.ReadFields(fc);
  EXPECT_FALSE(fc.Failed());
  EXPECT_FLOAT_EQ(c.Radius(), 0.7f);
  EXPECT_TRUE(c.IsTrigger());
  EXPECT_EQ(c.Offset(), Vector2(0.1f, 0.2f));
  EXPECT_EQ(c.Material(), (PhysicsMaterial2D{0.4f, 0.25f}));
  (void)go;
}

TEST_F(PhysicsBody, WithoutAWorldTheComponentsKeepTheirValues) {
  // The world is taken away before the object exists, so no body is made. The component then works
  // out 1 / 0.5 = 2 by itself, and a frame without a world must still run.
  engine.SetPhysics(nullptr);
  GameObject* go = GameObject::Create("A");
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetMass(0.5f);
  rb->AddImpulse({1, 0});
  EXPECT_FLOAT_EQ(rb->Velocity().x, 2);
  EXPECT_EQ(rb->Body(), nullptr);
  Step();
  EXPECT_EQ(world.BodyCount(), 0);
}

}  // namespace
