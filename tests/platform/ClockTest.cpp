// The game clock and the main loop's physics steps: the scaled accumulator,
// a stopped clock, long frames and the fixed clock inside a physics step.
// (That a steady-state frame allocates nothing is checked by
// bench/engine_frame_bench.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"

using namespace platform;

namespace {
// The fake physics and the probe both append here, so the entries show how their calls interleave.
std::vector<std::string> g_log;

// Stands in for the physics world: it counts the calls the main loop makes and keeps the last step
// length, but simulates nothing.
struct FakePhysics : PhysicsStep {
  int steps = 0;
  int contacts = 0;
  float lastDt = 0;
  bool record = false;
  void Step(float dt) override {
    ++steps;
    lastDt = dt;
    if (record) g_log.push_back("Step");
  }
  void DeliverContacts() override {
    ++contacts;
    if (record) g_log.push_back("Contacts");
  }
};

// Copies what the clock reports during FixedUpdate, because those values change back once the
// fixed step is over. The -1 defaults mark values not yet captured.
struct FixedProbe : Component {
  int fixedSteps = 0;
  float deltaInFixed = -1;
  float timeInFixed = -1;
  bool inFixed = false;
  int frameInUpdate = -1;
  bool record = false;
  void FixedUpdate() override {
    ++fixedSteps;
    deltaInFixed = Time::DeltaTime();
    timeInFixed = Time::GameTime();
    inFixed = Time::InFixedStep();
    if (record) g_log.push_back("FixedUpdate");
  }
  void Update() override {
    // Keeps just the first Update's frame number; later frames find it no longer negative.
    if (frameInUpdate < 0) frameInUpdate = Time::FrameCount();
  }
};

// Gives each test its own engine with the fake physics attached and one probe object in the scene.
class Clock : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    engine.SetPhysics(&physics);
    probe = GameObject::Create("Probe")->AddComponent<FixedProbe>();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Engine engine;
  FakePhysics physics;
  FixedProbe* probe = nullptr;
};
}  // namespace

TEST_F(Clock, ScaledAccumulatorKeepsSixtyPhysicsStepsPerRealSecond) {
  // Scale and fixed step shrink together. At 0.5 a 1/60 s frame adds 1/120 s of game time and a
  // step uses up about as much, so the count per real second stays at 60.
  for (float scale : {1.0f, 0.5f, 0.07f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    Time::SetFixedDeltaTime(scale * Time::DefaultFixedDeltaTime);
    // The engine carries on from one scale to the next, so each round measures differences from
    // its own start.
    int before = physics.steps;
    double gameBefore = Time::GameTimeAsDouble();
    float realBefore = Time::UnscaledTime();
    Frames(60);
    EXPECT_EQ(physics.steps - before, 60);
    EXPECT_NEAR(Time::GameTimeAsDouble() - gameBefore, scale, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime() - realBefore, 1.0, 1e-5);
    EXPECT_FLOAT_EQ(physics.lastDt, scale * Time::DefaultFixedDeltaTime);
  }
  // Over all three rounds, each physics step had one FixedUpdate before it and one contact
  // delivery after it.
  EXPECT_EQ(probe->fixedSteps, physics.steps);
  EXPECT_EQ(physics.contacts, physics.steps);
}

TEST_F(Clock, StoppedClockOrZeroStepRunsNoPhysics) {
  Frames(3);
  int before = physics.steps;
  float game = Time::GameTime();
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(physics.steps, before);
  EXPECT_EQ(Time::GameTime(), game);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  // Frames are counted while the clock stands still: 3 + 60.
  EXPECT_EQ(Time::FrameCount(), 63);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);

  Time::SetTimeScale(1);
  // A step of zero length would never use up the accumulator, so it has to mean no physics at all,
  // while game time still advances.
  Time::SetFixedDeltaTime(0);
  Frames(10);
  EXPECT_EQ(physics.steps, before);
  EXPECT_GT(Time::GameTime(), game);
  Time::SetFixedDeltaTime(-1);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.0f);
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(Clock, LongFrameIsCappedAndCannotSpiral) {
  engine.Frame(5.0);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.0f);
  // The real frame time is reported in full, but game time moves by at most 1/3 s, which holds 20
  // whole steps.
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3);
  EXPECT_EQ(physics.steps, 20);  // 1/3 s of 0.01666 s steps

  // The limit allows 4 of the 20 steps that are due, giving 20 + 4 = 24.
  engine.SetMaxFixedStepsPerFrame(4);
  engine.Frame(5.0);
  EXPECT_EQ(physics.steps, 24);
  engine.Frame(1.0 / 60);  // the dropped backlog does not come back
  EXPECT_EQ(physics.steps, 25);
}

TEST_F(Clock, PhysicsStepSeesTheFixedClockAndRunsAfterFixedUpdate) {
  probe->record = true;
  physics.record = true;
  Time::SetFixedDeltaTime(0.01f);
  // 0.025 s holds two steps of 0.01 s and leaves 0.005 s over. In the second step the game clock
  // reads 0.02, and after the frame it reads 0.025 again.
  engine.Frame(0.025);
  EXPECT_EQ(g_log, (std::vector<std::string>{"FixedUpdate", "Step", "Contacts", "FixedUpdate", "Step", "Contacts"}));
  EXPECT_FLOAT_EQ(probe->deltaInFixed, 0.01f);
  EXPECT_FLOAT_EQ(probe->timeInFixed, 0.02f);
  EXPECT_TRUE(probe->inFixed);
  EXPECT_FALSE(Time::InFixedStep());
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.025f);
  EXPECT_FLOAT_EQ(Time::GameTime(), 0.025f);
  EXPECT_FLOAT_EQ(Time::FixedTime(), 0.02f);
}

TEST_F(Clock, FrameCountAndUnusableFrameTimes) {
  engine.Frame(1.0 / 60);
  EXPECT_EQ(probe->frameInUpdate, 1);
  float game = Time::GameTime();
  // Negative, NaN and infinite times count as frames of zero length, giving 1 + 3 frames. Added to
  // the clock, a NaN or infinity would never leave it.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) engine.Frame(bad);
  EXPECT_EQ(Time::FrameCount(), 4);
  EXPECT_EQ(Time::GameTime(), game);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f);
}
