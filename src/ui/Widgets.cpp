/*
 * Gives interface objects their small behaviours: press looks for buttons, a pop-in for windows, a
 * random starting phase for looping decorations and a frame rate label. The components are
 * registered by name and get their settings through ReadFields. The two button types share a base
 * that picks sprites and turns operation names into calls, while each type decides how pressed,
 * released and disabled look. The frame rate label keeps itself going, as each measurement
 * schedules the next.
 */
#include "ui/Widgets.h"

#include <cmath>
#include <random>

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace Torvelle {

using platform::GameObject;
using platform::ui::Image;

namespace {

// Searches direct children only and returns the first match, or null.
platform::Transform* ChildNamed(const platform::Component* c, const char* name) {
  platform::Transform* t = c->transform();
  for (int i = 0; i < t->ChildCount(); ++i)
    if (t->GetChild(i)->gameObject()->Name() == name) return t->GetChild(i);
  return nullptr;
}

// Depth keeps its value; only width and height are scaled.
void SetUniformScale(platform::Transform* t, float s) { t->SetLocalScale({s, s, t->LocalScale().z}); }

}  // namespace

// PressLook is missing here because it is only the shared base of the two button types.
void RegisterWidgetComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<ButtonAnimation>("ButtonAnimation");
  ComponentRegistry::Register<ADButton>("ADButton");
  ComponentRegistry::Register<UICommonAnimation>("UICommonAnimation");
  ComponentRegistry::Register<RandomStartAnimation>("RandomStartAnimation");
  ComponentRegistry::Register<FpsDisplay>("FpsDisplay");
}

// ---------------------------------------------------------------- press looks

void PressLook::ReadFields(platform::FieldReader& f) {
  f.Read("buttonReleasedImage", buttonReleasedImage);
  f.Read("buttonPressedImage", buttonPressedImage);
  f.Read("enabled", enabled);
}

// The button's own tints are made equal, so that pressing or disabling it does not add a colour on
// top of the look drawn here.
void PressLook::Awake() {
  if (auto* b = TheButton()) {
    b->pressedColor = b->normalColor;
    b->disabledColor = b->normalColor;
  }
}

// The button may sit on this object or on its "Collider" child, which serves as a separate hit
// area. The object itself is tried first.
platform::ui::Button* PressLook::TheButton() const {
  if (auto* b = GetComponent<platform::ui::Button>()) return b;
  platform::Transform* collider = ChildNamed(this, "Collider");
  return collider ? collider->gameObject()->GetComponent<platform::ui::Button>() : nullptr;
}

void PressLook::ShowSprite(bool pressed) {
  const std::string& key = pressed ? buttonPressedImage : buttonReleasedImage;
  Image* img = GetComponent<Image>();
  if (img && !key.empty() && img->Sprite() != key) img->SetSprite(key);
}

// For "Enable", any argument except "false" and "0" switches the button on. An unknown operation
// returns false.
bool PressLook::RunButtonOperation(const std::string& operation, const std::string& argument) {
  if (operation == "ButtonPressed") ButtonPressed();
  else if (operation == "ButtonReleased") ButtonReleased();
  else if (operation == "Enable") Enable(argument != "false" && argument != "0");
  else return false;
  return true;
}

void ButtonAnimation::Awake() {
  PressLook::Awake();
  // A button that starts disabled needs its look and its interactable state set once; an enabled
  // one already looks right.
  if (!enabled) Enable(false);
}

void ButtonAnimation::OnDisable() {
  // A button hidden during a press might never get its release, so it is put back here. A disabled
  // one keeps the pressed look, which is its sign of being disabled.
  if (enabled) Look(false);
}

void ButtonAnimation::Look(bool pressed) {
  ShowSprite(pressed);
  SetUniformScale(transform(), pressed ? PressedScale : 1.0f);
  if (platform::Transform* mask = ChildNamed(this, "Mask")) {
    if (auto* img = mask->gameObject()->GetComponent<Image>())
      img->color = pressed ? platform::Color{0, 0, 0, 0.15f} : platform::Color{0, 0, 0, 0};
  }
  if (platform::Transform* collider = ChildNamed(this, "Collider")) {
    // The hit area keeps its full size while the button shrinks.
    const platform::Vector3 own = transform()->LocalScale();
    // The inverse scale cancels the parent's: at 0.8 the collider gets 1.25, and 0.8 * 1.25 = 1.
    // The scale is read after it was set above, and a zero on any axis skips the division.
    if (pressed && own.x != 0 && own.y != 0 && own.z != 0) {
      collider->SetLocalScale({1.0f / own.x, 1.0f / own.y, 1.0f / own.z});
    } else {
      collider->SetLocalScale({1, 1, 1});
    }
  }
}

void ButtonAnimation::ButtonPressed() { Look(true); }

void ButtonAnimation::ButtonReleased() {
  // A late release must not make a disabled button look enabled.
  if (enabled) Look(false);
}

// A disabled button is drawn as pressed, hence the inverted argument to Look. ButtonReleased and
// OnDisable read the flag, so it has to be up to date as well.
void ButtonAnimation::Enable(bool enable) {
  enabled = enable;
  if (auto* b = TheButton()) b->SetInteractable(enable);
  Look(!enable);
}

void ADButton::Look(bool pressed) {
  ShowSprite(pressed);
  SetUniformScale(transform(), pressed ? ButtonAnimation::PressedScale : 1.0f);
}

void ADButton::Enable(bool enable) {
  enabled = enable;
  Look(false);  // released and unclickable look the same
}

// Presses still arrive while this button is off, since Enable leaves the interactable state alone;
// they just show no press look.
void ADButton::ButtonPressed() { Look(enabled); }

void ADButton::ButtonReleased() { Look(false); }

// ---------------------------------------------------------------- UICommonAnimation

void UICommonAnimation::ReadFields(platform::FieldReader& f) {
  f.Read("root", root);
  f.Read("DOScaleStartingSize", DOScaleStartingSize);
  f.Read("commonDuration", commonDuration);
  f.Read("DOScaleDelaySec", DOScaleDelaySec);
  f.Read("DOScaleXDelaySec", DOScaleXDelaySec);
  f.Read("DOScaleYDelaySec", DOScaleYDelaySec);
  int type = static_cast<int>(animationType);
  // The type is read as a number and taken over only if the field was there; otherwise the default
  // stays. A number outside the known types ends in the default case of StartAnimation.
  if (f.Read("animationType", type)) animationType = static_cast<AnimationType>(type);
}

void UICommonAnimation::OnEnable() { StartAnimation(); }

void UICommonAnimation::StartAnimation() {
  // The animation can act on another object than the one that carries this component.
  GameObject* target = root ? root : gameObject();
  platform::Transform* t = target->transform();
  platform::Vector3 from{1, 1, 1};
  float delay = 0;
  switch (animationType) {
    case AnimationType::DOScale: from = DOScaleStartingSize; delay = DOScaleDelaySec; break;
    case AnimationType::DOScaleX: from = {0, 1, 1}; delay = DOScaleXDelaySec; break;
    case AnimationType::DOScaleY: from = {1, 0, 1}; delay = DOScaleYDelaySec; break;
    // Other types start nothing and leave a running tween as it is.
    default: return;
  }
  platform::ui::Tween::Kill(target);  // a window opened again starts over
  platform::ui::TweenOptions options;
  options.ease = platform::ui::Ease::OutBack;
  options.delay = delay;
  // Unscaled time lets windows pop in while the game's time is stopped.
  options.unscaledTime = true;
  platform::ui::Tween::Scale(t, from, {1, 1, 1}, commonDuration, options);
}

// ---------------------------------------------------------------- RandomStartAnimation

void RandomStartAnimation::Start() {
  auto* animator = GetComponent<platform::ui::Animator>();
  if (!animator) return;
  const std::string state = animator->CurrentStateName();
  // With no current state there is nothing to play from another phase.
  if (state.empty()) return;
  // Its own draws: decorations must not shift the game's random sequence.
  static std::mt19937 phases(static_cast<std::mt19937::result_type>(platform::Random::CurrentSeed() ^ 0x5eed));
  // A random phase between 0 and 1 keeps copies of one decoration from moving in step. The
  // generator is shared, so each copy takes the next draw.
  animator->Play(state, std::uniform_real_distribution<float>(0.0f, 1.0f)(phases));
}

// ---------------------------------------------------------------- FpsDisplay

void FpsDisplay::ReadFields(platform::FieldReader& f) { f.Read("updateFrequency", updateFrequency); }

void FpsDisplay::Start() { Reset(); }

std::string FpsDisplay::FpsText(int frames, double seconds) {
  // No elapsed time gives 0 instead of a division by zero. 29 frames in 0.5 seconds read "58 FPS".
  const double fps = seconds > 0 ? frames / seconds : 0;
  return std::to_string(static_cast<long long>(std::llround(fps))) + " FPS";
}

void FpsDisplay::Reset() {
  counter_.Cancel();
  framesThen_ = platform::Time::FrameCount();
  realThen_ = platform::Time::RealtimeSinceStartup();
  // updateFrequency is used as a wait in seconds, so 0.5 means two updates a second. The lower
  // limit of 0.01 keeps a zero or negative setting from measuring without pause.
  counter_ = After(std::max(0.01f, updateFrequency), [this] { Measure(); });
}

// Divides by the time that really passed, not by the wait asked for, so a late call does not
// distort the number. Reset then takes new starting values and schedules the next measurement.
void FpsDisplay::Measure() {
  const int frames = platform::Time::FrameCount() - framesThen_;
  const double seconds = platform::Time::RealtimeSinceStartup() - realThen_;
  if (auto* text = GetComponent<platform::ui::Text>()) text->SetText(FpsText(frames, seconds));
  Reset();
}

}  // namespace Torvelle
