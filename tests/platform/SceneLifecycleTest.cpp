// The order in which the host calls component steps: creation, activation,
// the first start, the frame and physics steps, application events.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace platform;

namespace {
// Component steps, and in one test the quit observer, append here in the order they run, so
// comparing the whole list checks order as well as presence. Take empties it between phases, which
// keeps each expectation to what ran since the previous one.
std::vector<std::string> g_log;

// Records each step before running its hook: entries caused by a hook follow the step's own entry,
// and a step whose hook throws is still recorded.
struct Rec : Component {
  explicit Rec(std::string id_ = "r") : id(std::move(id_)) {}
  std::string id;
  std::function<void(Rec&)> onUpdate;
  std::function<void(Rec&)> onFixed;
  // On an active object AddComponent runs Awake before it returns, so this hook has to be set
  // while the object is inactive.
  std::function<void(Rec&)> onAwake;
  void Log(const char* what) { g_log.push_back(id + "." + what); }
  void Awake() override {
    Log("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override {
    Log("FixedUpdate");
    if (onFixed) onFixed(*this);
  }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool f) override { Log(f ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Log("Quit"); }
};

using Events = std::vector<std::string>;

class SceneLifecycle : public testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // One frame of exactly one physics step.
  void Frame() { engine.Frame(Time::DefaultFixedDeltaTime); }
  Events Take() {
    Events e = std::move(g_log);
    // The move leaves g_log in an unspecified state, so it is cleared before reuse.
    g_log.clear();
    return e;
  }
  Engine engine;
};
}  // namespace

TEST_F(SceneLifecycle, CreationThenStartBeforeTheFirstSteps) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Rec>("a");
  // Awake and OnEnable have run by the time AddComponent returns, without a frame; Start waits for
  // the next one.
  EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  // Start belongs to the first frame alone, so the second shows just the three repeating steps.
  Frame();
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, InactiveParentDefersAwakeAndReactivationOnlyEnables) {
  GameObject* parent = GameObject::Create("P");
  // The parent is off before the child exists, so the child's component is added without waking.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  child->AddComponent<Rec>("c");
  // The child's own flag stays true; it is the parent that makes it inactive in the hierarchy.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  Frame();
  EXPECT_TRUE(Take().empty());

  // The first activation delivers the postponed Awake and OnEnable at once, while Start still
  // waits for the frame.
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"c.Awake", "c.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));

  parent->SetActive(false);
  EXPECT_EQ(Take(), (Events{"c.OnDisable"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  // Awake and Start have already run for this component, so switching the parent back on brings
  // OnEnable alone.
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"c.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(SceneLifecycle, DisabledComponentIsAwakeButNeitherStartsNorSteps) {
  GameObject* go = GameObject::Create("A");
  Rec* a = go->AddComponent<Rec>("a");
  // AddComponent has already woken and enabled the component, so this adds OnDisable and leaves
  // Start pending.
  a->SetEnabled(false);
  EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  Frame();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(a->IsActiveAndEnabled());
  a->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"a.OnEnable"}));
  // Start was held back while the component was disabled and comes now, in the first frame in
  // which it is enabled.
  Frame();
  EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  // Enabling a component on an inactive object runs nothing until it is active.
  go->SetActive(false);
  a->SetEnabled(false);
  a->SetEnabled(true);
  // The single OnDisable comes from SetActive(false); the two SetEnabled calls after it change the
  // component's own flag without running a step.
  EXPECT_EQ(Take(), (Events{"a.OnDisable"}));
}

TEST_F(SceneLifecycle, ComponentsAddedDuringAFrameStartBeforeTheirFirstSteps) {
  GameObject* host = GameObject::Create("Host");
  GameObject* other = GameObject::Create("Other");
  Rec* h = host->AddComponent<Rec>("h");
  // The hooks hold this by reference; setting it to 1 after the first frame stops them from adding
  // another component each time.
  int frame = 0;
  h->onFixed = [&](Rec&) {
    if (frame == 0) other->AddComponent<Rec>("f");
  };
  h->onUpdate = [&](Rec&) {
    if (frame == 0) other->AddComponent<Rec>("u");
  };
  // Drops h's Awake and OnEnable, so the expected list begins with the frame itself.
  Take();
  Frame();
  // Added in the physics step: started before this frame's Update.
  // Added in Update: awake at once, started next frame, no steps this frame.
  EXPECT_EQ(Take(), (Events{"h.Start", "h.FixedUpdate", "f.Awake", "f.OnEnable", "f.Start", "h.Update", "u.Awake",
                            "u.OnEnable", "f.Update", "h.LateUpdate", "f.LateUpdate"}));
  frame = 1;
  Frame();
  // u, added in the previous frame's Update, is started ahead of the physics step. From then on h,
  // f and u step in the order they were created.
  EXPECT_EQ(Take(), (Events{"u.Start", "h.FixedUpdate", "f.FixedUpdate", "u.FixedUpdate", "h.Update", "f.Update",
                            "u.Update", "h.LateUpdate", "f.LateUpdate", "u.LateUpdate"}));
}

// The frame steps are handed out from lists kept between frames: what a
// step removes or switches off is seen at once, components that only have
// some of the steps get just those, and the order stays the creation order.
TEST_F(SceneLifecycle, StepsSeeRemovalsAndSwitchesAtOnceAndPassByMissingSteps) {
  // Rec overrides each of the three frame steps, so a type with Update alone is needed to show
  // that the others are passed by.
  struct UpdateOnly : Component {
    void Update() override { g_log.push_back("u.Update"); }
  };
  struct KindOfUpdateOnly : UpdateOnly {};  // its step is its base class's
  GameObject* go = GameObject::Create("A");
  Rec* a = go->AddComponent<Rec>("a");
  Rec* b = GameObject::Create("B")->AddComponent<Rec>("b");
  GameObject::Create("U")->AddComponent<KindOfUpdateOnly>();
  Rec* d = GameObject::Create("D")->AddComponent<Rec>("d");
  Frame();
  Take();
  // The hook holds b by reference and nulls it after the removal, so later frames find null
  // instead of a dangling pointer.
  a->onUpdate = [&](Rec&) {
    if (b) Object::DestroyImmediate(b->gameObject());
    b = nullptr;
  };
  Frame();
  // b is removed between the physics step and its own Update, so its FixedUpdate is the last step
  // it takes.
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "b.FixedUpdate", "d.FixedUpdate", "a.Update", "b.OnDisable",
                            "b.OnDestroy", "u.Update", "d.Update", "a.LateUpdate", "d.LateUpdate"}));
  int frame = 0;
  // a steps before d, so the switch takes effect within the same pass. With frame 0 the test 0 % 2
  // == 1 is false and d misses its FixedUpdate; with frame 1 it is true and d is enabled in time
  // to take it.
  a->onFixed = [&](Rec&) { d->SetEnabled(frame % 2 == 1); };
  Frame();
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "d.OnDisable", "a.Update", "u.Update", "a.LateUpdate"}));
  frame = 1;
  Frame();
  // d was started in the first frame, so enabling it again brings OnEnable but no second Start.
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "d.OnEnable", "d.FixedUpdate", "a.Update", "u.Update", "d.Update",
                            "a.LateUpdate", "d.LateUpdate"}));
  // A component made during a step waits for the next pass of each step.
  a->onFixed = nullptr;
  a->onUpdate = [&](Rec&) {
    // frame is still 1 here, so the first call adds e and raises it to 2; later calls compare 2 or
    // more and add nothing.
    if (frame++ == 1) go->AddComponent<Rec>("e");
  };
  Frame();
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "d.FixedUpdate", "a.Update", "e.Awake", "e.OnEnable", "u.Update",
                            "d.Update", "a.LateUpdate", "d.LateUpdate"}));
  Frame();
  // e sits on the same object as a but steps last: the order follows the creation of the
  // components, not their objects.
  EXPECT_EQ(Take(), (Events{"e.Start", "a.FixedUpdate", "d.FixedUpdate", "e.FixedUpdate", "a.Update", "u.Update",
                            "d.Update", "e.Update", "a.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(SceneLifecycle, AwakeSeesActiveChildrenAndCanDeactivateItself) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  // c is added before p, yet p's Awake must come first on activation, since parents wake before
  // their children.
  Rec* c = child->AddComponent<Rec>("c");
  Rec* p = parent->AddComponent<Rec>("p");
  bool childActiveInAwake = false;
  // The child already counts as active while its parent's Awake runs. Switching the parent off
  // from in there stops the activation halfway, before p's OnEnable and before c wakes at all.
  p->onAwake = [&](Rec& self) {
    childActiveInAwake = child->ActiveInHierarchy();
    self.gameObject()->SetActive(false);
  };
  parent->SetActive(true);
  EXPECT_TRUE(childActiveInAwake);
  // p went inactive inside its own Awake: no OnEnable for anyone.
  EXPECT_EQ(Take(), (Events{"p.Awake"}));
  EXPECT_FALSE(c->IsActiveAndEnabled());
  p->onAwake = nullptr;
  // The second activation picks up what was left: p is already awake and is just enabled, while c
  // gets its first Awake.
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(SceneLifecycle, ApplicationEventsReachActiveEnabledComponentsOnly) {
  GameObject::Create("A")->AddComponent<Rec>("a");
  Rec* b = GameObject::Create("B")->AddComponent<Rec>("b");
  GameObject* c = GameObject::Create("C");
  c->AddComponent<Rec>("c");
  // Two ways of being left out: b is disabled on an active object, c is enabled on an inactive
  // one.
  b->SetEnabled(false);
  c->SetActive(false);
  // Drops the creation entries and the OnDisable entries of b and c.
  Take();
  engine.ApplicationPause(true);
  engine.ApplicationFocus(false);
  engine.ApplicationPause(false);
  engine.ApplicationQuit();
  EXPECT_EQ(Take(), (Events{"a.Pause(true)", "a.Focus(false)", "a.Pause(false)", "a.Quit"}));
}

// The program groups the quit's saves: it is told before the first quit step
// and after the last.
TEST_F(SceneLifecycle, TheQuitObserverFramesEveryQuitStep) {
  GameObject::Create("A")->AddComponent<Rec>("a");
  GameObject::Create("B")->AddComponent<Rec>("b");
  Take();
  // The observer writes to the same log as the components, so its place before and after their
  // Quit entries can be compared directly.
  engine.SetQuitObserver([](bool begins) { g_log.push_back(begins ? "quit begins" : "quit ends"); });
  engine.ApplicationQuit();
  EXPECT_EQ(Take(), (Events{"quit begins", "a.Quit", "b.Quit", "quit ends"}));
  // A null observer switches the notice off. ApplicationQuit leaves the components in place, so a
  // second call reaches them again.
  engine.SetQuitObserver(nullptr);
  engine.ApplicationQuit();
  EXPECT_EQ(Take(), (Events{"a.Quit", "b.Quit"}));
}

TEST_F(SceneLifecycle, AThrowingStepIsLoggedAndTheFrameGoesOn) {
  Rec* a = GameObject::Create("A")->AddComponent<Rec>("a");
  GameObject::Create("B")->AddComponent<Rec>("b");
  a->onUpdate = [](Rec&) { throw std::runtime_error("boom"); };
  // Takes the Start steps out of the way. The hook throws in this frame too, so the capture is
  // made after it and sees the next throw.
  Frame();
  Take();
  LogCapture log;
  Frame();
  // a's entry is written before the hook throws. The exception costs neither b its Update nor a
  // its LateUpdate.
  EXPECT_EQ(Take(), (Events{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  // The message is put together from the component's type, the step, the object's name and the
  // exception's text.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rec.Update on A: boom"));
}

TEST_F(SceneLifecycle, ContactsReachEnabledComponentsAndSurviveRemoval) {
  // Can remove itself while a contact is being handed out, after it has written its entry.
  struct Hit : Component {
    explicit Hit(std::string id_) : id(std::move(id_)) {}
    std::string id;
    bool removeSelf = false;
    void OnCollisionEnter2D(const Collision2D& c) override {
      g_log.push_back(id + ".Enter " + c.gameObject->Name() + " " + std::to_string(c.contactCount));
      if (removeSelf) Object::DestroyImmediate(this);
    }
    void OnTriggerExit2D(GameObject& other) override { g_log.push_back(id + ".TriggerExit " + other.Name()); }
  };
  GameObject* ball = GameObject::Create("Ball");
  GameObject* enemy = GameObject::Create("Enemy");
  // Three components on one object: the first vanishes during delivery, the second is disabled,
  // and the last must still be reached.
  ball->AddComponent<Hit>("first")->removeSelf = true;
  ball->AddComponent<Hit>("off")->SetEnabled(false);
  ball->AddComponent<Hit>("last");
  Collision2D c;
  c.gameObject = enemy;
  c.contactCount = 1;
  c.contacts[0] = {{0.5f, 0}, {1, 0}, 0.2f, 0};
  ball->SendCollision(ContactEvent::Enter, c);
  // "first" is gone and "off" is disabled, so the trigger event arrives at "last" alone.
  ball->SendTrigger(ContactEvent::Exit, *enemy);
  EXPECT_EQ(Take(), (Events{"first.Enter Enemy 1", "last.Enter Enemy 1", "last.TriggerExit Enemy"}));
  // The disabled component still counts, so "off" and "last" make 2.
  EXPECT_EQ(ball->ComponentCount(), 2);
  ball->SetActive(false);
  // Contacts sent to an inactive object reach none of its components, even an enabled one.
  ball->SendCollision(ContactEvent::Enter, c);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLifecycle, ShutdownRunsDisableAndDestroyForEveryObject) {
  GameObject* p = GameObject::Create("P");
  p->AddComponent<Rec>("p");
  GameObject::Create("C", p->transform())->AddComponent<Rec>("c");
  Take();
  // Shutdown takes the tree down as DestroyImmediate does, children before parents, without
  // needing a frame.
  engine.Shutdown();
  EXPECT_EQ(Take(), (Events{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_EQ(engine.GetScene().RootCount(), 0);
}
