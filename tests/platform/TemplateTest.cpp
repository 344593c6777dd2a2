// Templates: building object trees from JSON, nested instances, references,
// and the errors that keep a broken template out of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Templates.h"
#include "platform/TreeBuilder.h"

using namespace platform;

namespace {
// Order of Awake and OnDestroy calls across all probes, which shows who woke, in what order, and
// that a failed build woke nobody.
std::vector<std::string> g_events;

// Holds one field for each kind of value the tests read from a template: plain values, vectors,
// colours, lists, references to objects, transforms and components, a handler and a template key.
struct Probe : Component {
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Vector3 offset;
  Color tint;
  std::vector<std::string> names;
  GameObject* target = nullptr;
  Transform* anchor = nullptr;
  Probe* peer = nullptr;
  std::vector<GameObject*> items;
  HandlerRef onClick;
  std::string effect;
  bool targetSetInAwake = false;
  GameObject* foundInAwake = nullptr;

  // The names here are the keys in a component's "fields" object. A key in the JSON that no call
  // here asks for is logged as not used.
  void ReadFields(FieldReader& f) override {
    f.Read("speed", speed);
    f.Read("count", count);
    f.Read("flag", flag);
    f.Read("label", label);
    f.Read("offset", offset);
    f.Read("tint", tint);
    f.Read("names", names);
    f.Read("target", target);
    f.Read("anchor", anchor);
    f.Read("peer", peer);
    f.Read("items", items);
    f.Read("onClick", onClick);
    f.ReadTemplateKey("effect", effect);
  }
  void Awake() override {
    // Recorded at this moment because a test can look at the probe only after Instantiate has
    // returned, too late to tell whether the reference was set before Awake.
    targetSetInAwake = target != nullptr;
    foundInAwake = GameObject::Find("Stage");
    g_events.push_back((label.empty() ? gameObject()->Name() : label) + ".Awake");
  }
  void OnDestroy() override { g_events.push_back((label.empty() ? gameObject()->Name() : label) + ".OnDestroy"); }
};

class TemplateTest : public testing::Test {
 protected:
  // The registered name is what a template gives as the component's "type". The cache is emptied
  // so that no tree loaded by an earlier test is reused here.
  void SetUp() override {
    ComponentRegistry::Register<Probe>("Probe");
    Resources::SetOverride(std::string(TORVELLE_TEST_FIXTURES) + "/templates");
    Templates::ClearCache();
    g_events.clear();
  }
  // The override, the cache and the handlers are static and outlive the engine. Handlers must go
  // in particular, as the one added below captures a test's local variables by reference.
  void TearDown() override {
    Resources::SetOverride({});
    Templates::ClearCache();
    Handlers::Clear();
  }
  Engine engine;
};

// Gives null when the path leads nowhere, so a wrong path shows up as a failed comparison and not
// as a crash here.
Probe* ProbeAt(GameObject* root, const char* path) {
  Transform* t = root->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<Probe>() : nullptr;
}
}  // namespace

TEST_F(TemplateTest, BuildsTreeWithTransformFieldsAndReferences) {
  Transform* layer = GameObject::Create("Enemies")->transform();
  // The parent is moved off the origin so that local and world positions differ: local x 1 becomes
  // world x 11.
  layer->SetLocalPosition({10, 0, 0});
  GameObject* ball = Object::Instantiate("Prefabs/Test/Ball", layer);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Name(), "Ball");
  EXPECT_EQ(ball->Tag(), "Enemy");
  EXPECT_EQ(ball->transform()->Parent(), layer);
  EXPECT_EQ(ball->transform()->LocalPosition(), Vector3(1, 2, -0.75f));
  EXPECT_EQ(ball->transform()->Position(), Vector3(11, 2, -0.75f));
  EXPECT_NEAR(ball->transform()->LocalEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(ball->transform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));

  Probe* p = ball->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "ball");
  EXPECT_EQ(p->offset, Vector3(0.5f, -1, 2));
  EXPECT_EQ(p->tint, Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p->effect, "Prefabs/Test/Spark");

  // Find also reaches inactive objects; this label is one, as checked below.
  GameObject* label = ball->transform()->Find("Root/Label")->gameObject();
  EXPECT_EQ(p->target, label);
  EXPECT_TRUE(p->targetSetInAwake);  // references are filled before any Awake
  EXPECT_EQ(p->anchor, ball->transform()->Find("Root"));
  // A reference typed as a component resolves to that component on the object the path names.
  EXPECT_EQ(p->peer, ProbeAt(ball, "Root"));
  // The list keeps the template's order and may name the template's own root, which is the last
  // entry.
  EXPECT_EQ(p->items, (std::vector<GameObject*>{ball->transform()->Find("Root")->gameObject(), label, ball}));

  // The inactive label's probe (and the disabled one) did not wake up.
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_FALSE(ProbeAt(ball, "Root/Label")->Enabled());
  // The parent wakes before its child.
  EXPECT_EQ(g_events, (std::vector<std::string>{"ball.Awake", "root.Awake"}));

  int clicked = 0;
  std::string argument;
  // Added after the template was built: the handler is looked up by name when the reference is
  // invoked, not when it is read.
  Handlers::Add("Test.Click", [&](const std::string& arg) {
    ++clicked;
    argument = arg;
  });
  EXPECT_TRUE(p->onClick.Invoke());
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(argument, "7");
}

TEST_F(TemplateTest, WorldPlacementAndCacheReuse) {
  GameObject* a = Object::Instantiate("Prefabs/Test/Spark", Vector3(3, 4, 5), Quaternion::Euler(0, 0, 45));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform()->Parent(), nullptr);
  EXPECT_EQ(a->transform()->Position(), Vector3(3, 4, 5));
  EXPECT_NEAR(a->transform()->EulerAngles().z, 45, 1e-3);
  // Loaded between the two instances; getting the same pointer again after the second one shows
  // that instantiating neither reparsed nor replaced the cached tree.
  const JsonTree* first = Templates::Load("Prefabs/Test/Spark");
  GameObject* b = Object::Instantiate("Prefabs/Test/Spark");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(Templates::Load("Prefabs/Test/Spark"), first);  // parsed once
}

TEST_F(TemplateTest, NestedInstancesTakeOverridesAndOuterReferences) {
  GameObject* holder = Object::Instantiate("Prefabs/Test/Holder");
  ASSERT_NE(holder, nullptr);
  Transform* a = holder->transform()->Find("BallA");
  Transform* b = holder->transform()->Find("BallB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // BallA: only the position is overridden; rotation and scale come from the template.
  EXPECT_EQ(a->LocalPosition(), Vector3(5, 0, 0));
  EXPECT_EQ(a->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(a->gameObject()->Tag(), "Enemy");
  EXPECT_TRUE(a->gameObject()->ActiveInHierarchy());
  // BallB: renamed, retagged, inactive, with an added component and child.
  EXPECT_EQ(b->gameObject()->Tag(), "Untagged");
  EXPECT_FALSE(b->gameObject()->ActiveSelf());
  EXPECT_EQ(b->LocalPosition(), Vector3(1, 2, -0.75f));
  // The template's Probe and the added component; the transform is not counted.
  EXPECT_EQ(b->gameObject()->ComponentCount(), 2);
  EXPECT_NE(b->Find("Extra"), nullptr);
  EXPECT_NE(b->Find("Root/Label"), nullptr);

  Probe* top = holder->GetComponent<Probe>();
  // The outer template may point inside a nested instance, here into BallB, even though that one
  // is inactive.
  EXPECT_EQ(top->target, b->Find("Root/Label")->gameObject());
  EXPECT_EQ(top->peer, a->gameObject()->GetComponent<Probe>());
  // The nested template's own references stay inside its instance.
  EXPECT_EQ(a->gameObject()->GetComponent<Probe>()->target, a->Find("Root/Label")->gameObject());
  // Only the active instance woke up.
  EXPECT_EQ(g_events, (std::vector<std::string>{"holder.Awake", "ball.Awake", "root.Awake"}));
  // The tags the instance was built with are the ones the scene finds.
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), a->gameObject());
  // BallB was retagged, so the list must not still hold it under the template's "Enemy" tag.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a->gameObject()}));
  // Takes effect within the call, so the tag lookup right after it needs no frame in between.
  Object::DestroyImmediate(holder);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
}

TEST_F(TemplateTest, BrokenTemplatesLogTheKeyAndFieldAndLeaveNothing) {
  struct Case {
    const char* key;
    const char* message;
  };
  // A message names the template, then the object's path if it is not the root, then the component
  // and field. For a nested template the inner key is named: NestedBroken reports WrongType, and
  // MissingNested reports the template it could not find.
  const Case cases[] = {
      {"Prefabs/Test/Bad/WrongType", "Template Prefabs/Test/Bad/WrongType: component Probe field speed: expected a number"},
      {"Prefabs/Test/Bad/WrongTypeDeep",
       "Template Prefabs/Test/Bad/WrongTypeDeep: object Root/Label: component Probe field count: expected a whole number"},
      {"Prefabs/Test/Bad/UnknownType", "Template Prefabs/Test/Bad/UnknownType: component NoSuchThing: unknown component type"},
      {"Prefabs/Test/Bad/BadReference",
       "Template Prefabs/Test/Bad/BadReference: component Probe field target: path \"Root/Missing\" resolves to nothing"},
      {"Prefabs/Test/Bad/MissingComponent",
       "Template Prefabs/Test/Bad/MissingComponent: component Probe field peer: object \"Plain\" has no Probe"},
      {"Prefabs/Test/Bad/Malformed", "Template Prefabs/Test/Bad/Malformed: malformed JSON"},
      {"Prefabs/Test/Bad/NestedBroken", "Template Prefabs/Test/Bad/WrongType: component Probe field speed: expected a number"},
      {"Prefabs/Test/Bad/Cycle", "Template Prefabs/Test/Bad/Cycle: includes itself"},
      {"Prefabs/Test/Bad/UnknownKey", "Template Prefabs/Test/Bad/UnknownKey: unknown key childs"},
      {"Prefabs/Test/Bad/MissingNested", "Template Prefabs/Test/Nowhere: not found"},
      {"Prefabs/Test/Nope", "Template Prefabs/Test/Nope: not found"},
      {"../outside", "Template ../outside: not found"},
  };
  // The one object in the scene during all cases, hence the root count of 1 below; it has no
  // components beyond its transform, hence the component count of 0.
  GameObject* parent = GameObject::Create("Layer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each case, so a message logged by an earlier one cannot satisfy this one's
    // checks.
    LogCapture log;
    g_events.clear();
    EXPECT_EQ(Object::Instantiate(c.key, parent->transform()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Template ") + c.key + ": not instantiated"));
    EXPECT_EQ(parent->transform()->ChildCount(), 0);
    EXPECT_EQ(engine.GetScene().RootCount(), 1);
    EXPECT_EQ(engine.GetScene().ComponentCount(), 0);
    EXPECT_TRUE(g_events.empty());  // no step ran on the half-built tree
  }
  // A nested failure names both templates.
  LogCapture log;
  Object::Instantiate("Prefabs/Test/Bad/NestedBroken");
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Template Prefabs/Test/Bad/NestedBroken: object WrongType: nested template "
                           "Prefabs/Test/Bad/WrongType failed"));
}

TEST_F(TemplateTest, UnusedFieldIsWarnedButBuilds) {
  LogCapture log;
  GameObject* go = Object::Instantiate("Prefabs/Test/Ball");
  ASSERT_NE(go, nullptr);
  // The fixture has no stray fields, so a warning here would mean that Probe stopped reading one
  // of them.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  // A field no component reads, via a scene-level override file.
  nlohmann::json doc = {{"roots", {{{"name", "X"}, {"components", {{{"type", "Probe"}, {"fields", {{"sped", 1}}}}}}}}}};
  // The built objects are handed to this vector, which is destroyed at the end of the test body,
  // while the fixture's engine is still alive.
  std::vector<std::unique_ptr<GameObject>> roots;
  TreeBuilder builder;
  // An unused field is a warning and not an error, so the build still succeeds.
  EXPECT_TRUE(builder.BuildScene("Scenes/Inline", doc, roots));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Scene Scenes/Inline: object X: component Probe: field sped is not used"));
}
