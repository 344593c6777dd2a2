// Easing, scale and fade tweens, and animation states.
#include <algorithm>

#include "UiFixture.h"
#include "platform/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Tween.h"

using namespace uitest;

// Tweens and animation states are stepped by hand, one Frame() at a time, and the resulting scale,
// alpha or rotation is read back from the object. The frame counts assume 60 frames a second, so
// 18 frames make 0.3 s. A tween or state writes its start value in the call that starts it, and
// later frames move it on until it ends, is killed or is disabled.
class UiTween : public UiFixture {};

TEST_F(UiTween, OutBackOvershootsToAboutOnePointOne) {
  float peak = 0;
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000));
  EXPECT_NEAR(peak, 1.10f, 0.005f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutBack, 0), 0);
  EXPECT_NEAR(Evaluate(Ease::OutBack, 1), 1, 1e-6f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
}

TEST_F(UiTween, PopInScalesFromStartSizeWithAnOvershootAndReplays) {
  GameObject* window = GameObject::Create("Window");
  Tween::Scale(window->transform(), {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.3f);
  EXPECT_FLOAT_EQ(window->transform()->LocalScale().x, 0.5f);  // at once
  float peak = 0;
  for (int i = 0; i < 18; ++i) {  // 0.3 s
    Frame();
    // No options are passed, so this peak also pins the default easing: a linear tween would never
    // exceed 1.
    peak = std::max(peak, window->transform()->LocalScale().x);
  }
  EXPECT_GT(peak, 1.02f);
  EXPECT_FLOAT_EQ(window->transform()->LocalScale().x, 1);
  EXPECT_FALSE(Tween::IsTweening(window));

  // Opening again replays from the start size; Kill stops it where it is.
  Tween::Kill(window);
  // The scale is 1 before this call, so reading 0.5 during the delay proves the start value is
  // written before the delay runs out. The delay takes 6 frames; the 10 frames run here reach
  // about 0.07 s into the 0.3 s tween.
  Tween::Scale(window->transform(), {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.3f, {Ease::OutBack, 0.1f});
  Frame();
  EXPECT_FLOAT_EQ(window->transform()->LocalScale().y, 0.5f);  // still in its delay
  for (int i = 0; i < 9; ++i) Frame();
  float mid = window->transform()->LocalScale().y;
  EXPECT_GT(mid, 0.5f);
  Tween::Kill(window);
  Frame();
  EXPECT_FLOAT_EQ(window->transform()->LocalScale().y, mid);
}

TEST_F(UiTween, FadeMovesTheGroupAlpha) {
  GameObject* go = GameObject::Create("Panel");
  auto* group = go->AddComponent<CanvasGroup>();
  bool done = false;
  // Linear easing makes the halfway check simple: 15 frames are 0.25 s of 0.5 s, so alpha is 0.5.
  TweenOptions o{Ease::Linear};
  o.onComplete = [&] { done = true; };
  Tween::Fade(group, 0, 1, 0.5f, o);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(done);
}

TEST_F(UiTween, AnimatorPlaysStatesLoopingOrNot) {
  GameObject* go = GameObject::Create("Coin");
  auto* anim = go->AddComponent<Animator>();
  AnimState grow{"Grow", 1, false, {{AnimProperty::Scale, {{0, 1}, {1, 2}}}}};
  AnimState spin{"Spin", 0.5f, true, {{AnimProperty::Rotation, {{0, 0}, {0.5f, 90}}}}};
  anim->states = {grow, spin};
  anim->defaultState = "Grow";
  Frame();  // Start plays the default state
  EXPECT_EQ(anim->CurrentStateName(), "Grow");
  // About half of Grow's one second, so the scale is halfway from 1 to 2. The tolerance of 0.03
  // covers a frame more or less, which is 1/60.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(go->transform()->LocalScale().x, 1.5f, 0.03f);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 2);  // holds the end
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);

  // The second argument is a fraction of the state's length, not seconds: 0.5 of the turn from 0
  // to 90 gives 45 degrees, applied before another frame runs.
  ASSERT_TRUE(anim->Play("Spin", 0.5f));
  EXPECT_NEAR(go->transform()->LocalEulerAngles().z, 45, 0.1f);
  for (int i = 0; i < 30; ++i) Frame();  // one full loop later: the same phase
  EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 0.05f);

  anim->SetEnabled(false);  // stopped where it is
  float z = go->transform()->LocalEulerAngles().z;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(go->transform()->LocalEulerAngles().z, z);

  LogCapture log;
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no state Nope"));
}
