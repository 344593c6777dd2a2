/*
 * Keeps a process-wide table of mixers by name, and a mixer that plays nothing but stores what it
 * is told. The table holds bare pointers, so an owner must remove its mixer's name before
 * destroying it.
 */
#include "platform/AudioMixer.h"

#include <algorithm>

namespace platform {

namespace {
std::map<std::string, AudioMixer*>& Mixers() {
  static std::map<std::string, AudioMixer*> mixers;
  return mixers;
}
}  // namespace

void AudioMixers::Register(const std::string& name, AudioMixer* mixer) { Mixers()[name] = mixer; }
void AudioMixers::Remove(const std::string& name) { Mixers().erase(name); }
AudioMixer* AudioMixers::Find(const std::string& name) {
  auto it = Mixers().find(name);
  return it == Mixers().end() ? nullptr : it->second;
}

RecordingAudioMixer::RecordingAudioMixer(std::vector<std::string> exposedParameters)
    : exposed_(std::move(exposedParameters)) {}

bool RecordingAudioMixer::Exposed(const std::string& name) const {
  return exposed_.empty() || std::find(exposed_.begin(), exposed_.end(), name) != exposed_.end();
}

bool RecordingAudioMixer::SetFloat(const std::string& name, float decibels) {
  if (!Exposed(name)) return false;
  values_[name] = decibels;
  calls_.emplace_back(name, decibels);
  return true;
}

bool RecordingAudioMixer::GetFloat(const std::string& name, float* out) const {
  // Looks at the values set so far, so an accepted name that was never set also yields false and
  // leaves out untouched.
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  if (out) *out = it->second;
  return true;
}

bool RecordingAudioMixer::IsMuted() const {
  // Without this an untouched mixer would pass the loop and count as muted.
  if (values_.empty()) return false;
  for (const auto& [name, db] : values_)
    if (db > SilenceDecibels) return false;
  return true;
}

}  // namespace platform
