/*
 * Owns the tree of scene objects, finds them by name, path or tag, and drives their components
 * through Awake, OnEnable, Start, OnDisable and OnDestroy. A tree is inserted and registered
 * first, then UpdateFlags settles which objects are active, and SyncTree delivers the callbacks
 * that follow from those flags. Destruction runs its callbacks while the objects are still in
 * place, then marks them dead and moves them to the dead lists, which ReleaseDead empties later.
 * Callbacks may change the tree, so the loops that run them go by index and recheck their entries.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform {
namespace {
Scene* g_active = nullptr;
}  // namespace

using ObjectList = std::vector<std::unique_ptr<GameObject>>;

GameObject* Scene::FindPath(GameObject* from, std::string_view path, bool activeOnly) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // Nothing left after the slashes means the starting object itself, so "A/" and "A//" both find
  // A.
  if (path.empty()) return from;
  return FindPathIn(from->children_, path, activeOnly);
}

GameObject* Scene::FindPathIn(const ObjectList& list, std::string_view path, bool activeOnly) {
  // Every object of a matching name is tried, so equal names do not hide a
  // deeper match.
  size_t slash = path.find('/');
  // For "A/B/C" head is "A" and rest is "B/C", which FindPath resolves below each child named A
  // until one gives a hit.
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& child : list) {
    GameObject* c = child.get();
    if (c->name_ != head) continue;
    if (activeOnly && !c->activeInHierarchy_) continue;
    if (slash == std::string_view::npos) return c;
    if (rest.empty()) return c;
    if (GameObject* hit = FindPath(c, rest, activeOnly)) return hit;
  }
  return nullptr;
}

GameObject* Scene::FindNameIn(const ObjectList& list, std::string_view name) {
  for (const auto& child : list) {
    // An inactive object hides its whole branch, since nothing below it can be active. The order
    // is depth first: an object, then its descendants, then its next sibling.
    if (!child->activeInHierarchy_) continue;
    if (child->name_ == name) return child.get();
    if (GameObject* hit = FindNameIn(child->children_, name)) return hit;
  }
  return nullptr;
}

GameObject* Scene::FindTagIn(const ObjectList& list, std::string_view tag) {
  for (const auto& child : list) {
    if (!child->activeInHierarchy_) continue;
    if (child->tag_ == tag) return child.get();
    if (GameObject* hit = FindTagIn(child->children_, tag)) return hit;
  }
  return nullptr;
}

void Scene::CollectTag(const ObjectList& list, std::string_view tag, std::vector<GameObject*>& out) {
  for (const auto& child : list) {
    if (!child->activeInHierarchy_) continue;
    if (child->tag_ == tag) out.push_back(child.get());
    CollectTag(child->children_, tag, out);
  }
}

// The tag lookups answer as FindTagIn / CollectTag do (the active objects
// with the tag, first in tree order), from the tag index: none or one active
// object with the tag needs no walk; more are put in order by a walk of
// only the branches that lead to them.
namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

void Scene::AddTagged(GameObject* go) {
  if (go->tag_ == kUntagged) return;
  auto& list = tagged_[go->tag_];
  // Registering an object again must not add a second entry, or MarkTagged would count it twice.
  if (std::find(list.begin(), list.end(), go) == list.end()) list.push_back(go);
}

void Scene::RemoveTagged(GameObject* go) {
  // The entry is looked up by the present tag, so this has to run while tag_ still holds the value
  // the object was indexed under.
  auto it = tagged_.find(go->tag_);
  if (it == tagged_.end()) return;
  std::erase(it->second, go);
  if (it->second.empty()) tagged_.erase(it);
}

// Returns how many active objects carry the tag and puts the first one indexed in `one`. With two
// or more, index order may differ from tree order, so each active object and its ancestors get a
// fresh mark for FirstMarked or CollectMarked to follow. A new number per call makes older marks
// stale without clearing them.
int Scene::MarkTagged(std::string_view tag, GameObject*& one) const {
  one = nullptr;
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return 0;
  int active = 0;
  for (GameObject* go : it->second) {
    if (!go->activeInHierarchy_) continue;
    if (active++ == 0) one = go;
  }
  if (active < 2) return active;
  const uint32_t mark = ++tagMark_;
  for (GameObject* go : it->second) {
    if (!go->activeInHierarchy_) continue;
    // The climb stops at an ancestor already marked in this call, as everything above it is marked
    // too. Two tagged siblings under one parent therefore walk their shared ancestors only once.
    for (GameObject* a = go; a && a->tagMark_ != mark; a = a->parent_) a->tagMark_ = mark;
  }
  return active;
}

GameObject* Scene::FirstMarked(const ObjectList& list, std::string_view tag, uint32_t mark) {
  for (const auto& child : list) {
    // No test for activity is needed: marks go to active tagged objects and their ancestors, and
    // UpdateFlags makes an object active only below an active parent.
    if (child->tagMark_ != mark) continue;
    if (child->tag_ == tag) return child.get();
    if (GameObject* hit = FirstMarked(child->children_, tag, mark)) return hit;
  }
  return nullptr;
}

void Scene::CollectMarked(const ObjectList& list, std::string_view tag, uint32_t mark, std::vector<GameObject*>& out) {
  for (const auto& child : list) {
    if (child->tagMark_ != mark) continue;
    if (child->tag_ == tag) out.push_back(child.get());
    CollectMarked(child->children_, tag, mark, out);
  }
}

Scene::Scene() = default;

Scene::~Scene() {
  if (g_active == this) g_active = nullptr;
  // Without callbacks: whoever wanted them ran DestroyAll first.
  tagged_.clear();
  roots_.clear();
  deadObjects_.clear();
  deadComponents_.clear();
}

Scene* Scene::Active() { return g_active; }
void Scene::MakeActive() { g_active = this; }

GameObject* Scene::GetRoot(int index) const {
  if (index < 0 || index >= RootCount()) return nullptr;
  return roots_[static_cast<size_t>(index)].get();
}

int Scene::ComponentCount() const {
  int n = 0;
  // Slots emptied by Unregister stay null until ReleaseDead closes them, so the size of the list
  // alone would count too many.
  for (Component* c : components_) n += c != nullptr;
  return n;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  GameObject* parentObject = parent ? parent->gameObject() : nullptr;
  if (parentObject && (parentObject->scene_ != this || !Alive(parentObject))) {
    Log::Error("GameObject " + name + ": its parent " + parent->Path() + " is not in the scene");
    return nullptr;
  }
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  // Must precede UpdateFlags, which treats an object without a scene as inactive.
  raw->scene_ = this;
  Insert(std::move(go), parentObject);
  UpdateFlags(raw, parentObject ? parentObject->activeInHierarchy_ : true);
  return raw;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  // A slash asks for a path from the roots: "A/B" finds only a B directly below a root A, while
  // plain "B" is searched for at any depth.
  if (nameOrPath.find('/') != std::string_view::npos) {
    while (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    if (nameOrPath.empty()) return nullptr;
    return FindPathIn(roots_, nameOrPath, true);
  }
  return FindNameIn(roots_, nameOrPath);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  // AddTagged leaves untagged objects out of the index, so they can only be found by walking the
  // tree.
  if (tag == kUntagged) return FindTagIn(roots_, tag);
  GameObject* one = nullptr;
  // With two or more matches, MarkTagged has just advanced tagMark_, so it is the mark of this
  // very search.
  if (MarkTagged(tag, one) < 2) return one;
  return FirstMarked(roots_, tag, tagMark_);
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  if (tag == kUntagged) {
    CollectTag(roots_, tag, out);
    return;
  }
  GameObject* one = nullptr;
  const int n = MarkTagged(tag, one);
  if (n == 1) out.push_back(one);
  if (n > 1) CollectMarked(roots_, tag, tagMark_, out);
}

// ---------------------------------------------------------------- tree

std::vector<std::unique_ptr<GameObject>>& Scene::ContainerOf(GameObject* go) {
  return go->parent_ ? go->parent_->children_ : roots_;
}

std::unique_ptr<GameObject> Scene::TakeOut(GameObject* go) {
  auto& list = ContainerOf(go);
  auto it = std::find_if(list.begin(), list.end(), [go](const auto& p) { return p.get() == go; });
  if (it == list.end()) return nullptr;
  // Ownership moves out before the erase; erasing the slot while it still owned the object would
  // delete it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  go->SetParentObject(nullptr);
  return owned;
}

void Scene::Insert(std::unique_ptr<GameObject> go, GameObject* parent, int index) {
  go->SetParentObject(parent);
  auto& list = parent ? parent->children_ : roots_;
  // A negative index or one past the last entry appends. In a list of three, index 1 inserts
  // before the second entry, while -1 and 3 both go to the end.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    list.push_back(std::move(go));
  } else {
    list.insert(list.begin() + index, std::move(go));
  }
}

GameObject* Scene::AttachTree(std::unique_ptr<GameObject> root, GameObject* parent) {
  GameObject* raw = root.get();
  Insert(std::move(root), parent);
  // Registration sets scene_ throughout the tree, which UpdateFlags needs to find the objects
  // active. No callback runs here; ActivateTree delivers them afterwards.
  RegisterTree(raw);
  UpdateFlags(raw, parent ? parent->activeInHierarchy_ : true);
  return raw;
}

void Scene::ActivateTree(GameObject* root) {
  CallbackScope scope(*this);
  SyncTree(root);
}

void Scene::RegisterTree(GameObject* go) {
  go->scene_ = this;
  AddTagged(go);
  for (auto& c : go->components_) Register(c.get());
  for (auto& child : go->children_) RegisterTree(child.get());
}

void Scene::Register(Component* c) {
  if (c->registered_) return;
  c->registered_ = true;
  // The slot number lets Unregister find the component without a search.
  c->sceneIndex_ = components_.size();
  components_.push_back(c);
  ++componentsVersion_;
}

// Collects the components whose emptySteps_ lacks the given mark, in registration order. builtAt
// keeps the version the list was made from; Register, Unregister and the compaction in ReleaseDead
// advance that version, so an older list can be told apart.
void Scene::BuildStepList(StepList& steps, uint8_t emptyMark) {
  steps.list.clear();
  for (Component* c : components_) {
    if (c && !(c->emptySteps_ & emptyMark)) steps.list.push_back(c);
  }
  steps.builtAt = componentsVersion_;
}

void Scene::Unregister(Component* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
    // The slot is nulled, not erased, so the sceneIndex_ of the components behind it stays right
    // until ReleaseDead renumbers them.
    components_[c->sceneIndex_] = nullptr;
    componentsDirty_ = true;
    ++componentsVersion_;
  }
  if (c->startQueued_) {
    // Nulled in place because RunPendingStarts may be walking this list by index, and an erase
    // would make it skip an entry.
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    c->startQueued_ = false;
  }
}

// ---------------------------------------------------------------- lifecycle

void Scene::UpdateFlags(GameObject* go, bool parentActive) {
  bool now = parentActive && go->activeSelf_ && go->scene_ != nullptr && !go->dying_ && Alive(go);
  // Counts only changes from active to inactive, so a repeated update of an inactive object leaves
  // the number alone.
  if (go->activeInHierarchy_ && !now) ++go->deactivations_;
  go->activeInHierarchy_ = now;
  for (auto& child : go->children_) UpdateFlags(child.get(), now);
}

void Scene::HierarchyChanged(GameObject* go) {
  CallbackScope scope(*this);
  // The flags of the whole branch are settled before the first callback, so callbacks see the new
  // state of the entire branch and not a half-updated one.
  UpdateFlags(go, go->parent_ ? go->parent_->activeInHierarchy_ : true);
  SyncTree(go);
}

void Scene::SyncTree(GameObject* go) {
  // Callbacks may add or remove components and children while we walk; an
  // entry that is gone is not stepped over, a new one is visited.
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size();) {
    Component* c = comps[i].get();
    SyncComponent(c);
    if (i < comps.size() && comps[i].get() == c) ++i;
  }
  auto& kids = go->children_;
  for (size_t i = 0; i < kids.size();) {
    GameObject* child = kids[i].get();
    SyncTree(child);
    if (i < kids.size() && kids[i].get() == child) ++i;
  }
}

// Brings one component in line with its flags: Awake on first activation, then OnEnable or
// OnDisable when the wanted state differs from the one last delivered. Calling it again with
// nothing changed does nothing.
void Scene::SyncComponent(Component* c) {
  GameObject* go = c->gameObject_;
  if (!c->registered_ || c->dying_ || go->dying_ || !Alive(c)) return;
  if (go->activeInHierarchy_ && !c->awoken_) {
    // Set before the call, so a nested sync started from within Awake does not run Awake again.
    // The other flags here are set early for the same reason.
    c->awoken_ = true;
    Call(c, "Awake", [c] { c->Awake(); });
    // Awake may have destroyed the component or its object, in which case no OnEnable may follow.
    if (!c->registered_ || c->dying_ || go->dying_ || !Alive(c)) return;
  }
  // Worked out after Awake, so a component that disables itself there gets neither OnEnable nor a
  // queued Start.
  bool want = c->enabled_ && go->activeInHierarchy_;
  if (want && !c->enableDelivered_) {
    c->enableDelivered_ = true;
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
    Call(c, "OnEnable", [c] { c->OnEnable(); });
  } else if (!want && c->enableDelivered_) {
    c->enableDelivered_ = false;
    Call(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

void Scene::RunPendingStarts() {
  CallbackScope scope(*this);
  // The size is read again on each pass, so a component enabled by another's Start has its own
  // Start run in this same turn.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    pendingStart_[i] = nullptr;
    c->startQueued_ = false;
    // A component disabled while waiting loses its place here; as startQueued_ is now false,
    // SyncComponent can queue it again.
    if (c->started_ || !c->enableDelivered_) continue;  // queued again when enabled
    c->started_ = true;
    Call(c, "Start", [c] { c->Start(); });
  }
  pendingStart_.clear();
}

// ---------------------------------------------------------------- destruction

void Scene::Destroy(Object* object) {
  // A second request is ignored, so an object is queued at most once. The queue holds handles, so
  // one removed before its turn reads null and is passed over.
  if (!object || !Alive(object) || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void Scene::DestroyImmediate(Object* object) {
  if (!object || !Alive(object)) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(c);
  }
}

void Scene::ProcessDestroyQueue() {
  CallbackScope scope(*this);
  // OnDestroy steps may queue more; they are handled in the same turn.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // The pointer is taken out and the entry cleared before the call, because a callback may add
    // to the queue and move its storage.
    Object* o = destroyQueue_[i].Get();
    destroyQueue_[i] = nullptr;
    if (o) DestroyImmediate(o);
  }
  destroyQueue_.clear();
}

void Scene::DestroyAll(bool keepMarked) {
  CallbackScope scope(*this);
  // Bounded, in case OnDestroy steps keep making new roots.
  for (int guard = 0;; ++guard) {
    if (guard == 1000000) {
      Log::Error("Scene: objects keep appearing while the scene is cleared; giving up");
      break;
    }
    // The search restarts at the first root after each removal, since callbacks may have changed
    // the list. Roots already dying are skipped: their removal is under way further up the call
    // stack.
    GameObject* victim = nullptr;
    for (auto& r : roots_) {
      if (r->dying_ || (keepMarked && r->dontDestroyOnLoad_)) continue;
      victim = r.get();
      break;
    }
    if (!victim) break;
    DestroyObjectNow(victim);
  }
}

// Runs the callbacks of the whole branch first, then unhooks the object, marks the branch dead and
// parks it in deadObjects_. The memory must outlive this call, as the object's own callback may be
// what asked for the removal.
void Scene::DestroyObjectNow(GameObject* go) {
  if (go->dying_ || !Alive(go)) return;
  CallbackScope scope(*this);
  go->dying_ = true;
  RunDestroySteps(go);
  // A callback may have destroyed a parent, whose Kill then covered this object too; taking it out
  // again would be wrong.
  if (!Alive(go)) return;
  // The scene is tested before Kill, which clears scene_.
  std::unique_ptr<GameObject> owned = go->scene_ == this ? TakeOut(go) : nullptr;
  Kill(go);
  if (owned) deadObjects_.push_back(std::move(owned));
}

// Children finish before their parent. Within one object, the OnDisable pass over all components
// comes before the OnDestroy pass, so an OnDestroy finds its sibling components already disabled.
void Scene::RunDestroySteps(GameObject* go) {
  go->dying_ = true;
  auto& kids = go->children_;
  for (size_t i = 0; i < kids.size();) {
    GameObject* child = kids[i].get();
    if (!child->dying_) RunDestroySteps(child);
    if (i < kids.size() && kids[i].get() == child) ++i;
  }
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size();) {
    Component* c = comps[i].get();
    if (c->enableDelivered_) {
      c->enableDelivered_ = false;
      Call(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (i < comps.size() && comps[i].get() == c) ++i;
  }
  for (size_t i = 0; i < comps.size();) {
    Component* c = comps[i].get();
    // A component that never had Awake, because its object was never active, gets no OnDestroy
    // either.
    if (c->awoken_ && !c->dying_) {
      c->dying_ = true;
      Call(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    if (i < comps.size() && comps[i].get() == c) ++i;
  }
}

// Marks the branch dead without running callbacks, so handles to its objects and components read
// null from here on. Children stay owned by their parents, and the whole branch is later freed
// through its top object.
void Scene::Kill(GameObject* go) {
  if (go->activeInHierarchy_) ++go->deactivations_;
  go->activeInHierarchy_ = false;
  go->dying_ = true;
  go->life_->alive = false;
  for (auto& c : go->components_) {
    Unregister(c.get());
    c->enableDelivered_ = false;
    c->life_->alive = false;
  }
  for (auto& child : go->children_) Kill(child.get());
  if (go->scene_ == this) RemoveTagged(go);
  go->scene_ = nullptr;
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->dying_ || !Alive(c)) return;
  CallbackScope scope(*this);
  GameObject* go = c->gameObject_;
  if (c->enableDelivered_) {
    c->enableDelivered_ = false;
    Call(c, "OnDisable", [c] { c->OnDisable(); });
  }
  c->dying_ = true;
  if (c->awoken_) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
  if (!Alive(c)) return;  // its object went meanwhile
  Unregister(c);
  c->life_->alive = false;
  auto& comps = go->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    // Ownership moves to the dead list before the slot is erased, so the component's memory stays
    // valid until ReleaseDead, even when its own callback asked for the removal.
    deadComponents_.push_back(std::move(*it));
    comps.erase(it);
  }
}

void Scene::ReleaseDead() {
  if (componentsDirty_) {
    // Closes the gaps and renumbers: [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
    // Unregister relies on these numbers.
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    componentsDirty_ = false;
    ++componentsVersion_;
  }
  // One at a time from the back, so a destructor that touches the lists is
  // harmless and the lists keep their capacity.
  ++callbackDepth_;
  while (!deadComponents_.empty()) {
    std::unique_ptr<Component> c = std::move(deadComponents_.back());
    deadComponents_.pop_back();
    c.reset();
  }
  while (!deadObjects_.empty()) {
    std::unique_ptr<GameObject> go = std::move(deadObjects_.back());
    deadObjects_.pop_back();
    go.reset();
  }
  --callbackDepth_;
}

void Scene::LogStepError(Component* c, const char* step, const char* what) {
  // A missing component or object is logged as "?", so reporting an error does not itself need a
  // live target.
  std::string where = c && c->gameObject() ? c->gameObject()->transform()->Path() : std::string("?");
  Log::Error(std::string("Exception in ") + (c ? c->TypeName() : std::string("?")) + "." + step + " on " + where +
             ": " + what);
}

}  // namespace platform
