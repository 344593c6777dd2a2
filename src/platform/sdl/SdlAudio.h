#pragma once
// The SDL sound device and the game's two mixers, "Music" ("musicVol") and
// "Sfx" ("sfxVol"), with their parameters in decibels (-80 dB and below is
// silence). Each clip is loaded from its resource file the first time it
// plays and kept at the device's sample rate. With no sound device (or
// SDL_AUDIODRIVER=dummy) everything works the same and nothing is heard: that
// is not an error.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace platform {

class SdlAudioMixer : public AudioMixer {
 public:
  explicit SdlAudioMixer(std::string parameter) : parameter_(std::move(parameter)) {}
  bool SetFloat(const std::string& name, float decibels) override;
  bool GetFloat(const std::string& name, float* out) const override;
  bool IsMuted() const override;
  // The linear gain the device applies (read on the audio thread).
  float Gain() const { return gain_.load(std::memory_order_relaxed); }
  static float DecibelsToGain(float decibels);

 private:
  std::string parameter_;
  float decibels_ = 0;
  std::atomic<float> gain_{1.0f};
};

class SdlAudio : public AudioOutput {
 public:
  static constexpr int kVoices = 24;

  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default device; false (logged, not an error) when there is none.
  bool Open();
  bool HasDevice() const { return device_ != 0; }
  // Registers the mixers as "Music" and "Sfx" and itself as the sources' output.
  void Register();
  void Unregister();

  SdlAudioMixer& Music() { return music_; }
  SdlAudioMixer& Sfx() { return sfx_; }

  void Play(const std::string& clip, const std::string& mixer, float volume, bool loop) override;
  void StopLoops(const std::string& clip) override;

  // Mixes `frames` stereo frames into out (the device callback; public for tests).
  void Mix(float* out, int frames);
  int ActiveVoices() const;

 private:
  struct Voice {
    const std::vector<float>* clip = nullptr;
    size_t position = 0;
    float volume = 1;
    bool music = false;
    bool loop = false;
  };
  static void Callback(void* self, unsigned char* stream, int bytes);
  // The clip's samples at the device rate; nullptr when it cannot be played.
  const std::vector<float>* DeviceClip(const std::string& key);
  void Lock();
  void Unlock();

  int sampleRate_ = 48000;
  std::map<std::string, std::vector<float>> clips_;
  SdlAudioMixer music_{"musicVol"};
  SdlAudioMixer sfx_{"sfxVol"};
  Voice voices_[kVoices];
  unsigned device_ = 0;
  bool audioInit_ = false;
};

}  // namespace platform
