#pragma once
// The interface's layout: every interface object carries a RectTransform
// (anchors, pivot, anchored position, size delta; its scale is the object's
// Transform local scale), and the root of each interface tree carries a
// Canvas that maps the 540×960 reference layout onto the real screen.
// Rectangles are answered in screen pixels with the origin bottom-left.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform::ui {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
  bool Overlaps(const UiRect& o) const { return x < o.XMax() && o.x < XMax() && y < o.YMax() && o.y < YMax(); }
  UiRect Intersect(const UiRect& o) const;
};

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // Anchors at both corners of the parent: fills it (with sizeDelta 0).
  void Stretch();
  // The rectangle in screen pixels for the current screen (Device size);
  // false when no Canvas is above it.
  bool ScreenRect(UiRect& out) const;
  bool ScreenRect(int screenWidth, int screenHeight, UiRect& out) const;
  // Screen pixels per layout unit of this object's content (the canvas
  // scale times every local scale down to this object) and of its parent's.
  bool ScreenScale(int screenWidth, int screenHeight, Vector2& own, Vector2& parent) const;
  // The size in layout units of the rect (for the current parent).
  Vector2 RectSize() const;
  // Moves the object so that its pivot lands on a screen point (pixels,
  // origin bottom-left), as a marker following something in the 3D scene
  // does; false (nothing moves) when no Canvas is above it.
  bool SetScreenPosition(Vector2 screenPoint);

  void ReadFields(FieldReader& f) override;
};

class Canvas : public Component {
 public:
  Vector2 referenceResolution{540, 960};
  // 0 = scale by width, 1 = by height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  // Canvases draw in increasing order (ties: the order they were enabled).
  int sortingOrder = 0;

  float ScaleFactor(int screenWidth, int screenHeight) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ReadFields(FieldReader& f) override;

  // Every enabled canvas on an active object, in drawing order.
  static const std::vector<Canvas*>& Active();
};

// An alpha multiplier for an object and everything below it; it can also
// make its subtree ignore presses.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void ReadFields(FieldReader& f) override;
};

// Clips the drawing and the presses of everything below its object to its
// rectangle (the viewport of a scroll view).
class RectMask2D : public Component {};

// The frame a RectTransform's content lives in: screen rect plus scales.
struct UiFrame {
  UiRect rect;
  Vector2 scale{1, 1};        // screen pixels per unit inside this object
  Vector2 parentScale{1, 1};  // same for its parent
};

// Lays out one child from its parent's frame.
UiFrame LayoutChild(const UiFrame& parent, const RectTransform& child, Vector3 localScale);
// The frame of the screen for a canvas.
UiFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight);
// Finds the frame of any RectTransform by walking up to its canvas.
bool ComputeFrame(const RectTransform& rt, int screenWidth, int screenHeight, UiFrame& out);

}  // namespace platform::ui
