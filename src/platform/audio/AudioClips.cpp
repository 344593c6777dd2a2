#include "platform/audio/AudioClips.h"

#include <cmath>
#include <cstdint>

namespace platform::AudioClips {
namespace {

constexpr float kTau = 6.2831853f;

struct Synth {
  int rate;
  Clip out;
  explicit Synth(int r, float seconds) : rate(r), out(static_cast<size_t>(seconds * static_cast<float>(r)), 0.0f) {}
  float T(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
};

// A tone gliding from f0 to f1 with an attack and exponential decay.
void Tone(Synth& s, float start, float length, float f0, float f1, float gain, float decay, int shape = 0) {
  size_t a = static_cast<size_t>(start * static_cast<float>(s.rate));
  size_t n = static_cast<size_t>(length * static_cast<float>(s.rate));
  float phase = 0;
  for (size_t i = 0; i < n && a + i < s.out.size(); ++i) {
    float t = s.T(i), u = t / length;
    float f = f0 + (f1 - f0) * u;
    phase += kTau * f / static_cast<float>(s.rate);
    float w = shape == 0 ? std::sin(phase) : (shape == 1 ? (std::sin(phase) > 0 ? 0.6f : -0.6f) : 2.0f * std::asin(std::sin(phase)) / 3.14159f);
    float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t);
    s.out[a + i] += w * env * gain;
  }
}

void Noise(Synth& s, float start, float length, float gain, float decay, float lowpass) {
  size_t a = static_cast<size_t>(start * static_cast<float>(s.rate));
  size_t n = static_cast<size_t>(length * static_cast<float>(s.rate));
  uint32_t x = 0x12345678u;
  float y = 0;
  for (size_t i = 0; i < n && a + i < s.out.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    float r = static_cast<float>(x >> 8) / static_cast<float>(1u << 23) - 1.0f;
    y += (r - y) * lowpass;
    float t = s.T(i);
    s.out[a + i] += y * gain * std::min(1.0f, t / 0.003f) * std::exp(-decay * t);
  }
}

Clip Done(Synth& s) {
  float peak = 0;
  for (float v : s.out) peak = std::max(peak, std::fabs(v));
  if (peak > 0.95f)
    for (float& v : s.out) v *= 0.95f / peak;
  return std::move(s.out);
}

Clip Music(int rate) {
  // Eight bars of a bright loop at 120 bpm: bass, chords and a little melody.
  const float beat = 0.5f;
  Synth s(rate, 32 * beat);
  const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
  const float thirds[4] = {164.81f, 130.81f, 110.0f, 123.47f};
  const float fifths[4] = {196.0f, 164.81f, 130.81f, 146.83f};
  const float melody[16] = {523.25f, 0, 659.25f, 587.33f, 523.25f, 0, 440.0f, 0,
                            349.23f, 440.0f, 523.25f, 0, 587.33f, 523.25f, 493.88f, 0};
  for (int bar = 0; bar < 8; ++bar) {
    int c = bar % 4;
    float t0 = static_cast<float>(bar) * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      Tone(s, t0 + b * beat, beat, roots[c] / 2, roots[c] / 2, 0.28f, 5.0f, 2);
      Tone(s, t0 + b * beat + beat / 2, beat / 2, thirds[c], thirds[c], 0.06f, 8.0f, 1);
      Tone(s, t0 + b * beat + beat / 2, beat / 2, fifths[c], fifths[c], 0.05f, 8.0f, 1);
      Noise(s, t0 + b * beat + beat / 2, 0.06f, 0.05f, 60.0f, 0.9f);  // hat
    }
    for (int k = 0; k < 2; ++k) {
      float f = melody[(bar % 2) * 8 + k * 4 + (bar / 2) % 4];
      if (f > 0) Tone(s, t0 + k * 2 * beat, beat * 1.5f, f, f, 0.12f, 3.0f);
    }
  }
  return Done(s);
}

}  // namespace

std::map<std::string, Clip> Synthesize(int rate) {
  std::map<std::string, Clip> clips;
  {
    Synth s(rate, 0.18f);  // contact: a soft thump with a click
    Tone(s, 0, 0.18f, 180, 70, 0.9f, 22);
    Noise(s, 0, 0.05f, 0.4f, 80, 0.5f);
    clips["hit"] = Done(s);
  }
  {
    Synth s(rate, 0.25f);  // landing
    Tone(s, 0, 0.25f, 120, 50, 0.9f, 14);
    Noise(s, 0, 0.12f, 0.35f, 30, 0.2f);
    clips["land"] = Done(s);
  }
  {
    Synth s(rate, 0.6f);  // charging: a rising buzz
    Tone(s, 0, 0.6f, 200, 700, 0.35f, 1.5f, 1);
    Tone(s, 0, 0.6f, 400, 1400, 0.15f, 1.5f);
    clips["charge"] = Done(s);
  }
  {
    Synth s(rate, 0.35f);  // launch: a whoosh
    Noise(s, 0, 0.35f, 0.8f, 8, 0.15f);
    Tone(s, 0, 0.3f, 600, 150, 0.3f, 9);
    clips["launch"] = Done(s);
  }
  const char* pops[3] = {"popS", "popM", "popL"};
  for (int i = 0; i < 3; ++i) {  // knock-outs, lower and longer with size
    float len = 0.25f + 0.1f * static_cast<float>(i);
    Synth s(rate, len);
    Tone(s, 0, len, 900.0f / static_cast<float>(i + 1), 300.0f / static_cast<float>(i + 1), 0.6f, 10);
    Noise(s, 0, len, 0.25f, 12, 0.4f);
    clips[pops[i]] = Done(s);
  }
  {
    Synth s(rate, 0.3f);  // coin: two bright notes
    Tone(s, 0, 0.08f, 1318.5f, 1318.5f, 0.4f, 10, 1);
    Tone(s, 0.07f, 0.23f, 1975.5f, 1975.5f, 0.4f, 9, 1);
    clips["coin"] = Done(s);
  }
  {
    Synth s(rate, 0.06f);  // button
    Tone(s, 0, 0.06f, 1000, 800, 0.5f, 60);
    clips["click"] = Done(s);
  }
  {
    Synth s(rate, 0.9f);  // upgrade / unlock: a rising arpeggio
    const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) Tone(s, 0.12f * static_cast<float>(i), 0.5f, notes[i], notes[i], 0.35f, 6, i % 2);
    clips["upgrade"] = Done(s);
  }
  clips["music"] = Music(rate);
  return clips;
}

std::string DefaultClipFor(const std::string& name) {
  static const std::map<std::string, std::string> kDefaults = {
      {"SfxCollition", "hit"},       {"SfxJumpArrive", "land"},    {"SfxCharge", "charge"},
      {"SfxChargeLaunch", "launch"}, {"SfxEnemyDeadS", "popS"},    {"SfxEnemyDeadM", "popM"},
      {"SfxEnemyDeadL", "popL"},     {"SfxBonusCoinGet", "coin"},  {"SfxUpgrade", "upgrade"},
      {"Music", "music"},            {"BGM", "music"}};
  auto it = kDefaults.find(name);
  return it == kDefaults.end() ? "click" : it->second;
}

}  // namespace platform::AudioClips
