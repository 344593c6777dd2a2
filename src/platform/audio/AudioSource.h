#pragma once
// A sound source on a scene object: plays its clip once (or looping) through
// one of the mixers ("Sfx" or "Music"). The clip is a resource key given in
// the scene ("clip": "Audio/Collition"). Game code finds sources by their
// object's name ("SfxCollition"); a missing source is silence, not an error.
// Every play is written to the feedback log (FeedbackLog), heard or not.
#include <string>

#include "platform/Component.h"

namespace platform {

// Where sources send their sounds: the audio backend. Without one (headless)
// the plays are only logged.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const std::string& clip, const std::string& mixer, float volume, bool loop) = 0;
  virtual void StopLoops(const std::string& clip) = 0;
  static void SetCurrent(AudioOutput* output);
  static AudioOutput* Current();
};

class AudioSource : public Component {
 public:
  std::string clip;  // resource key of the clip
  std::string mixer = "Sfx";
  float volume = 1.0f;
  bool playOnAwake = false;
  bool loop = false;

  // Plays the clip once (a looping source keeps playing until Stop).
  void Play();
  void PlayOneShot() { Play(); }
  void Stop();

  // Plays the source on the scene object of that name; false (silence) when
  // there is no such object or it has no source.
  static bool PlayOneShot(const std::string& objectName);

  void ReadFields(FieldReader& f) override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace platform
