// The shipped locale files: the same keys and placeholders in every language,
// every text usable, and every key of docs/locales.md present.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"

using nlohmann::json;

namespace {

// Used by the last test in these sources for this suite. The comparison with English lists "es"
// and "ja" itself, so a new language has to be added in both places.
const char* const kLocales[] = {"en", "es", "ja"};

// A missing file is reported and replaced by an empty object, so the caller goes on and its own
// checks fail too. Malformed JSON makes json::parse throw, which ends the test.
json LoadLocale(const std::string& code) {
  auto text = platform::Resources::LoadText("Locales/" + code);
  EXPECT_TRUE(text.has_value()) << code;
  return text ? json::parse(*text) : json::object();
}

// Argument indexes named by the format items of a text ("{0}", "{1:N2}").
std::set<int> Placeholders(const std::string& text) {
  std::set<int> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    // A doubled brace is an escape for a literal one, so both characters are skipped. In "{{0}}
    // {1:N2}" the 0 is not an argument and the result is {1}.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    // Builds the index digit by digit, so "{12}" goes through 1 to 12. Reading stops at the first
    // other character, which leaves a format such as ":N2" out.
    int index = 0;
    size_t j = i + 1;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) index = index * 10 + (text[j++] - '0');
    // Without at least one digit after the brace, j is still i + 1 and nothing is recorded.
    if (j > i + 1) found.insert(index);
  }
  return found;
}

// Per key: its forms ("" for a plain text) and the placeholders of all forms.
struct Entry {
  std::set<std::string> forms;
  std::set<int> placeholders;
};

std::map<std::string, Entry> Entries(const json& file, const std::string& code) {
  std::map<std::string, Entry> out;
  for (auto it = file.begin(); it != file.end(); ++it) {
    Entry e;
    if (it->is_string()) {
      e.forms.insert("");
      e.placeholders = Placeholders(it->get<std::string>());
    } else if (it->is_object()) {
      for (auto form = it->begin(); form != it->end(); ++form) {
        EXPECT_TRUE(form.value().is_string()) << code << ": " << it.key() << "." << form.key();
        // The failure above does not stop the test, and get<std::string> would throw on another
        // JSON type.
        if (!form.value().is_string()) continue;
        e.forms.insert(form.key());
        auto p = Placeholders(form.value().get<std::string>());
        // The union lets one form leave out the number, as long as another form has it.
        e.placeholders.insert(p.begin(), p.end());
      }
      EXPECT_EQ(e.forms, (std::set<std::string>{"zero", "one", "other"})) << code << ": " << it.key();
    } else {
      // The key is still stored below with no forms, so the key comparisons do not also report it
      // as missing.
      ADD_FAILURE() << code << ": " << it.key() << " is neither a text nor plural forms";
    }
    out[it.key()] = e;
  }
  return out;
}

// The keys of docs/locales.md: the first `code` cell of every table row.
std::set<std::string> DocumentedKeys() {
  // The macro must not end in a slash: parent_path would then drop only the slash, and docs would
  // be looked for inside the resource folder.
  std::filesystem::path doc = std::filesystem::path(TORVELLE_SOURCE_RESOURCES).parent_path() / "docs" / "locales.md";
  std::ifstream in(doc);
  EXPECT_TRUE(in.good()) << doc;
  std::set<std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    // Finding the prefix at position 0 keeps only table rows that open with a code cell. In "|
    // `GameName` |" the key starts at 3 and the closing backquote is at 11, which gives 8
    // characters.
    if (line.rfind("| `", 0) != 0) continue;
    size_t end = line.find('`', 3);
    if (end != std::string::npos) keys.insert(line.substr(3, end - 3));
  }
  return keys;
}

}  // namespace

TEST(LocaleFiles, EveryLanguageHasTheSameKeysFormsAndPlaceholders) {
  auto english = Entries(LoadLocale("en"), "en");
  // Stops here because empty files would agree with each other and the test would pass on nothing.
  ASSERT_FALSE(english.empty());
  for (const char* code : {"es", "ja"}) {
    auto other = Entries(LoadLocale(code), code);
    std::set<std::string> englishKeys, otherKeys;
    for (auto& [k, v] : english) englishKeys.insert(k);
    for (auto& [k, v] : other) otherKeys.insert(k);
    EXPECT_EQ(otherKeys, englishKeys) << code;
    for (auto& [key, entry] : english) {
      auto it = other.find(key);
      // The comparison of the key sets has already reported a missing key.
      if (it == other.end()) continue;
      EXPECT_EQ(it->second.forms, entry.forms) << code << ": " << key;
      EXPECT_EQ(it->second.placeholders, entry.placeholders) << code << ": " << key;
    }
  }
}

TEST(LocaleFiles, OnlyCountAndNumberTextsTakeAnArgument) {
  std::set<std::string> withArgument;
  for (auto& [key, entry] : Entries(LoadLocale("en"), "en")) {
    if (!entry.placeholders.empty()) {
      withArgument.insert(key);
      EXPECT_EQ(entry.placeholders, std::set<int>{0}) << key;
    }
  }
  // The list is exact: a new text with a number must be added here, and one that loses its number
  // must be taken out.
  EXPECT_EQ(withArgument, (std::set<std::string>{"HomeCurrentStage", "PlayerRankText", "CompleteClear", "LoginBonusDay",
                                                 "ThemeUnlockStageClear"}));
}

TEST(LocaleFiles, DocumentedKeysAndFileKeysAgree) {
  std::set<std::string> documented = DocumentedKeys();
  std::set<std::string> inFile;
  for (auto& [key, entry] : Entries(LoadLocale("en"), "en")) inFile.insert(key);
  EXPECT_EQ(documented, inFile);
  // These keys are named one by one because the comparison above would still pass if a key
  // vanished from both the document and the file.
  for (const char* key : {"GameName", "NotificationReward", "ThemeTitleFlat01", "ThemeTitleDesert01",
                          "ThemeTitleSnow01", "ThemeTitleLava01", "ThemeTitleCandy01", "ThemeTitleBonus",
                          "ThemeTitleSpecialBonus", "ThemeUnlockInstall", "MessageWindowTitleError",
                          "MessageWindowErrorNoVideo", "MessageWindowErrorPlaying"}) {
    EXPECT_TRUE(inFile.count(key)) << key;
  }
}

TEST(LocaleFiles, EveryTextTranslatesWithoutErrors) {
  auto& service = RorOdoz::TranslationService::Instance();
  RorOdoz::TranslationService::ResetForTests();
  auto keys = Entries(LoadLocale("en"), "en");
  for (const char* code : kLocales) {
    platform::LogCapture log;
    service.SetLocale(code);
    EXPECT_EQ(service.GetLocale(), code);
    for (auto& [key, entry] : keys) {
      // The amounts 0, 1 and 7 reach the forms "zero", "one" and "other" in turn.
      for (int count : {0, 1, 7}) {
        std::string text = service.GetText(key, {count});
        EXPECT_FALSE(text.empty()) << code << ": " << key;
        // A brace left over means an item was not filled. A text with an escaped literal brace
        // would fail here as well.
        EXPECT_EQ(text.find('{'), std::string::npos) << code << ": " << key;
      }
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << code;
  }
  RorOdoz::TranslationService::ResetForTests();
}
