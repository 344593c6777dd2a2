/*
 * Gives the controller's source files short, null-tolerant ways to reach child objects and change
 * their size, visibility or text. Lookups go through the static functions of UIControllerBase, so
 * paths follow the same rules everywhere, and no state is kept here.
 */
#pragma once
// Small helpers and names the interface controller's source files share.
#include <sstream>
#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIControllerBase.h"

namespace Torvelle {

namespace ui_helpers {

// The interface types every section names.
using platform::GameObject;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

inline constexpr int TutorialHideInStage = 1000;
inline constexpr int AnalyticsDivideScreenInParts = 20;
inline constexpr float GaugeAnimationTime = 0.4f;

inline RectTransform* Rect(GameObject* obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

// Changes only the x of sizeDelta; an object without a RectTransform is left alone.
inline void SetWidth(GameObject* obj, float width) {
  if (auto* rt = Rect(obj)) rt->sizeDelta.x = width;
}

inline GameObject* Child(GameObject* parent, const std::string& path) { return UIControllerBase::FindPath(parent, path); }

inline void SetChildActive(GameObject* parent, const std::string& path, bool active) {
  UIControllerBase::SetActive(Child(parent, path), active);
}

// Switches the drawn component, not the object, so its active state and children are untouched.
inline void SetGraphicEnabled(GameObject* obj, bool enabled) {
  if (!obj) return;
  if (auto* g = obj->GetComponent<platform::ui::Graphic>()) g->SetEnabled(enabled);
}

inline std::string Whole(int n) { return std::to_string(n); }

// Seven significant digits without trailing zeros: 2.5 gives "2.5", while 12345678 switches to
// exponent form, "1.234568e+07".
inline std::string ShortestGeneral(float v) {
  std::ostringstream s;
  s.precision(7);
  s << v;
  return s.str();
}

}  // namespace ui_helpers
}  // namespace Torvelle
