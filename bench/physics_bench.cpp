// The game's physics step against a bare Box2D world doing the same work.
//
// Game: an engine frame of exactly one physics step with a player ball and
// enemy balls as scene objects (Rigidbody2D + CircleCollider2D + behaviour
// components): every step the player is pushed along a scripted drag, each
// enemy steers toward the player or the arena's centre or flees (with the
// rim push-back), velocities are clamped to 10, the rolling orientation is
// written to the transform, and every new contact between the player and
// an enemy pushes both apart in proportion to the contact impulse, as the
// game's contact handlers do. Balls that fly far are put back on the arena.
//
// Bare: the same bodies in a b2World with the same impulses, clamps,
// rolling math and contact pushes, written straight against Box2D.
//
// The run prints both times and their ratio for 31 bodies (player + 30
// enemies) and 300 bodies, and the heap allocations per game step in the
// steady state (which should be zero).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"

#include "CountingAllocator.h"

using bench::g_allocations;
using bench::g_count;

using namespace platform;

namespace {

constexpr float kStep = Time::DefaultFixedDeltaTime;
constexpr float kImpulse = 0.016f;   // per unit of distance and of speed
constexpr float kMaxVelocity = 10.0f;
constexpr float kPushPerUnit = 5.0f;  // contact push per unit of impulse
constexpr float kStrengthOver1 = 1.5f;

// --- the shared set-up and behaviour maths --------------------------------

struct BallSpec {
  b2Vec2 position;
  float scale, mass, linearDrag, angularDrag, friction, bounciness, speed;
  int behaviour;  // 0 player, 1 chase, 2 centre, 3 flee
};

float ArenaRadius(int bodies) { return 4.0f * std::sqrt(static_cast<float>(bodies) / 31.0f); }

std::vector<BallSpec> Layout(int bodies) {
  std::vector<BallSpec> out;
  const float R = ArenaRadius(bodies);
  out.push_back({{0, 0}, 0.45f, 0.5f, 2.0f, 1.0f, 0.4f, 0.25f, 0, 0});
  for (int i = 1; i < bodies; ++i) {
    const float r = R * 0.85f * std::sqrt(static_cast<float>(i) / static_cast<float>(bodies));
    const float a = static_cast<float>(i) * 2.39996f;
    const int behaviour = 1 + i % 3;
    out.push_back({{r * std::cos(a), r * std::sin(a)}, 0.5f, 0.8f + 0.1f * static_cast<float>(i % 4), 1.0f, 1.0f,
                   0.3f, 0.2f, 1.5f + 0.25f * static_cast<float>(i % 3), behaviour});
  }
  return out;
}

// The steering impulse of one enemy: q its position, a the player's.
b2Vec2 Steering(int behaviour, float speed, b2Vec2 q, b2Vec2 a, float arenaRadius, b2Vec2& rimPush) {
  const float k = kImpulse * speed;
  rimPush.SetZero();
  b2Vec2 f = k * (a - q);
  if (behaviour == 2) f = (k / 2) * (-q);
  if (behaviour == 3) {
    const float toRim = arenaRadius - q.Length();
    if (toRim > 0.8f) f = (-k / 2) * (a - q);
    if (toRim < 1.2f) rimPush = (k / 3 * 1.5f) * (-q);
  }
  return f;
}

// The player's push: a finger going round a circle of 100 pixels once a second.
b2Vec2 DragPush(int step) {
  const float t0 = static_cast<float>(step) * kStep * 6.2831853f;
  const float t1 = t0 + kStep * 6.2831853f;
  return 0.01f * 100.0f * b2Vec2(std::cos(t1) - std::cos(t0), std::sin(t1) - std::sin(t0));
}

b2Vec2 Clamped(b2Vec2 v) {
  const float l = v.Length();
  return l > kMaxVelocity ? (kMaxVelocity / l) * v : v;
}

// Rolling, as the game turns its balls: a turn about the axis across the
// motion, on top of the previous orientation.
Quaternion Roll(Quaternion previous, float& velX, float& velY, b2Vec2 moved, float scale) {
  velX = (velX + moved.x * 3 / (scale * 1.5f)) * 0.9f;
  velY = (velY + moved.y * 3 / (scale * 1.5f)) * 0.9f;
  const float d = std::sqrt(velX * velX + velY * velY);
  if (d <= 0) return previous;
  return Quaternion::AngleAxis(d * 7, {velY / d, -velX / d, 0}) * previous;
}

b2Vec2 Respawn(int i, float arenaRadius) {
  const float a = static_cast<float>(i) * 2.39996f;
  return 0.5f * arenaRadius * b2Vec2(std::cos(a), std::sin(a));
}

// --- the game's side: scene objects and components --------------------------

struct GameBall;
GameBall* g_player = nullptr;
int g_gameStep = 0;

struct GameBall : Component {
  BallSpec spec{};
  int index = 0;
  float arenaRadius = 4;
  Rigidbody2D* rb = nullptr;
  Quaternion rotation;
  float velX = 0, velY = 0;
  Vector2 previous;

  void Start() override {
    rb = GetComponent<Rigidbody2D>();
    const Vector3 p = transform()->Position();
    previous = {p.x, p.y};
  }
  void FixedUpdate() override {
    const Vector3 p3 = transform()->LocalPosition();
    b2Vec2 q(p3.x, p3.y);
    if (q.LengthSquared() > (arenaRadius + 5) * (arenaRadius + 5)) {
      const b2Vec2 back = Respawn(index, arenaRadius);
      transform()->SetLocalPosition({back.x, back.y, p3.z});
      rb->SetVelocity({0, 0});
      q = back;
      previous = {q.x, q.y};
    }
    if (spec.behaviour == 0) {
      const b2Vec2 push = DragPush(g_gameStep);
      rb->AddImpulse({push.x, push.y});
    } else {
      const Vector3 a3 = g_player->transform()->LocalPosition();
      b2Vec2 rim;
      const b2Vec2 f = Steering(spec.behaviour, spec.speed, q, {a3.x, a3.y}, arenaRadius, rim);
      rb->AddImpulse({f.x, f.y});
      if (rim.x != 0 || rim.y != 0) rb->AddImpulse({rim.x, rim.y});
    }
    const Vector2 v = rb->Velocity();
    const b2Vec2 c = Clamped({v.x, v.y});
    if (c.x != v.x || c.y != v.y) rb->SetVelocity({c.x, c.y});
    rotation = Roll(rotation, velX, velY, {q.x - previous.x, q.y - previous.y}, spec.scale);
    transform()->SetLocalRotation(rotation);
    previous = {q.x, q.y};
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    // Only player–enemy contacts push.
    const bool mineIsPlayer = spec.behaviour == 0;
    const bool otherIsPlayer = c.gameObject->CompareTag("Player");
    if (mineIsPlayer == otherIsPlayer) return;
    float impulse = 0;
    for (int i = 0; i < c.contactCount; ++i) impulse += c.GetContact(i).normalImpulse;
    if (impulse == 0) return;
    const Vector3 me = transform()->Position();
    const Vector3 other = c.gameObject->transform()->Position();
    const Vector2 away = Vector2(me.x - other.x, me.y - other.y).Normalized();
    rb->AddForce(away * ((kStrengthOver1 - 1) * kPushPerUnit * impulse));
    if (c.relativeVelocity.Magnitude() > 3) velX += 0;  // (a spark in the game)
  }
};

struct GameScene {
  PhysicsWorld world;
  Engine engine;
  explicit GameScene(int bodies) {
    engine.SetPhysics(&world);
    g_gameStep = 0;
    const float R = ArenaRadius(bodies);
    GameObject* layer = GameObject::Create("Enemies");
    const std::vector<BallSpec> specs = Layout(bodies);
    for (size_t i = 0; i < specs.size(); ++i) {
      const BallSpec& s = specs[i];
      GameObject* go = GameObject::Create(i == 0 ? "Player" : "Enemy", i == 0 ? nullptr : layer->transform());
      go->SetTag(i == 0 ? "Player" : "Enemy");
      go->transform()->SetLocalPosition({s.position.x, s.position.y, -0.75f * s.scale});
      go->transform()->SetLocalScale({s.scale, s.scale, s.scale});
      auto* rb = go->AddComponent<Rigidbody2D>();
      rb->SetMass(s.mass);
      rb->SetLinearDrag(s.linearDrag);
      rb->SetAngularDrag(s.angularDrag);
      auto* col = go->AddComponent<CircleCollider2D>();
      col->SetRadius(0.75f);
      col->SetMaterial({s.friction, s.bounciness});
      auto* ball = go->AddComponent<GameBall>();
      ball->spec = s;
      ball->index = static_cast<int>(i);
      ball->arenaRadius = R;
      if (i == 0) g_player = ball;
    }
  }
  void Step() {
    engine.Frame(kStep);
    ++g_gameStep;
  }
};

// --- the bare side: Box2D only -------------------------------------------

struct BareBall {
  BallSpec spec;
  b2Body* body;
  Quaternion rotation;
  float velX = 0, velY = 0;
  b2Vec2 previous;
};

class BareListener : public b2ContactListener {
 public:
  struct Begin {
    b2Contact* contact;
    float impulse;
  };
  std::vector<Begin> begins;
  void BeginContact(b2Contact* c) override {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Vec2 p = wm.points[0];
    relative = c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p) -
               c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    begins.push_back({c, 0});
  }
  void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override {
    for (Begin& b : begins) {
      if (b.contact != c) continue;
      b.impulse = 0;
      for (int i = 0; i < impulse->count; ++i) b.impulse += impulse->normalImpulses[i];
    }
  }
  b2Vec2 relative{0, 0};
};

struct BareScene {
  b2World world{b2Vec2(0, 0)};
  BareListener listener;
  std::vector<BareBall> balls;
  float arenaRadius;
  int step = 0;
  explicit BareScene(int bodies) : arenaRadius(ArenaRadius(bodies)) {
    world.SetContactListener(&listener);
    world.SetContinuousPhysics(false);
    listener.begins.reserve(64);
    for (const BallSpec& s : Layout(bodies)) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = s.position;
      def.linearDamping = s.linearDrag;
      def.angularDamping = s.angularDrag;
      def.allowSleep = false;
      b2Body* body = world.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = 0.75f * s.scale;
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.density = 1;
      fd.friction = s.friction;
      fd.restitution = s.bounciness;
      fd.userData.pointer = balls.size();
      body->CreateFixture(&fd);
      b2MassData md;
      body->GetMassData(&md);
      md.I *= s.mass / md.mass;
      md.mass = s.mass;
      body->SetMassData(&md);
      balls.push_back({s, body, Quaternion(), 0, 0, s.position});
    }
  }
  void Step() {
    const b2Vec2 a = balls[0].body->GetPosition();
    for (size_t i = 0; i < balls.size(); ++i) {
      BareBall& b = balls[i];
      b2Vec2 q = b.body->GetPosition();
      if (q.LengthSquared() > (arenaRadius + 5) * (arenaRadius + 5)) {
        q = Respawn(static_cast<int>(i), arenaRadius);
        b.body->SetTransform(q, b.body->GetAngle());
        b.body->SetLinearVelocity({0, 0});
        b.previous = q;
      }
      if (b.spec.behaviour == 0) {
        b.body->ApplyLinearImpulseToCenter(DragPush(step), true);
      } else {
        b2Vec2 rim;
        b.body->ApplyLinearImpulseToCenter(Steering(b.spec.behaviour, b.spec.speed, q, a, arenaRadius, rim), true);
        if (rim.x != 0 || rim.y != 0) b.body->ApplyLinearImpulseToCenter(rim, true);
      }
      const b2Vec2 v = b.body->GetLinearVelocity();
      const b2Vec2 c = Clamped(v);
      if (c.x != v.x || c.y != v.y) b.body->SetLinearVelocity(c);
      b.rotation = Roll(b.rotation, b.velX, b.velY, q - b.previous, b.spec.scale);
      b.previous = q;
    }
    listener.begins.clear();
    world.Step(kStep, 8, 3);
    for (const BareListener::Begin& begin : listener.begins) {
      const size_t ia = begin.contact->GetFixtureA()->GetUserData().pointer;
      const size_t ib = begin.contact->GetFixtureB()->GetUserData().pointer;
      if ((ia == 0) == (ib == 0) || begin.impulse == 0) continue;
      for (size_t me : {ia, ib}) {
        const size_t other = me == ia ? ib : ia;
        b2Vec2 away = balls[me].body->GetPosition() - balls[other].body->GetPosition();
        away.Normalize();
        balls[me].body->ApplyForceToCenter(((kStrengthOver1 - 1) * kPushPerUnit * begin.impulse) * away, true);
      }
    }
    ++step;
  }
};

// --- the benchmarks -------------------------------------------------------

constexpr int kWarmUp = 120;  // two seconds: the balls have met

void BM_GameStep(benchmark::State& state) {
  GameScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUp; ++i) scene.Step();
  g_allocations = 0;
  g_count = true;
  long steps = 0;
  for (auto _ : state) {
    scene.Step();
    ++steps;
  }
  g_count = false;
  state.counters["allocs_per_step"] = steps ? static_cast<double>(g_allocations.load()) / static_cast<double>(steps) : 0;
  state.counters["bodies"] = static_cast<double>(scene.world.BodyCount());
}

void BM_BareStep(benchmark::State& state) {
  BareScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUp; ++i) scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["bodies"] = static_cast<double>(scene.world.GetBodyCount());
}

BENCHMARK(BM_GameStep)->Arg(31)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep)->Arg(31)->Arg(300)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per step so main can print the ratios (the median
// when the run is repeated, --benchmark_repetitions=N).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> microseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Iteration && !medians_.count(name)) microseconds[name] = r.GetAdjustedCPUTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        medians_.insert(name);
        microseconds[name] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsole(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* n : {"31", "300"}) {
    const auto game = reporter.microseconds.find(std::string("BM_GameStep/") + n);
    const auto bare = reporter.microseconds.find(std::string("BM_BareStep/") + n);
    if (game == reporter.microseconds.end() || bare == reporter.microseconds.end() || bare->second <= 0) continue;
    std::printf("physics step, %s bodies: game %.1f us, bare Box2D %.1f us, ratio game/bare %.2f (aim <= 1.20)\n", n,
                game->second, bare->second, game->second / bare->second);
  }
  benchmark::Shutdown();
  return 0;
}
