#pragma once
// A scene's lighting set-up: when it wakes it writes its fields into the
// renderer's RenderSettings (fog, the three-colour gradient ambient, the
// background). Fields of the same names as RenderSettings'; absent fields
// keep the current values. Also the automation command "lighting" with the
// same fields changes them while the game runs.
#include "platform/Component.h"
#include "platform/render/RenderSettings.h"

namespace platform {

class SceneLighting : public Component {
 public:
  RenderSettings settings = RenderSettings::Get();

  void ReadFields(FieldReader& f) override;
  void Awake() override;

  // Registers the "lighting" automation command.
  static void RegisterCommand();
};

}  // namespace platform
