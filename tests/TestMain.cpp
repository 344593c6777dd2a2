// Every test process gets its own empty data folder and quiet console, and
// reads the source tree's resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "torvelle-test-XXXXXX").string();
  if (char* dir = ::mkdtemp(tmpl.data())) platform::DataFolder::Set(dir);
  platform::Resources::SetRoot(TORVELLE_SOURCE_RESOURCES);
  if (!std::getenv("TORVELLE_TEST_LOG")) platform::Log::SetConsole(false);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(platform::DataFolder::Path(), ec);
  return rc;
}
