#include "platform/audio/AudioSource.h"

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClips.h"

namespace platform {
namespace {
AudioOutput* g_output = nullptr;
}

void AudioOutput::SetCurrent(AudioOutput* output) { g_output = output; }
AudioOutput* AudioOutput::Current() { return g_output; }

std::string AudioSource::ClipName() const { return clip.empty() ? AudioClips::DefaultClipFor(gameObject()->Name()) : clip; }

void AudioSource::Play() {
  ++plays_;
  if (g_output) g_output->Play(ClipName(), mixer, volume, loop);
}

void AudioSource::Stop() {
  if (g_output && loop) g_output->StopLoops(ClipName());
}

bool AudioSource::PlayOneShot(const std::string& objectName) {
  GameObject* go = GameObject::Find(objectName);
  AudioSource* source = go ? go->GetComponent<AudioSource>() : nullptr;
  if (!source) return false;
  source->Play();
  return true;
}

void AudioSource::ReadFields(FieldReader& f) {
  f.Read("clip", clip);
  f.Read("mixer", mixer);
  f.Read("volume", volume);
  f.Read("playOnAwake", playOnAwake);
  f.Read("loop", loop);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace platform
