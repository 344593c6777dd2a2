#pragma once
// What the player's fingers, the mouse and the keys did, as the game reads it
// once per frame. Backends feed it; game code only reads. Positions are
// screen pixels with the origin at the bottom-left corner.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  float x = 0;
  float y = 0;
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, F8, Count };

class Input {
 public:
  // --- game side
  static int TouchCount() { return static_cast<int>(State().touches.size()); }
  static const Touch& GetTouch(int index) { return State().touches.at(static_cast<size_t>(index)); }
  // Left mouse button: held, went down this frame, went up this frame.
  static bool GetMouseButton() { return State().mouseHeld; }
  static bool GetMouseButtonDown() { return State().mouseDown; }
  static bool GetMouseButtonUp() { return State().mouseUp; }
  static float MouseX() { return State().mouseX; }
  static float MouseY() { return State().mouseY; }
  static bool GetKeyDown(Key key) { return State().keysDown[static_cast<size_t>(key)]; }
  // On the desktop (the development host) the mouse stands for one finger;
  // on a phone the touches are read.
  static bool MouseStandsForFinger() { return State().mouseIsFinger; }

  // --- backend side
  static void SetMouseStandsForFinger(bool value) { State().mouseIsFinger = value; }
  static void MouseMove(float x, float y);
  static void MousePress(float x, float y);
  static void MouseRelease(float x, float y);
  static void FingerDown(int64_t id, float x, float y);
  static void FingerMove(int64_t id, float x, float y);
  static void FingerUp(int64_t id, float x, float y);
  static void KeyPress(Key key) { State().keysDown[static_cast<size_t>(key)] = true; }
  // Called by the backend after each frame: clears the per-frame edges and
  // drops ended touches.
  static void EndFrame();
  static void Reset();

 private:
  struct InputState {
    std::vector<Touch> touches;
    std::vector<int64_t> endNextFrame;  // lifted in the frame they began
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    float mouseX = 0, mouseY = 0;
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown{};
    bool mouseIsFinger = true;
  };
  static InputState& State();
};

}  // namespace platform
