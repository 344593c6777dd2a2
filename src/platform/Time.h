#pragma once
// The game clock. The main loop (Engine::Frame) advances it once per frame:
// real time as the backend measured it, game time scaled by the time scale
// (a frame counts at most MaximumDeltaTime of real time), and the fixed
// physics step. While a physics step runs, GameTime() and DeltaTime() answer
// the fixed clock (FixedTime(), FixedDeltaTime()), as the game's physics code
// expects.
namespace platform {

class Time {
 public:
  static constexpr float DefaultFixedDeltaTime = 0.01666f;
  static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;

  // Game time in seconds since the engine started (scaled).
  static float GameTime();
  static double GameTimeAsDouble();
  // Game seconds of this frame: real seconds (capped) × time scale.
  static float DeltaTime();
  // Real seconds since the engine started, and of this frame (uncapped, unscaled).
  static float UnscaledTime();
  static float UnscaledDeltaTime();
  static double RealtimeSinceStartup();

  // The rate of the game clock: 1 normal, 0 stopped. Clamped to [0, 100].
  static float TimeScale();
  static void SetTimeScale(float scale);
  // The physics step in game seconds; 0 runs no physics. Negative reads as 0.
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Game time of the physics steps run so far.
  static float FixedTime();
  // The most real time one frame may count; longer frames are cut to it.
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

  // Frames run so far; the first frame's steps see 1.
  static int FrameCount();
  // True while the physics step (FixedUpdate, physics world) runs.
  static bool InFixedStep();

  // The frame rate the backend should aim for (0 = as fast as it can).
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Back to the start values (the engine does this when it is made).
  static void Reset();

 private:
  friend class Engine;
  friend class Sequences;
  struct State {
    double gameTime = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = DefaultFixedDeltaTime;
    float maximumDeltaTime = DefaultMaximumDeltaTime;
    int frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
  };
  static State& S();
};

}  // namespace platform
