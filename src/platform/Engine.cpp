/*
 * Drives a scene frame by frame: Frame advances the shared clock, then runs starts, fixed steps,
 * updates, sequences and removals, and last hands over to SceneLoader. Engines form a stack
 * through previous_, so they must be destroyed in the reverse order of their creation. After
 * Shutdown, Frame does nothing.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneLoader.h"
#include "platform/Time.h"

namespace platform {
namespace {
Engine* g_current = nullptr;
// Frame sums are not exact; a step short by less than this still runs.
constexpr double kStepTolerance = 1e-9;
}  // namespace

Engine::Engine() : previous_(g_current) {
  g_current = this;
  scene_.MakeActive();
  Time::Reset();
  SceneLoader::Reset();
}

Engine::~Engine() {
  // Comes first so that OnDestroy callbacks still find this engine through Current.
  Shutdown();
  g_current = previous_;
  if (previous_) previous_->scene_.MakeActive();
}

Engine* Engine::Current() { return g_current; }

void Engine::Frame(double realDeltaSeconds) {
  if (shutDown_) return;
  Scene::CallbackScope scope(scene_);
  Time::State& t = Time::S();
  double real = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0.0;
  ++t.frameCount;
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  // The cap applies before the scale: a 0.5 s frame with a maximum of 0.1 and a scale of 2 gives
  // 0.2, while unscaledTime gains the full 0.5.
  t.deltaTime = std::min(real, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
  t.gameTime += t.deltaTime;

  scene_.RunPendingStarts();
  SceneLoader::StartsRan();
  RunFixedSteps();
  scene_.RunPendingStarts();
  scene_.ForEachRunning("Update", Component::kEmptyUpdate, [](Component* c) { c->Update(); });
  sequences_.Turn();
  scene_.ForEachRunning("LateUpdate", Component::kEmptyLateUpdate, [](Component* c) { c->LateUpdate(); });
  scene_.ProcessDestroyQueue();
  SceneLoader::EndOfFrame();
}

void Engine::RunFixedSteps() {
  Time::State& t = Time::S();
  if (!(t.timeScale > 0) || !(t.fixedDeltaTime > 0)) return;
  accumulator_ += t.deltaTime;
  const double step = t.fixedDeltaTime;
  int steps = 0;
  // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 into the next frame.
  while (accumulator_ + kStepTolerance >= step) {
    if (steps >= maxFixedSteps_) {
      // A frame too long to catch up on: drop the rest rather than spiral.
      accumulator_ = std::fmod(accumulator_, step);
      break;
    }
    accumulator_ -= step;
    ++steps;
    // Frame has already run the starts before the first step; later steps start what the previous
    // one created.
    if (steps > 1) scene_.RunPendingStarts();
    t.fixedTime += step;
    t.inFixedStep = true;
    scene_.ForEachRunning("FixedUpdate", Component::kEmptyFixedUpdate, [](Component* c) { c->FixedUpdate(); });
    if (physics_) {
      physics_->Step(t.fixedDeltaTime);
      physics_->DeliverContacts();
    }
    t.inFixedStep = false;
  }
}

void Engine::ApplicationPause(bool paused) {
  scene_.ForEachEnabled("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::ApplicationFocus(bool focused) {
  scene_.ForEachEnabled("OnApplicationFocus", [focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::ApplicationQuit() {
  if (quitObserver_) quitObserver_(true);
  scene_.ForEachEnabled("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
  if (quitObserver_) quitObserver_(false);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before any callback runs, so a nested Shutdown or Frame returns at once.
  shutDown_ = true;
  sequences_.Clear();
  scene_.DestroyAll(false);
  // Callbacks run by DestroyAll may have started new sequences.
  sequences_.Clear();
  SceneLoader::Reset();
}

}  // namespace platform
