// Finding objects by name, path and tag; transforms through the parents;
// component queries.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace platform;

namespace {
// Marker and Other have no steps or data; the queries tell them apart by type alone.
struct Marker : Component {};
struct Other : Component {};

class SceneLookup : public testing::Test {
 protected:
  // Canvas/Home/Play (Home inactive), Stage/Ball (tag Enemy), Stage/Ball2
  // (tag Enemy), Effects/Ball (a second "Ball", under another root).
  void SetUp() override {
    // Root order follows creation: Canvas, Stage, Effects. The lookups that return the first match
    // depend on it.
    canvas = GameObject::Create("Canvas");
    home = GameObject::Create("Home", canvas->transform());
    play = GameObject::Create("Play", home->transform());
    // Play keeps its own active flag and is inactive just through Home.
    home->SetActive(false);
    stage = GameObject::Create("Stage");
    ball = GameObject::Create("Ball", stage->transform());
    ball->SetTag("Enemy");
    ball2 = GameObject::Create("Ball2", stage->transform());
    ball2->SetTag("Enemy");
    effects = GameObject::Create("Effects");
    effectBall = GameObject::Create("Ball", effects->transform());
  }
  Engine engine;
  // Raw pointers into the scene; a test that destroys one of these objects must not use its
  // pointer once the object is gone.
  GameObject *canvas, *home, *play, *stage, *ball, *ball2, *effects, *effectBall;
};
}  // namespace

TEST_F(SceneLookup, FindSeesActiveObjectsByNameOrRootPath) {
  EXPECT_EQ(GameObject::Find("Stage"), stage);
  EXPECT_EQ(GameObject::Find("Ball"), ball);  // depth-first from the first root
  EXPECT_EQ(GameObject::Find("Effects/Ball"), effectBall);
  // A leading slash is accepted and means the same as a path without one.
  EXPECT_EQ(GameObject::Find("/Stage/Ball2"), ball2);
  EXPECT_EQ(GameObject::Find("Ball2/Ball"), nullptr);  // a path starts at a root
  EXPECT_EQ(GameObject::Find("Home"), nullptr);        // inactive
  EXPECT_EQ(GameObject::Find("Play"), nullptr);        // under an inactive parent
  EXPECT_EQ(GameObject::Find("Canvas/Home/Play"), nullptr);
  EXPECT_EQ(GameObject::Find(""), nullptr);
  home->SetActive(true);
  EXPECT_EQ(GameObject::Find("Canvas/Home/Play"), play);
}

TEST_F(SceneLookup, TransformFindWalksPathsBelowIncludingInactive) {
  // Unlike GameObject::Find, a search from a transform also passes through inactive objects, here
  // Home.
  EXPECT_EQ(canvas->transform()->Find("Home/Play"), play->transform());
  EXPECT_EQ(canvas->transform()->Find("Home"), home->transform());
  EXPECT_EQ(canvas->transform()->Find(""), canvas->transform());
  EXPECT_EQ(canvas->transform()->Find("Play"), nullptr);  // only direct paths
  EXPECT_EQ(canvas->transform()->Find("Home/Nope"), nullptr);
  // Equal names: every match is tried.
  GameObject* twin = GameObject::Create("Home", canvas->transform());
  GameObject* deep = GameObject::Create("Deep", twin->transform());
  EXPECT_EQ(canvas->transform()->Find("Home/Deep"), deep->transform());
  EXPECT_EQ(play->transform()->Path(), "Canvas/Home/Play");
}

TEST_F(SceneLookup, TagsSeeActiveAndMarkedObjectsUntilTheyGo) {
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), ball);
  std::vector<GameObject*> all;
  GameObject::FindGameObjectsWithTag("Enemy", all);
  EXPECT_EQ(all, (std::vector<GameObject*>{ball, ball2}));
  // Switching ball off hides it from tag lookups without removing the tag; it is found again once
  // it is switched back on.
  ball->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), ball2);
  // A marked object still answers tag lookups, so code running later in the frame may receive one
  // whose IsDestroyed is already true.
  Object::Destroy(ball2);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), ball2);  // until the end of the frame
  EXPECT_TRUE(ball2->IsDestroyed());
  engine.Frame(1.0 / 60);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  ball->SetActive(true);
  Object::DestroyImmediate(ball);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Enemy").empty());
}

// The first active tagged object in tree order (depth first, parents before
// children), through moves in the tree, new tags, nesting and inactive
// branches.
TEST_F(SceneLookup, TagsAnswerInTreeOrderThroughMovesRetagsAndNesting) {
  using List = std::vector<GameObject*>;
  auto all = [](const char* tag) { return GameObject::FindGameObjectsWithTag(tag); };
  GameObject* e3 = GameObject::Create("E3", effects->transform());
  e3->SetTag("Enemy");
  EXPECT_EQ(all("Enemy"), (List{ball, ball2, e3}));
  // Moving ball2 to the front of Stage's children changes the answer, although neither its tag nor
  // its creation order changed.
  ball2->transform()->SetSiblingIndex(0);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), ball2);
  EXPECT_EQ(all("Enemy"), (List{ball2, ball, e3}));
  // E3 moves from the last root to the first and so leads the list. It hangs under Canvas itself,
  // not under the inactive Home, and stays active.
  e3->transform()->SetParent(canvas->transform());
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), e3);
  EXPECT_EQ(all("Enemy"), (List{e3, ball2, ball}));
  // A new tag takes the object out of the old tag's answers at once and puts it into those of the
  // new one.
  ball2->SetTag("Coin");
  EXPECT_EQ(all("Enemy"), (List{e3, ball}));
  EXPECT_EQ(GameObject::FindWithTag("Coin"), ball2);
  GameObject* inner = GameObject::Create("Inner", ball->transform());
  inner->SetTag("Enemy");
  GameObject* before = GameObject::Create("Before", stage->transform());
  before->SetTag("Enemy");
  before->transform()->SetAsFirstSibling();
  e3->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), before);
  // Stage's children are now Before, Ball2 and Ball. Ball2 is a Coin, and Inner follows its parent
  // Ball.
  EXPECT_EQ(all("Enemy"), (List{before, ball, inner}));
  // Switching off one parent hides the tagged objects below it, whatever their depth or tag.
  stage->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Coin"), nullptr);
  e3->SetActive(true);
  EXPECT_EQ(all("Enemy"), (List{e3}));
  // Canvas was never given a tag; "Untagged" is the default and can be looked up like others.
  EXPECT_EQ(GameObject::FindWithTag("Untagged"), canvas);
  EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
}

TEST_F(SceneLookup, WorldTransformThroughParents) {
  Transform* p = stage->transform();
  Transform* c = ball->transform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({1, 0, 0});
  // The parent's scale, rotation and position apply in that order: (1, 0, 0) doubles to (2, 0, 0),
  // turns by 90 degrees to (0, 2, 0) and moves to (10, 2, 0).
  Vector3 w = c->Position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(c->EulerAngles().z, 90, 1e-3);
  EXPECT_EQ(c->LossyScale(), Vector3(2, 2, 2));

  // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
  // is (4, 0, 0), and halved (2, 0, 0).
  c->SetPosition({10, 4, 0});
  EXPECT_NEAR(c->LocalPosition().x, 2, 1e-5);
  EXPECT_NEAR(c->LocalPosition().y, 0, 1e-5);
  Vector3 back = c->InverseTransformPoint(c->TransformPoint({0.5f, 0.25f, 0}));
  EXPECT_NEAR(back.x, 0.5f, 1e-5);
  EXPECT_NEAR(back.y, 0.25f, 1e-5);

  // Re-parenting keeps the world pose unless told otherwise.
  c->SetParent(nullptr);
  EXPECT_NEAR(c->Position().x, 10, 1e-5);
  EXPECT_NEAR(c->Position().y, 4, 1e-5);
  EXPECT_NEAR(c->LocalScale().x, 2, 1e-5);
  // With false the local values stay and the world pose changes: the local x is still 10, the
  // world position the object had as a root.
  c->SetParent(p, false);
  EXPECT_NEAR(c->LocalPosition().x, 10, 1e-5);
  EXPECT_EQ(c->Parent(), p);
  // Ball2 is still under Stage at index 0, so the returning child is added behind it.
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  c->SetAsFirstSibling();
  EXPECT_EQ(p->GetChild(0), c);

  LogCapture log;
  // Accepting this would make the tree a loop. The call logs one error and leaves the parent as it
  // was.
  p->SetParent(c);  // under its own child: refused
  EXPECT_EQ(p->Parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(SceneLookup, ReparentingUnderAnInactiveObjectDeactivates) {
  Marker* m = play->AddComponent<Marker>();
  EXPECT_FALSE(m->IsActiveAndEnabled());
  // Moving out from under Home activates Play and its component without any SetActive call, and
  // moving back reverses it.
  play->transform()->SetParent(stage->transform());
  EXPECT_TRUE(play->ActiveInHierarchy());
  EXPECT_TRUE(m->IsActiveAndEnabled());
  EXPECT_EQ(GameObject::Find("Stage/Play"), play);
  play->transform()->SetParent(home->transform());
  EXPECT_FALSE(m->IsActiveAndEnabled());
}

TEST_F(SceneLookup, ComponentQueries) {
  Marker* onStage = stage->AddComponent<Marker>();
  Marker* m1 = ball->AddComponent<Marker>();
  Other* o = ball->AddComponent<Other>();
  Marker* m2 = ball->AddComponent<Marker>();
  Marker* onPlay = play->AddComponent<Marker>();
  EXPECT_EQ(ball->GetComponent<Marker>(), m1);
  EXPECT_EQ(ball->GetComponent<Other>(), o);
  EXPECT_EQ(ball->GetComponents<Marker>(), (std::vector<Marker*>{m1, m2}));
  // Asking for the base class matches any component, and the first one added is returned.
  EXPECT_EQ(ball->GetComponent<Component>(), m1);
  EXPECT_EQ(stage->GetComponentInChildren<Other>(), o);
  // The search through children starts with the object itself, so Stage's own Marker comes before
  // Ball's.
  EXPECT_EQ(stage->GetComponentInChildren<Marker>(), onStage);
  EXPECT_EQ(ball->GetComponentInParent<Marker>(), m1);
  // Ball2 has no Marker, so the search climbs to Stage; the line above shows that it too starts at
  // the object itself.
  EXPECT_EQ(ball2->GetComponentInParent<Marker>(), onStage);
  EXPECT_EQ(canvas->GetComponentInChildren<Marker>(), nullptr);  // Play is inactive
  EXPECT_EQ(canvas->GetComponentInChildren<Marker>(true), onPlay);
  std::vector<Marker*> all;
  stage->GetComponentsInChildren(all);
  EXPECT_EQ(all, (std::vector<Marker*>{onStage, m1, m2}));
  EXPECT_EQ(engine.GetScene().FindObjectOfType<Other>(), o);
  // Canvas comes before Stage, but its Marker is on the inactive Play and is passed over.
  EXPECT_EQ(engine.GetScene().FindObjectOfType<Marker>(), onStage);
  Object::DestroyImmediate(o);
  EXPECT_EQ(ball->GetComponent<Other>(), nullptr);
  // Removing Other leaves the two Markers on the object.
  EXPECT_EQ(ball->ComponentCount(), 2);
}
