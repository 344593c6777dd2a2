/*
 * Works out where interface objects lie on the screen and keeps the list of enabled canvases.
 * ComputeFrame climbs to the outermost canvas, whose frame is the whole screen, then applies
 * LayoutChild at each level on the way back down. The RectTransform queries repeat that climb on
 * each call and cache nothing, so they reflect the current fields at a cost that grows with depth.
 * Canvases enter and leave one shared list as they are enabled and disabled.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

UiRect UiRect::Intersect(const UiRect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
  // Rects that do not meet yield a zero width or height, never a negative one.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::ReadFields(FieldReader& f) {
  f.Read("anchorMin", anchorMin);
  f.Read("anchorMax", anchorMax);
  f.Read("pivot", pivot);
  f.Read("anchoredPosition", anchoredPosition);
  f.Read("sizeDelta", sizeDelta);
}

UiFrame LayoutChild(const UiFrame& parent, const RectTransform& child, Vector3 localScale) {
  UiFrame out;
  out.parentScale = parent.scale;
  out.scale = {parent.scale.x * localScale.x, parent.scale.y * localScale.y};
  const UiRect& r = parent.rect;
  // Parent size in its own units.
  float pw = parent.scale.x != 0 ? r.width / std::fabs(parent.scale.x) : 0;
  // A parent scaled to zero counts as having no size, which avoids the division.
  float ph = parent.scale.y != 0 ? r.height / std::fabs(parent.scale.y) : 0;
  // The pivot's reference point is a blend of the two anchors: anchors 0 and 1 with pivot 0.5 give
  // the parent's middle.
  float ax = child.anchorMin.x + (child.anchorMax.x - child.anchorMin.x) * child.pivot.x;
  float ay = child.anchorMin.y + (child.anchorMax.y - child.anchorMin.y) * child.pivot.y;
  // The offset uses the parent's scale, not the child's own, so scaling an object leaves its pivot
  // in place.
  float pivotX = r.x + ax * r.width + parent.scale.x * child.anchoredPosition.x;
  float pivotY = r.y + ay * r.height + parent.scale.y * child.anchoredPosition.y;
  // With anchors 0 and 1, a parent 540 units wide, sizeDelta -40 and scale 2, the width is (540 -
  // 40) * 2 = 1000 pixels. When the anchors coincide the parent term vanishes and sizeDelta alone
  // is the size.
  float w = ((child.anchorMax.x - child.anchorMin.x) * pw + child.sizeDelta.x) * out.scale.x;
  float h = ((child.anchorMax.y - child.anchorMin.y) * ph + child.sizeDelta.y) * out.scale.y;
  // w and h may still be negative here, so a mirrored rect flips around its pivot.
  float x0 = pivotX - child.pivot.x * w;
  float y0 = pivotY - child.pivot.y * h;
  // A negative size or scale mirrors; the rect itself stays positive.
  out.rect = {std::min(x0, x0 + w), std::min(y0, y0 + h), std::fabs(w), std::fabs(h)};
  return out;
}

UiFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight) {
  UiFrame f;
  float s = canvas.ScaleFactor(screenWidth, screenHeight);
  f.rect = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  f.scale = {s, s};
  f.parentScale = {s, s};
  return f;
}

bool ComputeFrame(const RectTransform& rt, int screenWidth, int screenHeight, UiFrame& out) {
  GameObject* go = rt.gameObject();
  if (!go) return false;
  if (auto* canvas = go->GetComponent<Canvas>()) {
    Transform* p = go->transform()->Parent();
    // A canvas inside another one, whose direct parent has a RectTransform, is laid out like an
    // ordinary child and its own scale factor is not used.
    bool nested = p && p->gameObject()->GetComponentInParent<Canvas>() && p->gameObject()->GetComponent<RectTransform>();
    if (!nested) {
      out = CanvasFrame(*canvas, screenWidth, screenHeight);
      return true;
    }
  }
  Transform* parent = go->transform()->Parent();
  if (!parent) return false;
  auto* prt = parent->gameObject()->GetComponent<RectTransform>();
  // Each object between this one and the canvas needs a RectTransform; a gap ends the climb with
  // false and leaves out unwritten.
  if (!prt) return false;
  UiFrame pf;
  if (!ComputeFrame(*prt, screenWidth, screenHeight, pf)) return false;
  out = LayoutChild(pf, rt, go->transform()->LocalScale());
  return true;
}

bool RectTransform::ScreenRect(UiRect& out) const {
  return ScreenRect(Device::ScreenWidth(), Device::ScreenHeight(), out);
}

bool RectTransform::ScreenRect(int screenWidth, int screenHeight, UiRect& out) const {
  UiFrame f;
  if (!ComputeFrame(*this, screenWidth, screenHeight, f)) return false;
  out = f.rect;
  return true;
}

bool RectTransform::ScreenScale(int screenWidth, int screenHeight, Vector2& own, Vector2& parent) const {
  UiFrame f;
  if (!ComputeFrame(*this, screenWidth, screenHeight, f)) return false;
  own = f.scale;
  parent = f.parentScale;
  return true;
}

bool RectTransform::SetScreenPosition(Vector2 screenPoint) {
  UiFrame f;
  if (!ComputeFrame(*this, Device::ScreenWidth(), Device::ScreenHeight(), f)) return false;
  // The pivot moves by the parent's scale per unit of anchored position.
  const float px = f.rect.x + pivot.x * f.rect.width, py = f.rect.y + pivot.y * f.rect.height;
  // A pivot at 300 sent to 340 under a parent scale of 2 adds 20 units. An axis with zero scale is
  // left alone.
  if (f.parentScale.x != 0) anchoredPosition.x += (screenPoint.x - px) / f.parentScale.x;
  if (f.parentScale.y != 0) anchoredPosition.y += (screenPoint.y - py) / f.parentScale.y;
  return true;
}

Vector2 RectTransform::RectSize() const {
  UiFrame f;
  // Without a canvas the raw sizeDelta is the answer, which ignores any stretch from the anchors.
  if (!ComputeFrame(*this, Device::ScreenWidth(), Device::ScreenHeight(), f)) return sizeDelta;
  return {f.scale.x != 0 ? f.rect.width / std::fabs(f.scale.x) : 0, f.scale.y != 0 ? f.rect.height / std::fabs(f.scale.y) : 0};
}

// --- Canvas

namespace {
std::vector<Canvas*>& CanvasList() {
  // Built on the first call, so it exists however early a canvas is enabled.
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blending logarithms makes opposite changes cancel: 1080×480 against 540×960 is twice the width
  // and half the height, so at 0.5 the result is 1, where a plain average would give 1.25.
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::OnEnable() {
  auto& list = CanvasList();
  // The search keeps a canvas from being listed twice, which would make users of the list visit it
  // twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // Sorting happens only here, so a new sortingOrder on an enabled canvas takes effect the next
  // time some canvas is enabled.
  std::stable_sort(list.begin(), list.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void Canvas::OnDisable() {
  auto& list = CanvasList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::Update() { UiInput::ProcessFrame(); }

void Canvas::ReadFields(FieldReader& f) {
  f.Read("referenceResolution", referenceResolution);
  f.Read("matchWidthOrHeight", matchWidthOrHeight);
  f.Read("sortingOrder", sortingOrder);
}

// This is the live list, not a copy: enabling or disabling a canvas while looping over it can
// invalidate the loop's iterators.
const std::vector<Canvas*>& Canvas::Active() { return CanvasList(); }

void CanvasGroup::ReadFields(FieldReader& f) {
  f.Read("alpha", alpha);
  f.Read("interactable", interactable);
  f.Read("blocksRaycasts", blocksRaycasts);
}

}  // namespace platform::ui
