// The game's sound clips as shipped: each one's length, loudness and
// brightness fit the moment it plays for, it starts at once and fades out,
// and the knock-outs and the charge change pitch the way the play does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClips.h"

using namespace platform;

namespace {

// Energy-weighted zero-crossing frequency (Hz) of a stretch of a clip: about
// the pitch of a tone, higher for hiss.
float Brightness(const AudioClip& c, float from, float to) {
  const size_t win = static_cast<size_t>(c.sampleRate / 100);
  const size_t a = static_cast<size_t>(from * static_cast<float>(c.samples.size()));
  const size_t b = static_cast<size_t>(to * static_cast<float>(c.samples.size()));
  double num = 0, den = 0;
  for (size_t i = a; i + win <= b; i += win) {
    double e = 0;
    int crossings = 0;
    for (size_t j = i; j < i + win; ++j) {
      e += c.samples[j] * c.samples[j];
      if (j > i && (c.samples[j] < 0) != (c.samples[j - 1] < 0)) ++crossings;
    }
    num += e * crossings / 2.0 / 0.01;
    den += e;
  }
  return den > 0 ? static_cast<float>(num / den) : 0;
}

float Peak(const float* v, size_t n) {
  float p = 0;
  for (size_t i = 0; i < n; ++i) p = std::max(p, std::fabs(v[i]));
  return p;
}

}  // namespace

TEST(GameClips, EachSoundsLikeItsMoment) {
  // Length in seconds and brightness (about the pitch, Hz) over the clip.
  struct Case {
    const char* key;
    float minSeconds, maxSeconds;
    float minHz, maxHz;
  } cases[] = {
      {"Audio/Collition", 0.08f, 0.3f, 40, 250},       // a soft, low thud
      {"Audio/JumpArrive", 0.2f, 0.6f, 30, 200},       // a heavier, lower landing
      {"Audio/Charge", 2.4f, 2.6f, 300, 1500},         // the whine lasts the 2.5 s charge
      {"Audio/ChargeLaunch", 0.2f, 0.7f, 800, 5000},   // an airy whoosh
      {"Audio/EnemyDeadS", 0.15f, 0.5f, 900, 2500},
      {"Audio/EnemyDeadM", 0.25f, 0.7f, 500, 1300},
      {"Audio/EnemyDeadL", 0.4f, 1.0f, 200, 800},
      {"Audio/BonusCoinGet", 0.2f, 0.8f, 900, 2500},   // a bright chime
  };
  for (const Case& c : cases) {
    const AudioClip* clip = AudioClips::Get(c.key);
    ASSERT_NE(clip, nullptr) << c.key;
    EXPECT_GE(clip->Seconds(), c.minSeconds) << c.key;
    EXPECT_LE(clip->Seconds(), c.maxSeconds) << c.key;
    const float peak = Peak(clip->samples.data(), clip->samples.size());
    EXPECT_GT(peak, 0.3f) << c.key;  // clearly audible, never clipped
    EXPECT_LT(peak, 0.95f) << c.key;
    const float hz = Brightness(*clip, 0, 1);
    EXPECT_GE(hz, c.minHz) << c.key;
    EXPECT_LE(hz, c.maxHz) << c.key;
    // Each starts at once (no silent lead-in) and fades out to nothing.
    EXPECT_GT(Peak(clip->samples.data(), clip->samples.size() / 10), 0.05f) << c.key;
    EXPECT_LT(std::fabs(clip->samples.back()), 0.01f) << c.key;
  }
  // Knock-outs grow lower and longer with the ball; the charge rises in pitch.
  const AudioClip* s = AudioClips::Get("Audio/EnemyDeadS");
  const AudioClip* m = AudioClips::Get("Audio/EnemyDeadM");
  const AudioClip* l = AudioClips::Get("Audio/EnemyDeadL");
  EXPECT_GT(Brightness(*s, 0, 1), Brightness(*m, 0, 1));
  EXPECT_GT(Brightness(*m, 0, 1), Brightness(*l, 0, 1));
  EXPECT_LT(s->Seconds(), m->Seconds());
  EXPECT_LT(m->Seconds(), l->Seconds());
  const AudioClip* chargeClip = AudioClips::Get("Audio/Charge");
  EXPECT_GT(Brightness(*chargeClip, 0.75f, 1), 2 * Brightness(*chargeClip, 0, 0.25f));
}
