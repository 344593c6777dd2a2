#pragma once
// A scene object: name, tag, active flag, a transform, ordered children and
// components. Objects are owned by the scene (roots) and by their parents;
// game code holds raw pointers for objects that live as long as it does, and
// Handle<GameObject> for objects that may go away.
//
// Lookups over the whole scene (Find, FindWithTag) see only objects that are
// active in the hierarchy; Transform::Find below an object sees inactive ones
// too. Objects marked with Destroy are found until the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/Transform.h"

namespace platform {

class Component;
struct Collision2D;
enum class ContactEvent { Enter, Stay, Exit };

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new empty, active object under parent (nullptr = a new root).
  // nullptr when there is no scene (no engine running).
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // The first object active in the hierarchy with that name, searching every
  // root depth-first. A name with '/' is a path from a root ("Canvas/Home").
  static GameObject* Find(std::string_view nameOrPath);
  // The first active object with that tag / all of them.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Same, into a list the caller keeps (cleared first; no allocation once it
  // has grown).
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  bool IsDestroyed() const override;
  bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  // Adds a component (constructed with args). On an active object its Awake
  // and OnEnable run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // This object first, then its children depth-first; by default only
  // objects active in the hierarchy.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component* GetComponentAt(int index) const;

  // --- for the physics world: sends a contact to every enabled component of
  // this active object (safe when a handler destroys things).
  void SendCollision(ContactEvent event, const Collision2D& collision);
  void SendTrigger(ContactEvent event, GameObject& other);

 private:
  template <class Fn>
  void DeliverContact(const char* step, Fn&& fn);
  friend class Object;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class TreeBuilder;
  friend class Sequences;
  explicit GameObject(std::string name);

  Component* Attach(std::unique_ptr<Component> component);
  // The object's place under parent (nullptr: a root), for it and its transform.
  void SetParentObject(GameObject* parent) {
    parent_ = parent;
    transform_.parent_ = parent ? &parent->transform_ : nullptr;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  Scene* scene_ = nullptr;  // set while the object is part of a scene
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  unsigned deactivations_ = 0;  // times it left the active hierarchy
  mutable uint32_t tagMark_ = 0;  // the scene's tag lookups mark branches here
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool dying_ = false;  // DestroyImmediate is running on it
};

}  // namespace platform

#include "platform/Component.h"

namespace platform {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  made->emptySteps_ |= Component::EmptyStepsOf<T>();
  return static_cast<T*>(Attach(std::move(made)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  out.clear();
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (!includeInactive && !child->activeSelf_) continue;
    if (T* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (const auto& child : children_) {
    if (!includeInactive && !child->activeSelf_) continue;
    child->CollectInChildren(out, includeInactive);
  }
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  if (!includeInactive && !activeInHierarchy_ && scene_) return;
  CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace platform
