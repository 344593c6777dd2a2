/*
 * Passes a scene object's sound requests to the feedback log and, when one is installed, to the
 * shared audio output.
 */
#include "platform/audio/AudioSource.h"

#include "platform/AudioMixer.h"
#include "platform/FeedbackLog.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"

namespace platform {
namespace {
AudioOutput* g_output = nullptr;
}

void AudioOutput::SetCurrent(AudioOutput* output) { g_output = output; }
AudioOutput* AudioOutput::Current() { return g_output; }

void AudioSource::Play() {
  const AudioMixer* m = AudioMixers::Find(mixer);
  // Logged before the output is checked, so headless runs record the play too. A mixer that is not
  // found counts as not muted.
  FeedbackLog::RecordSound(gameObject()->Name(), clip, mixer, m && m->IsMuted());
  if (g_output) g_output->Play(clip, mixer, volume, loop);
}

void AudioSource::Stop() {
  // Only loops are stopped; a sound started without loop gets no stop request, even when its
  // object is disabled.
  if (g_output && loop) g_output->StopLoops(clip);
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
