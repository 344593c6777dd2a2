/*
 * Passes destruction requests to the active scene, doing nothing when there is none, and clears
 * the shared life flag in the destructor so that handles read null.
 */
#include "platform/Object.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sequences.h"

namespace platform {

Object::Object() : life_(std::make_shared<detail::Life>()) {}

Object::~Object() { life_->alive = false; }

void Object::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Scene* scene = Scene::Active();
  if (!scene) return;
  if (delaySeconds > 0) {
    // The sequence holds a Handle, not the raw pointer, so an object removed during the wait is
    // skipped when the delay ends.
    Handle<Object> target(object);
    Sequences::Start(Sequence().Wait(delaySeconds).Then([target] {
      if (Object* o = target.Get()) Destroy(o);
    }));
    return;
  }
  scene->Destroy(object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  if (Scene* scene = Scene::Active()) scene->DestroyImmediate(object);
}

void Object::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform()->Parent()) {
    Log::Warning("DontDestroyOnLoad works on root objects only: " + object->transform()->Path());
    return;
  }
  object->dontDestroyOnLoad_ = true;
}

}  // namespace platform
