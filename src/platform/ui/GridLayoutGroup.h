#pragma once
// Places the active children of its object in a grid of equal cells, row by
// row from the upper-left corner: cell size, spacing, padding and a fixed
// column count (0 = as many as fit the width). Optionally grows its own
// height to hold every row (the content of a vertical scroll view).
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform::ui {

class GridLayoutGroup : public Component {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  int columns = 0;
  // Rows centred horizontally in the rect (else left-aligned).
  bool centerHorizontally = false;
  // Sets this rect's height (sizeDelta.y; keep its vertical anchors together)
  // to fit every row.
  bool fitContentHeight = false;

  // Lays the children out now (also done every frame).
  void Apply();
  int ColumnCount() const;

  void Update() override { Apply(); }
  void LateUpdate() override { Apply(); }
  void ReadFields(FieldReader& f) override;
};

}  // namespace platform::ui
