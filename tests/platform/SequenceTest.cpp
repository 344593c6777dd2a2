// Timed sequences: their turn in the frame, waits in game, real and frame
// time, cancelling, and owners that go away.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace platform;

namespace {
// Shared by the whole file because steps and components have no link to the fixture; SetUp empties
// it before each test.
std::vector<std::string> g_log;
using Events = std::vector<std::string>;

struct Plain : Component {};

// Marks both ends of the frame's update work, so the log shows where a sequence step falls between
// them.
struct Stepper : Component {
  void Update() override { g_log.push_back("Update"); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
};

class SequenceTest : public testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  // The text is captured by value, since the step runs frames after this call has returned.
  std::function<void()> Note(std::string s) {
    return [s] { g_log.push_back(s); };
  }
  Engine engine;
};
}  // namespace

TEST_F(SequenceTest, StepsRunInTheirOwnTurnAfterUpdate) {
  GameObject::Create("A")->AddComponent<Stepper>();
  // WaitFrame without a count waits one frame, so s1 runs in the first frame and s2 in the second.
  Sequences::Start(Sequence().Then(Note("s1")).WaitFrame().Then(Note("s2")));
  Frames(2);
  EXPECT_EQ(g_log, (Events{"Update", "s1", "LateUpdate", "Update", "s2", "LateUpdate"}));
}

TEST_F(SequenceTest, StartedDuringUpdateWaitsForTheTurnNotInsideTheStep) {
  struct Starter : Component {
    void Update() override {
      if (Time::FrameCount() != 1) return;
      // Even with no delay the step is not run inline: the rest of this Update and B's Update come
      // first.
      After(0, [] { g_log.push_back("after0"); });
      g_log.push_back("Update done");
    }
  };
  GameObject::Create("A")->AddComponent<Starter>();
  GameObject::Create("B")->AddComponent<Stepper>();
  Frames(1);
  EXPECT_EQ(g_log, (Events{"Update done", "Update", "after0", "LateUpdate"}));
}

TEST_F(SequenceTest, WaitsCountGameTimeAndKeepStartOrder) {
  // The second wait starts when the first one ends, so a1 comes at frame 30 and a2 at frame 60. a1
  // and b1 fall due in the same frame and run in the order they were started.
  Sequences::Start(Sequence().Wait(0.5f).Then(Note("a1")).Wait(0.5f).Then(Note("a2")));
  Sequences::Start(Sequence().Wait(0.5f).Then(Note("b1")));
  Frames(29);
  EXPECT_TRUE(g_log.empty());
  Frames(1);  // 30 frames = 0.5 s
  EXPECT_EQ(g_log, (Events{"a1", "b1"}));
  Frames(29);
  EXPECT_EQ(g_log.size(), 2u);
  Frames(1);
  EXPECT_EQ(g_log, (Events{"a1", "b1", "a2"}));
  EXPECT_EQ(Sequences::RunningCount(), 0);
}

TEST_F(SequenceTest, StandsStillWhileTheClockIsStopped) {
  SequenceHandle game = Sequences::Start(Sequence().Wait(0.1f).Then(Note("game")));
  Sequences::Start(Sequence().WaitRealtime(0.1f).Then(Note("real")));
  Sequences::Start(Sequence().WaitFrame(3).Then(Note("frames")));
  // Stops game time alone. Three frames pass before 0.1 s of real time (about 6 frames), which is
  // why "frames" is logged ahead of "real".
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(g_log, (Events{"frames", "real"}));
  EXPECT_TRUE(game.IsRunning());
  Time::SetTimeScale(0.5f);
  Frames(11);
  EXPECT_EQ(g_log.size(), 2u);
  Frames(1);  // 12 frames at half speed = 0.1 s of game time
  EXPECT_EQ(g_log.back(), "game");
  EXPECT_FALSE(game.IsRunning());
}

TEST_F(SequenceTest, CancelStopsTheRemainingSteps) {
  SequenceHandle h;
  h = Sequences::Start(Sequence().Then(Note("first")).WaitFrame().Then(Note("second")));
  SequenceHandle self;
  // The handle is declared first and captured by reference, because the step needs the value
  // assigned here; it runs later, in Frames. Cancelling from inside a step lets that step finish
  // but drops the next one, though no wait separates them.
  self = Sequences::Start(Sequence().Then([&] {
                                      g_log.push_back("self");
                                      self.Cancel();
                                    }).Then(Note("never")));
  Frames(1);
  h.Cancel();
  EXPECT_FALSE(h.IsRunning());
  Frames(3);
  EXPECT_EQ(g_log, (Events{"first", "self"}));
  SequenceHandle().Cancel();  // an empty handle is harmless
}

TEST_F(SequenceTest, OwnedSequencesStopWithTheirOwner) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  Component* ca = a->AddComponent<Plain>();
  Component* cb = b->AddComponent<Plain>();
  Component* cc = c->AddComponent<Plain>();
  // All three wait two frames, so after the single frame below they are still pending when their
  // owners change.
  SequenceHandle ha = ca->StartSequence(Sequence().WaitFrame(2).Then(Note("a")));
  SequenceHandle hb = cb->StartSequence(Sequence().WaitFrame(2).Then(Note("b")));
  SequenceHandle hc = cc->StartSequence(Sequence().WaitFrame(2).Then(Note("c")));
  cc->SetEnabled(false);  // a disabled owner keeps its sequences
  Frames(1);
  Object::Destroy(a);
  b->SetActive(false);
  b->SetActive(true);  // deactivation stops them for good
  g_log.clear();
  Frames(2);
  EXPECT_EQ(g_log, (Events{"c"}));
  EXPECT_FALSE(ha.IsRunning());
  EXPECT_FALSE(hb.IsRunning());

  // An inactive owner cannot start one.
  b->SetActive(false);
  LogCapture log;
  // The refused start gives a handle that is not running and logs one warning, instead of
  // throwing.
  EXPECT_FALSE(cb->After(0, Note("x")).IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  cb->StopAllSequences();
}

TEST_F(SequenceTest, WaitUntilAndSequencesStartedByAStep) {
  bool ready = false;
  // The condition is asked again as frames pass, and reads ready by reference, so setting the
  // local variable is enough to let the sequence go on.
  Sequences::Start(Sequence().WaitUntil([&] { return ready; }).Then([&] {
    g_log.push_back("ready");
    Sequences::Start(Sequence().Then(Note("inner")));
  }));
  Frames(5);
  EXPECT_TRUE(g_log.empty());
  ready = true;
  Frames(1);
  EXPECT_EQ(g_log, (Events{"ready"}));  // the inner one waits for the next turn
  Frames(1);
  EXPECT_EQ(g_log, (Events{"ready", "inner"}));
}

TEST_F(SequenceTest, AThrowingStepEndsItsSequenceOnly) {
  SequenceHandle bad = Sequences::Start(Sequence().Then([] { throw std::runtime_error("bad step"); }).Then(Note("no")));
  Sequences::Start(Sequence().Then(Note("other")));
  LogCapture log;
  // The exception does not leave Frame. The second frame shows that the failed sequence does not
  // go on to its next step.
  Frames(2);
  EXPECT_EQ(g_log, (Events{"other"}));
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Sequence step failed: bad step"));
}
