/*
 * Carries the parts of a scene object that need the scene: lookups, tag and active changes,
 * attaching components and handing contacts to them. Static lookups go to the active scene and
 * come back empty without one, while members use scene_, which is null for an object still being
 * built. Component steps can run game code that destroys things, so pointers are checked again
 * after such calls.
 */
#include "platform/GameObject.h"

#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children and components go with the object; the scene already ran
  // their steps (or never started them).
  children_.clear();
  // Cleared after the children on purpose: left to the language, components_ would be destroyed
  // first, as it is declared after children_.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = Scene::Active();
  if (!scene) {
    Log::Error("GameObject " + name + ": no scene to create it in");
    return nullptr;
  }
  return scene->CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Scene* scene = Scene::Active();
  return scene ? scene->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* scene = Scene::Active();
  return scene ? scene->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  // Cleared before the scene is looked up, so a caller's reused list holds no old results when
  // there is no scene.
  out.clear();
  if (Scene* scene = Scene::Active()) scene->FindAllWithTag(tag, out);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The scene is told on both sides of the change, so it sees the old tag while removing the
  // object and the new one while adding it.
  if (scene_) scene_->RemoveTagged(this);
  tag_ = std::move(tag);
  if (scene_) scene_->AddTagged(this);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_ && !dying_) scene_->HierarchyChanged(this);
}

bool GameObject::IsDestroyed() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    // Alive() is tested first, so the flags are read only on an object the scene still knows. A
    // doomed parent makes its whole branch count as destroyed.
    if (!Scene::Alive(o) || o->dying_ || o->DestroyRequested()) return true;
  }
  return false;
}

Component* GameObject::GetComponentAt(int index) const {
  if (index < 0 || index >= ComponentCount()) return nullptr;
  return components_[static_cast<size_t>(index)].get();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  // On this path the component is still owned by the argument, so it is deleted on return and the
  // caller gets null.
  if (!Scene::Alive(this)) {
    Log::Error("AddComponent " + c->TypeName() + ": the object " + name_ + " was destroyed");
    return nullptr;
  }
  components_.push_back(std::move(component));
  if (!scene_) return c;  // a tree still being built: its steps run when it joins
  // Registering and syncing can run the component's own steps, so c may dangle afterwards; the
  // handle can tell.
  Handle<Component> added = c;
  {
    Scene::CallbackScope scope(*scene_);
    scene_->Register(c);
    scene_->SyncComponent(c);
  }
  // Null when its Awake removed it (or its object) at once.
  return added.Get();
}

// Calls one contact step on every enabled component, safe when a handler
// removes components (or this object) meanwhile.
template <class Fn>
void GameObject::DeliverContact(const char* step, Fn&& fn) {
  if (!scene_ || !activeInHierarchy_) return;
  Scene::CallbackScope scope(*scene_);
  for (size_t i = 0; i < components_.size();) {
    Component* c = components_[i].get();
    if (c->enableDelivered_) Scene::Call(c, step, [&] { fn(c); });
    // Moves on only if the slot still holds the same component. With A, B, C and B removed by its
    // own handler at i = 1, C slides into slot 1 and is visited next without being skipped. After
    // the call c is only compared, not dereferenced, and the size is read anew because handlers
    // may also add components.
    if (i < components_.size() && components_[i].get() == c) ++i;
  }
}

void GameObject::SendCollision(ContactEvent event, const Collision2D& collision) {
  switch (event) {
    case ContactEvent::Enter:
      return DeliverContact("OnCollisionEnter2D", [&](Component* c) { c->OnCollisionEnter2D(collision); });
    case ContactEvent::Stay:
      return DeliverContact("OnCollisionStay2D", [&](Component* c) { c->OnCollisionStay2D(collision); });
    case ContactEvent::Exit:
      return DeliverContact("OnCollisionExit2D", [&](Component* c) { c->OnCollisionExit2D(collision); });
  }
}

void GameObject::SendTrigger(ContactEvent event, GameObject& other) {
  switch (event) {
    case ContactEvent::Enter:
      return DeliverContact("OnTriggerEnter2D", [&](Component* c) { c->OnTriggerEnter2D(other); });
    case ContactEvent::Stay:
      return DeliverContact("OnTriggerStay2D", [&](Component* c) { c->OnTriggerStay2D(other); });
    case ContactEvent::Exit:
      return DeliverContact("OnTriggerExit2D", [&](Component* c) { c->OnTriggerExit2D(other); });
  }
}

}  // namespace platform
