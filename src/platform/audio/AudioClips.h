#pragma once
// Sound clips are resource files (RIFF/WAVE: 8- or 16-bit integer or 32-bit
// float PCM, mono or stereo, any sample rate), loaded by key ("Audio/Collition")
// the first time something plays them and kept for the rest of the run.
// A missing or unreadable clip is logged once and plays as silence.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
  int sampleRate = 0;
  std::vector<float> samples;  // mono, in [-1, 1]
  float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0; }
};

class AudioClips {
 public:
  // Decodes a WAVE file's bytes; nothing (and the reason in *error) when they
  // are not a WAVE file this reader knows.
  static std::optional<AudioClip> DecodeWav(const std::string& bytes, std::string* error = nullptr);
  // The clip of a resource key, loaded on first use; nullptr when missing or
  // broken (logged once per key).
  static const AudioClip* Get(const std::string& key);
  // The clip resampled (linearly) to another rate, for a sound device.
  static std::vector<float> Resample(const AudioClip& clip, int sampleRate);
  // Forgets every loaded clip (tests, a resources folder change).
  static void Clear();
};

}  // namespace platform
