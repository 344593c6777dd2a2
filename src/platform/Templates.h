#pragma once
// Object templates: JSON descriptions of an object tree under resources/
// ("Prefabs/Effect/EffectGoldS"), parsed once and kept, instantiated into
// the running scene. A template that is missing or broken (malformed JSON,
// an unknown component type, a field of the wrong type, a reference that
// leads nowhere, a nested template that fails) is reported in the log with
// its key and the field, and nothing of it joins the scene.
#include <string>

#include "platform/Math.h"

namespace platform {

class GameObject;
class JsonTree;
class Transform;

class Templates {
 public:
  // Under parent (nullptr = a new root) with the template's local transform;
  // Awake / OnEnable of the new objects run before this returns. nullptr
  // when it failed (or when the new object destroyed itself at once).
  static GameObject* Instantiate(const std::string& key, Transform* parent = nullptr);
  // The same, placed at a world position and rotation before its Awake.
  static GameObject* Instantiate(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);
  // The parsed template (cached); nullptr after logging when it is missing or
  // not JSON.
  static const JsonTree* Load(const std::string& key);
  // Forgets every parsed template (tests that swap resource folders).
  static void ClearCache();

 private:
  static GameObject* Make(const std::string& key, const Vector3* position, const Quaternion* rotation,
                          Transform* parent);
};

}  // namespace platform
