// The player's wings (shown at once, faded out over half a second) and the
// bonus coin's collect motion.
#include "ArenaFixture.h"
#include "arena/Effects.h"
#include "platform/Object.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Graphic.h"

namespace {

using platform::GameObject;
using platform::ui::Animator;

// Each test gets its own copy of the wings prefab. It starts inactive, so a test begins the show
// itself with SetActive(true), and hiding then showing it again stands for the next use.
class ArenaWings : public ArenaTest::Fixture {
 protected:
  // The base set-up runs first, before anything is instantiated. A failed ASSERT here makes the
  // test framework skip the test body, which is why the tests use wings and both images without
  // null checks.
  void SetUp() override {
    Fixture::SetUp();
    wingsObject = platform::Object::Instantiate("Prefabs/UI/PlayerWings");
    ASSERT_NE(wingsObject, nullptr);
    wings = wingsObject->GetComponent<Torvelle::PlayerWings>();
    ASSERT_NE(wings, nullptr);
    ASSERT_NE(wings->wingRight, nullptr);
    ASSERT_NE(wings->wingLeft, nullptr);
  }
  // The Animator sits on the image's parent: flapping scales the parent while fading changes the
  // image's own alpha, so the two can be checked apart.
  static Animator* AnimatorOf(platform::ui::Image* wing) {
    return wing->transform()->Parent()->gameObject()->GetComponent<Animator>();
  }
  // Both wings must agree on alpha and on whether their Animator runs. The ASSERT leaves only this
  // helper, so a calling test carries on after it fails.
  void ExpectWings(float alpha, bool animating) {
    for (platform::ui::Image* wing : {wings->wingRight, wings->wingLeft}) {
      EXPECT_FLOAT_EQ(wing->color.a, alpha) << wing->Name();
      ASSERT_NE(AnimatorOf(wing), nullptr) << wing->Name();
      EXPECT_EQ(AnimatorOf(wing)->Enabled(), animating) << wing->Name();
    }
  }

  GameObject* wingsObject = nullptr;
  Torvelle::PlayerWings* wings = nullptr;
};

TEST_F(ArenaWings, TemplateIsHiddenWithItsAnimatorsOff) {
  EXPECT_FALSE(wingsObject->ActiveSelf());
  EXPECT_EQ(wings->wingRight->transform()->Parent()->gameObject()->Name(), "WingRight");
  EXPECT_EQ(wings->wingLeft->transform()->Parent()->gameObject()->Name(), "WingLeft");
  ExpectWings(1, false);
}

TEST_F(ArenaWings, ShowingMakesBothWingsOpaqueAtOnceAndFlapping) {
  // Left half faded from an earlier life saver.
  wings->wingRight->color.a = 0.3f;
  // The two alphas differ from each other and from the template's 1, so the check below passes
  // only if showing really resets both wings.
  wings->wingLeft->color.a = 0;
  wingsObject->SetActive(true);
  // No frame has run since activation, so the reset must happen in SetActive itself and not in a
  // later update.
  ExpectWings(1, true);
  Frames(10);
  platform::Transform* right = wings->wingRight->transform()->Parent();
  EXPECT_TRUE(AnimatorOf(wings->wingRight)->IsPlaying("Flap"));
  EXPECT_LT(right->LocalScale().x, 1.0f);  // mid-flap
  ExpectWings(1, true);
}

TEST_F(ArenaWings, FadeOutStopsFlappingAndReachesTransparentAfterHalfASecond) {
  wingsObject->SetActive(true);
  Frames(5);
  wings->FadeOut();
  // The Animators stop inside FadeOut, while the alpha is still 1 because no frame has passed.
  ExpectWings(1, false);
  // Read after FadeOut has stopped the Animator, so the later comparison can be exact.
  const platform::Vector3 frozen = wings->wingRight->transform()->Parent()->LocalScale();
  Frames(15);  // a quarter second: half way
  EXPECT_NEAR(wings->wingRight->color.a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(wings->wingLeft->color.a, wings->wingRight->color.a);
  EXPECT_EQ(wings->wingRight->transform()->Parent()->LocalScale().x, frozen.x);  // the flap holds still
  Frames(14);  // 29 frames, just under 0.5 s: still showing
  EXPECT_GT(wings->wingRight->color.a, 0);
  EXPECT_GT(wings->wingLeft->color.a, 0);
  // That makes 31 frames, about 0.52 s at 60 frames a second, just past the end of the fade.
  Frames(2);
  ExpectWings(0, false);

  // Shown again for the next life saver: opaque at once, and the old fade is gone.
  wingsObject->SetActive(false);
  wingsObject->SetActive(true);
  ExpectWings(1, true);
  // 40 frames last about 0.67 s, longer than a whole fade, so one left running would show up in
  // the alpha.
  Frames(40);
  ExpectWings(1, true);
}

// Here the wings are hidden 10 frames into a fade of about 30, so hiding and showing must drop a
// fade that is still under way, not one already finished.
TEST_F(ArenaWings, ShowingAgainMidFadeCancelsTheFade) {
  wingsObject->SetActive(true);
  wings->FadeOut();
  Frames(10);
  wingsObject->SetActive(false);
  wingsObject->SetActive(true);
  ExpectWings(1, true);
  Frames(40);
  ExpectWings(1, true);
}

TEST_F(ArenaWings, CoinCollectMotionStartsOnlyAtCollectionAndRisesAndShrinks) {
  Load(4);
  auto coins = GameObject::FindGameObjectsWithTag("Coin");
  ASSERT_FALSE(coins.empty());
  GameObject* coinObject = coins[0];
  auto* motion = coinObject->GetComponent<Torvelle::CoinCollectAnimation>();
  ASSERT_NE(motion, nullptr);
  const platform::Vector3 position = coinObject->transform()->LocalPosition();
  const platform::Vector3 scale = coinObject->transform()->LocalScale();
  Frames(20);
  EXPECT_FALSE(motion->Enabled());
  EXPECT_EQ(coinObject->transform()->LocalPosition().z, position.z);
  EXPECT_EQ(coinObject->transform()->LocalScale().x, scale.x);

  // The coin is destroyed later in this test, which would leave the raw pointer dangling. The
  // handle yields null after that, so it is checked before each further use of coinObject.
  platform::Handle<GameObject> coin(coinObject);
  // Calling the trigger handler directly, without physics, fixes the frame at which collection
  // starts, so the frame counts below are exact.
  coinObject->GetComponent<Torvelle::CoinCollitionController>()->OnTriggerEnter2D(*chars->PlayerObject());
  EXPECT_TRUE(motion->Enabled());
  Frames(15);
  ASSERT_NE(coin.Get(), nullptr);
  const float midZ = coinObject->transform()->LocalPosition().z;
  const float midScale = coinObject->transform()->LocalScale().x;
  EXPECT_LT(midZ, position.z);  // toward the camera
  EXPECT_LT(midScale, scale.x);
  EXPECT_GT(midScale, 0);
  Frames(14);  // just before the coin goes
  ASSERT_NE(coin.Get(), nullptr);
  EXPECT_LT(coinObject->transform()->LocalPosition().z, midZ);
  EXPECT_LT(coinObject->transform()->LocalScale().x, midScale);
  EXPECT_LT(coinObject->transform()->LocalScale().x, 0.1f * scale.x);  // nearly gone
  Frames(10);
  EXPECT_EQ(coin.Get(), nullptr);
}

// The component is added to a bare object, so the motion starts without a collection and nothing
// removes the object when it ends. That lets the final state be read: only z and the scale change,
// x and y stay put.
TEST_F(ArenaWings, CoinCollectMotionEndsRaisedAndShrunkToNothing) {
  GameObject* go = GameObject::Create("Coin");
  go->transform()->SetLocalPosition({1, 2, -0.35f});
  auto* motion = go->AddComponent<Torvelle::CoinCollectAnimation>();
  EXPECT_FLOAT_EQ(motion->duration, 0.5f);
  Frames(40);  // past the end: it holds there
  EXPECT_FLOAT_EQ(motion->Progress(), 1);
  EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 0);
  EXPECT_NEAR(go->transform()->LocalPosition().z, -0.35f - motion->rise, 1e-5f);
  EXPECT_FLOAT_EQ(go->transform()->LocalPosition().x, 1);
  EXPECT_FLOAT_EQ(go->transform()->LocalPosition().y, 2);
}

}  // namespace
