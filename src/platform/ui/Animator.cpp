/*
 * Plays keyed animation states by sampling their tracks and writing the values to the object's
 * transform, rectangle or opacity. ReadFields builds the states and sorts their keys, an order
 * that Sample relies on. Start begins the default state, Update moves the time on, and Play and
 * Update both end in Apply. The playing state is held as an index into states, with -1 for none,
 * so code that edits the list must keep that index valid.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// Interpolates linearly between neighbouring keys and holds the first or last value outside them.
// With keys (0, 1) and (0.6, 1.1), time 0.3 gives k = 0.5 and the value 1.05.
float AnimTrack::Sample(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // Two keys at the same time make a jump: the earlier one counts at that very moment, the later
    // one just after it.
    if (time <= keys[i].time) {
      const AnimKey& a = keys[i - 1];
      const AnimKey& b = keys[i];
      float span = b.time - a.time;
      float k = span > 0 ? (time - a.time) / span : 1;
      return a.value + (b.value - a.value) * k;
    }
  }
  return keys.back().value;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  for (size_t i = 0; i < states.size(); ++i) {
    // With duplicate names the first state in the list wins.
    if (states[i].name != state) continue;
    current_ = static_cast<int>(i);
    time_ = std::clamp(normalizedTime, 0.f, 1.f) * states[i].duration;
    // Applied at once, so the new pose shows without waiting for the next Update.
    Apply();
    return true;
  }
  // A failed call leaves the current state playing.
  Log::Error("[Torvelle] Animator on " + Name() + ": no state " + state);
  return false;
}

std::string Animator::CurrentStateName() const {
  return current_ >= 0 ? states[static_cast<size_t>(current_)].name : std::string();
}

float Animator::NormalizedTime() const {
  if (current_ < 0) return 0;
  float d = states[static_cast<size_t>(current_)].duration;
  // A state without a duration counts as finished.
  return d > 0 ? std::clamp(time_ / d, 0.f, 1.f) : 1.f;
}

void Animator::Start() {
  // A state chosen by an earlier Play is not replaced by the default.
  if (current_ < 0 && !defaultState.empty()) Play(defaultState, 0);
}

void Animator::Update() {
  if (current_ < 0) return;
  const AnimState& s = states[static_cast<size_t>(current_)];
  time_ += Time::DeltaTime() * speed;
  if (s.duration <= 0) {
    time_ = 0;
  } else if (s.loop) {
    time_ = std::fmod(time_, s.duration);
    // fmod keeps the sign, so a negative speed can give a time below zero: -0.2 in a 1.2 s loop
    // becomes 1.0.
    if (time_ < 0) time_ += s.duration;
  } else {
    // A finished state stays current at its end, and its last pose is written again on each
    // Update.
    time_ = std::min(time_, s.duration);
  }
  Apply();
}

void Animator::Apply() {
  if (current_ < 0) return;
  const AnimState& s = states[static_cast<size_t>(current_)];
  Transform* t = transform();
  for (const AnimTrack& track : s.tracks) {
    float v = track.Sample(time_);
    // Read afresh for each track, so a scaleX and a scaleY track in one state keep each other's
    // result.
    Vector3 scale = t->LocalScale();
    switch (track.property) {
      case AnimProperty::Scale: t->SetLocalScale({v, v, v}); break;
      case AnimProperty::ScaleX: t->SetLocalScale({v, scale.y, scale.z}); break;
      case AnimProperty::ScaleY: t->SetLocalScale({scale.x, v, scale.z}); break;
      // Rotation turns about z and sets the other two angles to zero.
      case AnimProperty::Rotation: t->SetLocalEulerAngles({0, 0, v}); break;
      case AnimProperty::PositionX:
        if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition.x = v;
        break;
      case AnimProperty::PositionY:
        if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition.y = v;
        break;
      case AnimProperty::Alpha:
        // A CanvasGroup takes precedence; the object's own Graphic is changed only when there is
        // no group.
        if (auto* g = GetComponent<CanvasGroup>()) {
          g->alpha = v;
        } else if (auto* gr = GetComponent<Graphic>()) {
          gr->color.a = v;
        }
        break;
    }
  }
}

void Animator::ReadFields(FieldReader& f) {
  f.Read("defaultState", defaultState);
  f.Read("speed", speed);
  const std::optional<JsonValue> raw = f.RawValue("states");
  // Without a "states" field the existing list is kept.
  if (!raw) return;
  if (!raw->is_array()) {
    f.Fail("states", "expected a list of states");
    return;
  }
  static const std::pair<const char*, AnimProperty> kProps[] = {
      {"scale", AnimProperty::Scale},         {"scaleX", AnimProperty::ScaleX},
      {"scaleY", AnimProperty::ScaleY},       {"alpha", AnimProperty::Alpha},
      {"positionX", AnimProperty::PositionX}, {"positionY", AnimProperty::PositionY},
      {"rotation", AnimProperty::Rotation}};
  // From here a bad entry ends the reading: the states before it stay in the list, and the bad one
  // is not added.
  states.clear();
  for (size_t s = 0; s < raw->size(); ++s) {
    const JsonValue js = (*raw)[s];
    const std::optional<JsonValue> name = js.Find("name");
    if (!name || !name->is_string()) {
      f.Fail("states", "every state needs a \"name\"");
      return;
    }
    AnimState st;
    st.name = std::string(name->AsString());
    // A duration or loop of the wrong type is passed over without an error, leaving the defaults
    // of 1 s and looping.
    if (auto d = js.Find("duration"); d && d->is_number()) st.duration = d->AsFloat();
    if (auto l = js.Find("loop"); l && l->is_boolean()) st.loop = l->AsBool();
    if (const std::optional<JsonValue> tracks = js.Find("tracks")) {
      if (!tracks->is_array()) {
        f.Fail("states", "state " + st.name + ": \"tracks\" must be a list");
        return;
      }
      for (size_t t = 0; t < tracks->size(); ++t) {
        const JsonValue jt = (*tracks)[t];
        AnimTrack tr;
        const std::optional<JsonValue> property = jt.Find("property");
        // A missing or non-text property becomes an empty name, which matches no entry and fails
        // as unknown below.
        const std::string prop = property && property->is_string() ? std::string(property->AsString()) : "";
        bool known = false;
        for (auto& [propName, p] : kProps) {
          if (prop == propName) {
            tr.property = p;
            known = true;
          }
        }
        if (!known) {
          f.Fail("states", "state " + st.name + ": unknown track property '" + prop + "'");
          return;
        }
        const std::optional<JsonValue> keys = jt.Find("keys");
        if (!keys || !keys->is_array()) {
          f.Fail("states", "state " + st.name + ": a track needs \"keys\": [[time, value], …]");
          return;
        }
        for (size_t k = 0; k < keys->size(); ++k) {
          const JsonValue key = (*keys)[k];
          if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
            f.Fail("states", "state " + st.name + ": a key is [time, value]");
            return;
          }
          tr.keys.push_back({key[0].AsFloat(), key[1].AsFloat()});
        }
        // The sort is stable so that keys with equal times keep their written order, which decides
        // the direction of a jump.
        std::stable_sort(tr.keys.begin(), tr.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        st.tracks.push_back(std::move(tr));
      }
    }
    states.push_back(std::move(st));
  }
}

}  // namespace platform::ui
