#pragma once
// Small tweens for the interface: scale pop-ins (out-back by default), alpha
// fades on a CanvasGroup, or any float. A tween belongs to the object it
// moves: it advances in that object's frame step (game time by default, or
// real time), pauses while the object is inactive and ends with it.
//   Tween::Scale(window->transform(), {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.3f);
//   Tween::Fade(group, 0, 1, 0.25f);
#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform::ui {

class CanvasGroup;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack, InBack };

// Eased progress (0..1 in, may overshoot out) through the tweening library.
float Evaluate(Ease ease, float t);

struct TweenOptions {
  Ease ease = Ease::OutBack;
  float delay = 0;
  bool unscaledTime = false;
  std::function<void()> onComplete;
};

class Tween {
 public:
  // Sets the scale to `from` at once, then moves it to `to`.
  static int Scale(Transform* target, Vector3 from, Vector3 to, float seconds, TweenOptions options = {});
  // Sets the alpha to `from` at once, then moves it to `to` (linear by default).
  static int Fade(CanvasGroup* group, float from, float to, float seconds, TweenOptions options = {Ease::Linear});
  // Calls apply(value) every frame from `from` to `to`, owned by `owner`.
  static int Value(GameObject* owner, float from, float to, float seconds, std::function<void(float)> apply,
                   TweenOptions options = {Ease::Linear});
  // Stops every tween of the object (their last value stays); with complete
  // they jump to their end value first.
  static void Kill(GameObject* owner, bool complete = false);
  static bool IsTweening(GameObject* owner);
};

// The component that runs an object's tweens (added by Tween on demand).
class TweenRunner : public Component {
 public:
  struct Entry {
    int id = 0;
    float from = 0, to = 1, seconds = 0, delay = 0, elapsed = 0;
    TweenOptions options;
    std::function<void(float)> apply;
  };
  int Add(Entry entry);
  void KillAll(bool complete);
  bool Busy() const { return !entries_.empty(); }
  void Update() override;

 private:
  std::vector<Entry> entries_;
};

}  // namespace platform::ui
