#pragma once
// A label whose text is one fixed translation key ("key" in the scene): the
// interface's captions that no screen operation sets (titles and notes the
// layouts add beside the bound texts). It writes the translation into the
// label on its object whenever it is enabled and when the language changes.
#include <string>

#include "platform/Component.h"

namespace Torvelle {

class TranslatedText : public platform::Component {
 public:
  std::string key;

  void OnEnable() override { Apply(); }
  void Update() override;
  void ReadFields(platform::FieldReader& f) override;
  static void RegisterComponent();

 private:
  void Apply();
  std::string appliedLocale_;
};

}  // namespace Torvelle
