#include "app/GameRunner.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/OutsideServices.h"
#include "core/DurableWrite.h"
#include "core/Settings.h"
#include "data/BallModel.h"
#include "data/LoginBonusModel.h"
#include "data/RequireData.h"
#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"
#include "game/FoundationState.h"
#include "game/GameComponents.h"
#include "game/StartUp.h"
#include "platform/AudioMixer.h"
#include "platform/CommandLine.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/FeedbackLog.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/automation/GameState.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/SceneLighting.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebStorage.h"

namespace Torvelle {
namespace {
namespace Log = platform::Log;

// The scene the game opens on: the loading screen, which brings in the game
// scene once it is built and 1.5 s have passed since the start.
constexpr const char* kFirstScene = "Scenes/Loading";
// The game's name: the window's title and the data folder's.
constexpr const char* kGameName = "Torvelle";

// Pictures for the F8 shot and the headless screenshot: the GL renderer's
// off-screen capture (the window's context, else SDL's offscreen driver).
class GlFrameCapture : public platform::FrameCapture {
 public:
  std::optional<std::string> WritePng(const std::string& file, int width, int height, bool alpha,
                                      bool withUi) override {
    return platform::ScreenCapture::RenderToPng(file, width, height, alpha, withUi);
  }
};

// The game scene's first steps (its objects waking and starting: on a first
// run, every default the controllers store) go to the settings store in one
// transaction, durable before the scene's first frame step. The loading
// screen stores nothing and is left alone (its first frame does not wait
// for the store to open).
void GroupSwitchWrites(const std::string& scene, bool begins) {
  static std::optional<RorOdoz::Settings::Batch> batch;
  if (begins && scene != kFirstScene) batch.emplace();
  else if (!begins) batch.reset();
}

// The quit's saves (the coins, the welcome reward's time, the day's analytics
// data) go to the settings store in one transaction, durable once the quit's
// steps are over, before the program goes on to end.
void GroupQuitWrites(bool begins) {
  static std::optional<RorOdoz::Settings::Batch> batch;
  if (begins) batch.emplace();
  else batch.reset();
}

bool WriteDump(const std::string& file) {
  std::string error;
  if (!platform::Files::WriteAtomic(file, platform::GameState::Build().dump(2) + "\n", &error)) {
    Log::Error("[Torvelle] Cannot write the state dump: " + error);
    return false;
  }
  return true;
}

// The five data files are required content: check them before anything
// starts, so a missing or broken one stops the game with a message naming
// it instead of failing later in the middle of a stage. The records read go
// on to the controllers that own them.
template <class T>
bool Check(const std::string& key) {
  T record;
  if (!RequireData(key, record)) return false;
  KeepChecked(key, std::move(record));
  return true;
}

bool RequiredDataPresent() {
  bool ok = Check<AllBallsModel>("Data/balls");
  ok = Check<GameModel>("Data/stages") && ok;
  ok = Check<StageTypesModel>("Data/stageTypes") && ok;
  ok = Check<ThemeModel>("Data/themes") && ok;
  ok = Check<LoginBonusModel>("Data/loginBonus") && ok;
  return ok;
}

// Runs the script (when one is given) on the backend; false when the script
// file cannot be opened.
bool RunScript(platform::AutomationTarget& backend, const platform::CommandLine& options) {
  platform::ScriptRunner runner(backend, std::cout);
  // "scene" runs frames on this backend, so it lives as long as the script.
  platform::ScriptRunner::AddCommand("scene", [&backend](const nlohmann::json& c) { return SceneCommand(backend, c); });
  struct RemoveSceneCommand {
    ~RemoveSceneCommand() { platform::ScriptRunner::RemoveCommand("scene"); }
  } removeSceneCommand;
  if (options.script == "-") {
    runner.Run(std::cin);
    return true;
  }
  std::ifstream in(options.script);
  if (!in) {
    Log::Error("[Torvelle] Cannot open the script " + options.script);
    return false;
  }
  runner.Run(in);
  return true;
}

// The window: runs until the player closes it, or runs the script, takes the
// screenshot and ends.
int RunWindow(platform::Engine& engine, platform::GlContext& context, const platform::CommandLine& options) {
  platform::SdlBackend backend(engine, context);
  if (!options.script.empty()) {
    if (!RunScript(backend, options)) return 2;
  } else if (options.frames >= 0 || !options.screenshot.empty()) {
    backend.RunFrames(options.frames >= 0 ? options.frames : 1);
  } else {
    backend.Run();
  }
  if (!options.screenshot.empty()) {
    if (auto error = backend.Screenshot(options.screenshot)) Log::Warning("[Torvelle] Screenshot: " + *error);
  }
  if (!backend.QuitRequested()) backend.ApplicationQuit();
  return 0;
}

#ifdef __EMSCRIPTEN__
// The page: the browser runs the frames from here on, after RunGame has
// returned, so the backend lives as long as the page.
int RunInBrowser(platform::Engine& engine, platform::GlContext& context) {
  auto* backend = new platform::WebBackend(engine, context);
  platform::ScriptRunner::AddCommand("scene", [backend](const nlohmann::json& c) { return SceneCommand(*backend, c); });
  backend->Run();
  return 0;
}
#endif

int RunHeadless(platform::Engine& engine, const platform::CommandLine& options) {
  platform::HeadlessBackend backend(engine);
  if (!options.script.empty()) {
    if (!RunScript(backend, options)) return 2;
  } else {
    backend.RunFrames(options.frames >= 0 ? options.frames : 600);
  }
  if (!options.screenshot.empty()) {
    if (auto error = backend.Screenshot(options.screenshot)) Log::Warning("[Torvelle] Screenshot: " + *error);
  }
  if (!backend.QuitRequested()) backend.ApplicationQuit();
  return 0;
}
// What the running game holds, in the order it is made. The browser goes on
// running the game after RunGame has returned, so it lives on the heap.
struct Host {
  // The game's two mixers. With no sound device they only keep their values.
  platform::RecordingAudioMixer musicMixer{{"musicVol"}};
  platform::RecordingAudioMixer sfxMixer{{"sfxVol"}};
  // Declared before the engine so that it outlives the engine's Shutdown.
  platform::PhysicsWorld physicsWorld;
  std::optional<platform::Engine> engine;
  // Ads, analytics, notifications and haptics backends, the "ads" command and
  // the state keys "events", "ads" and "notifications".
  std::optional<OutsideServices> outsideServices;
  GlFrameCapture capture;
  std::unique_ptr<platform::GlContext> window;
  std::unique_ptr<platform::SdlAudio> audio;
  // The window opens web addresses through the system; headless only records them.
  platform::SdlUrlOpener urlOpener;
  ~Host() {
    platform::UrlOpener::SetCurrent(nullptr);
    platform::FrameCapture::Install(nullptr);
  }
};
}  // namespace

int RunGame(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = platform::CommandLine::Parse(args, &error);
  if (!parsed) {
    std::cerr << "torvelle: " << error << "\n" << platform::CommandLine::Usage();
    return 2;
  }
  const platform::CommandLine& options = *parsed;
  if (options.help) {
    std::cout << platform::CommandLine::Usage();
    return 0;
  }

  platform::DataFolder::SetAppName(kGameName);
  if (!options.dataDir.empty()) platform::DataFolder::Set(options.dataDir);
  platform::Log::SetFile(platform::DataFolder::File("torvelle.log").string());
  if (!options.resources.empty()) platform::Resources::SetOverride(options.resources);
  if (options.seed) platform::Random::Seed(*options.seed);
  if (!options.lang.empty()) platform::Device::SetSystemLanguage(options.lang);
  platform::Device::SetScreenSize(options.width, options.height);
  platform::Input::SetMouseStandsForFinger(true);  // the desktop is the development host

  Log::Info("[Torvelle] Torvelle " + platform::Device::Version() + (platform::Device::IsDevelopmentBuild() ? " (development)" : "") +
            ", data folder " + platform::DataFolder::Path().string() + ", seed " +
            std::to_string(platform::Random::CurrentSeed()));

#ifdef __EMSCRIPTEN__
  // In a browser every durable write is copied on to the browser's storage.
  if (platform::WebStorage::Start()) {
    RorOdoz::DurableWrite::AddObserver([](const RorOdoz::DurableWrite::Write&) { platform::WebStorage::Flush(); });
  }
#endif
  auto host = std::make_unique<Host>();
  platform::AudioMixers::Register("Music", &host->musicMixer);
  platform::AudioMixers::Register("Sfx", &host->sfxMixer);

  RegisterGameComponents();
  // The renderer's own scene components and automation command.
  platform::ComponentRegistry::Register<platform::SceneLighting>("SceneLighting");
  platform::SceneLighting::RegisterCommand();
  platform::Engine& engine = host->engine.emplace();
  engine.SetPhysics(&host->physicsWorld);
  engine.SetQuitObserver(&GroupQuitWrites);
  RegisterFoundationState();
  const int sceneStateToken = RegisterSceneState();
  platform::FeedbackLog::RegisterState();  // "sounds" and "haptics"
  host->outsideServices.emplace(options.openedFromNotification);
  // The pictures of the F8 shot and of --screenshot.
  platform::FrameCapture::Install(&host->capture);

  bool headless = options.headless;
  std::unique_ptr<platform::GlContext>& window = host->window;
  if (!headless) {
    platform::GlContext::Options windowOptions;
    windowOptions.title = kGameName;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    std::string windowError;
    window = platform::GlContext::Create(windowOptions, &windowError);
    if (!window) {
      Log::Error("[Torvelle] Cannot open the window (" + windowError + "); running headless");
      headless = true;
    }
  }
  // With the window, sound goes to the SDL device (its mixers replace the
  // recording ones); no device means silence, not an error.
  std::unique_ptr<platform::SdlAudio>& audio = host->audio;
  if (!headless) {
    audio = std::make_unique<platform::SdlAudio>();
    audio->Open();
    audio->Register();
    platform::UrlOpener::SetCurrent(&host->urlOpener);
  }

  if (!RequiredDataPresent()) {
    Log::Error("[Torvelle] The game cannot start: a required data file is missing or broken (see the lines above)");
    return 1;
  }
  platform::SceneLoader::SetSwitchObserver(&GroupSwitchWrites);
  struct EndSwitchWrites {
    ~EndSwitchWrites() { platform::SceneLoader::SetSwitchObserver(nullptr); }
  } endSwitchWrites;
  if (!platform::SceneLoader::LoadNow(kFirstScene)) {
    Log::Error(std::string("[Torvelle] The game cannot start: the scene ") + kFirstScene +
               " is missing or broken (see the lines above)");
    return 1;
  }

#ifdef __EMSCRIPTEN__
  if (!headless) {
    static std::unique_ptr<Host> page;  // kept while the page is open
    page = std::move(host);
    return RunInBrowser(engine, *window);
  }
#endif
  int rc = headless ? RunHeadless(engine, options) : RunWindow(engine, *window, options);
  if (std::optional<int> code = platform::Device::ExitRequested()) rc = *code;
  if (!options.dump.empty() && !WriteDump(options.dump)) rc = rc ? rc : 1;
  engine.Shutdown();
  platform::UrlOpener::SetCurrent(nullptr);
  window.reset();
  audio.reset();
  platform::ReleaseOffscreenContext();
  platform::GameState::Remove(sceneStateToken);
  platform::GameState::Clear();
  platform::AudioMixers::Remove("Music");
  platform::AudioMixers::Remove("Sfx");
  return rc;
}

}  // namespace Torvelle
