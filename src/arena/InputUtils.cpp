/*
 * Reduces mouse and touch input to one finger; callers should ask IsScreenPressed(1) first,
 * because a position alone does not prove a press.
 */
#include "arena/InputUtils.h"

#include "platform/Input.h"

namespace Torvelle {

bool InputUtils::IsScreenPressed(int limitTouchCount) {
  using platform::Input;
  if (Input::MouseStandsForFinger()) {
    // Mouse button and touches add up, so a click plus one finger counts as 2 and fails a limit of
    // 1.
    int count = Input::GetMouseButton() ? 1 : 0;
    count += Input::TouchCount();
    if (limitTouchCount == -1) return count > 0;
    return count == limitTouchCount;
  }
  if (limitTouchCount == -1) return Input::TouchCount() > 0;
  return Input::TouchCount() == limitTouchCount;
}

platform::Vector2 InputUtils::GetOneTouchPosition() {
  using platform::Input;
  if (Input::MouseStandsForFinger()) {
    if (Input::TouchCount() == 0) return {Input::MouseX(), Input::MouseY()};
    return {0, 0};
  }
  if (Input::TouchCount() == 1) return {Input::GetTouch(0).x, Input::GetTouch(0).y};
  return {0, 0};
}

}  // namespace Torvelle
