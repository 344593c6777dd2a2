#pragma once
// The finger the arena reads: is exactly one finger down, and where.
// On the desktop the left mouse button and the mouse position stand for the
// one finger.
#include "platform/Math.h"

namespace Torvelle {

class InputUtils {
 public:
  // limitTouchCount -1: any touch counts; otherwise true only when exactly
  // that many fingers touch.
  static bool IsScreenPressed(int limitTouchCount);
  // The only touch's position in screen pixels when exactly one finger
  // touches, else (0, 0).
  static platform::Vector2 GetOneTouchPosition();
};

}  // namespace Torvelle
