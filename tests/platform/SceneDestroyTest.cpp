// Destroy (end of frame) against DestroyImmediate (at once), and removal
// while the loops run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"

using namespace platform;

namespace {
// The record that the tests compare: each Rec step appends "id.step" here, and Take hands over
// what has gathered since the last call and leaves the list empty. It is global, so it outlives
// the fixture's engine and a component may still log while that engine is torn down.
std::vector<std::string> g_log;
using Events = std::vector<std::string>;

// Creation, enabling and Start are not recorded, so Make leaves the log empty and a test can go
// straight to its first Frame.
struct Rec : Component {
  explicit Rec(std::string id_ = "r") : id(std::move(id_)) {}
  std::string id;
  // Runs after the "Update" entry is written, so whatever the hook destroys is logged behind the
  // step that caused it.
  std::function<void(Rec&)> onUpdate;
  void Log(const char* what) { g_log.push_back(id + "." + what); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

class SceneDestroy : public testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void Frame() { engine.Frame(1.0 / 60); }
  Events Take() {
    // A moved-from vector holds unspecified contents, hence the explicit clear before the next
    // steps append to it.
    Events e = std::move(g_log);
    g_log.clear();
    return e;
  }
  // The object's name doubles as the Rec's id, so a log entry and a GameObject::Find call refer to
  // the same thing. A null parent makes a root object.
  Rec* Make(const char* name, Transform* parent = nullptr, const char* tag = "Untagged") {
    GameObject* go = GameObject::Create(name, parent);
    go->SetTag(tag);
    return go->AddComponent<Rec>(name);
  }
  Engine engine;
};
}  // namespace

TEST_F(SceneDestroy, DestroyWaitsForTheEndOfTheFrame) {
  Rec* killer = Make("killer");
  Rec* victim = Make("victim", nullptr, "Enemy");
  // The handle can still be asked after the frame, when the raw victim pointer must no longer be
  // used.
  Handle<GameObject> handle = victim->gameObject();
  // The answers are stored while the victim still exists and checked once the frame is over.
  bool foundAfterDestroy = false, taggedAfterDestroy = false, markedAfterDestroy = false;
  // killer was created first, so its Update runs before the victim's, and the mark is already set
  // when the victim's own steps come.
  killer->onUpdate = [&](Rec&) {
    Object::Destroy(victim->gameObject());
    markedAfterDestroy = victim->IsDestroyed() && victim->gameObject()->IsDestroyed();
    foundAfterDestroy = GameObject::Find("victim") == victim->gameObject();
    taggedAfterDestroy = GameObject::FindWithTag("Enemy") == victim->gameObject();
  };
  Frame();
  EXPECT_TRUE(markedAfterDestroy);
  EXPECT_TRUE(foundAfterDestroy);
  EXPECT_TRUE(taggedAfterDestroy);
  // It still took its steps this frame, and went at the end of it.
  EXPECT_EQ(Take(), (Events{"killer.Update", "victim.Update", "killer.LateUpdate", "victim.LateUpdate",
                            "victim.OnDisable", "victim.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
}

TEST_F(SceneDestroy, DestroyImmediateGoesAtOnceChildrenFirst) {
  Rec* parent = Make("parent", nullptr, "Enemy");
  Rec* child = Make("child", parent->transform(), "Enemy");
  Make("grandchild", child->transform());
  Handle<Rec> childHandle = child;
  Handle<GameObject> parentObject = parent->gameObject();
  // One call takes three levels: the deepest object goes first, and for each object OnDisable
  // precedes OnDestroy.
  Object::DestroyImmediate(parent->gameObject());
  EXPECT_EQ(Take(), (Events{"grandchild.OnDisable", "grandchild.OnDestroy", "child.OnDisable", "child.OnDestroy",
                            "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(parentObject);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(engine.GetScene().RootCount(), 0);
  EXPECT_EQ(engine.GetScene().ComponentCount(), 0);
  // A frame after the removal shows that no step list still holds the three components.
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneDestroy, DestroyingSelfAndOthersDuringUpdate) {
  Rec* a = Make("a");
  Rec* b = Make("b");
  Rec* c = Make("c");
  Rec* d = Make("d");
  // a removes a later object at once, b removes itself at once, c marks d.
  Handle<Rec> ch = c;  // a raw pointer would dangle in the next frame
  // In the second frame this hook runs again with c long gone; the handle then tests false and
  // nothing is destroyed twice.
  a->onUpdate = [ch](Rec&) {
    if (ch) Object::DestroyImmediate(ch->gameObject());
  };
  b->onUpdate = [](Rec& self) { Object::DestroyImmediate(self.gameObject()); };
  Handle<Rec> dh = d;
  // Passing the component rather than its object removes just the Rec, and Destroy lets it have
  // its LateUpdate before it goes.
  d->onUpdate = [](Rec& self) { Object::Destroy(&self); };
  Frame();
  // c goes before its turn, so it has no Update; b goes during its own, so it has no LateUpdate.
  EXPECT_EQ(Take(), (Events{"a.Update", "c.OnDisable", "c.OnDestroy", "b.Update", "b.OnDisable", "b.OnDestroy",
                            "d.Update", "a.LateUpdate", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
  EXPECT_FALSE(dh);
  // Destroying a component keeps its object.
  EXPECT_NE(GameObject::Find("d"), nullptr);
  EXPECT_EQ(GameObject::Find("d")->GetComponent<Rec>(), nullptr);
  Frame();
  EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(SceneDestroy, ClearingChildrenLastToFirstAndObjectsNeverActive) {
  GameObject* layer = GameObject::Create("Stage");
  for (const char* n : {"s1", "s2", "s3"}) Make(n, layer->transform());
  GameObject* sleeping = GameObject::Create("sleeping", layer->transform());
  // Switched off before the Rec is added, so that component never wakes.
  sleeping->SetActive(false);
  sleeping->AddComponent<Rec>("sleeping");
  Transform* t = layer->transform();
  // Each DestroyImmediate shortens the child list at once. Counting down from 3 leaves the lower
  // indexes valid, while counting up would skip the child that slides into the freed place.
  for (int i = t->ChildCount() - 1; i >= 0; --i) Object::DestroyImmediate(t->GetChild(i)->gameObject());
  EXPECT_EQ(t->ChildCount(), 0);
  // The never-activated component gets no OnDestroy.
  EXPECT_EQ(Take(), (Events{"s3.OnDisable", "s3.OnDestroy", "s2.OnDisable", "s2.OnDestroy", "s1.OnDisable",
                            "s1.OnDestroy"}));
}

TEST_F(SceneDestroy, OnDestroyMayDestroyMoreAndDelayedDestroyUsesGameTime) {
  Rec* a = Make("a");
  Rec* b = Make("b");
  // Asks for another object's removal while the end-of-frame removals are already running; b must
  // still go in that same frame.
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override { Object::Destroy(next); }
  };
  a->gameObject()->AddComponent<Chain>()->next = b->gameObject();
  Object::Destroy(a->gameObject());
  Frame();
  Events e = Take();
  // The log also holds both objects' Update and LateUpdate entries, so only the last four are
  // compared; with fewer than four, e.end() - 4 would be out of range.
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(Events(e.end() - 4, e.end()), (Events{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(engine.GetScene().RootCount(), 0);

  Rec* late = Make("late");
  Handle<Rec> h = late;
  // A delayed Destroy does not mark the object yet. The frames are 1/60 s long, so 29 of them make
  // about 0.483 s and the thirtieth reaches 0.5 s.
  Object::Destroy(late->gameObject(), 0.5f);
  EXPECT_FALSE(late->IsDestroyed());
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_TRUE(h);
  Frame();
  EXPECT_FALSE(h);
}
