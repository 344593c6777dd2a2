#pragma once
// The small behaviours that give the interface its feel, each configured in
// the scene:
//   ButtonAnimation      a button that shrinks and darkens while pressed (its
//                        child "Mask" darkens, its hit area "Collider" keeps
//                        full size), with a disabled look;
//   ADButton             a video button with a pressed look and a disabled look
//                        that still takes presses;
//   UICommonAnimation    a window's springy pop-in, every time it opens;
//   RandomStartAnimation starts a looping decoration at a random point, so that
//                        identical ones do not move in step;
//   FpsDisplay           the frames-per-second counter of the debug overlay.
// The press looks run from the button's press-down and release events bound
// in the scene ("onPointerDown": "ButtonAnimation.ButtonPressed").
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequences.h"
#include "platform/ui/Button.h"

namespace platform::ui {
class Image;
}

namespace Torvelle {

// Registers the widgets' component types.
void RegisterWidgetComponents();

// What the two press looks share: their scene fields, the scene's press
// bindings ("ButtonPressed", "ButtonReleased", "Enable" with "true"/"false")
// and a plain tint on their button (the looks are theirs).
class PressLook : public platform::Component, public platform::ui::ButtonOperations {
 public:
  std::string buttonReleasedImage;  // sprite keys; empty keeps the button's own
  std::string buttonPressedImage;
  bool enabled = true;

  virtual void Enable(bool enable) = 0;
  virtual void ButtonPressed() = 0;
  virtual void ButtonReleased() = 0;
  bool IsEnabled() const { return enabled; }

  bool RunButtonOperation(const std::string& operation, const std::string& argument) override;
  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;

 protected:
  // The button whose presses drive the look: on this object or its hit area "Collider".
  platform::ui::Button* TheButton() const;
  void ShowSprite(bool pressed);
};

class ButtonAnimation : public PressLook {
 public:
  static constexpr float PressedScale = 0.9f;

  // Enabled: interactable with the released look. Disabled: not interactable,
  // shown pressed (the pressed look is the disabled look).
  void Enable(bool enable) override;
  void ButtonPressed() override;
  void ButtonReleased() override;

  void Awake() override;
  // A button hidden while pressed comes back released.
  void OnDisable() override;

 private:
  void Look(bool pressed);
};

class ADButton : public PressLook {
 public:
  // Only the look changes: a disabled video button still takes presses.
  void Enable(bool enable) override;
  void ButtonPressed() override;
  void ButtonReleased() override;

 private:
  void Look(bool pressed);
};

class UICommonAnimation : public platform::Component {
 public:
  enum class AnimationType { DOScale = 0, DOScaleX = 1, DOScaleY = 2 };
  platform::GameObject* root = nullptr;  // the object that scales; default: this one
  platform::Vector3 DOScaleStartingSize{0.5f, 0.5f, 0.5f};
  float commonDuration = 0.3f;
  float DOScaleDelaySec = 0;
  float DOScaleXDelaySec = 0;
  float DOScaleYDelaySec = 0;
  AnimationType animationType = AnimationType::DOScale;  // any other value does nothing

  // The pop-in, from its start scale to full size with out-back easing; it
  // runs on real time, so a window opened while the game clock stands still
  // (the pause layer) still opens.
  void StartAnimation();

  void ReadFields(platform::FieldReader& f) override;
  void OnEnable() override;
};

class RandomStartAnimation : public platform::Component {
 public:
  void Start() override;
};

class FpsDisplay : public platform::Component {
 public:
  float updateFrequency = 1.0f;
  // Starts (or restarts) the counter: every updateFrequency seconds of game
  // time the text shows the frames per real second, "{0:0.} FPS".
  void Reset();
  // The text for a number of frames over a real time ("58 FPS").
  static std::string FpsText(int frames, double seconds);

  void ReadFields(platform::FieldReader& f) override;
  void Start() override;

 private:
  void Measure();
  platform::SequenceHandle counter_;
  int framesThen_ = 0;
  double realThen_ = 0;
};

}  // namespace Torvelle
