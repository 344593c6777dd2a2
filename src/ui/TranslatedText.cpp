/*
 * Keeps a label in the current language by comparing the service's locale with the one last
 * applied on each update, and looking the key up again only when they differ.
 */
#include "ui/TranslatedText.h"

#include "core/TranslationService.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace Torvelle {

void TranslatedText::Update() {
  if (RorOdoz::TranslationService::Instance().GetLocale() != appliedLocale_) Apply();
}

void TranslatedText::Apply() {
  auto& ts = RorOdoz::TranslationService::Instance();
  // Recorded even when the label or key is missing, so Update does not call Apply again each
  // frame.
  appliedLocale_ = ts.GetLocale();
  if (auto* text = gameObject()->GetComponent<platform::ui::Text>(); text && !key.empty())
    text->SetText(ts.GetText(key));
}

void TranslatedText::ReadFields(platform::FieldReader& f) { f.Read("key", key); }

void TranslatedText::RegisterComponent() {
  platform::ComponentRegistry::Register<TranslatedText>("TranslatedText");
}

}  // namespace Torvelle
