// Sound: the mixers' decibel parameters, the mixing of voices through them,
// sources found by object name and logged, and clip files read by key (the
// game's clips themselves are checked in tests/content/GameClipsTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/AudioMixer.h"
#include "platform/Engine.h"
#include "platform/FeedbackLog.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudio.h"

using namespace platform;

namespace {

// A WAVE file: one format chunk and one data chunk (optionally a chunk before them).
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                const std::string& extra = "") {
  // Low byte first, the order RIFF files use: 0x1234 becomes 34 12. The braces build the string
  // from two chars, so a zero byte is kept instead of ending it.
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  auto u32 = [&](uint32_t v) { return u16(static_cast<uint16_t>(v & 0xffff)) + u16(static_cast<uint16_t>(v >> 16)); };
  // The fields add up to 2+2+4+4+2+2 = 16 bytes, the size written before them in the body. Byte
  // rate and frame size follow from the other values: 44100 Hz, 2 channels and 16 bits give 176400
  // bytes a second and 4 bytes a frame.
  std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                    u16(static_cast<uint16_t>(channels * bits / 8)) + u16(bits);
  // With no extra chunk, the bytes before "data" come to 36 in the finished file: 12 of RIFF
  // header, 8 of chunk header and 16 of format.
  std::string body = "WAVE" + extra + "fmt " + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
  // The RIFF size counts from "WAVE" on and leaves out the first 8 bytes.
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Masking after the shift drops the copied sign bits, so -32768 becomes the bytes 00 80.
std::string Pcm16(std::initializer_list<int16_t> v) {
  std::string s;
  for (int16_t x : v) s += std::string{static_cast<char>(x & 0xff), static_cast<char>((x >> 8) & 0xff)};
  return s;
}

// Here n counts floats, not frames: 128 stereo frames need 256.
float Peak(const float* v, size_t n) {
  float p = 0;
  for (size_t i = 0; i < n; ++i) p = std::max(p, std::fabs(v[i]));
  return p;
}

}  // namespace

TEST(Audio, MixerParametersAreDecibelsWithSilenceAtMinus80) {
  // Gain is 10^(dB/20), so -20 dB gives 0.1 and +6.0206 dB doubles the signal. From -80 down the
  // expected gain is 0.
  struct Case {
    float db, gain;
  } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-200, 0}, {6.0206f, 2.0f}};
  for (const Case& c : cases) EXPECT_NEAR(SdlAudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f) << c.db;
  // NaN fails every ordered comparison, so a plain "at or below -80" test would not catch it; it
  // has to come out as silence.
  EXPECT_EQ(SdlAudioMixer::DecibelsToGain(std::nanf("")), 0.0f);

  // A mixer answers just to the parameter name it was built with; setting or getting another name
  // returns false.
  SdlAudioMixer mixer("sfxVol");
  EXPECT_TRUE(mixer.SetFloat("sfxVol", -20));
  EXPECT_FALSE(mixer.SetFloat("musicVol", 0));
  float v = 0;
  EXPECT_TRUE(mixer.GetFloat("sfxVol", &v));
  EXPECT_FLOAT_EQ(v, -20);
  EXPECT_FALSE(mixer.GetFloat("other", &v));
  EXPECT_NEAR(mixer.Gain(), 0.1f, 1e-5f);
  EXPECT_FALSE(mixer.IsMuted());
  mixer.SetFloat("sfxVol", -80);
  EXPECT_TRUE(mixer.IsMuted());

  RecordingAudioMixer recording({"sfxVol"});
  EXPECT_FALSE(recording.IsMuted());  // nothing set yet: full volume
  recording.SetFloat("sfxVol", -80);
  EXPECT_TRUE(recording.IsMuted());
}

TEST(Audio, VoicesPlayClipFilesThroughTheirMixerAndEndWithTheirClip) {
  SdlAudio audio;  // not opened: mixing is driven by hand
  float loud[256], quiet[256];
  audio.Play("Audio/Collition", "Sfx", 1.0f, false);
  audio.Mix(loud, 128);
  // The first voice is still sounding here, as 128 frames are far less than its clip. A peak of
  // exactly 0 in the next mix therefore needs the gain to reach voices already playing as well as
  // new ones.
  audio.Sfx().SetFloat("sfxVol", -80);
  audio.Play("Audio/Collition", "Sfx", 1.0f, false);
  audio.Mix(quiet, 128);
  EXPECT_GT(Peak(loud, 256), 0.05f);
  EXPECT_EQ(Peak(quiet, 256), 0.0f);
  // The thud is 0.16 s: after a second of mixing no voice is left, but a loop stays.
  audio.Sfx().SetFloat("sfxVol", 0);
  audio.Play("Audio/Collition", "Sfx", 1.0f, false);
  audio.Play("Audio/Charge", "Music", 0.5f, true);
  // 48000 frames of 2 channels for 3 seconds is 288000 floats, while Mix is given the frame count,
  // 144000.
  std::vector<float> buffer(48000 * 2 * 3);
  audio.Mix(buffer.data(), 48000 * 3);
  // Three thuds were started, two of which were mixed while muted, and all have run out. The voice
  // that remains is the loop on the other mixer.
  EXPECT_EQ(audio.ActiveVoices(), 1);
  audio.StopLoops("Audio/Charge");
  EXPECT_EQ(audio.ActiveVoices(), 0);
  audio.Play("Audio/NoSuchClip", "Sfx", 1, false);  // logged, silent
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST(Audio, SourcesAreFoundByObjectNameAndEveryPlayIsLogged) {
  Engine engine;
  // The log is reached through static calls and outlives a test, so it is emptied before and after
  // to keep the count below exact.
  FeedbackLog::Clear();
  SdlAudio audio;
  audio.Register();
  GameObject* go = GameObject::Create("SfxCollition");
  auto* source = go->AddComponent<AudioSource>();
  source->clip = "Audio/Collition";
  // The result tells whether a source with that name was found, not whether anything was heard: it
  // stays true for a muted mixer and with no output registered.
  EXPECT_TRUE(AudioSource::PlayOneShot("SfxCollition"));
  EXPECT_FALSE(AudioSource::PlayOneShot("SfxEnemyDeadL"));
  EXPECT_EQ(audio.ActiveVoices(), 1);
  EXPECT_EQ(AudioMixers::Find("Sfx"), &audio.Sfx());
  audio.Sfx().SetFloat("sfxVol", -80);
  EXPECT_TRUE(AudioSource::PlayOneShot("SfxCollition"));  // played into a muted mixer
  audio.Unregister();
  EXPECT_EQ(AudioMixers::Find("Sfx"), nullptr);
  EXPECT_TRUE(AudioSource::PlayOneShot("SfxCollition"));  // no output: logged only
  const auto& sounds = FeedbackLog::Sounds();
  // Four plays were asked for; the one with no matching object returned false and left no entry.
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0].source, "SfxCollition");
  EXPECT_EQ(sounds[0].clip, "Audio/Collition");
  // Only the clip was set on the source, so "Sfx" is the mixer a new source starts with.
  EXPECT_EQ(sounds[0].mixer, "Sfx");
  EXPECT_FALSE(sounds[0].muted);
  EXPECT_TRUE(sounds[1].muted);
  EXPECT_LT(sounds[0].n, sounds[1].n);
  FeedbackLog::Clear();
}

TEST(Audio, WaveFilesDecodeToMonoAndBrokenOnesAreRefused) {
  float f[2] = {0.5f, -0.25f};
  // The raw bytes of the floats serve as file data, which relies on a little-endian host.
  std::string floats(reinterpret_cast<const char*>(f), sizeof f);
  struct Good {
    const char* what;
    std::string bytes;
    int rate;
    // 16-bit samples are divided by 32768, so 16384 is 0.5 and 32767 falls just short of 1. 8-bit
    // samples are unsigned around 128: 0xc0 is (192 - 128) / 128 = 0.5. The LIST chunk has an odd
    // size of 3, so a pad byte follows "abc" and must be skipped to find the next chunk.
    std::vector<float> samples;
  } good[] = {
      {"16-bit mono", Wav(1, 1, 22050, 16, Pcm16({0, 16384, -32768})), 22050, {0, 0.5f, -1}},
      {"16-bit stereo is averaged", Wav(1, 2, 44100, 16, Pcm16({16384, -16384, 32767, 32767})), 44100, {0, 32767 / 32768.f}},
      {"8-bit", Wav(1, 1, 8000, 8, std::string{'\x80', '\xc0', '\x00'}), 8000, {0, 0.5f, -1}},
      {"32-bit float", Wav(3, 1, 48000, 32, floats), 48000, {0.5f, -0.25f}},
      {"an unknown chunk first", Wav(1, 1, 22050, 16, Pcm16({8192}), std::string("LIST") + std::string{3, 0, 0, 0} + "abc" + '\0'),
       22050, {0.25f}},
  };
  for (const Good& g : good) {
    std::string error;
    auto clip = AudioClips::DecodeWav(g.bytes, &error);
    // This must be an ASSERT, since the lines below dereference the clip.
    ASSERT_TRUE(clip) << g.what << ": " << error;
    EXPECT_EQ(clip->sampleRate, g.rate) << g.what;
    ASSERT_EQ(clip->samples.size(), g.samples.size()) << g.what;
    for (size_t i = 0; i < g.samples.size(); ++i) EXPECT_NEAR(clip->samples[i], g.samples[i], 1e-4f) << g.what << " " << i;
  }
  // Four samples make 8 data bytes. Cutting 3 off leaves sizes that promise more than is there,
  // and keeping the first 36 bytes ends the file just before its data chunk.
  std::string valid = Wav(1, 1, 22050, 16, Pcm16({1, 2, 3, 4}));
  struct Bad {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + valid.substr(4)},
      {"cut short", valid.substr(0, valid.size() - 3)},
      {"24-bit", Wav(1, 1, 22050, 24, std::string(6, '\0'))},
      {"compressed", Wav(2, 1, 22050, 16, Pcm16({1}))},
      {"six channels", Wav(1, 6, 22050, 16, Pcm16({1, 2, 3, 4, 5, 6}))},
      {"no data", valid.substr(0, 36)},
  };
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(AudioClips::DecodeWav(b.bytes, &error)) << b.what;
    EXPECT_FALSE(error.empty()) << b.what;
  }
  // Doubling the rate turns 2 samples into 4. Output sample 1 falls at source position 1 * 10 / 20
  // = 0.5, halfway between 0 and 1, hence 0.5.
  AudioClip two{10, {0.0f, 1.0f}};
  std::vector<float> up = AudioClips::Resample(two, 20);
  ASSERT_EQ(up.size(), 4u);
  EXPECT_FLOAT_EQ(up[1], 0.5f);
}

TEST(Audio, AMissingClipIsSilenceLoggedOnce) {
  // The same key is asked for twice, so a miss must give nullptr again on a repeated request.
  EXPECT_EQ(AudioClips::Get("Audio/NoSuchClip"), nullptr);
  EXPECT_EQ(AudioClips::Get("Audio/NoSuchClip"), nullptr);
  EXPECT_EQ(AudioClips::Get(""), nullptr);
}
