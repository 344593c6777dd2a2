/*
 * Arranges the active children that have a RectTransform into rows from the top-left by
 * overwriting their anchors, size and position. Apply counts them first, since centring and the
 * row total depend on the count, then places them in a second pass and may finally set its own
 * height. It runs on each Update and LateUpdate, so other code's changes to those child fields do
 * not last.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

int GridLayoutGroup::ColumnCount() const {
  if (columns > 0) return columns;
  auto* rt = GetComponent<RectTransform>();
  float width = rt ? rt->RectSize().x : 0;
  float inner = width - paddingLeft - paddingRight;
  // Guards the division below; cells that take no width would have no meaningful count.
  if (cellSize.x + spacing.x <= 0) return 1;
  // The last column needs no spacing after it, so one spacing is added to the width first: inner
  // 320, cells of 100 and spacing 10 give 330 / 110 = 3. The small addend stops rounding from
  // losing a column that just fits.
  int n = static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x) + 1e-4f));
  return std::max(1, n);
}

void GridLayoutGroup::Apply() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  int cols = ColumnCount();
  Transform* t = transform();
  int count = 0;
  for (int i = 0; i < t->ChildCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (child->ActiveSelf() && child->GetComponent<RectTransform>()) ++count;
  }
  float width = self->RectSize().x;
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  int rowsUsed = count == 0 ? 0 : (count + cols - 1) / cols;
  float offsetX = 0;
  if (centerHorizontally) {
    // Measures the fullest row, so a shorter last row starts at the block's left edge instead of
    // being centred by itself.
    int inRow = std::min(count, cols);
    float used = static_cast<float>(inRow) * cellSize.x + static_cast<float>(std::max(0, inRow - 1)) * spacing.x;
    offsetX = std::max(0.f, (width - paddingLeft - paddingRight - used) * 0.5f);
  }
  int index = 0;
  for (int i = 0; i < t->ChildCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    auto* rt = child->GetComponent<RectTransform>();
    if (!child->ActiveSelf() || !rt) continue;
    int col = index % cols, row = index / cols;
    // Advances only for children that are placed, so skipped ones leave no hole.
    ++index;
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0, 1};
    rt->sizeDelta = cellSize;
    float left = paddingLeft + offsetX + static_cast<float>(col) * (cellSize.x + spacing.x);
    float top = paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y);
    // The anchor is the parent's top-left corner and y points up, hence the minus. A centred pivot
    // in a 100 by 100 cell at left 0, top 0 gives (50, -50).
    rt->anchoredPosition = {left + rt->pivot.x * cellSize.x, -(top + (1 - rt->pivot.y) * cellSize.y)};
  }
  if (fitContentHeight) {
    float h = paddingTop + paddingBottom + static_cast<float>(rowsUsed) * cellSize.y +
              static_cast<float>(std::max(0, rowsUsed - 1)) * spacing.y;
    self->sizeDelta.y = h;
  }
}

void GridLayoutGroup::ReadFields(FieldReader& f) {
  f.Read("cellSize", cellSize);
  f.Read("spacing", spacing);
  std::vector<float> pad;
  if (f.Read("padding", pad)) {
    if (pad.size() != 4) {
      f.Fail("padding", "expected [left, right, top, bottom]");
    } else {
      paddingLeft = pad[0];
      paddingRight = pad[1];
      paddingTop = pad[2];
      paddingBottom = pad[3];
    }
  }
  f.Read("columns", columns);
  f.Read("centerHorizontally", centerHorizontally);
  f.Read("fitContentHeight", fitContentHeight);
}

}  // namespace platform::ui
