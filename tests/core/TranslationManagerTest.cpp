/*
 * Checks how the manager chooses a language at start-up and has the interface redrawn. A test sets
 * the device language or the stored "currentLanguage", enables a manager, and then compares the
 * setting, the service's locale and the calls the recording interface received. A stored language
 * wins over the device language, which matters only on the first run. Settings, service and device
 * language outlive a single test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/TranslationManager.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"

using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::Settings;
using RorOdoz::TranslationManager;
using RorOdoz::TranslationService;

namespace {

// Stands in for the user interface and records what it was asked to redraw,
// with the language the texts had at that moment.
class RecordingUI : public RorOdoz::TranslatedTexts {
 public:
  void UpdateTranslationsText() override { calls.push_back("texts:" + TranslationService::Instance().GetText("HomePlay")); }
  void UpdatePlayerRank() override { calls.push_back("rank"); }
  std::vector<std::string> calls;
};

// A user interface that lives in the scene, as the UI controller does.
class RecordingUIComponent : public platform::Component, public RecordingUI {};

class TranslationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A language stored by an earlier test would be taken for the player's choice and hide the
    // device language.
    Settings::DeleteAll();
    TranslationService::ResetForTests();
  }
  void TearDown() override {
    platform::Device::SetSystemLanguage("en");
    TranslationService::ResetForTests();
    Settings::DeleteAll();
  }
  // A new run of the game: fresh service state, a new manager enabled.
  static void Run(RecordingUI* ui) {
    // With the service reset and the manager local to this call, only the settings and the device
    // language carry over from one run to the next.
    TranslationService::ResetForTests();
    TranslationManager manager(ui);
    manager.OnEnable();
  }
};

}  // namespace

TEST_F(TranslationManagerTest, FirstRunStoresTheDeviceLanguageAndLaterRunsKeepIt) {
  platform::Device::SetSystemLanguage("es");
  RecordingUI ui;
  Run(&ui);
  EXPECT_EQ(Settings::LoadString("currentLanguage", ""), "es");
  EXPECT_EQ(TranslationService::Instance().GetLocale(), "es");
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"texts:Jugar", "rank"}));

  // The device now says Japanese, but the second run must read "es" from the settings and leave
  // that value alone.
  platform::Device::SetSystemLanguage("ja");
  RecordingUI next;
  Run(&next);
  EXPECT_EQ(TranslationService::Instance().GetLocale(), "es");
  EXPECT_EQ(Settings::LoadString("currentLanguage", ""), "es");
  EXPECT_EQ(next.calls.front(), "texts:Jugar");
}

TEST_F(TranslationManagerTest, OtherDeviceLanguagesStoreEnglish) {
  platform::Device::SetSystemLanguage("de");
  Run(nullptr);  // no user interface attached: nothing to refresh
  EXPECT_EQ(Settings::LoadString("currentLanguage", ""), "en");
}

TEST_F(TranslationManagerTest, StoredUnsupportedLanguageShowsEnglishAndStaysStored) {
  Settings::Save("currentLanguage", "fr");
  LogCapture log;
  RecordingUI ui;
  Run(&ui);
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "-[RORODOZ] Translation Service: Missing locale [fr] not found in supported list, using [en]"));
  EXPECT_EQ(ui.calls.front(), "texts:Play");
  // The fallback to English affects only what is shown. Saving it would overwrite the stored
  // choice.
  EXPECT_EQ(Settings::LoadString("currentLanguage", ""), "fr");
}

TEST_F(TranslationManagerTest, StartUpRunsOnFirstEnableOnly) {
  RecordingUI ui;
  TranslationManager manager;
  manager.SetUIController(&ui);
  manager.OnEnable();
  manager.OnEnable();
  // One start-up makes two calls, texts and rank. Running it again on the second enable would make
  // four.
  EXPECT_EQ(ui.calls.size(), 2u);
}

TEST_F(TranslationManagerTest, SceneComponentFindsTheUIOnItsObjectWhenFirstEnabled) {
  platform::Device::SetSystemLanguage("ja");
  platform::Engine engine;
  platform::GameObject* ui = platform::GameObject::Create("UI");
  // The object stays inactive while it is put together, so the manager is not enabled before
  // uiControllerObject is set.
  ui->SetActive(false);
  auto* recorder = ui->AddComponent<RecordingUIComponent>();
  auto* manager = ui->AddComponent<TranslationManager>();
  manager->uiControllerObject = ui;
  EXPECT_TRUE(recorder->calls.empty());  // nothing before the object is active

  ui->SetActive(true);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"texts:プレイ", "rank"}));
  EXPECT_EQ(Settings::LoadString("currentLanguage", ""), "ja");
  // Switching the object off and on enables the manager again, and the count must stay at the two
  // calls of the first time.
  ui->SetActive(false);
  ui->SetActive(true);
  EXPECT_EQ(recorder->calls.size(), 2u);
}
