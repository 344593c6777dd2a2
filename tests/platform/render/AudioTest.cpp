// Sound: the mixers' decibel parameters, the mixing of voices through them,
// sources found by object name, and the synthesised clips.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudio.h"

using namespace platform;

// Sound is tested without an audio device: voices are started by clip or by object name, and Mix
// is called directly to advance them and fill a buffer. Buffers hold two floats per frame, so 128
// frames need 256 floats. A mixer's decibel parameter scales the voices routed to it, and Register
// makes an output and its mixers reachable by the static lookups until Unregister.
TEST(Audio, MixerParametersAreDecibelsWithSilenceAtMinus80) {
  // Gain is 10^(dB/20), so -20 gives 0.1 and 6.0206 gives 2. From -80 down it is exactly 0, where
  // the formula alone would still leave 0.0001.
  struct Case {
    float db, gain;
  } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {6.0206f, 2.0f}};
  for (const Case& c : cases) EXPECT_NEAR(SdlAudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f) << c.db;
  EXPECT_EQ(SdlAudioMixer::DecibelsToGain(std::nanf("")), 0.0f);

  // A mixer answers to the one parameter name it was built with; another name is refused by both
  // SetFloat and GetFloat.
  SdlAudioMixer mixer("sfxVol");
  EXPECT_TRUE(mixer.SetFloat("sfxVol", -20));
  EXPECT_FALSE(mixer.SetFloat("musicVol", 0));
  float v = 0;
  EXPECT_TRUE(mixer.GetFloat("sfxVol", &v));
  EXPECT_FLOAT_EQ(v, -20);
  EXPECT_FALSE(mixer.GetFloat("other", &v));
  EXPECT_NEAR(mixer.Gain(), 0.1f, 1e-5f);
}

TEST(Audio, VoicesMixThroughTheirMixerAndEndWithTheirClip) {
  SdlAudio audio;  // not opened: mixing is driven by hand
  float loud[256], quiet[256];
  audio.Play("click", "Sfx", 1.0f, false);
  audio.Mix(loud, 128);
  // The first click is still sounding, as 128 frames are under 3 ms of its 60. Silence in the next
  // buffer therefore shows that the gain applies during mixing to running voices too, not just to
  // those started later.
  audio.Sfx().SetFloat("sfxVol", -80);
  audio.Play("click", "Sfx", 1.0f, false);
  audio.Mix(quiet, 128);
  float peakLoud = 0, peakQuiet = 0;
  for (int i = 0; i < 256; ++i) {
    peakLoud = std::max(peakLoud, std::fabs(loud[i]));
    peakQuiet = std::max(peakQuiet, std::fabs(quiet[i]));
  }
  EXPECT_GT(peakLoud, 0.05f);
  EXPECT_EQ(peakQuiet, 0.0f);
  // The click is 60 ms: after a second of mixing no voice is left, but a loop stays.
  audio.Play("music", "Music", 0.5f, true);
  std::vector<float> buffer(48000 * 2);
  audio.Mix(buffer.data(), 48000);
  EXPECT_EQ(audio.ActiveVoices(), 1);
  audio.StopLoops("music");
  EXPECT_EQ(audio.ActiveVoices(), 0);
  audio.Play("no such clip", "Sfx", 1, false);  // logged, silent
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST(Audio, SourcesAreFoundByObjectNameAndMissingOnesAreSilent) {
  Engine engine;
  SdlAudio audio;
  audio.Register();
  GameObject* go = GameObject::Create("SfxCollition");
  auto* source = go->AddComponent<AudioSource>();
  EXPECT_TRUE(AudioSource::PlayOneShot("SfxCollition"));
  EXPECT_FALSE(AudioSource::PlayOneShot("SfxEnemyDeadL"));
  EXPECT_EQ(source->PlayCount(), 1);
  // The test sets no clip, so "hit" is the source's default.
  EXPECT_EQ(source->ClipName(), "hit");
  EXPECT_EQ(audio.ActiveVoices(), 1);
  EXPECT_EQ(AudioMixers::Find("Sfx"), &audio.Sfx());
  EXPECT_TRUE(AudioMixers::Find("Music")->SetFloat("musicVol", -10));
  // Unregistering removes the mixers from the lookup while audio still exists, so Find returns
  // null instead of a pointer to a destroyed mixer later.
  audio.Unregister();
  EXPECT_EQ(AudioMixers::Find("Sfx"), nullptr);
  EXPECT_TRUE(AudioSource::PlayOneShot("SfxCollition"));  // no output: counted only
  EXPECT_EQ(source->PlayCount(), 2);
}

TEST(Audio, EverySynthesisedClipIsAudibleAndInRange) {
  auto clips = AudioClips::Synthesize(48000);
  for (const char* name : {"hit", "land", "charge", "launch", "popS", "popM", "popL", "coin", "click", "upgrade", "music"}) {
    // Checked before the lookup below, because operator[] on a map would insert an empty clip for
    // a missing name.
    ASSERT_TRUE(clips.count(name)) << name;
    const auto& c = clips[name];
    ASSERT_FALSE(c.empty()) << name;
    float peak = 0;
    for (float s : c) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f) << name;
    EXPECT_LE(peak, 1.0f) << name;
  }
  // A default naming a clip that was not synthesised would leave its source silent, so both tables
  // must agree. Unknown source names fall back to "click".
  for (const char* source : {"SfxCollition", "SfxJumpArrive", "SfxCharge", "SfxChargeLaunch", "SfxEnemyDeadS",
                             "SfxEnemyDeadM", "SfxEnemyDeadL", "SfxBonusCoinGet"})
    EXPECT_TRUE(clips.count(AudioClips::DefaultClipFor(source))) << source;
  EXPECT_EQ(AudioClips::DefaultClipFor("SfxBonusCoinGet"), "coin");
  EXPECT_EQ(AudioClips::DefaultClipFor("Anything"), "click");
}
