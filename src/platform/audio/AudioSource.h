#pragma once
// A sound source on a scene object: plays its clip once (or looping) through
// one of the mixers ("Sfx" or "Music"). Game code finds sources by their
// object's name ("SfxCollition"); a missing source is silence, not an error.
// Clips are named; an empty clip name takes the game's default clip for the
// object's name (see AudioClips::DefaultClipFor).
#include <string>

#include "platform/Component.h"

namespace platform {

// Where sources send their sounds: the audio backend. Without one (headless)
// sources only count their plays.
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
  std::string clip;
  std::string mixer = "Sfx";
  float volume = 1.0f;
  bool playOnAwake = false;
  bool loop = false;

  // Plays the clip once (a looping source keeps playing until Stop).
  void Play();
  void PlayOneShot() { Play(); }
  void Stop();
  int PlayCount() const { return plays_; }
  // The clip this source plays (its own, or the default for its object's name).
  std::string ClipName() const;

  // Plays the source on the scene object of that name; false (silence) when
  // there is no such object or it has no source.
  static bool PlayOneShot(const std::string& objectName);

  void ReadFields(FieldReader& f) override;
  void Start() override;
  void OnDisable() override;

 private:
  int plays_ = 0;
};

}  // namespace platform
