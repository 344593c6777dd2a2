/*
 * Plays clips by mixing them into an SDL audio device. Play fills a voice under the device lock,
 * and SDL's audio thread reaches Mix through Callback to advance the voices. Voices point into the
 * clip cache, so a cached clip must neither change nor go away while it plays.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/audio/AudioClips.h"

namespace platform {

// Follows 10^(dB/20): 0 dB gives 1, -20 dB gives 0.1, and anything above 20 dB is held at 10. From
// -80 dB down, and for NaN or infinities, the result is silence.
float SdlAudioMixer::DecibelsToGain(float db) {
  if (!std::isfinite(db) || db <= -80.0f) return 0.0f;
  return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

bool SdlAudioMixer::SetFloat(const std::string& name, float decibels) {
  if (name != parameter_) return false;
  // Kept as requested, so GetFloat returns 30 after a call with 30 although the gain stops at 10.
  decibels_ = decibels;
  gain_.store(DecibelsToGain(decibels), std::memory_order_relaxed);
  return true;
}

bool SdlAudioMixer::GetFloat(const std::string& name, float* out) const {
  if (name != parameter_) return false;
  if (out) *out = decibels_;
  return true;
}

bool SdlAudioMixer::IsMuted() const { return Gain() <= 0.0f; }

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
  Unregister();
  // Closing the device ends the callbacks before the voices and clips they read are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  if (device_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("[Audio] No sound (") + SDL_GetError() + "); the game runs silent");
      return false;
    }
    audioInit_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // With 0 allowed changes SDL converts to the requested format itself, so Mix can rely on stereo
  // floats at sampleRate_. The device starts paused.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::Warning(std::string("[Audio] No sound device (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  Log::Info(std::string("[Audio] Sound on ") + SDL_GetCurrentAudioDriver());
  return true;
}

void SdlAudio::Register() {
  AudioMixers::Register("Music", &music_);
  AudioMixers::Register("Sfx", &sfx_);
  AudioOutput::SetCurrent(this);
}

// The comparisons leave a registration alone that another object has since taken over.
void SdlAudio::Unregister() {
  if (AudioMixers::Find("Music") == &music_) AudioMixers::Remove("Music");
  if (AudioMixers::Find("Sfx") == &sfx_) AudioMixers::Remove("Sfx");
  if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
}

void SdlAudio::Lock() {
  if (device_) SDL_LockAudioDevice(device_);
}
void SdlAudio::Unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

const std::vector<float>* SdlAudio::DeviceClip(const std::string& key) {
  auto it = clips_.find(key);
  if (it == clips_.end()) {
    // Loaded and converted to the device's rate the first time it plays.
    const AudioClip* clip = AudioClips::Get(key);
    // A missing clip is cached as an empty vector, so it is looked up only once and Play ignores
    // it from then on.
    it = clips_.emplace(key, clip ? AudioClips::Resample(*clip, sampleRate_) : std::vector<float>{}).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

void SdlAudio::Play(const std::string& clip, const std::string& mixer, float volume, bool loop) {
  // Done before Lock so that loading and resampling do not hold up the audio thread.
  const std::vector<float>* samples = DeviceClip(clip);
  if (!samples) return;
  Lock();
  // A free voice, else the one furthest through its clip (never a looping one).
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.clip) {
      slot = &v;
      break;
    }
  if (!slot)
    for (Voice& v : voices_)
      if (!v.loop && (!slot || v.position > slot->position)) slot = &v;
  // When every voice is looping there is no slot, and the new sound is dropped.
  if (slot) *slot = {samples, 0, std::max(0.0f, volume), mixer == "Music", loop};
  Unlock();
}

void SdlAudio::StopLoops(const std::string& clip) {
  // Searches the cache directly, since a clip that was never loaded cannot be playing.
  auto it = clips_.find(clip);
  if (it == clips_.end()) return;
  Lock();
  for (Voice& v : voices_)
    if (v.clip == &it->second && v.loop) v = {};
  Unlock();
}

int SdlAudio::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.clip != nullptr;
  return n;
}

void SdlAudio::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
  const float musicGain = music_.Gain(), sfxGain = sfx_.Gain();
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const float g = v.volume * (v.music ? musicGain : sfxGain);
    const std::vector<float>& c = *v.clip;
    for (int i = 0; i < frames; ++i) {
      // Checked before each read, so a clip that ends exactly with the buffer frees its voice, or
      // wraps round, in the next call.
      if (v.position >= c.size()) {
        if (!v.loop || c.empty()) {
          v = {};
          break;
        }
        v.position = 0;
      }
      float s = c[v.position++] * g;
      out[i * 2] += s;
      out[i * 2 + 1] += s;
    }
  }
  // Keeps the sum within -1 to 1: two voices at full level add up to 2.0 and leave as about 0.96.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);  // soft limit
}

void SdlAudio::Callback(void* self, unsigned char* stream, int bytes) {
  // A stereo frame takes 8 bytes, so 8192 bytes make 1024 frames.
  static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

}  // namespace platform
