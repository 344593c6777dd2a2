/*
 * Runs scripted chains of waits and calls, advanced once per Turn. The Sequence builder only
 * appends steps; Start hands the finished list to the current engine's runner, where Add records
 * the starting times and the owner. Turn then lets Advance take each sequence through as many
 * steps as are due. The handle and the runner share one Control, whose cancelled and finished
 * flags are how a sequence is stopped from outside or reported as over.
 */
#include "platform/Sequences.h"

#include <exception>
#include <optional>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace platform {
namespace {
// Sums of frame times drift by rounding; half a wait of 1e-6 s is not a frame.
constexpr double kTimeTolerance = 1e-6;

Sequences* Current() {
  Engine* e = Engine::Current();
  return e ? &e->GetSequences() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence& Sequence::Wait(float seconds) {
  steps_.push_back({Kind::Wait, seconds, {}, {}});
  return *this;
}

Sequence& Sequence::WaitRealtime(float seconds) {
  steps_.push_back({Kind::WaitRealtime, seconds, {}, {}});
  return *this;
}

Sequence& Sequence::WaitFrame(int frames) {
  // The amount field holds seconds for the time waits but a number of frames here.
  steps_.push_back({Kind::WaitFrames, static_cast<double>(frames), {}, {}});
  return *this;
}

Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
  steps_.push_back({Kind::WaitUntil, 0, {}, std::move(condition)});
  return *this;
}

Sequence& Sequence::Then(std::function<void()> step) {
  steps_.push_back({Kind::Run, 0, std::move(step), {}});
  return *this;
}

// ---------------------------------------------------------------- handle

void SequenceHandle::Cancel() {
  // Only sets a flag: a step already running completes, and Advance stops before the next one. A
  // handle from a refused Start has no control and ignores this.
  if (control_) control_->cancelled = true;
}

bool SequenceHandle::IsRunning() const { return control_ && !control_->cancelled && !control_->finished; }

// ---------------------------------------------------------------- facade

SequenceHandle Sequences::Start(Sequence sequence, Component* owner) {
  Sequences* s = Current();
  if (!s) {
    Log::Error("Sequence not started: no engine is running");
    return {};
  }
  return s->Add(std::move(sequence), owner);
}

SequenceHandle Sequences::After(float seconds, std::function<void()> fn, Component* owner) {
  return Start(Sequence().Wait(seconds).Then(std::move(fn)), owner);
}

void Sequences::StopAll(Component* owner) {
  if (Sequences* s = Current()) s->StopOwnedBy(owner);
}

int Sequences::RunningCount() {
  Sequences* s = Current();
  return s ? s->Count() : 0;
}

// ---------------------------------------------------------------- runner

SequenceHandle Sequences::Add(Sequence sequence, Component* owner) {
  SequenceHandle handle;
  handle.control_ = std::make_shared<SequenceHandle::Control>();
  if (owner) {
    GameObject* go = owner->gameObject();
    if (owner->IsDestroyed() || !go || !go->ActiveInHierarchy()) {
      Log::Warning("Sequence not started: its owner " + owner->TypeName() + " on " +
                   (go ? go->transform()->Path() : std::string("?")) + " is inactive or destroyed");
      // The caller gets a handle that already reads as finished, so IsRunning() is false from the
      // start.
      handle.control_->finished = true;
      return handle;
    }
  }
  auto r = std::make_unique<Running>();
  r->steps = std::move(sequence.steps_);
  r->control = handle.control_;
  if (owner) {
    r->owned = true;
    r->owner = owner;
    r->ownerEpoch = owner->gameObject()->deactivations_;
  }
  // The first wait counts from this moment, not from the first turn. Nothing runs here, so even
  // After(0, fn) calls fn in a later Advance.
  MarkReached(*r);
  running_.push_back(std::move(r));
  return handle;
}

// Marks without erasing, so a step may call it while Turn walks the list. A null owner matches
// nothing; sequences without an owner keep running.
void Sequences::StopOwnedBy(const Component* owner) {
  if (!owner) return;
  for (auto& r : running_) {
    if (r->owned && r->owner.Get() == owner) r->control->cancelled = true;
  }
}

int Sequences::Count() const {
  int n = 0;
  for (const auto& r : running_) n += !r->control->cancelled && !r->control->finished;
  return n;
}

void Sequences::Clear() {
  for (auto& r : running_) r->control->cancelled = true;
  if (!inTurn_) running_.clear();  // inside a turn, the turn's end drops them
}

void Sequences::MarkReached(Running& r) {
  const Time::State& t = Time::S();
  r.reachedGame = t.gameTime;
  r.reachedReal = t.unscaledTime;
  r.reachedFrame = t.frameCount;
}

// The epoch catches an object switched off and on again between two turns: it is active, but its
// deactivation count differs from the one Add stored, so the sequence ends. Disabling just the
// component is not looked at.
bool Sequences::OwnerHolds(const Running& r) {
  if (!r.owned) return true;
  Component* owner = r.owner.Get();
  if (!owner || owner->IsDestroyed()) return false;
  GameObject* go = owner->gameObject();
  return go->ActiveInHierarchy() && go->deactivations_ == r.ownerEpoch;
}

void Sequences::Turn() {
  std::optional<Scene::CallbackScope> scope;
  if (Scene* scene = Scene::Active()) scope.emplace(*scene);
  // Sequences started during this turn wait for the next one.
  inTurn_ = true;
  const size_t n = running_.size();
  // Goes by index because a step may start a sequence and make running_ reallocate. The Running
  // that Advance holds stays put, as the vector stores only pointers to them.
  for (size_t i = 0; i < n; ++i) Advance(*running_[i]);
  inTurn_ = false;
  std::erase_if(running_, [](const std::unique_ptr<Running>& r) { return r->control->cancelled || r->control->finished; });
}

void Sequences::Advance(Running& r) {
  const Time::State& t = Time::S();
  for (;;) {
    if (r.control->cancelled || r.control->finished) return;
    // Checked again before each step, so once a step destroys or deactivates the owner, later
    // steps that may use it are not called.
    if (!OwnerHolds(r) || r.index >= r.steps.size()) {
      r.control->finished = true;
      return;
    }
    Sequence::Step& step = r.steps[r.index];
    bool done = false;
    switch (step.kind) {
      case Sequence::Kind::Run:
        ++r.index;
        MarkReached(r);
        if (step.run) {
          try {
            step.run();
          } catch (const std::exception& e) {
            Log::Error(std::string("Sequence step failed: ") + e.what());
            r.control->finished = true;
            return;
          } catch (...) {
            Log::Error("Sequence step failed: unknown exception");
            r.control->finished = true;
            return;
          }
        }
        continue;
      case Sequence::Kind::Wait:
        // Reached at game time 2.0, a wait of 0.5 is done in the first turn at 2.499999 or later.
        // A wait of zero or less is done at once.
        done = t.gameTime - r.reachedGame + kTimeTolerance >= step.amount;
        break;
      case Sequence::Kind::WaitRealtime:
        done = t.unscaledTime - r.reachedReal + kTimeTolerance >= step.amount;
        break;
      case Sequence::Kind::WaitFrames:
        // WaitFrame(1) reached in frame 10 is done in frame 11.
        done = static_cast<double>(t.frameCount - r.reachedFrame) >= step.amount;
        break;
      case Sequence::Kind::WaitUntil:
        try {
          // Asked as soon as the step is reached, then once per turn until true. A missing
          // condition counts as met.
          done = !step.until || step.until();
        } catch (const std::exception& e) {
          Log::Error(std::string("Sequence condition failed: ") + e.what());
          r.control->finished = true;
          return;
        } catch (...) {
          Log::Error("Sequence condition failed: unknown exception");
          r.control->finished = true;
          return;
        }
        break;
    }
    if (!done) return;
    ++r.index;
    // The next wait counts from this turn, so overshoot is not made up: with frames of 0.4 s, two
    // waits of 0.5 end at 0.8 and 1.6, not 1.2.
    MarkReached(r);
  }
}

}  // namespace platform
