#pragma once
// A pressable button: tints its target graphic for the normal, pressed and
// disabled states and, on a click (press and release over it without the
// press turning into a scroll drag), calls its bound handler
// ("onClick": "GameController.StartPlay") and every listener game code added.
//
// A binding may also name an operation of a component at or above the
// button ("onPointerDown": "ButtonAnimation.ButtonPressed"): the nearest
// component of that type on the button's object or one of its parents that
// offers operations (ButtonOperations) runs it. Any other name is a handler.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handlers.h"
#include "platform/Math.h"

namespace platform::ui {

class Graphic;

// A component whose operations the scene's buttons can name.
class ButtonOperations {
 public:
  virtual ~ButtonOperations() = default;
  // Runs the operation; false when the component has none of that name.
  virtual bool RunButtonOperation(const std::string& operation, const std::string& argument) = 0;
};

class Button : public Component {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The graphic the tint goes on; default: the first Graphic on this object.
  Graphic* targetGraphic = nullptr;
  HandlerRef onClick;
  // Press-down and release events (for press looks such as a shrinking button).
  HandlerRef onPointerDown;
  HandlerRef onPointerUp;

  int AddListener(std::function<void()> fn);
  void RemoveListener(int token);
  // Press-down (true) and release (false), for components that give the
  // button its pressed look; the token removes it.
  int AddPressListener(std::function<void(bool down)> fn);
  void RemovePressListener(int token);
  void SetInteractable(bool value);
  bool IsPressed() const { return pressed_; }

  // --- called by the interface's input
  void PointerDown();
  void PointerUp();
  void Click();

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override { ApplyTint(); }
  void ReadFields(FieldReader& f) override;

 private:
  void ApplyTint();
  // Runs a binding: a component operation when one answers to its name, else the handler.
  void Fire(const HandlerRef& binding);
  bool pressed_ = false;
  int nextToken_ = 1;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  std::vector<std::pair<int, std::function<void(bool)>>> pressListeners_;
};

}  // namespace platform::ui
