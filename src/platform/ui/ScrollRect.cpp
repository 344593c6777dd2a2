/*
 * Moves a content rect within a viewport by dragging, by coasting after release, or by a
 * normalized position. Drags and coasting both pass through MoveContent, which clamps the move to
 * Bounds in screen pixels and converts it to layout units. While a drag lasts, LateUpdate turns
 * the distance gathered in dragThisFrame_ into velocity_; after EndDrag it spends that velocity.
 * BeginDrag has to come first, since Drag is ignored without it.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

RectTransform* ScrollRect::View() const { return viewport ? viewport : GetComponent<RectTransform>(); }

// How far (screen pixels) the content may still move each way.
bool ScrollRect::Bounds(float& minDx, float& maxDx, float& minDy, float& maxDy) const {
  RectTransform* view = View();
  if (!content || !view) return false;
  UiRect v, c;
  if (!view->ScreenRect(v) || !content->ScreenRect(c)) return false;
  // Horizontal: content's left edge between (view left − overflow) and view left.
  float overflowX = std::max(0.f, c.width - v.width);
  float leftNow = c.x - v.x;  // 0 at the start, −overflow at the end
  // Content 1000 wide in a view of 400 overflows by 600. Scrolled 100 along, leftNow is -100, so
  // it may still move 500 left and 100 right.
  minDx = -overflowX - leftNow;
  maxDx = -leftNow;
  // Vertical: content's top edge between view top and (view top + overflow).
  float overflowY = std::max(0.f, c.height - v.height);
  float topNow = c.YMax() - v.YMax();  // 0 at the top, +overflow at the bottom
  minDy = -topNow;
  // The vertical signs are reversed because content moves up to reveal its lower part: with
  // overflow 600 and topNow 100 it may move 500 up and 100 down.
  maxDy = overflowY - topNow;
  return true;
}

Vector2 ScrollRect::MoveContent(float dx, float dy) {
  float minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
  if (!Bounds(minDx, maxDx, minDy, maxDy)) return {0, 0};
  // Widening the range to include 0 keeps the low limit from exceeding the high one, which
  // std::clamp requires.
  float mx = horizontal ? std::clamp(dx, std::min(minDx, 0.f), std::max(maxDx, 0.f)) : 0;
  float my = vertical ? std::clamp(dy, std::min(minDy, 0.f), std::max(maxDy, 0.f)) : 0;
  // Already outside (content resized): only moves that bring it back.
  if (horizontal && minDx > 0) mx = minDx;
  // These corrections replace the requested move, so even a request of 0 brings stray content back
  // to its edge in one step.
  if (horizontal && maxDx < 0) mx = maxDx;
  if (vertical && minDy > 0) my = minDy;
  if (vertical && maxDy < 0) my = maxDy;
  Vector2 own, parent;
  if (!content->ScreenScale(Device::ScreenWidth(), Device::ScreenHeight(), own, parent)) return {0, 0};
  // Anchored positions are in the parent's units: 30 pixels at scale 2 are 15 units. The returned
  // move stays in pixels.
  if (parent.x != 0) content->anchoredPosition.x += mx / parent.x;
  if (parent.y != 0) content->anchoredPosition.y += my / parent.y;
  return {mx, my};
}

Vector2 ScrollRect::NormalizedPosition() const {
  RectTransform* view = View();
  UiRect v, c;
  if (!content || !view || !view->ScreenRect(v) || !content->ScreenRect(c)) return {0, 0};
  float overflowX = c.width - v.width, overflowY = c.height - v.height;
  float x = overflowX > 0 ? (v.x - c.x) / overflowX : 0;
  // 1 is the top and 0 the bottom: with overflow 600 and the content's top 150 above the view's,
  // the result is 0.75. Content that fits reports 1, the top.
  float y = overflowY > 0 ? 1 - (c.YMax() - v.YMax()) / overflowY : 1;
  return {std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* view = View();
  UiRect v, c;
  if (!content || !view || !view->ScreenRect(v) || !content->ScreenRect(c)) return;
  float overflowX = std::max(0.f, c.width - v.width), overflowY = std::max(0.f, c.height - v.height);
  float wantLeft = v.x - std::clamp(p.x, 0.f, 1.f) * overflowX;
  // The inverse of NormalizedPosition: 0.75 with overflow 600 puts the content's top 150 above the
  // view's.
  float wantTop = v.YMax() + (1 - std::clamp(p.y, 0.f, 1.f)) * overflowY;
  Vector2 own, parent;
  if (!content->ScreenScale(Device::ScreenWidth(), Device::ScreenHeight(), own, parent)) return;
  if (horizontal && parent.x != 0) content->anchoredPosition.x += (wantLeft - c.x) / parent.x;
  if (vertical && parent.y != 0) content->anchoredPosition.y += (wantTop - c.YMax()) / parent.y;
  // Left-over velocity would otherwise carry the content away from the requested place in the next
  // LateUpdate.
  velocity_ = {0, 0};
}

// Reads back the other axis and passes it in again, so only one axis is given a new target.
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }

void ScrollRect::BeginDrag() {
  dragging_ = true;
  // Clearing the velocity lets a new press catch content that is still coasting.
  velocity_ = {0, 0};
  dragThisFrame_ = {0, 0};
}

void ScrollRect::Drag(float dx, float dy) {
  if (!dragging_) return;
  Vector2 moved = MoveContent(dx, dy);
  // Adds the distance returned after clamping, not the one requested, so pulling against an edge
  // builds up no speed.
  dragThisFrame_.x += moved.x;
  dragThisFrame_.y += moved.y;
}

// Leaves velocity_ as it is, because LateUpdate coasts on it from here.
void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
  float dt = Time::UnscaledDeltaTime();
  // Also protects the divisions by dt; drag distance gathered meanwhile stays for the next frame
  // that has a duration.
  if (dt <= 0) return;
  if (dragging_) {
    // The velocity follows the drag, smoothed over a few frames.
    Vector2 now{dragThisFrame_.x / dt, dragThisFrame_.y / dt};
    // A frame of 0.02 s closes a fifth of the gap to the current speed, and one of 0.1 s or more
    // closes all of it. Holding still feeds in zeros, so a pause before release lets the speed
    // fade.
    float k = std::min(1.f, dt * 10.f);
    velocity_.x += (now.x - velocity_.x) * k;
    velocity_.y += (now.y - velocity_.y) * k;
    dragThisFrame_ = {0, 0};
    return;
  }
  if (!inertia) {
    velocity_ = {0, 0};
    return;
  }
  if (velocity_.x == 0 && velocity_.y == 0) return;
  Vector2 want{velocity_.x * dt, velocity_.y * dt};
  Vector2 moved = MoveContent(want.x, want.y);
  // Stopped by an edge: that axis stops.
  if (std::fabs(moved.x - want.x) > 1e-3f) velocity_.x = 0;
  if (std::fabs(moved.y - want.y) > 1e-3f) velocity_.y = 0;
  // The rate is the share of speed kept per second, so slowing does not depend on frame rate: 0.25
  // over half a second keeps 0.5. A rate of 0 stops after one step, and 1 never slows.
  float keep = std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
  velocity_.x *= keep;
  velocity_.y *= keep;
  // Multiplying alone would only creep towards zero, so speeds under one pixel per second are cut
  // off and the early return above can take effect.
  if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
  if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
}

void ScrollRect::ReadFields(FieldReader& f) {
  f.Read("content", content);
  f.Read("viewport", viewport);
  f.Read("horizontal", horizontal);
  f.Read("vertical", vertical);
  f.Read("inertia", inertia);
  f.Read("decelerationRate", decelerationRate);
}

}  // namespace platform::ui
