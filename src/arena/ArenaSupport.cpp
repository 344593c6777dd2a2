/*
 * Gives arena code its access to scene objects by name, feedback, label placement and rendered
 * sizes. Lookups run again on each call, so no reference goes stale when a scene object is
 * replaced. A missing object or component yields a neutral result (nullptr, false, 0 or 1) or
 * leaves the call without effect. FloatingLabel differs in holding state: its text and alignment
 * wait in fields until LateUpdate carries them to the drawn text.
 */
#include "arena/ArenaSupport.h"

#include "core/GameSettingService.h"
#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/audio/AudioSource.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Torvelle {
ArenaGameListener* FindArenaGameListener() {
  platform::GameObject* o = platform::GameObject::Find("GameController");
  if (!o) return nullptr;
  for (int i = 0; i < o->ComponentCount(); ++i) {
    // ArenaGameListener is no component type itself, so each component is cross-cast to it; the
    // first one that implements it wins.
    if (auto* l = dynamic_cast<ArenaGameListener*>(o->GetComponentAt(i))) return l;
  }
  return nullptr;
}

bool ArenaFeedback::PlaySfx(const std::string& sourceName) { return platform::AudioSource::PlayOneShot(sourceName); }

void ArenaFeedback::Haptic(HapticKind kind) {
  switch (kind) {
    case HapticKind::Light: platform::Haptics::Play(platform::HapticType::LightImpact); break;
    case HapticKind::Medium: platform::Haptics::Play(platform::HapticType::MediumImpact); break;
    case HapticKind::Heavy: platform::Haptics::Play(platform::HapticType::HeavyImpact); break;
  }
}

bool ArenaFeedback::VibrationOn(const RorOdoz::GameSettingService* settings) {
  return settings && settings->IsVibrationActive();
}

void FloatingLabel::ReadFields(platform::FieldReader& f) {
  f.Read("text", text);
  f.Read("width", width);
}

void FloatingLabel::LateUpdate() {
  auto* shown = GetComponent<platform::ui::Text>();
  if (!shown) return;
  // Compared first, so unchanged text is not set again every frame.
  if (shown->GetText() != text) shown->SetText(text);
  shown->alignment = align == Align::Left    ? platform::ui::TextAlign::Left
                     : align == Align::Right ? platform::ui::TextAlign::Right
                                             : platform::ui::TextAlign::Center;
}

void PlaceOnScreen(platform::Transform* root, platform::Vector3 screen) {
  if (!root) return;
  if (auto* rt = root->gameObject()->GetComponent<platform::ui::RectTransform>()) {
    // A refused layout position falls through to the plain one below, which sets z to 0.
    if (rt->SetScreenPosition({screen.x, screen.y})) return;
  }
  root->SetLocalPosition({screen.x, screen.y, 0});
}

float RenderedWidth(const platform::GameObject* object) {
  if (!object) return 0;
  auto* mesh = object->GetComponentInChildren<platform::MeshRenderer>(true);
  if (!mesh) return 0;
  return mesh->transform()->LossyScale().x;
}

float CanvasScale() {
  platform::GameObject* canvas = platform::GameObject::Find("CanvasUI");
  if (!canvas) return 1.0f;
  // The canvas scales its layout to the screen (its scale factor); its own
  // transform may scale it further.
  float s = canvas->transform()->LocalScale().x;
  if (auto* c = canvas->GetComponent<platform::ui::Canvas>())
    s *= c->ScaleFactor(platform::Device::ScreenWidth(), platform::Device::ScreenHeight());
  // A zero or negative scale becomes 1, so a caller can divide by the result.
  return s > 0 ? s : 1.0f;
}

void DestroyChildrenImmediate(platform::GameObject* parent) {
  if (!parent) return;
  platform::Transform* t = parent->transform();
  // Counts down because removing a child would shift the indices of those after it.
  for (int i = t->ChildCount() - 1; i >= 0; --i) platform::Object::DestroyImmediate(t->GetChild(i)->gameObject());
}

std::string CoinLabelText(int coins, bool doubled) {
  std::string s = std::string("+").append(std::to_string(coins));
  // The number stays as passed: 5 doubled coins read "+5 x2".
  if (doubled) s += " x2";
  return s;
}

}  // namespace Torvelle
