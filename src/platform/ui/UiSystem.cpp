/*
 * Walks the canvases to draw the interface and to find what lies under the pointer, and turns
 * pointer input into button presses, clicks and scroll drags. Drawing and hit testing share one
 * traversal, VisitCanvases, which hands frame, alpha, raycast blocking and clip down to a
 * callback, so both see the same order and layout. ProcessFrame follows a single press from down
 * to release in a static PressState, which PointerOverUi also reads. ResolveTap works apart from
 * that traversal: it finds an object by its path and picks a point on it.
 */
#include "platform/ui/UiSystem.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiDrawList.h"

namespace platform::ui {

namespace {

// What an object inherits from those above it. Visit copies it for each child, so a change made in
// one branch does not reach its siblings.
struct VisitState {
  UiFrame frame;
  float alpha = 1;
  bool blocksRaycasts = true;
  UiClipRect clip;
};

// With no clip enabled every point passes. The edges count as inside.
bool ClipContains(const UiClipRect& c, float x, float y) {
  return !c.enabled || (x >= c.x && x <= c.x + c.width && y >= c.y && y <= c.y + c.height);
}

// Walks one object and its active children in drawing order, calling
// fn(graphic, state) for every enabled Graphic.
template <class Fn>
void Visit(GameObject& go, const VisitState& in, Fn& fn) {
  VisitState s = in;
  // Groups are gathered in a pass of their own, so a CanvasGroup affects the graphics of its own
  // object whatever the component order. Alphas multiply: 0.5 inside 0.5 gives 0.25. Once a group
  // turns blocksRaycasts off, nothing below turns it on again.
  for (int i = 0; i < go.ComponentCount(); ++i) {
    Component* c = go.GetComponentAt(i);
    if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->Enabled()) {
      s.alpha *= g->alpha;
      if (!g->blocksRaycasts) s.blocksRaycasts = false;
    }
  }
  for (int i = 0; i < go.ComponentCount(); ++i) {
    auto* g = dynamic_cast<Graphic*>(go.GetComponentAt(i));
    if (g && g->Enabled()) fn(*g, s);
  }
  // Handled after the object's own graphics, so a mask clips its children but not itself. A mask
  // inside another narrows the clip to the overlap of both.
  if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->Enabled()) {
    UiRect r = s.frame.rect;
    if (s.clip.enabled) r = r.Intersect({s.clip.x, s.clip.y, s.clip.width, s.clip.height});
    s.clip = {true, r.x, r.y, r.width, r.height};
  }
  Transform* t = go.transform();
  for (int i = 0; i < t->ChildCount(); ++i) {
    GameObject& child = *t->GetChild(i)->gameObject();
    if (!child.ActiveSelf()) continue;
    auto* rt = child.GetComponent<RectTransform>();
    // Without a RectTransform there is no frame to lay out from, so the child's whole subtree is
    // left out.
    if (!rt) continue;
    VisitState cs = s;
    cs.frame = LayoutChild(s.frame, *rt, child.transform()->LocalScale());
    Visit(child, cs, fn);
  }
}

bool IsRootCanvas(const Canvas& canvas) {
  // The search starts at the parent, so the canvas does not find itself. Nested canvases are
  // reached through their root's walk; visiting them here as well would draw them twice.
  Transform* p = canvas.transform()->Parent();
  return !(p && p->gameObject()->GetComponentInParent<Canvas>());
}

template <class Fn>
void VisitCanvases(int sw, int sh, Fn& fn) {
  for (Canvas* canvas : Canvas::Active()) {
    if (!canvas->IsActiveAndEnabled() || !IsRootCanvas(*canvas)) continue;
    VisitState s;
    s.frame = CanvasFrame(*canvas, sw, sh);
    Visit(*canvas->gameObject(), s, fn);
  }
}

// One list is reused for each build, so the reference BuildUiDrawList returns shows new contents
// after the next call.
UiDrawList& FrameList() {
  static UiDrawList list;
  return list;
}

}  // namespace

// --- drawing

const UiDrawList& BuildUiDrawList(int screenWidth, int screenHeight) {
  UiDrawList& list = FrameList();
  list.Clear();
  list.screenWidth = screenWidth;
  list.screenHeight = screenHeight;
  UiMeshWriter writer(list);
  UiRect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  auto draw = [&](Graphic& g, const VisitState& s) {
    if (s.alpha <= 0) return;
    UiRect visible = s.frame.rect;
    // A rectangle of zero width and height is exempt from the screen test, but not from the clip
    // test below.
    if (!visible.Overlaps(screen) && !(visible.width == 0 && visible.height == 0)) return;
    if (s.clip.enabled && !visible.Overlaps({s.clip.x, s.clip.y, s.clip.width, s.clip.height})) return;
    writer.SetClip(s.clip);
    g.Populate(writer, s.frame, s.alpha);
  };
  VisitCanvases(screenWidth, screenHeight, draw);
  return list;
}

// --- hit testing

UiHit HitTest(float x, float y, int screenWidth, int screenHeight) {
  UiHit hit;
  auto test = [&](Graphic& g, const VisitState& s) {
    if (!g.raycastTarget || !s.blocksRaycasts || s.alpha <= 0) return;
    if (!s.frame.rect.Contains(x, y) || !ClipContains(s.clip, x, y)) return;
    // Overwriting without stopping leaves the last match, so the walk has to run to its end.
    hit.graphic = &g;  // later in drawing order = on top
    hit.rect = s.frame.rect;
  };
  VisitCanvases(screenWidth, screenHeight, test);
  return hit;
}

UiHit HitTest(float x, float y) { return HitTest(x, y, Device::ScreenWidth(), Device::ScreenHeight()); }

// --- pointer

namespace {

struct Pointer {
  bool down = false, held = false, up = false;
  float x = 0, y = 0;
};

// Gives mouse and touch one shape; of several touches, only the first is read. A touch that has
// just begun is both down and held. With no touch, all three flags stay false, which ProcessFrame
// takes as the end of a press.
Pointer ReadPointer() {
  Pointer p;
  if (Input::MouseStandsForFinger()) {
    p.down = Input::GetMouseButtonDown();
    p.held = Input::GetMouseButton();
    p.up = Input::GetMouseButtonUp();
    p.x = Input::MouseX();
    p.y = Input::MouseY();
    return p;
  }
  if (Input::TouchCount() == 0) return p;
  const Touch& t = Input::GetTouch(0);
  p.x = t.x;
  p.y = t.y;
  p.down = t.phase == TouchPhase::Began;
  p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  p.held = !p.up;
  return p;
}

struct PressState {
  // The frame last processed, kept so that repeated calls within one frame do nothing.
  int frame = -1;
  bool active = false;   // a press is being followed
  bool onUi = false;     // it began on an interface target
  bool dragging = false;
  float startX = 0, startY = 0, lastX = 0, lastY = 0;
  Handle<Button> button;
  Handle<ScrollRect> scroll;
};

PressState& Press() {
  static PressState s;
  return s;
}

// Climbs to the root, because one enabled group with interactable off is enough to disable
// everything below it.
bool GroupsInteractable(GameObject* go) {
  for (GameObject* o = go; o;) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
    Transform* p = o->transform()->Parent();
    o = p ? p->gameObject() : nullptr;
  }
  return true;
}

// Lets a press on a label or icon count for the button that holds it. If the nearest button cannot
// be pressed the answer is null; no button further up is tried.
Button* ButtonAbove(Graphic* g) {
  if (!g) return nullptr;
  Button* b = g->gameObject()->GetComponentInParent<Button>();
  if (!b || !b->IsActiveAndEnabled() || !b->interactable || !GroupsInteractable(b->gameObject())) return nullptr;
  return b;
}

// A button that would take a press now: active, interactable, and under no
// group that fades it out or lets presses through.
bool Pressable(Button* b) {
  if (!b || !b->IsActiveAndEnabled() || !b->interactable || !GroupsInteractable(b->gameObject())) return false;
  for (GameObject* o = b->gameObject(); o;) {
    // HitTest applies these two conditions to a graphic under the pointer. Here the button may
    // have moved away from the pointer, so they are checked again on its ancestors.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && (g->alpha <= 0 || !g->blocksRaycasts))
      return false;
    Transform* p = o->transform()->Parent();
    o = p ? p->gameObject() : nullptr;
  }
  return true;
}

ScrollRect* ScrollAbove(Graphic* g) {
  if (!g) return nullptr;
  ScrollRect* s = g->gameObject()->GetComponentInParent<ScrollRect>();
  return s && s->IsActiveAndEnabled() ? s : nullptr;
}

}  // namespace

// Drops the press without sending PointerUp or EndDrag. The frame number goes back to -1 too, so
// ProcessFrame can run again within the same frame.
void UiInput::Reset() { Press() = PressState{}; }

void UiInput::ProcessFrame() {
  PressState& s = Press();
  int frame = Time::FrameCount();
  if (s.frame == frame) return;
  s.frame = frame;
  Pointer p = ReadPointer();

  if (p.down && !s.active) {
    UiHit hit = HitTest(p.x, p.y);
    s.active = true;
    s.onUi = hit.graphic != nullptr;
    s.dragging = false;
    s.startX = s.lastX = p.x;
    s.startY = s.lastY = p.y;
    // Both may be set, as for a button inside a scroll view. The button shows the press at once,
    // and loses it if the movement turns into a drag.
    s.button = ButtonAbove(hit.graphic);
    s.scroll = ScrollAbove(hit.graphic);
    if (Button* b = s.button.Get()) b->PointerDown();
  }
  if (!s.active) return;

  if (p.held || p.up) {
    float dx = p.x - s.lastX, dy = p.y - s.lastY;
    if (!s.dragging && s.scroll) {
      float mx = p.x - s.startX, my = p.y - s.startY;
      if (std::sqrt(mx * mx + my * my) > kDragThreshold) {
        s.dragging = true;
        if (Button* b = s.button.Get()) b->PointerUp();
        // Letting go of the button here is what keeps a drag from ending in a click.
        s.button = nullptr;
        s.scroll->BeginDrag();
        // Makes the content catch up with the finger. Pressed at y = 100, moved to 105 and then
        // 112, the second step is only 7, but the distance from the start is 12, past the
        // threshold of 8, so Drag receives 12.
        dx = mx;  // the whole way since the press
        dy = my;
      }
    }
    if (s.dragging) {
      if (ScrollRect* sr = s.scroll.Get()) sr->Drag(dx, dy);
    }
    s.lastX = p.x;
    s.lastY = p.y;
  }

  // The second condition ends a press whose pointer vanished without reporting up. Down and up in
  // the same frame also get here, so a very quick tap still clicks.
  if (p.up || !p.held) {
    if (s.dragging) {
      if (ScrollRect* sr = s.scroll.Get()) sr->EndDrag();
    } else if (Button* b = s.button.Get()) {
      b->PointerUp();
      // A click needs the release over the same button, or a finger that
      // stayed where it went down on a button still there to press: a window
      // popping in moves its buttons under a still finger.
      UiHit hit = HitTest(p.x, p.y);
      const float mx = p.x - s.startX, my = p.y - s.startY;
      const bool stayed = std::sqrt(mx * mx + my * my) <= kDragThreshold;
      if (ButtonAbove(hit.graphic) == b || (stayed && Pressable(b))) b->Click();
    }
    bool onUi = s.onUi;
    s = PressState{};
    // Keeping the frame number stops a second call in this frame, and lets PointerOverUi recognise
    // that the release belongs to this frame.
    s.frame = frame;
    s.onUi = onUi;  // still answers for this frame's release
    s.active = false;
  }
}

bool UiInput::PointerOverUi() {
  PressState& s = Press();
  Pointer p = ReadPointer();
  // Tested afresh, because ProcessFrame may not have seen this press yet and onUi could still
  // describe the one before.
  if (p.down) return HitTest(p.x, p.y).graphic != nullptr;
  if (s.active || (p.up && s.frame == Time::FrameCount())) return s.onUi;
  return HitTest(p.x, p.y).graphic != nullptr;
}

// --- tap resolver

namespace {

// Depth first, parent before children and in child order; inactive objects are searched too.
GameObject* FindNamed(Transform* t, const std::string& name) {
  if (t->gameObject()->Name() == name) return t->gameObject();
  for (int i = 0; i < t->ChildCount(); ++i) {
    if (GameObject* g = FindNamed(t->GetChild(i), name)) return g;
  }
  return nullptr;
}

GameObject* FindByPath(const std::string& path) {
  Scene* scene = Scene::Active();
  if (!scene || path.empty()) return nullptr;
  size_t slash = path.find('/');
  // "Menu/Panel/Ok" splits into "Menu" and "Panel/Ok". Without a slash the whole path is the first
  // name and the rest is empty.
  std::string first = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  // A root of that name first, then the first object of that name anywhere.
  for (int i = 0; i < scene->RootCount(); ++i) {
    GameObject* root = scene->GetRoot(i);
    if (root->Name() != first) continue;
    if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
  }
  for (int i = 0; i < scene->RootCount(); ++i) {
    GameObject* found = FindNamed(scene->GetRoot(i)->transform(), first);
    if (!found) continue;
    Transform* t = found->transform()->Find(rest);
    // The first object with the name decides: if the rest of the path is not below it, the search
    // ends here.
    return t ? t->gameObject() : nullptr;
  }
  return nullptr;
}

// The product of the enabled groups' alphas up to the root, so a single group at 0 hides the
// object.
float GroupAlpha(GameObject* go) {
  float a = 1;
  for (GameObject* o = go; o;) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->alpha;
    Transform* p = o->transform()->Parent();
    o = p ? p->gameObject() : nullptr;
  }
  return a;
}

}  // namespace

TapTarget ResolveTap(const std::string& path) {
  TapTarget t;
  GameObject* go = FindByPath(path);
  if (!go) {
    t.error = "no interface object at " + path;
    return t;
  }
  if (!go->ActiveInHierarchy()) {
    t.error = path + " is not showing";
    return t;
  }
  auto* rt = go->GetComponent<RectTransform>();
  UiRect r;
  if (!rt || !rt->ScreenRect(r)) {
    t.error = path + " has no rectangle";
    return t;
  }
  Canvas* canvas = go->GetComponentInParent<Canvas>();
  UiRect screen{0, 0, static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())};
  // A rectangle without area counts as showing if its corner lies on the screen.
  bool onScreen = r.Overlaps(screen) || (r.width == 0 && r.height == 0 && screen.Contains(r.x, r.y));
  if (!canvas || !canvas->IsActiveAndEnabled() || GroupAlpha(go) <= 0 || !onScreen) {
    t.error = path + " is not showing";
    return t;
  }
  // The centre of the part that is on the screen.
  UiRect vis = r.Intersect(screen);
  // For a rectangle from x = -100 to 200 the visible part is 0 to 200, so the tap goes to x = 100,
  // not to the full centre at 50. Without a visible area the plain centre is used.
  Vector2 c = vis.width > 0 && vis.height > 0 ? vis.Center() : r.Center();
  t.ok = true;
  t.x = c.x;
  t.y = c.y;
  return t;
}

void InstallTapResolver() { ScriptRunner::SetTapResolver(&ResolveTap); }

// Also installs the tap resolver, so this one call sets up both scene loading and automation for
// the interface.
void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<GraphicCast>("GraphicCast");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<ScrollRect>("ScrollRect");
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<Animator>("Animator");
  InstallTapResolver();
}

}  // namespace platform::ui
