#pragma once
// The interface's frame work: walking the canvases in drawing order to build
// the draw list, hit testing, the pointer (press, click, scroll drag), and
// the automation tap resolver.
#include <string>

#include "platform/automation/ScriptRunner.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class Graphic;

struct UiHit {
  Graphic* graphic = nullptr;  // the topmost press target under the point
  UiRect rect;
};

// The topmost active press target (a raycast-target Graphic on an active
// object, not under a CanvasGroup with alpha 0 or blocksRaycasts off, inside
// every clip above it) at a screen point; graphic == nullptr when none.
UiHit HitTest(float x, float y, int screenWidth, int screenHeight);
UiHit HitTest(float x, float y);

class UiInput {
 public:
  // A press that moves further than this (screen pixels) on a scroll view
  // becomes a drag and no longer clicks.
  static constexpr float kDragThreshold = 8.f;

  // Reads platform::Input once per frame (the first canvas's Update calls
  // it; further calls in the same frame do nothing).
  static void ProcessFrame();
  // True while the pointer is over an interface press target, or while a
  // press that began on one is held (so the game leaves such a drag alone).
  static bool PointerOverUi();
  // Forgets the current press (tests, scene changes).
  static void Reset();
};

// The tap resolver's answer for a "/"-path: the object is found by the first
// name (a root of that name, else the first object of that name anywhere,
// inactive ones included), then the rest of the path below it.
TapTarget ResolveTap(const std::string& path);
// Installs ResolveTap as the automation runner's tap resolver.
void InstallTapResolver();

// Registers every interface component type under its scene-file name.
void RegisterUiComponents();

}  // namespace platform::ui
