// What the player hears and feels in play, on the real game scene: every
// sound object plays its clip through the effects mixer, the haptic pulses
// reach the haptics device only while vibration is on, and the feedback log
// keeps both in order.
#include <algorithm>

#include "GameFixture.h"

#include "arena/PlayerController.h"
#include "core/GameSettingService.h"
#include "core/KivGameSettings.h"
#include "platform/AudioMixer.h"
#include "platform/FeedbackLog.h"
#include "platform/Log.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "ui/UIController.h"

using platform::FeedbackLog;
using Strings = std::vector<std::string>;

namespace {
class Feedback : public GameTest::Fixture {
 protected:
  // The game's two mixers, as the program registers them.
  void BeforeSceneLoad() override {
    platform::AudioMixers::Register("Music", &music_);
    platform::AudioMixers::Register("Sfx", &sfx_);
  }
  void TearDown() override {
    GameTest::Fixture::TearDown();
    platform::AudioMixers::Remove("Music");
    platform::AudioMixers::Remove("Sfx");
  }
  platform::RecordingAudioMixer music_{{"musicVol"}};
  platform::RecordingAudioMixer sfx_{{"sfxVol"}};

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
    // The knock-outs were heard, then the clear was felt (balls that touch
    // while a wave lands are heard and felt too).
    int knockOuts = 0;
    for (const auto& s : FeedbackLog::Sounds()) {
      EXPECT_TRUE(s.source.rfind("SfxEnemyDead", 0) == 0 || s.source == "SfxCollition") << s.source;
      if (s.source.rfind("SfxEnemyDead", 0) == 0) ++knockOuts;
    }
    EXPECT_GT(knockOuts, 0);
    if (vibration) {
      const Strings patterns = FeedbackLog::HapticPatterns();
      ASSERT_FALSE(patterns.empty());
      EXPECT_EQ(patterns.back(), "success");
      EXPECT_EQ(std::count(patterns.begin(), patterns.end(), "success"), 1);
      EXPECT_EQ(std::count(patterns.begin(), patterns.end(), "failure"), 0);
      EXPECT_GT(FeedbackLog::Haptics().back().n, FeedbackLog::Sounds().back().n);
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

TEST_F(Feedback, TheSoundSwitchSilencesMusicAndEffectsTogetherAndTheVibrationSwitchStopsThePulses) {
  platform::LogCapture log;
  game->uiController->SetActive(game->uiController->UILoginBonusScreen, false);
  Tap("UIHomeScreen/UISkinAndOption/UIOptionList/ButtonOptions");
  const std::string options = "UIHomeScreen/UISkinAndOption/UIOptionList/";
  struct Case {
    const char* tap;  // the switch's hit area
    bool sound, vibration;
    const char* line;
  } cases[] = {
      {"ButtonSoundSet/ButtonSoundOn/Collider", false, true, "Sound: False"},
      {"ButtonVibrationSet/ButtonVibrationOn/Collider", false, false, "Vibrate: False"},
      {"ButtonSoundSet/ButtonSoundOff/Collider", true, false, "Sound: True"},
      {"ButtonVibrationSet/ButtonVibrationOff/Collider", true, true, "Vibrate: True"},
  };
  for (const Case& c : cases) {
    Tap(options + c.tap);
    EXPECT_TRUE(log.Has(platform::LogLevel::Info, c.line)) << c.tap;
    const auto& settings = game->gameSettingService->gameSettings;
    EXPECT_EQ(settings.musicEnabled, c.sound) << c.tap;
    EXPECT_EQ(settings.sfxEnabled, c.sound) << c.tap;  // one switch for both
    EXPECT_EQ(settings.vibrationEnabled, c.vibration) << c.tap;
    EXPECT_EQ(music_.IsMuted(), !c.sound) << c.tap;
    EXPECT_EQ(sfx_.IsMuted(), !c.sound) << c.tap;
    // Saved at once, both flags in the one file.
    auto saved = RorOdoz::Settings::LoadObjectFromFile<RorOdoz::KivGameSettings>("GameSettings.kivf");
    ASSERT_TRUE(saved) << c.tap;
    EXPECT_EQ(saved->musicEnabled, c.sound) << c.tap;
    EXPECT_EQ(saved->sfxEnabled, c.sound) << c.tap;
    EXPECT_EQ(saved->vibrationEnabled, c.vibration) << c.tap;
    // A contact now: heard (or played into the muted mixer) and felt only with vibration on.
    FeedbackLog::Clear();
    Touch(0.4f, "");
    ASSERT_EQ(FeedbackLog::Sounds().size(), 1u);
    EXPECT_EQ(FeedbackLog::Sounds()[0].muted, !c.sound) << c.tap;
    EXPECT_EQ(FeedbackLog::HapticPatterns(), c.vibration ? Strings{"medium"} : Strings{}) << c.tap;
    log.Clear();
  }
}
