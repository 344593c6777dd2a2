// What the player hears and feels in play, on the real game scene: every
// sound object plays its clip through the effects mixer, the haptic pulses
// reach the haptics device only while vibration is on, and the feedback log
// keeps both in order.
#include "GameFixture.h"

#include "arena/PlayerController.h"
#include "core/GameSettingService.h"
#include "platform/FeedbackLog.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"

using platform::FeedbackLog;
using Strings = std::vector<std::string>;

namespace {
class Feedback : public GameTest::Fixture {
 protected:
  void SetVibration(bool on) { game->gameSettingService->SetVibration(on, false); }

  // The player ball touches another object of that scale (and tag).
  void Touch(float scale, const std::string& tag) {
    platform::GameObject* other = platform::GameObject::Create("Other");
    other->transform()->SetLocalScale({scale, scale, scale});
    if (!tag.empty()) other->SetTag(tag);
    platform::Collision2D c;
    c.gameObject = other;
    c.contactCount = 1;
    c.contacts[0].normalImpulse = 0.1f;
    chars->PlayerObject()->GetComponent<Torvelle::PlayerCollitionController>()->OnCollisionEnter2D(c);
    platform::Object::DestroyImmediate(other);
  }
};
}  // namespace

TEST_F(Feedback, EverySoundObjectPlaysItsClipThroughTheEffectsMixer) {
  const char* sources[] = {"SfxCollition", "SfxEnemyDeadS", "SfxEnemyDeadM", "SfxEnemyDeadL",
                           "SfxJumpArrive", "SfxCharge",     "SfxChargeLaunch", "SfxBonusCoinGet"};
  for (const char* name : sources) {
    platform::GameObject* o = platform::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* source = o->GetComponent<platform::AudioSource>();
    ASSERT_NE(source, nullptr) << name;
    EXPECT_EQ(source->mixer, "Sfx") << name;
    // The clip is a resource file of the game, found by the key the scene gives.
    const platform::AudioClip* clip = platform::AudioClips::Get(source->clip);
    ASSERT_NE(clip, nullptr) << name << " " << source->clip;
    EXPECT_GT(clip->Seconds(), 0.05f) << name;
  }
}

TEST_F(Feedback, AContactSoundsAndPulsesByTheOtherBallsSizeOnlyWhileVibrationIsOn) {
  struct Case {
    float scale;
    const char* tag;
    bool sound;
    const char* pattern;  // "" = no pulse
  } cases[] = {
      {0.2f, "", true, "light"},  {0.3f, "", true, "light"},  {0.31f, "", true, "medium"},
      {0.5f, "", true, "medium"}, {0.8f, "", true, "heavy"},  {1.0f, "", true, "heavy"},
      {1.2f, "", true, ""},       {0.4f, "BonusWall", false, "medium"},  // a wall: only the pulse
  };
  for (bool vibration : {true, false}) {
    SetVibration(vibration);
    for (const Case& c : cases) {
      FeedbackLog::Clear();
      Touch(c.scale, c.tag);
      EXPECT_EQ(FeedbackLog::SoundSources(), c.sound ? Strings{"SfxCollition"} : Strings{}) << c.scale << c.tag;
      const bool pulse = vibration && *c.pattern;
      EXPECT_EQ(FeedbackLog::HapticPatterns(), pulse ? Strings{c.pattern} : Strings{})
          << c.scale << c.tag << " vibration " << vibration;
    }
  }
}

TEST_F(Feedback, AClearEndsWithTheSuccessPatternAndALossWithTheFailurePattern) {
  for (bool vibration : {true, false}) {
    SetVibration(vibration);
    FeedbackLog::Clear();
    game->StartPlay();
    ASSERT_TRUE(ClearStage());
    // The knock-outs were heard, then the clear was felt.
    ASSERT_FALSE(FeedbackLog::Sounds().empty());
    for (const auto& s : FeedbackLog::Sounds()) EXPECT_EQ(s.source.rfind("SfxEnemyDead", 0), 0u) << s.source;
    if (vibration) {
      ASSERT_EQ(FeedbackLog::HapticPatterns(), Strings{"success"});
      EXPECT_GT(FeedbackLog::Haptics()[0].n, FeedbackLog::Sounds().back().n);
    } else {
      EXPECT_TRUE(FeedbackLog::Haptics().empty());
    }

    game->RetryStage();
    Frames(2);
    FeedbackLog::Clear();
    game->StartPlay();
    ASSERT_TRUE(WaitForWave());
    PushPlayerOut();
    Frames(3);
    EXPECT_TRUE(game->flagDestroying);
    EXPECT_EQ(FeedbackLog::HapticPatterns(), vibration ? Strings{"failure"} : Strings{}) << vibration;
    Seconds(2.5f);
    game->RetryStage();
    Frames(2);
  }
}
