/*
 * Builds object trees from templates and puts them into the active scene. Each Instantiate
 * overload ends in Make, which has the tree built while detached, then attaches, places and
 * activates it, in that order. A failure before the attach is logged and returns nullptr with the
 * scene unchanged. Parsed templates live in one cache shared by the process.
 */
#include "platform/Templates.h"

#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TreeBuilder.h"

namespace platform {
namespace {
std::map<std::string, std::unique_ptr<JsonTree>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<JsonTree>, std::less<>> cache;
  return cache;
}

}  // namespace

GameObject* Templates::Make(const std::string& key, const Vector3* position, const Quaternion* rotation, Transform* parent) {
  Scene* scene = Scene::Active();
  if (!scene) {
    Log::Error("Template " + key + ": no scene to instantiate it in");
    return nullptr;
  }
  GameObject* parentObject = parent ? parent->gameObject() : nullptr;
  if (parentObject && !Handle<GameObject>(parentObject)) {
    Log::Error("Template " + key + ": its parent was destroyed");
    return nullptr;
  }
  TreeBuilder builder;
  std::unique_ptr<GameObject> tree = builder.BuildTemplate(key);
  if (!tree) {
    Log::Error("Template " + key + ": not instantiated");
    return nullptr;
  }
  // Code run by the activation may destroy the new object. The handle is read only after the
  // callback scope has closed, so the caller gets nullptr in that case and not a dangling pointer.
  Handle<GameObject> made;
  {
    Scene::CallbackScope scope(*scene);
    GameObject* go = scene->AttachTree(std::move(tree), parentObject);
    // Set after the attach, since a world position depends on the parent, and before ActivateTree,
    // so that Awake already sees it.
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
    made = go;
    scene->ActivateTree(go);
  }
  return made.Get();
}

const JsonTree* Templates::Load(const std::string& key) {
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<JsonTree> doc = TreeBuilder::ParseResource("Template", key);
  // A failure is not cached; the next request for the key parses it again.
  if (!doc) return nullptr;
  return cache.emplace(key, std::move(doc)).first->second.get();
}

// Frees the trees, so pointers obtained from Load earlier must no longer be used.
void Templates::ClearCache() { Cache().clear(); }

GameObject* Templates::Instantiate(const std::string& key, Transform* parent) {
  return Make(key, nullptr, nullptr, parent);
}

GameObject* Templates::Instantiate(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
  return Make(key, &position, &rotation, parent);
}

GameObject* Object::Instantiate(const std::string& key, Transform* parent) {
  return Templates::Instantiate(key, parent);
}

GameObject* Object::Instantiate(const std::string& key, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  return Templates::Instantiate(key, position, rotation, parent);
}

}  // namespace platform
