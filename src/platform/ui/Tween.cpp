/*
 * Runs timed value changes on a TweenRunner attached to the object that owns them. Tween::Value
 * applies the start value, then queues an entry on that runner, adding the component if needed;
 * Scale and Fade are built on it. Each Update advances the entries, eases their progress and hands
 * the resulting value to the apply callback.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cstdint>

#include <tweeny/easing.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.f, 1.f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.f, 1.f);
    case Ease::OutBack: return E::backOut.run(t, 0.f, 1.f);
    case Ease::InBack: return E::backIn.run(t, 0.f, 1.f);
  }
  return t;
}

namespace {
// Counts from 1, so a 0 from Value can mean that no tween was started.
int NextId() {
  static int id = 0;
  return ++id;
}
TweenRunner* RunnerOf(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = go->GetComponent<TweenRunner>()) return r;
  return go->AddComponent<TweenRunner>();
}
}  // namespace

int TweenRunner::Add(Entry e) {
  e.id = NextId();
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

void TweenRunner::KillAll(bool complete) {
  // With the list taken out first, a tween started by one of these callbacks survives. onComplete
  // is not called here.
  auto list = std::move(entries_);
  entries_.clear();
  if (!complete) return;
  for (auto& e : list) {
    if (e.apply) e.apply(e.to);
  }
}

void TweenRunner::Update() {
  if (entries_.empty()) return;
  // Entries may be added or killed by a callback: walk by index, finish after.
  for (size_t i = 0; i < entries_.size(); ++i) {
    float dt = entries_[i].options.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Entry& e = entries_[i];
    if (e.delay > 0) {
      e.delay -= dt;
      if (e.delay > 0) continue;
      // Time beyond the delay counts as progress: a delay of 0.05 with frames of 0.02 leaves 0.01
      // on the third frame.
      dt = -e.delay;
      e.delay = 0;
    }
    e.elapsed += dt;
    float t = e.seconds > 0 ? std::min(1.f, e.elapsed / e.seconds) : 1.f;
    float k = Evaluate(e.options.ease, t);
    // Saved before the call because apply may add a tween, which can move the vector's storage and
    // leave e dangling.
    int id = e.id;
    if (e.apply) e.apply(e.from + (e.to - e.from) * k);
    // The callback killed or added tweens: pick it up next frame.
    if (i >= entries_.size() || entries_[i].id != id) return;
    if (t >= 1) {
      // The entry is removed before its callback runs, so the callback sees a list without it and
      // may add to it. At i = 0 the --i wraps round and the loop's ++i brings it back to 0.
      auto done = std::move(entries_[i].options.onComplete);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      if (done) done();
    }
  }
}

int Tween::Value(GameObject* owner, float from, float to, float seconds, std::function<void(float)> apply,
                 TweenOptions options) {
  TweenRunner* r = RunnerOf(owner);
  if (!r) return 0;
  TweenRunner::Entry e;
  e.from = from;
  e.to = to;
  e.seconds = std::max(0.f, seconds);
  // Must be read before options is moved from.
  e.delay = std::max(0.f, options.delay);
  e.options = std::move(options);
  e.apply = std::move(apply);
  if (e.apply) e.apply(from);
  return r->Add(std::move(e));
}

// Tweens one progress value from 0 to 1 and mixes all three axes by it, so they stay in step. An
// overshooting k of 1.1 goes a tenth of the distance past the end scale.
int Tween::Scale(Transform* target, Vector3 from, Vector3 to, float seconds, TweenOptions options) {
  if (!target) return 0;
  Handle<GameObject> h = target->gameObject();
  return Value(target->gameObject(), 0, 1, seconds,
               [h, from, to](float k) {
                 if (GameObject* go = h.Get()) {
                   go->transform()->SetLocalScale(
                       {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k});
                 }
               },
               std::move(options));
}

int Tween::Fade(CanvasGroup* group, float from, float to, float seconds, TweenOptions options) {
  if (!group) return 0;
  Handle<CanvasGroup> h = group;
  return Value(group->gameObject(), from, to, seconds,
               [h](float a) {
                 // Clamped because an overshooting ease can pass either end.
                 if (CanvasGroup* g = h.Get()) g->alpha = std::clamp(a, 0.f, 1.f);
               },
               std::move(options));
}

void Tween::Kill(GameObject* owner, bool complete) {
  if (!owner) return;
  if (auto* r = owner->GetComponent<TweenRunner>()) r->KillAll(complete);
}

bool Tween::IsTweening(GameObject* owner) {
  auto* r = owner ? owner->GetComponent<TweenRunner>() : nullptr;
  return r && r->Busy();
}

}  // namespace platform::ui
