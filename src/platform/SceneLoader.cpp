/*
 * Switches scenes in two stages: Build turns a scene resource into detached root objects plus
 * settings, and Activate swaps them in for the current objects. LoadNow runs both at once, while
 * LoadScene and LoadSceneAsync only record a request for EndOfFrame, which takes the plain one
 * before the oldest background load. They share one LoaderState, which also holds a switch-in open
 * from Activate until StartsRan closes it for the observer.
 */
#include "platform/SceneLoader.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TreeBuilder.h"

namespace platform {
namespace {
struct LoaderState {
  SceneLoader::SwitchObserver switchObserver = nullptr;
  bool switching = false;  // a switch-in whose first Start steps have not run yet
  std::string switchingTo;
  std::string activeName;
  nlohmann::json activeSettings = nlohmann::json::object();
  std::string requested;  // LoadScene at the end of the frame
  std::vector<std::shared_ptr<SceneLoad>> loads;
};
LoaderState& L() {
  static LoaderState s;
  return s;
}
}  // namespace

SceneLoad::SceneLoad() = default;
SceneLoad::~SceneLoad() = default;

float SceneLoad::Progress() const {
  switch (state_) {
    case State::Requested: return 0.0f;
    case State::Ready: return 0.9f;
    case State::Done:
    // A failed load also reports 1, so a caller waiting on progress gets out of its loop and has
    // to ask Failed().
    case State::Failed: return 1.0f;
  }
  return 0.0f;
}

std::string SceneLoader::KeyOf(const std::string& name) {
  return name.starts_with("Scenes/") ? name : "Scenes/" + name;
}

const std::string& SceneLoader::ActiveSceneName() { return L().activeName; }
const nlohmann::json& SceneLoader::ActiveSceneSettings() { return L().activeSettings; }

bool SceneLoader::Build(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                        nlohmann::json& settings) {
  std::string key = KeyOf(name);
  std::unique_ptr<JsonTree> doc = TreeBuilder::ParseResource("Scene", key);
  if (!doc) return false;
  TreeBuilder builder;
  if (!builder.BuildScene(key, doc->Root(), roots)) {
    roots.clear();
    Log::Error("Scene " + key + ": not loaded");
    return false;
  }
  std::optional<JsonValue> given = doc->Root().Find("settings");
  settings = given ? given->ToJson() : nlohmann::json::object();
  return true;
}

void SceneLoader::Activate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                           nlohmann::json settings) {
  Scene* scene = Scene::Active();
  if (!scene) {
    Log::Error("Scene " + KeyOf(name) + ": no engine to load it in");
    roots.clear();
    return;
  }
  // Keeps removed objects' memory until the swap is over, as a component of the old scene may be
  // the caller.
  Scene::CallbackScope scope(*scene);
  // A further switch before StartsRan joins the open one: the observer hears one begin and one
  // end, both with the first scene's key.
  if (!L().switching && L().switchObserver) {
    L().switching = true;
    L().switchingTo = KeyOf(name);
    L().switchObserver(L().switchingTo, true);
  }
  scene->DestroyAll(true);
  // Set after DestroyAll, so OnDestroy still reads the old name and settings, and before any new
  // Awake. "Scenes/" is 7 characters, so "Scenes/Game" is stored as "Game".
  L().activeName = name.starts_with("Scenes/") ? name.substr(7) : name;
  L().activeSettings = std::move(settings);
  // Every root joins before any Awake, so lookups in Awake see the whole scene.
  std::vector<Handle<GameObject>> joined;
  for (auto& root : roots) joined.emplace_back(scene->AttachTree(std::move(root), nullptr));
  roots.clear();
  // Handles instead of pointers, because an Awake may destroy a root that is still waiting for its
  // turn.
  for (auto& h : joined) {
    if (GameObject* go = h.Get()) scene->ActivateTree(go);
  }
}

bool SceneLoader::LoadNow(const std::string& name) {
  if (!Scene::Active()) {
    Log::Error("Scene " + KeyOf(name) + ": no engine to load it in");
    return false;
  }
  std::vector<std::unique_ptr<GameObject>> roots;
  nlohmann::json settings;
  if (!Build(name, roots, settings)) return false;
  Activate(name, roots, std::move(settings));
  return true;
}

void SceneLoader::LoadScene(const std::string& name) { L().requested = name; }

void SceneLoader::Unload() {
  if (Scene* scene = Scene::Active()) scene->DestroyAll(true);
  L().activeName.clear();
  L().activeSettings = nlohmann::json::object();
}

std::shared_ptr<SceneLoad> SceneLoader::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  L().loads.push_back(load);
  return load;
}

void SceneLoader::EndOfFrame() {
  auto& s = L();
  if (!s.requested.empty()) {
    // Emptied before loading, so a LoadScene from a new object's Awake stays for the next frame's
    // end.
    std::string name = std::move(s.requested);
    s.requested.clear();
    LoadNow(name);
  }
  if (s.loads.empty()) return;
  // One background load at a time, in the order they were asked for.
  std::shared_ptr<SceneLoad> load = s.loads.front();
  // Only the front load gets here, so a queued one starts its frame of delay when it reaches the
  // front.
  if (load->state_ == SceneLoad::State::Requested && load->asked_) {
    load->asked_ = false;
    return;
  }
  if (load->state_ == SceneLoad::State::Requested) {
    load->state_ = Build(load->name_, load->roots_, load->settings_) ? SceneLoad::State::Ready
                                                                      : SceneLoad::State::Failed;
  }
  // Follows a successful build in the same call if activation is allowed. Held back, the load
  // stays at the front and blocks those behind it.
  if (load->state_ == SceneLoad::State::Ready && load->allow_) {
    Activate(load->name_, load->roots_, std::move(load->settings_));
    load->state_ = SceneLoad::State::Done;
  }
  if (load->IsDone()) s.loads.erase(s.loads.begin());
}

void SceneLoader::SetSwitchObserver(SwitchObserver observer) {
  StartsRan();  // a switch the old observer saw begin ends for it
  L().switchObserver = observer;
}

void SceneLoader::StartsRan() {
  auto& s = L();
  if (!s.switching) return;
  s.switching = false;
  if (s.switchObserver) s.switchObserver(s.switchingTo, false);
}

// Leaves scene objects and the observer alone. A dropped SceneLoad that a caller still holds stays
// in its last state.
void SceneLoader::Reset() {
  StartsRan();
  auto& s = L();
  s.activeName.clear();
  s.activeSettings = nlohmann::json::object();
  s.requested.clear();
  s.loads.clear();
}

}  // namespace platform
