#pragma once
// An audio mixer with named parameters in decibels ("musicVol", "sfxVol").
// The audio backend implements it; RecordingAudioMixer keeps the values and
// every call, for the headless host and tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  // Sets the parameter; false when the mixer has no parameter of that name.
  virtual bool SetFloat(const std::string& name, float decibels) = 0;
  // The parameter's current value; false when there is no such parameter.
  virtual bool GetFloat(const std::string& name, float* out) const = 0;
  // True while every parameter set so far is at the silence level (-80 dB or
  // below): what the mixer plays is not heard.
  virtual bool IsMuted() const = 0;
  static constexpr float SilenceDecibels = -80.0f;
};

// Mixers by name, so scene files can name them ("musicMixer": "MainMixer").
// The audio backend registers its mixers at start-up; it keeps ownership.
class AudioMixers {
 public:
  static void Register(const std::string& name, AudioMixer* mixer);
  static void Remove(const std::string& name);
  static AudioMixer* Find(const std::string& name);  // nullptr when none
};

class RecordingAudioMixer : public AudioMixer {
 public:
  // With no names every parameter name is accepted; otherwise only these.
  RecordingAudioMixer() = default;
  explicit RecordingAudioMixer(std::vector<std::string> exposedParameters);

  bool SetFloat(const std::string& name, float decibels) override;
  bool GetFloat(const std::string& name, float* out) const override;
  bool IsMuted() const override;

  // Every accepted SetFloat, in order.
  const std::vector<std::pair<std::string, float>>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  bool Exposed(const std::string& name) const;

  std::vector<std::string> exposed_;
  std::map<std::string, float> values_;
  std::vector<std::pair<std::string, float>> calls_;
};

}  // namespace platform
