#pragma once
// The set of live scene objects: it owns the roots (each object owns its
// children and components), answers the scene-wide lookups, runs the
// creation / activation / destruction steps of components in the host's
// order, and keeps removed objects' memory until no host callback is running.
// The engine owns the one active scene; game code reaches it through the
// static operations of GameObject and Object.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace platform {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the static lookups use; nullptr when no engine runs.
  static Scene* Active();
  void MakeActive();

  GameObject* CreateObject(std::string name, Transform* parent);
  int RootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* GetRoot(int index) const;

  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  // The first component of type T on an object active in the hierarchy
  // (or on any live object with includeInactive).
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // Number of live components (for tests and diagnostics).
  int ComponentCount() const;

  void Destroy(Object* object);
  void DestroyImmediate(Object* object);
  // Every root (except those marked DontDestroyOnLoad when keepMarked),
  // with their callbacks.
  void DestroyAll(bool keepMarked);
  // The end-of-frame turn: removes what Destroy marked.
  void ProcessDestroyQueue();

  // --- the engine's loop
  // Start for every component that became enabled and has not started.
  void RunPendingStarts();
  // Calls fn(component) for every started, enabled component on an active
  // object, in creation order. Components added meanwhile wait for the next
  // turn; removed ones are skipped, and so are those marked with
  // `emptyMark` (the step is the empty base version for them).
  template <class Fn>
  void ForEachRunning(const char* step, uint8_t emptyMark, Fn&& fn);
  // Same for every enabled component on an active object, started or not.
  template <class Fn>
  void ForEachEnabled(const char* step, Fn&& fn);

  // Keeps removed objects' memory alive while callbacks run; the outermost
  // scope's end frees it.
  class CallbackScope {
   public:
    explicit CallbackScope(Scene& scene) : scene_(scene) { ++scene_.callbackDepth_; }
    ~CallbackScope() {
      if (--scene_.callbackDepth_ == 0) scene_.ReleaseDead();
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    Scene& scene_;
  };

  // Runs one component step, logging (not passing on) an exception it throws.
  template <class Fn>
  static void Call(Component* c, const char* step, Fn&& fn);

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class TreeBuilder;
  friend class SceneLoader;
  friend class Templates;

  // A detached tree joins the scene under parent (nullptr = root) without
  // callbacks; ActivateTree then runs Awake / OnEnable where due.
  GameObject* AttachTree(std::unique_ptr<GameObject> root, GameObject* parent);
  void ActivateTree(GameObject* root);

  void RegisterTree(GameObject* go);
  void Register(Component* c);
  void Unregister(Component* c);
  // Recomputes active-in-hierarchy below go and runs the due steps.
  void HierarchyChanged(GameObject* go);
  static void UpdateFlags(GameObject* go, bool parentActive);
  void SyncTree(GameObject* go);
  void SyncComponent(Component* c);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void RunDestroySteps(GameObject* go);
  void Kill(GameObject* go);
  std::unique_ptr<GameObject> TakeOut(GameObject* go);
  void Insert(std::unique_ptr<GameObject> go, GameObject* parent, int index = -1);
  std::vector<std::unique_ptr<GameObject>>& ContainerOf(GameObject* go);
  void ReleaseDead();
  using ObjectList = std::vector<std::unique_ptr<GameObject>>;
  static GameObject* FindPath(GameObject* from, std::string_view path, bool activeOnly);
  static GameObject* FindPathIn(const ObjectList& list, std::string_view path, bool activeOnly);
  static GameObject* FindNameIn(const ObjectList& list, std::string_view name);
  static GameObject* FindTagIn(const ObjectList& list, std::string_view tag);
  static void CollectTag(const ObjectList& list, std::string_view tag, std::vector<GameObject*>& out);
  // The objects in the scene with a tag (not "Untagged"), in no order.
  void AddTagged(GameObject* go);
  void RemoveTagged(GameObject* go);
  // Marks the branches that lead to the active objects tagged `tag` and
  // answers how many there are (one of them in `one`).
  int MarkTagged(std::string_view tag, GameObject*& one) const;
  static GameObject* FirstMarked(const ObjectList& list, std::string_view tag, uint32_t mark);
  static void CollectMarked(const ObjectList& list, std::string_view tag, uint32_t mark, std::vector<GameObject*>& out);
  static void LogStepError(Component* c, const char* step, const char* what);
  static bool Alive(const Object* o) { return o->life_->alive; }

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
  mutable uint32_t tagMark_ = 0;
  std::vector<Component*> components_;  // creation order; null = removed
  bool componentsDirty_ = false;
  // Changes whenever components_ does.
  uint64_t componentsVersion_ = 0;
  // For each frame step, the components of components_ not known to have
  // the empty base version of it, in the same order, as of builtAt.
  struct StepList {
    std::vector<Component*> list;
    uint64_t builtAt = ~uint64_t{0};
    bool walking = false;
  };
  StepList stepLists_[3];
  void BuildStepList(StepList& steps, uint8_t emptyMark);
  std::vector<Component*> pendingStart_;
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  int callbackDepth_ = 0;
};

// ---------------------------------------------------------------- templates

template <class Fn>
void Scene::Call(Component* c, const char* step, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogStepError(c, step, e.what());
  } catch (...) {
    LogStepError(c, step, "unknown exception");
  }
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c || !Alive(c)) continue;
    if (!includeInactive && !c->gameObject()->ActiveInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class Fn>
void Scene::ForEachRunning(const char* step, uint8_t emptyMark, Fn&& fn) {
  CallbackScope scope(*this);
  StepList& steps = stepLists_[emptyMark >> 1 & 3];
  if (steps.walking) {
    // A pass of the same step inside one (not done by the engine): the
    // whole list, as it is now.
    for (size_t i = 0, n = components_.size(); i < n; ++i) {
      Component* c = components_[i];
      if (!c || !c->started_ || !c->enableDelivered_ || (c->emptySteps_ & emptyMark)) continue;
      Call(c, step, [&] { fn(c); });
    }
    return;
  }
  if (steps.builtAt != componentsVersion_) BuildStepList(steps, emptyMark);
  // Those registered after this point have slots at or past n and wait for
  // the next pass; removed ones are no longer registered.
  const size_t n = components_.size();
  steps.walking = true;
  for (Component* c : steps.list) {
    if (!c->registered_ || c->sceneIndex_ >= n || !c->started_ || !c->enableDelivered_ || (c->emptySteps_ & emptyMark)) {
      continue;
    }
    Call(c, step, [&] { fn(c); });
    // Found to be the empty base version: left out from the next pass on.
    if (c->emptySteps_ & emptyMark) steps.builtAt = ~componentsVersion_;
  }
  steps.walking = false;
}

template <class Fn>
void Scene::ForEachEnabled(const char* step, Fn&& fn) {
  CallbackScope scope(*this);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->enableDelivered_) continue;
    Call(c, step, [&] { fn(c); });
  }
}

}  // namespace platform
