#pragma once
// The main loop. A backend makes one Engine, loads the first scene and calls
// Frame once per rendered frame with the real seconds since the last one.
// A frame runs, in this order:
//   1. the clock: frame count + 1, real time, game time += min(real, max
//      delta) × time scale;
//   2. Start for components that became enabled since the last start turn;
//   3. physics steps from an accumulator of game (scaled) time: each step
//      runs every FixedUpdate, then the physics world's Step and its contact
//      reports; none while the time scale or the fixed step is 0, and at most
//      MaxFixedStepsPerFrame per frame (the excess is dropped);
//   4. Start for components added during the physics steps;
//   5. Update;  6. the timed-sequence turn;  7. LateUpdate;
//   8. the end of the frame: objects marked with Destroy are removed, then a
//      requested scene change happens.
// Everything runs on the calling thread. Only one engine is current at a
// time (the newest); the static facades (Time, GameObject::Find, Sequences,
// Object::Instantiate...) work on it.
#include "platform/PhysicsStep.h"
#include "platform/Scene.h"
#include "platform/Sequences.h"

namespace platform {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  Scene& GetScene() { return scene_; }
  Sequences& GetSequences() { return sequences_; }

  // The physics world (not owned; nullptr = no physics world).
  void SetPhysics(PhysicsStep* physics) { physics_ = physics; }
  PhysicsStep* Physics() const { return physics_; }
  void SetMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps < 1 ? 1 : steps; }
  int MaxFixedStepsPerFrame() const { return maxFixedSteps_; }

  // One frame; a negative or non-finite time counts as 0.
  void Frame(double realDeltaSeconds);

  // Application events, sent to every enabled component on an active object.
  void ApplicationPause(bool paused);
  void ApplicationFocus(bool focused);
  void ApplicationQuit();
  // Told (true) before the quit's steps run and (false) once they all have:
  // the program groups the quit's saves with it. nullptr: none.
  void SetQuitObserver(void (*observer)(bool begins)) { quitObserver_ = observer; }

  // Removes every object (with OnDisable / OnDestroy) and every sequence.
  // The destructor does this too.
  void Shutdown();

 private:
  void RunFixedSteps();

  Scene scene_;
  Sequences sequences_;
  PhysicsStep* physics_ = nullptr;
  void (*quitObserver_)(bool begins) = nullptr;
  double accumulator_ = 0;
  int maxFixedSteps_ = 64;
  Engine* previous_ = nullptr;
  bool shutDown_ = false;
};

}  // namespace platform
