// Scene files: loading roots, references across roots, keeping objects
// marked DontDestroyOnLoad, broken scenes, and the held background load.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Templates.h"
#include "support/StaticServices.h"

using namespace platform;

namespace {
// Probes and the switch observer both append here, so one list shows how waking, removal and scene
// switches interleave. Tests clear it before the part they want to compare.
std::vector<std::string> g_events;

// Stands in scene files under the registered name "Probe". ReadFields fills in its references, and
// Awake then records what the scene looked like at that moment.
struct SceneProbe : Component {
  std::string label;
  GameObject* target = nullptr;
  SceneProbe* peer = nullptr;
  // The result of looking up another root from inside Awake; it would stay null if roots woke
  // before the rest had joined.
  GameObject* stageInAwake = nullptr;
  void ReadFields(FieldReader& f) override {
    f.Read("label", label);
    f.Read("target", target);
    f.Read("peer", peer);
  }
  void Awake() override {
    stageInAwake = GameObject::Find("Stage");
    g_events.push_back(Who() + ".Awake");
  }
  void OnDestroy() override { g_events.push_back(Who() + ".OnDestroy"); }
  // Falls back on the object's name, so a probe without a label can still be told apart in the
  // list.
  std::string Who() const { return label.empty() ? gameObject()->Name() : label; }
};

class SceneLoading : public testing::Test {
 protected:
  void SetUp() override {
    // The fixture templates name the component "Probe".
    ComponentRegistry::Register<SceneProbe>("Probe");
    Resources::SetOverride(std::string(TORVELLE_TEST_FIXTURES) + "/templates");
    // Templates are cached, so the cache is emptied after the directory changes; otherwise one
    // read earlier could be used in place of the fixture's.
    Templates::ClearCache();
    g_events.clear();
  }
  void TearDown() override {
    // The override and the cache are reached through static calls and outlive the fixture, so both
    // are reset here to keep them from later tests.
    Resources::SetOverride({});
    Templates::ClearCache();
  }
  Engine engine;
};
}  // namespace

TEST_F(SceneLoading, LoadsRootsWithReferencesAcrossThem) {
  ASSERT_TRUE(SceneLoader::LoadNow("TestGame"));
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "TestGame");
  EXPECT_EQ(SceneLoader::ActiveSceneSettings()["fogColor"][2], 0.3);
  Scene& scene = engine.GetScene();
  // Stops the test on a wrong count, since GetRoot(1) below relies on the roots being there.
  ASSERT_EQ(scene.RootCount(), 3);
  GameObject* game = GameObject::Find("GameController");
  ASSERT_NE(game, nullptr);
  auto* probe = game->GetComponent<SceneProbe>();
  // GameObject::Find passes over inactive objects, so the expected object is reached through its
  // root's transform.
  EXPECT_EQ(probe->target, scene.GetRoot(1)->transform()->Find("Home")->gameObject());  // inactive, still referenced
  EXPECT_EQ(probe->peer, GameObject::Find("Stage/Ball")->GetComponent<SceneProbe>());
  // Every root had joined before the first Awake.
  EXPECT_EQ(probe->stageInAwake, GameObject::Find("Stage"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"game.Awake", "ball.Awake", "root.Awake"}));
}

TEST_F(SceneLoading, SwitchKeepsMarkedRootsAndBrokenSceneKeepsCurrent) {
  ASSERT_TRUE(SceneLoader::LoadNow("TestGame"));
  GameObject* keeper = GameObject::Create("Services");
  // Awake runs inside AddComponent, before the label is set, so that event carries the object's
  // name. The list is cleared before the switch is compared.
  keeper->AddComponent<SceneProbe>()->label = "services";
  Object::DontDestroyOnLoad(keeper);
  // Tells later whether the first scene's objects are still the same ones; a lookup by name could
  // not tell them from reloaded copies.
  Handle<GameObject> game = GameObject::Find("GameController");

  {
    LogCapture log;
    // A single unresolved reference refuses the whole scene. The current scene stays, and nothing
    // of the half-built one can be found.
    EXPECT_FALSE(SceneLoader::LoadNow("TestBroken"));
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Scene Scenes/TestBroken: object Half: component Probe field target: path \"Nowhere\" "
                        "resolves to nothing"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Scene Scenes/TestBroken: not loaded"));
    EXPECT_FALSE(SceneLoader::LoadNow("NoSuchScene"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Scene Scenes/NoSuchScene: not found"));
  }
  EXPECT_TRUE(game);
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "TestGame");
  EXPECT_EQ(GameObject::Find("Half"), nullptr);

  // Leaves just the events of the successful switch to compare.
  g_events.clear();
  ASSERT_TRUE(SceneLoader::LoadNow("TestLoading"));
  EXPECT_FALSE(game);
  EXPECT_NE(GameObject::Find("Services"), nullptr);
  EXPECT_NE(GameObject::Find("Loader"), nullptr);
  EXPECT_EQ(GameObject::Find("Stage"), nullptr);
  // The marked Services object and the new scene's Loader are the two roots.
  EXPECT_EQ(engine.GetScene().RootCount(), 2);
  // Old objects went (children first) before the new ones woke.
  EXPECT_EQ(g_events, (std::vector<std::string>{"game.OnDestroy", "root.OnDestroy", "ball.OnDestroy", "loader.Awake"}));
}

TEST_F(SceneLoading, BackgroundLoadWaitsForActivation) {
  ASSERT_TRUE(SceneLoader::LoadNow("TestLoading"));
  auto load = SceneLoader::LoadSceneAsync("TestGame");
  // Set before the first frame runs, so the load cannot switch in before the test has looked at
  // it.
  load->SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  // A load that is built but held stops at 0.9 and is not done, however many more frames pass.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_NE(GameObject::Find("Loader"), nullptr);
  EXPECT_EQ(GameObject::Find("GameController"), nullptr);  // built, not yet in the scene

  load->SetAllowSceneActivation(true);
  // The scene is already built, so one frame is enough to switch it in.
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_EQ(GameObject::Find("Loader"), nullptr);
  EXPECT_NE(GameObject::Find("GameController"), nullptr);
  EXPECT_EQ(SceneLoader::ActiveSceneName(), "TestGame");

  // The frame that asks goes out first; the build is the next frame's.
  auto broken = SceneLoader::LoadSceneAsync("TestBroken");
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(broken->IsDone());
  EXPECT_FLOAT_EQ(broken->Progress(), 0.0f);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(broken->IsDone());
  // A failed load also reports IsDone, so a caller has to ask Failed to tell the two outcomes
  // apart.
  EXPECT_TRUE(broken->Failed());
  // The failed load left the current scene in place.
  EXPECT_NE(GameObject::Find("GameController"), nullptr);
}

TEST_F(SceneLoading, LoadSceneRequestWaitsForEndOfFrame) {
  ASSERT_TRUE(SceneLoader::LoadNow("TestLoading"));
  struct Switcher : Component {
    bool seenAfterRequest = false;
    void Update() override {
      SceneLoader::LoadScene("TestGame");
      seenAfterRequest = GameObject::Find("Loader") != nullptr;
    }
  };
  GameObject* go = GameObject::Create("Switcher");
  // The raw pointer would dangle after the frame, since the switch destroys the component that
  // asked for it.
  Handle<Switcher> s = go->AddComponent<Switcher>();
  // Unlike the background load, a LoadScene request is built and switched in at the end of the
  // very frame that makes it.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(s);  // it went with the old scene
  EXPECT_EQ(GameObject::Find("Loader"), nullptr);
  EXPECT_NE(GameObject::Find("GameController"), nullptr);
}

TEST_F(SceneLoading, TheSwitchObserverFramesAScenesWakingAndFirstStarts) {
  // Captures nothing and writes to the global list, so it can outlive the test body without
  // holding a dangling reference.
  SceneLoader::SetSwitchObserver([](const std::string& scene, bool begins) {
    g_events.push_back(std::string(begins ? "begin " : "end ") + scene);
  });
  ASSERT_TRUE(SceneLoader::LoadNow("TestLoading"));
  // LoadNow wakes the objects before it returns, but no Start has run yet, so the "end" is still
  // to come.
  EXPECT_EQ(g_events, (std::vector<std::string>{"begin Scenes/TestLoading", "loader.Awake"}));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_events, (std::vector<std::string>{"begin Scenes/TestLoading", "loader.Awake", "end Scenes/TestLoading"}));
  g_events.clear();
  engine.Frame(1.0 / 60);  // nothing switched: nothing told
  EXPECT_TRUE(g_events.empty());
  // A background load: told when it switches in at the end of a frame and
  // after the next frame's Start steps.
  auto load = SceneLoader::LoadSceneAsync("TestGame");
  // Runs frames until the load reports done, with a limit of 3 / 60.0, the length of three frames.
  ASSERT_TRUE(TestSupport::RunUntil([&] { engine.Frame(1.0 / 60); }, [&] { return load->IsDone(); }, 3 / 60.0,
                                    "the background load"));
  // Counts exact entries, as the probes' own events stand between the observer's.
  auto told = [](const char* what) { return std::count(g_events.begin(), g_events.end(), std::string(what)); };
  EXPECT_EQ(told("begin Scenes/TestGame"), 1);
  EXPECT_EQ(told("end Scenes/TestGame"), 0) << "its Start steps run in the next frame";
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_events.back(), std::string("end Scenes/TestGame"));
  // Removing the observer ends a switch it saw begin.
  g_events.clear();
  ASSERT_TRUE(SceneLoader::LoadNow("TestLoading"));
  // No frame has run since LoadNow, so the "end" that follows comes from this call and not from
  // the Start steps. It also leaves no observer behind for later tests.
  SceneLoader::SetSwitchObserver(nullptr);
  EXPECT_EQ(g_events.back(), std::string("end Scenes/TestLoading"));
}
