/*
 * Moves raw JSON text between strings and the resources or data folder, while the header's
 * templates turn that text into records and back. ReadResource only fills `error` and leaves the
 * logging to LoadFromResource. The two data file functions log their own failures, so Load returns
 * at once when ReadDataFile answers false.
 */
#include "data/JsonUtils.h"

#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace RorOdoz {
namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "-[RORODOZ] JsonUtils: ";

// File names are plain names inside the data folder; nothing may climb out.
bool SafeFileName(const std::string& fileName) {
  if (fileName.empty()) return false;
  fs::path p(fileName);
  // A rooted path need not be absolute: on Windows "C:x" has only a root name and "\x" only a root
  // directory.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path components, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

bool JsonUtils::ReadResource(const std::string& key, std::string& text, std::string& error) {
  if (!platform::Resources::Exists(key)) {
    error = "resource not found";
    return false;
  }
  auto loaded = platform::Resources::LoadText(key);
  if (!loaded) {
    error = "resource cannot be read";
    return false;
  }
  text = std::move(*loaded);
  return true;
}

bool JsonUtils::ReadDataFile(const std::string& fileName, std::string& text) {
  if (!SafeFileName(fileName)) {
    LogFileError(fileName, "the file name leaves the data folder");
    return false;
  }
  const fs::path path = platform::DataFolder::File(fileName);
  std::error_code ec;
  // With an error_code the query does not throw; a failed query answers false and is reported as a
  // missing file.
  if (!fs::exists(path, ec)) {
    platform::Log::Error(std::string(kTag) + "Error reading file. Filename: " + path.string() + ". No exist file.");
    return false;
  }
  if (!fs::is_regular_file(path, ec)) {
    LogFileError(fileName, "not a regular file");
    return false;
  }
  std::string error;
  if (!platform::Files::ReadAll(path, &text, &error)) {
    LogFileError(fileName, error);
    return false;
  }
  return true;
}

bool JsonUtils::WriteDataFileText(const std::string& fileName, const std::string* text, const std::string& error) {
  const fs::path path = platform::DataFolder::File(fileName);
  // Answers false itself, so each failure below is logged and returned in one statement.
  auto fail = [&path](const std::string& why) {
    platform::Log::Error(std::string(kTag) + "Error reading file. Filename: " + path.string() + ". Error: " + why);
    return false;
  };
  if (!SafeFileName(fileName)) return fail("the file name leaves the data folder");
  std::error_code ec;
  if (fs::exists(path, ec)) {
    platform::Log::Warning(std::string(kTag) + "Warning reading file. Filename exist: " + path.string());
  }
  // Null means that producing the JSON threw. Leaving before the write keeps an earlier file as it
  // was.
  if (!text) return fail(error);
  std::string writeError;
  if (!platform::Files::WriteAtomic(path, *text, &writeError)) return fail(writeError);
  return true;
}

void JsonUtils::LogResourceError(const std::string& key, const std::string& error) {
  platform::Log::Error(std::string(kTag) + "Error reading Resource file. Resource file: " + key + ". Error: " + error);
}

void JsonUtils::LogFileError(const std::string& fileName, const std::string& error) {
  platform::Log::Error(std::string(kTag) + "Error reading file. Filename: " + fileName + ". Error: " + error);
}

}  // namespace RorOdoz
