#pragma once
// Runs automation commands, one JSON object per line, against a running game:
// waits, touches, taps on interface objects, keys, application events, the
// wall clock, state dumps and screenshots. Every command gets one answer line
// (JSON) on the answer stream; a bad line gets an error answer naming its
// line number and the run goes on.
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// What the runner drives: the backend running the game loop.
class AutomationTarget {
 public:
  virtual ~AutomationTarget() = default;
  // Runs this many frames of the game loop (60 per virtual second).
  virtual void RunFrames(int frames) = 0;
  virtual int FramesPerSecond() const = 0;
  virtual void ApplicationPause(bool paused) = 0;
  virtual void ApplicationFocus(bool focused) = 0;
  virtual void ApplicationQuit() = 0;
  virtual bool QuitRequested() const = 0;
  // Writes a PNG of the next rendered frame; an error text when it cannot.
  virtual std::optional<std::string> Screenshot(const std::string& file) = 0;
};

// Where on the screen a press on an interface object lands: its centre in
// screen pixels, or an error text (missing, not showing, no rectangle).
struct TapTarget {
  bool ok = false;
  float x = 0;
  float y = 0;
  std::string error;
};

class ScriptRunner {
 public:
  using Handler = std::function<nlohmann::json(const nlohmann::json& command)>;
  using TapResolver = std::function<TapTarget(const std::string& path)>;

  ScriptRunner(AutomationTarget& target, std::ostream& answers);

  // Runs every line of the stream; stops early when the game quits.
  void Run(std::istream& lines);
  // Runs one line; returns the answer written.
  nlohmann::json RunLine(const std::string& line, int lineNumber);

  // The interface layer tells the runner how to find a widget on screen.
  static void SetTapResolver(TapResolver resolver);
  // Later parts add their own commands (e.g. "ads"). A handler throws
  // std::invalid_argument for a bad command; its message becomes the error.
  static void AddCommand(const std::string& name, Handler handler);
  static void RemoveCommand(const std::string& name);

 private:
  nlohmann::json Execute(const nlohmann::json& command);
  nlohmann::json Wait(const nlohmann::json& command);
  nlohmann::json Pointer(const std::string& kind, const nlohmann::json& command);
  nlohmann::json Tap(const nlohmann::json& command);
  nlohmann::json Where(const nlohmann::json& command);
  nlohmann::json KeyCommand(const nlohmann::json& command);
  nlohmann::json App(const nlohmann::json& command);
  nlohmann::json Clock(const nlohmann::json& command);
  nlohmann::json State(const nlohmann::json& command);
  nlohmann::json Screenshot(const nlohmann::json& command);

  AutomationTarget& target_;
  std::ostream& answers_;
};

}  // namespace platform
