#pragma once
// The rewarded video's full-screen window while the ad network plays one: a
// dark backdrop, a panel with a title, the countdown to the reward, a
// "Reward earned" line and a close button. The component builds the window
// from a template at Awake (under its own object) and, each frame, shows it
// exactly while the network says a video is on screen, mirroring the
// network's countdown and close button. Its canvas draws above every other.
#include <string>

#include "platform/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace platform

namespace RorOdoz {

class AdOverlayView : public platform::Component {
 public:
  // The window's template (a Canvas root).
  std::string templateKey = "Prefabs/UI/AdOverlay";

  static void RegisterComponent();

  void Awake() override;
  void Update() override;
  void ReadFields(platform::FieldReader& f) override;

  // The built window (nullptr when the template could not be built).
  platform::GameObject* Root() const { return root_; }
  // The countdown's text for a number of seconds left: whole seconds,
  // rounded up ("5" for 4.2 s); "0" once the countdown is over.
  static std::string CountdownText(float secondsLeft);

 private:
  void Refresh();

  platform::GameObject* root_ = nullptr;
  platform::ui::Text* countdown_ = nullptr;
  platform::GameObject* rewardEarned_ = nullptr;
  platform::GameObject* closeButton_ = nullptr;
  int shownSeconds_ = -1;
};

}  // namespace RorOdoz
