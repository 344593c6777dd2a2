#pragma once
// Small pieces the arena's balls, coins and effects share: what they report
// to the game controller, sound and haptic feedback, the floating coin label,
// and lookups of scene objects and of a stage's rendered width.
#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace RorOdoz {
class GameSettingService;
}

namespace Torvelle {

// What the arena reports to the game controller. The game controller
// implements it and is found on the scene object "GameController"; without
// one the reports are only counted by the character controller.
class ArenaGameListener {
 public:
  virtual ~ArenaGameListener() = default;
  virtual void OnEnemyDestroyed(int coins) = 0;
  virtual void OnBonusCoinGet(int coins) = 0;
  // The double-coin offer of the coming stage is active.
  virtual bool IsDoubleCoins() const = 0;
};

// The listener component on the scene object "GameController", or nullptr.
ArenaGameListener* FindArenaGameListener();

enum class HapticKind { Light, Medium, Heavy };

// Sound and haptic feedback. A sound is the sound source on the scene object
// of that name ("SfxCollition", "SfxEnemyDeadS", ...), which plays its clip
// through the effects mixer; a missing object leaves the moment silent. A
// haptic impact goes to the platform's haptics device; callers ask
// VibrationOn first. Both show in the feedback log (platform::FeedbackLog).
struct ArenaFeedback {
  // Plays the sound object's clip once; false when the object or its source is missing.
  static bool PlaySfx(const std::string& sourceName);
  static void Haptic(HapticKind kind);
  static bool VibrationOn(const RorOdoz::GameSettingService* settings);
};

// The floating "+N" coin text of gold bursts and bonus coins. Lives on
// "Root/TextGoldNumber" of the label templates; each frame it hands its text
// and alignment to the interface text on the same object, which draws it.
class FloatingLabel : public platform::Component {
 public:
  enum class Align { Center, Left, Right };
  std::string text;
  Align align = Align::Center;
  float width = 120.0f;  // reference pixels
  void ReadFields(platform::FieldReader& f) override;
  void LateUpdate() override;
};

// Puts a label's root on a screen point (pixels, origin bottom-left): an
// interface object through its layout, any other object by its position.
void PlaceOnScreen(platform::Transform* root, platform::Vector3 screen);

// The first enabled component of type T on the object with that name.
template <class T>
T* FindInScene(const char* objectName) {
  platform::GameObject* o = platform::GameObject::Find(objectName);
  return o ? o->GetComponentInChildren<T>(true) : nullptr;
}

// The x size of the rendered bounds of the first mesh under an object: the
// built-in meshes are one unit across, so this is the mesh object's world x
// scale. 0 without a mesh.
float RenderedWidth(const platform::GameObject* object);

// The x scale of the interface canvas "CanvasUI" (screen pixels per reference
// pixel); 1 without a canvas.
float CanvasScale();

// Destroys every child of an object at once, last child first.
void DestroyChildrenImmediate(platform::GameObject* parent);

// The "+N" text of a coin reward, with " x2" when the coins are doubled.
std::string CoinLabelText(int coins, bool doubled);

}  // namespace Torvelle
