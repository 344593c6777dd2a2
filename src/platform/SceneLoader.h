#pragma once
// Scenes: JSON descriptions under resources/Scenes/ ("Scenes/Game") whose
// roots become the scene's root objects. Loading a scene first builds it
// completely; only when that succeeded are the current scene's objects
// removed (all but those marked DontDestroyOnLoad, with their OnDisable /
// OnDestroy), then the new roots join and their Awake / OnEnable run. A
// scene that is missing or broken is logged and the current scene stays.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class GameObject;

// A background load (LoadSceneAsync). The scene is built at the end of the
// frame after the one that asked for it, so the asking frame (a loading
// screen's first) is shown before the build's work. Progress() reaches 0.9
// once the scene is built and waits there while activation is held back;
// the switch happens at the end of the first frame in which activation is
// allowed.
class SceneLoad {
 public:
  SceneLoad();
  ~SceneLoad();
  SceneLoad(const SceneLoad&) = delete;
  SceneLoad& operator=(const SceneLoad&) = delete;
  float Progress() const;
  bool IsDone() const { return state_ == State::Done || state_ == State::Failed; }
  bool Failed() const { return state_ == State::Failed; }
  bool AllowSceneActivation() const { return allow_; }
  void SetAllowSceneActivation(bool allow) { allow_ = allow; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class SceneLoader;
  enum class State { Requested, Ready, Done, Failed };
  std::string name_;
  State state_ = State::Requested;
  bool asked_ = true;  // asked for in the running frame: built at the end of the next
  bool allow_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
  nlohmann::json settings_;
};

class SceneLoader {
 public:
  // "Game" or "Scenes/Game". Switches at once; false when the scene could
  // not be built (the current scene stays). Inside a frame, prefer
  // LoadScene, which waits for the end of the frame.
  static bool LoadNow(const std::string& name);
  // Switches at the end of the current frame.
  static void LoadScene(const std::string& name);
  static std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Removes every object not marked DontDestroyOnLoad (with their steps).
  static void Unload();
  // Name of the last scene loaded ("" before any).
  static const std::string& ActiveSceneName();
  // The "settings" object of the active scene's file (empty object if none),
  // for the parts of the host that read scene-wide values.
  static const nlohmann::json& ActiveSceneSettings();

  // Told when a scene switches in (true, before its objects wake) and once
  // the first Start steps after that have run (false): the game's first
  // steps of a scene run between the two (the app groups their store
  // writes). One observer; nullptr removes it.
  using SwitchObserver = void (*)(const std::string& scene, bool begins);
  static void SetSwitchObserver(SwitchObserver observer);

  // --- the engine's
  static void EndOfFrame();
  static void Reset();
  // After the engine's first Start pass of a frame: ends a switch-in.
  static void StartsRan();

 private:
  static std::string KeyOf(const std::string& name);
  static bool Build(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                    nlohmann::json& settings);
  static void Activate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                       nlohmann::json settings);
};

}  // namespace platform
