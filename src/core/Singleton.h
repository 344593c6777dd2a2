#pragma once
// A single-instance scene component: Singleton<T> keeps one recorded instance
// of T (T derives from Singleton<T>).
//   Instance()        the recorded instance; when there is none, a new scene
//                     object named after T gets a T component, which becomes
//                     the instance and survives scene changes (nullptr when no
//                     scene is running).
//   SetInstance(t)    replaces the record;  InstanceExists()  true while one is recorded.
// At its creation a T calls ClaimInstance() (from its Awake): when another
// instance is already recorded, this component's scene object is destroyed
// and the call answers false. At destruction the record is cleared if it is
// this component (a T that overrides OnDestroy calls Singleton<T>::OnDestroy).
#include <string>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace RorOdoz {

template <class T>
class Singleton : public platform::Component {
 public:
  static T* Instance() {
    if (!instance_) {
      platform::GameObject* object = platform::GameObject::Create(ObjectName());
      if (!object) return nullptr;
      T* created = object->AddComponent<T>();
      // Its creation step normally records it already.
      if (!instance_ && !created->IsDestroyed()) SetInstance(created);
      platform::Object::DontDestroyOnLoad(object);
    }
    return instance_;
  }
  static void SetInstance(T* instance) {
    instance_ = instance;
    record_ = instance;
  }
  static bool InstanceExists() { return instance_ != nullptr; }

  void OnDestroy() override { ReleaseInstance(); }

 protected:
  Singleton() = default;
  ~Singleton() override { ReleaseInstance(); }

  // The single-instance check of the creation step.
  bool ClaimInstance() {
    if (instance_ && record_ != this) {
      if (gameObject()) platform::Object::Destroy(gameObject());
      return false;
    }
    SetInstance(static_cast<T*>(this));
    return true;
  }
  bool IsInstance() const { return record_ == this; }
  // Also runs from the destructor, when this is no longer a whole T: compare
  // the base part only.
  void ReleaseInstance() {
    if (record_ == this) SetInstance(nullptr);
  }

 private:
  // T's registered name, else its C++ name without namespaces.
  static std::string ObjectName() {
    std::string name = platform::ComponentRegistry::NameOf(typeid(T));
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }

  static inline T* instance_ = nullptr;
  static inline const Singleton* record_ = nullptr;  // the instance's base part
};

}  // namespace RorOdoz
