// Arbitrary bytes as a locale file, then texts fetched from it with and
// without arguments. Nothing may crash; a key the file lacks always answers
// with the key itself. An input starting with '#' is the English file itself
// (the rest of the bytes); any other input is the Japanese file, with a small
// valid English file to fall back to.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TextFormat.h"

namespace fs = std::filesystem;
using RorOdoz::FormatArg;
using RorOdoz::TranslationService;

namespace {

const char* const kEnglish = R"({"a": "A {0}", "GameName": "Torvelle", "Coins": {"one": "{0} coin", "other": "{0} coins"}})";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "locale_fuzz: %s\n", what);
  std::abort();
}

// The folder of the fuzzed files, removed when the run ends.
const fs::path& Folder() {
  static const fs::path* folder = [] {
    std::string tmpl = (fs::temp_directory_path() / "torvelle-locale-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) Fail("no temporary folder");
    auto* path = new fs::path(tmpl);  // kept until the end of the process
    fs::create_directories(*path / "Fuzz");
    platform::Resources::SetOverride(*path);
    platform::Log::SetConsole(false);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return path;
  }();
  return *folder;
}

void Write(const std::string& code, std::string_view bytes) {
  std::ofstream out(Folder() / "Fuzz" / (code + ".json"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write the locale file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool asEnglish = !bytes.empty() && bytes.front() == '#';
  if (asEnglish) bytes.remove_prefix(1);
  Write("en", asEnglish ? bytes : std::string_view(kEnglish));
  Write("ja", bytes);

  TranslationService::ResetForTests();
  TranslationService& service = TranslationService::Instance();
  service.SetPath("Fuzz/");
  service.SetLocale(asEnglish ? "en" : "ja");
  if (service.GetLocale() != "en" && service.GetLocale() != "ja") Fail("an unexpected locale");

  // Some keys of the file itself, so texts and plural forms get formatted.
  std::vector<std::string> keys = {"a", "GameName", "Coins", ""};
  nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
  if (parsed.is_object()) {
    for (auto it = parsed.begin(); it != parsed.end() && keys.size() < 12; ++it) keys.push_back(it.key());
  }
  const double number = size > 0 ? static_cast<double>(data[size - 1]) / 7.0 - 10.0 : 0.0;
  const std::vector<std::vector<FormatArg>> argSets = {
      {},
      {1},
      {0},
      {number},
      {static_cast<float>(number), std::string(bytes.substr(0, 16))},
      {std::nan(""), -1, true},
      {FormatArg("3"), FormatArg::DateTimeOffset(static_cast<int64_t>(number * 1e9), -18000), int64_t{1} << 40},
  };
  for (const std::string& key : keys) {
    for (const auto& args : argSets) (void)service.GetText(key, args);
  }
  const std::string absent = "\x01no such key {0}";
  if (!parsed.is_object() || !parsed.contains(absent)) {
    if (service.GetText(absent, {5}) != absent) Fail("a missing key did not answer with itself");
  }
  // The raw bytes as a composite format of their own.
  (void)RorOdoz::TextFormat::Format(bytes, argSets[4], "es");
  return 0;
}
