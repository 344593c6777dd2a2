/*
 * Turns pointer calls into press and click notifications and keeps the target graphic's tint in
 * step with the button's state. Each notification first runs the handler read from the fields,
 * through Fire, and then the listeners added in code. Whatever changes the pressed or interactable
 * state through a method here ends in ApplyTint.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

int Button::AddListener(std::function<void()> fn) {
  // Both listener lists draw on one counter, so a token belongs to a single listener across the
  // two.
  int token = nextToken_++;
  listeners_.emplace_back(token, std::move(fn));
  return token;
}

void Button::RemoveListener(int token) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == token; }),
                   listeners_.end());
}

int Button::AddPressListener(std::function<void(bool)> fn) {
  int token = nextToken_++;
  pressListeners_.emplace_back(token, std::move(fn));
  return token;
}

void Button::RemovePressListener(int token) {
  pressListeners_.erase(std::remove_if(pressListeners_.begin(), pressListeners_.end(),
                                       [&](auto& l) { return l.first == token; }),
                        pressListeners_.end());
}

void Button::SetInteractable(bool value) {
  interactable = value;
  // Drops a press in progress, so the button does not look pressed when it is enabled again.
  if (!value) pressed_ = false;
  ApplyTint();
}

void Button::Awake() {
  // A graphic named in the fields wins over the object's own.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

void Button::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void Button::PointerDown() {
  pressed_ = true;
  ApplyTint();
  Fire(onPointerDown);
  // The copy lets a listener change the list while it runs; one removed during this loop is still
  // called this time.
  auto copy = pressListeners_;
  for (auto& l : copy) l.second(true);
}

void Button::PointerUp() {
  pressed_ = false;
  ApplyTint();
  Fire(onPointerUp);
  auto copy = pressListeners_;
  for (auto& l : copy) l.second(false);
}

void Button::Click() {
  // Only the click is gated here: PointerDown and PointerUp notify their listeners without looking
  // at interactable.
  if (!interactable || !IsActiveAndEnabled()) return;
  Fire(onClick);
  // A listener may remove listeners or destroy the button: run a copy.
  auto copy = listeners_;
  for (auto& l : copy) l.second();
}

void Button::Fire(const HandlerRef& binding) {
  if (binding.Empty()) return;
  // A name such as "Panel.Close" is split at its first dot into a component type and an operation.
  // The search starts at the button's own object and climbs through the parents, so the nearest
  // match gets the call.
  const size_t dot = binding.name.find('.');
  if (dot != std::string::npos) {
    const std::string type = binding.name.substr(0, dot);
    for (Transform* t = transform(); t; t = t->Parent()) {
      GameObject* o = t->gameObject();
      for (int i = 0; i < o->ComponentCount(); ++i) {
        Component* c = o->GetComponentAt(i);
        auto* ops = dynamic_cast<ButtonOperations*>(c);
        if (!ops || c->TypeName() != type) continue;
        // The first match ends the search even when it refuses the operation; that is logged and
        // Invoke is not tried.
        if (!ops->RunButtonOperation(binding.name.substr(dot + 1), binding.argument))
          Log::Error("[UI] " + type + " has no operation " + binding.name.substr(dot + 1));
        return;
      }
    }
  }
  // Reached when the name has no dot or no object up the chain has a matching component.
  binding.Invoke();
}

void Button::ApplyTint() {
  if (!targetGraphic) return;
  // Disabled outranks pressed, and pressed outranks normal.
  targetGraphic->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::ReadFields(FieldReader& f) {
  f.Read("interactable", interactable);
  f.Read("normalColor", normalColor);
  f.Read("pressedColor", pressedColor);
  f.Read("disabledColor", disabledColor);
  f.Read("targetGraphic", targetGraphic);
  f.Read("onClick", onClick);
  f.Read("onPointerDown", onPointerDown);
  f.Read("onPointerUp", onPointerUp);
}

}  // namespace platform::ui
