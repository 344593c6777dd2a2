#pragma once
// Simple animation states: named states, each a few keyed tracks (scale,
// alpha, position, rotation) over a duration, looping or not. One state
// plays at a time; disabling the component stops it where it is.
//
//   "states": [{"name": "Idle", "duration": 1.2, "loop": true,
//               "tracks": [{"property": "scale", "keys": [[0, 1], [0.6, 1.1], [1.2, 1]]}]}],
//   "defaultState": "Idle"
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform::ui {

enum class AnimProperty { Scale, ScaleX, ScaleY, Alpha, PositionX, PositionY, Rotation };

struct AnimKey {
  float time = 0;
  float value = 0;
};

struct AnimTrack {
  AnimProperty property = AnimProperty::Scale;
  std::vector<AnimKey> keys;  // sorted by time
  float Sample(float time) const;
};

struct AnimState {
  std::string name;
  float duration = 1;
  bool loop = true;
  std::vector<AnimTrack> tracks;
};

class Animator : public Component {
 public:
  std::vector<AnimState> states;
  std::string defaultState;
  float speed = 1;

  // Plays a state from a normalised time (0 = its start); false for an
  // unknown name (logged).
  bool Play(const std::string& state, float normalizedTime = 0);
  void Stop() { current_ = -1; }
  // The state playing now ("" when none) and its normalised time (0..1 per
  // loop; a finished non-looping state stays at 1).
  std::string CurrentStateName() const;
  float NormalizedTime() const;
  bool IsPlaying(const std::string& state) const { return CurrentStateName() == state; }

  void Start() override;
  void Update() override;
  void ReadFields(FieldReader& f) override;

 private:
  void Apply();
  int current_ = -1;
  float time_ = 0;
};

}  // namespace platform::ui
