#pragma once
// Timed sequences: "wait, then run once on the main loop", several steps in
// a row. A sequence runs only in its own turn of the frame (after Update,
// before LateUpdate), never inside another object's step, and in the order
// the sequences were started.
//
//   Sequences::Start(Sequence().Wait(0.5f).Then([this] { DrawEnemies(); }), this);
//   StartSequence(Sequence().Then(a).WaitFrame().Then(b));   // inside a component
//
// Wait counts game time (it stands still while the time scale is 0),
// WaitRealtime counts real time, WaitFrame counts frames, WaitUntil checks a
// condition once per turn. A wait reached in a turn starts counting from that
// frame's time; a wait of 0 passes at once. A sequence tied to an owner
// component stops for good when the owner's object is destroyed (or marked
// with Destroy) or leaves the active hierarchy. A step that throws is logged
// and ends its sequence.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace platform {

class Component;

class Sequence {
 public:
  Sequence& Wait(float seconds);
  Sequence& WaitRealtime(float seconds);
  Sequence& WaitFrame(int frames = 1);
  Sequence& WaitUntil(std::function<bool()> condition);
  Sequence& Then(std::function<void()> step);
  bool Empty() const { return steps_.empty(); }

 private:
  friend class Sequences;
  enum class Kind { Run, Wait, WaitRealtime, WaitFrames, WaitUntil };
  struct Step {
    Kind kind = Kind::Run;
    double amount = 0;
    std::function<void()> run;
    std::function<bool()> until;
  };
  std::vector<Step> steps_;
};

// Cancels a started sequence; an empty handle does nothing.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  void Cancel();
  // True until the sequence has run its last step, was cancelled or stopped.
  bool IsRunning() const;

 private:
  friend class Sequences;
  struct Control {
    bool cancelled = false;
    bool finished = false;
  };
  std::shared_ptr<Control> control_;
};

class Sequences {
 public:
  // --- on the running engine's sequences (an empty handle when none runs)
  static SequenceHandle Start(Sequence sequence, Component* owner = nullptr);
  static SequenceHandle After(float seconds, std::function<void()> fn, Component* owner = nullptr);
  // Stops every sequence owned by this component.
  static void StopAll(Component* owner);
  static int RunningCount();

  Sequences() = default;
  Sequences(const Sequences&) = delete;
  Sequences& operator=(const Sequences&) = delete;

  SequenceHandle Add(Sequence sequence, Component* owner);
  void StopOwnedBy(const Component* owner);
  // The sequence turn of a frame.
  void Turn();
  void Clear();
  int Count() const;

 private:
  struct Running {
    std::vector<Sequence::Step> steps;
    size_t index = 0;
    double reachedGame = 0;
    double reachedReal = 0;
    long long reachedFrame = 0;
    bool owned = false;
    Handle<Component> owner;
    unsigned ownerEpoch = 0;
    std::shared_ptr<SequenceHandle::Control> control;
  };
  static void MarkReached(Running& r);
  static bool OwnerHolds(const Running& r);
  void Advance(Running& r);

  std::vector<std::unique_ptr<Running>> running_;
  bool inTurn_ = false;
};

}  // namespace platform
