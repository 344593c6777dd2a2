/*
 * Collects backend events into one shared state that the game polls during a frame. Events set
 * edges and touch phases, and EndFrame() then clears or advances them, so it has to run after the
 * game has read the frame.
 */
#include "platform/Input.h"

#include <algorithm>

namespace platform {

Input::InputState& Input::State() {
  static InputState s;
  return s;
}

void Input::MouseMove(float x, float y) {
  State().mouseX = x;
  State().mouseY = y;
}

void Input::MousePress(float x, float y) {
  auto& s = State();
  MouseMove(x, y);
  // Only a change from up to down makes an edge, so a repeated press while held adds none. A press
  // and release within one frame leave both edges set.
  if (!s.mouseHeld) s.mouseDown = true;
  s.mouseHeld = true;
}

void Input::MouseRelease(float x, float y) {
  auto& s = State();
  MouseMove(x, y);
  if (s.mouseHeld) s.mouseUp = true;
  s.mouseHeld = false;
}

void Input::FingerDown(int64_t id, float x, float y) {
  auto& t = State().touches;
  auto it = std::find_if(t.begin(), t.end(), [&](const Touch& e) { return e.fingerId == id; });
  if (it == t.end()) {
    t.push_back({id, x, y, TouchPhase::Began});
  } else {
    *it = {id, x, y, TouchPhase::Began};
  }
}

void Input::FingerMove(int64_t id, float x, float y) {
  for (auto& e : State().touches) {
    if (e.fingerId != id) continue;
    e.x = x;
    e.y = y;
    // A finger that lands and moves in the same frame stays Began, or the game would miss its
    // start.
    if (e.phase != TouchPhase::Began) e.phase = TouchPhase::Moved;
  }
}

void Input::FingerUp(int64_t id, float x, float y) {
  auto& s = State();
  for (auto& e : s.touches) {
    if (e.fingerId != id) continue;
    e.x = x;
    e.y = y;
    // A tap quicker than a frame (a slow frame, a quick finger) keeps its
    // beginning for this frame and ends in the next, so the game sees both.
    if (e.phase == TouchPhase::Began) {
      s.endNextFrame.push_back(id);
    } else {
      e.phase = TouchPhase::Ended;
    }
  }
}

void Input::EndFrame() {
  auto& s = State();
  s.mouseDown = false;
  s.mouseUp = false;
  s.keysDown.fill(false);
  auto& t = s.touches;
  t.erase(std::remove_if(t.begin(), t.end(),
                         [](const Touch& e) { return e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled; }),
          t.end());
  // Runs after the removal above, so a quick tap gets a frame of its own as Ended: Began in frame
  // 1, Ended in frame 2, dropped at the end of frame 2.
  for (auto& e : t) {
    const bool ends = std::find(s.endNextFrame.begin(), s.endNextFrame.end(), e.fingerId) != s.endNextFrame.end();
    e.phase = ends ? TouchPhase::Ended : TouchPhase::Stationary;
  }
  s.endNextFrame.clear();
}

void Input::Reset() {
  // This is the backend's setting, not player input, so it outlives the reset.
  bool finger = State().mouseIsFinger;
  State() = InputState{};
  State().mouseIsFinger = finger;
}

}  // namespace platform
