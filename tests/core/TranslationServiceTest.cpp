/*
 * Runs the translation service on small fixture files and on the shipped locales, and checks both
 * the texts and the log. A test usually picks a folder with SetPath, may pick a language with
 * SetLocale, and then asks GetText for a key with or without arguments. An unusable language falls
 * back to English, and an unusable entry gives its key or its stored text. The service, the
 * resource override and the device settings are shared by the whole process, so the fixture resets
 * them around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/TranslationService.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"

using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::FormatArg;
using RorOdoz::TranslationService;

namespace {

// The fixture folder stands in for the resources: "Test/en" is a small valid
// English file, "Test/es" is not JSON, "Test/ja" is a JSON array.
class TranslationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TranslationService::ResetForTests();
    platform::Resources::SetOverride(std::string(TORVELLE_TEST_FIXTURES) + "/locales");
    platform::Device::SetCultureName("en");
  }
  void TearDown() override {
    platform::Resources::SetOverride("");
    platform::Device::SetCultureName("en");
    platform::Device::SetSystemLanguage("en");
    TranslationService::ResetForTests();
  }
  // Bound when the fixture is built, before SetUp runs. ResetForTests therefore has to clear the
  // service in place, since a replaced instance would leave this reference dangling.
  TranslationService& service = TranslationService::Instance();
};

const std::string kTag = "-[RORODOZ] Translation Service: ";

}  // namespace

TEST_F(TranslationServiceTest, FirstTextLoadsEnglishLazily) {
  LogCapture log;
  EXPECT_EQ(service.GetLocale(), "en");
  EXPECT_EQ(service.GetText("GameName"), "Torvelle");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TranslationServiceTest, PlainTextIsReturnedAsStoredAndFormattedWithArguments) {
  service.SetPath("Test/");
  EXPECT_EQ(service.GetText("Plain"), "Hello");
  // Without arguments no formatting takes place, so the doubled braces stay doubled. With
  // arguments, as in the next line, they shrink to single ones.
  EXPECT_EQ(service.GetText("Braces"), "Stage {0} of {1} {{done}}");
  EXPECT_EQ(service.GetText("Braces", {3, 10}), "Stage 3 of 10 {done}");
  // Arguments take the device culture's number form.
  platform::Device::SetCultureName("es");
  // Only the device culture has changed here. The text still comes from the English file, while
  // 1.5 is written with a decimal comma.
  EXPECT_EQ(service.GetText("Braces", {1.5f, 10}), "Stage 1,5 of 10 {done}");
}

TEST_F(TranslationServiceTest, PluralFormFollowsTheFirstArgument) {
  service.SetPath("Test/");
  struct Case {
    FormatArg arg;
    const char* text;
  };
  // The form is chosen by the amount, but the text shows the argument itself. So -1 takes "one"
  // and prints "-1 coin", 1.5 takes "other", and the string "3" is not a number, counts as 0 and
  // gives "no coins".
  const Case cases[] = {
      {FormatArg(1), "1 coin"},
      {FormatArg(0), "no coins"},
      {FormatArg(5), "5 coins"},
      {FormatArg(1.5), "1.5 coins"},
      {FormatArg(0.4), "0.4 coins"},
      {FormatArg(-1), "-1 coin"},
      {FormatArg("3"), "no coins"},
      {FormatArg(1.0f), "1 coin"},
      {FormatArg(int64_t{2}), "2 coins"},
  };
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(service.GetText("Coins", {c.arg}), c.text) << c.text;
  EXPECT_EQ(service.GetText("Coins"), "no coins");  // no argument counts as 0
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The amount is the size of the first argument without its sign, rounded to a whole number. Exact
// 0 and 1 are kept for the "zero" and "one" forms, so a fraction that would round to either gives
// 2 instead. Text, an empty argument and a date count as 0, and later arguments are ignored.
TEST_F(TranslationServiceTest, CountAmountOfTheFirstArgument) {
  struct Case {
    std::vector<FormatArg> args;
    int count;
  };
  // Not a number equals neither 0 nor 1, so it has to end up at 2, which selects "other". The
  // smallest 32-bit integer has no positive counterpart in 32 bits, so its amount stops at the
  // largest one.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{}, 0},
      {{FormatArg("1")}, 0},
      {{FormatArg()}, 0},
      {{FormatArg::DateTime(86400)}, 0},
      {{0}, 0},
      {{-0.0}, 0},
      {{0.4}, 2},
      {{0.5}, 2},  // rounds to 0 but is not 0
      {{1}, 1},
      {{-1.0f}, 1},
      {{0.6}, 2},  // rounds to 1 but is not 1
      {{1.5}, 2},
      {{2.5}, 2},  // halves to even
      {{3.5}, 4},
      {{-7}, 7},
      {{true}, 1},
      {{false}, 0},
      {{short{9}}, 9},
      {{int64_t{5000000000}}, 2},  // beyond 32 bits: neither none nor one
      {{nan}, 2},
      {{std::numeric_limits<int32_t>::min()}, std::numeric_limits<int32_t>::max()},
      {{3, 1}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslationService::GetCountAmount(c.args), c.count);
}

TEST_F(TranslationServiceTest, MissingPluralFormGivesTheKeyFormatted) {
  service.SetPath("Test/");
  LogCapture log;
  EXPECT_EQ(service.GetText("OnlyOther", {4}), "4 items");
  // The amount 1 asks for "one", which this entry lacks. The service does not switch to the
  // "other" form it does have, but gives the key and names the missing form in the log.
  EXPECT_EQ(service.GetText("OnlyOther", {1}), "OnlyOther");
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Missing singPlurKey:one for:OnlyOther"));
  EXPECT_EQ(service.GetText("OnlyOther"), "OnlyOther");
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Missing singPlurKey:zero for:OnlyOther"));
}

TEST_F(TranslationServiceTest, MissingOrUnusableEntriesGiveTheKey) {
  service.SetPath("Test/");
  LogCapture log;
  EXPECT_EQ(service.GetText("Nope {0}", {1}), "Nope {0}");  // unformatted
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Missing translation for:Nope {0}"));
  // The entry exists but is neither a text nor a set of forms, so it is logged as invalid, not as
  // missing.
  EXPECT_EQ(service.GetText("NotAText"), "NotAText");
  EXPECT_EQ(service.GetText("EmptyForms", {1}), "EmptyForms");
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Invalid translation for:NotAText"));
  // Format items that cannot be filled leave the stored text.
  EXPECT_EQ(service.GetText("BadFormat"), "Broken {7");
  // The item "{7" is never closed, so formatting fails and the stored text comes back with an
  // error in the log.
  EXPECT_EQ(service.GetText("BadFormat", {1}), "Broken {7");
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Bad format items in translation for:BadFormat"));
  // Formatting is all or nothing: {0} could be filled with 1, but the stored text comes back
  // whole, doubled braces included.
  EXPECT_EQ(service.GetText("Braces", {1}), "Stage {0} of {1} {{done}}");  // {1} has no argument
}

TEST_F(TranslationServiceTest, UnsupportedLocaleFallsBackToEnglish) {
  service.SetPath("Test/");
  LogCapture log;
  service.SetLocale("fr");
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Missing locale [fr] not found in supported list, using [en]"));
  EXPECT_EQ(service.GetLocale(), "en");
  // The fallback reads English from the folder set by SetPath, not from the default one.
  EXPECT_EQ(service.GetText("Plain"), "Hello");
}

TEST_F(TranslationServiceTest, MissingLocaleFileFallsBackToEnglish) {
  service.SetPath("EnglishOnly/");
  LogCapture log;
  service.SetLocale("ja");
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      kTag + "Missing locale file [EnglishOnly/ja.json], using [EnglishOnly/en.json]"));
  EXPECT_EQ(service.GetLocale(), "en");
  // This wording shows that the English file came from the same folder as the missing Japanese
  // one.
  EXPECT_EQ(service.GetText("Plain"), "Hello from English only");
}

TEST_F(TranslationServiceTest, BrokenLocaleFileFallsBackToEnglish) {
  service.SetPath("Test/");
  for (const char* locale : {"es", "ja"}) {
    // A new capture for each language keeps the messages of the first from satisfying the checks
    // of the second.
    LogCapture log;
    service.SetLocale(locale);
    // Only the start of the message is compared, because the reader's own description of the error
    // follows the colon.
    EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading locale file [Test/" + locale + ".json]: "));
    EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Broken locale file [Test/" + locale +
                                             ".json], using [Test/en.json]"));
    EXPECT_EQ(service.GetLocale(), "en");
    EXPECT_EQ(service.GetText("Plain"), "Hello");
  }
}

TEST_F(TranslationServiceTest, WithoutReadableEnglishEveryTextIsItsKey) {
  service.SetPath("BrokenEnglish/");
  service.SetLocale("es");
  // Spanish in this folder is readable, so the broken English file does no harm until a fallback
  // needs it.
  EXPECT_EQ(service.GetText("Plain"), "Hola");
  {
    LogCapture log;
    service.SetLocale("ja");  // no such file, and English does not parse
    EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading locale file [BrokenEnglish/en.json]: "));
    EXPECT_EQ(service.GetText("Plain"), "Plain");
    EXPECT_EQ(service.GetText("Plain", {1}), "Plain");
    // Loaded once: later texts do not read the file again.
    EXPECT_EQ(service.GetText("Other"), "Other");
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);  // missing file, unreadable English, three missing texts
  }
  service.SetPath("NoSuchFolder/");
  EXPECT_EQ(service.GetText("GameName"), "GameName");
}

TEST_F(TranslationServiceTest, EmptyLocaleOrPathIsIgnored) {
  service.SetPath("Test/");
  LogCapture log;
  service.SetLocale("");
  service.SetPath("");
  // Not even a message below error level is allowed for an empty value.
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(service.GetText("Plain"), "Hello");
}

TEST_F(TranslationServiceTest, AutoDetectFollowsTheDeviceLanguage) {
  struct Case {
    const char* device;
    const char* locale;
    const char* gameText;  // "HomePlay" in that locale
  };
  const Case cases[] = {{"ja", "ja", "プレイ"}, {"es", "es", "Jugar"}, {"de", "en", "Play"}, {"en", "en", "Play"}};
  for (const Case& c : cases) {
    platform::Device::SetSystemLanguage(c.device);
    // The service is not reset between cases, so each detection has to replace the previous
    // language. "de" comes after "es" and must give English, not leave Spanish in place.
    service.AutoDetectLocale();
    EXPECT_EQ(service.GetLocale(), c.locale);
    EXPECT_EQ(service.GetText("HomePlay"), c.gameText);
  }
}

TEST_F(TranslationServiceTest, ShippedLocalesFillCountsAndPlurals) {
  service.SetLocale("es");
  EXPECT_EQ(service.GetText("CompleteClear", {12}), "¡Nivel 12 superado!");
  // The amounts 1 and 10 show the singular and plural forms, "nivel" and "niveles", with the
  // number filled in.
  EXPECT_EQ(service.GetText("ThemeUnlockStageClear", {1}), "Supera 1 nivel");
  EXPECT_EQ(service.GetText("ThemeUnlockStageClear", {10}), "Supera 10 niveles");
  service.SetLocale("ja");
  EXPECT_EQ(service.GetText("LoginBonusDay", {3}), "3日目");
  service.SetLocale("en");
  // This text has no format item, so the argument 0 does not appear in it.
  EXPECT_EQ(service.GetText("ThemeUnlockLoginBonus", {0}), "Available from the start");
}
