/*
 * Turns resource keys into files and reads them, looking in the override folder before the root
 * folder. Both folders sit in one state object built on first use, and a key is checked by SafeKey
 * before it is joined to either. LoadText builds on Find, while List walks both folders and merges
 * what it finds.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {
struct ResourceState {
  fs::path root;
  fs::path override;
};

fs::path DefaultRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "resources";
    if (fs::is_directory(beside, ec)) return beside;
  }
  return fs::path(TORVELLE_SOURCE_RESOURCES);
}

ResourceState& State() {
  static ResourceState s{DefaultRoot(), {}};
  return s;
}

bool SafeKey(const std::string& key) {
  // Keys are relative names inside the resources folder; nothing may climb out.
  if (key.empty() || key.front() == '/') return false;
  // Whole path parts are compared, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : fs::path(key)) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<fs::path> FindIn(const fs::path& dir, const std::string& key) {
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  fs::path base = dir / key;
  // The key as written wins over the added extensions, which are tried in list order: "Data/balls"
  // finds balls.json before balls.txt.
  if (fs::is_regular_file(base, ec)) return base;
  for (const char* ext : {".json", ".txt", ".png", ".wav"}) {
    fs::path p = base;
    // Appended, not replaced, so a key with a dot in its name, such as "v1.2", becomes
    // "v1.2.json".
    p += ext;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}
}  // namespace

void Resources::SetRoot(const fs::path& root) { State().root = root; }
const fs::path& Resources::Root() { return State().root; }
void Resources::SetOverride(const fs::path& dir) { State().override = dir; }

std::optional<fs::path> Resources::Find(const std::string& key) {
  if (!SafeKey(key)) return std::nullopt;
  // All extensions are tried in the override before the root is looked at, so an override
  // balls.txt hides a shipped balls.json.
  if (auto p = FindIn(State().override, key)) return p;
  return FindIn(State().root, key);
}

std::optional<std::string> Resources::LoadText(const std::string& key) {
  auto path = Find(key);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read straight into a string of the file's size (a large template would
  // otherwise pass through a growing buffer and a copy).
  std::string text;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(*path, ec);
  if (!ec) text.resize(static_cast<size_t>(size));
  size_t have = 0;
  for (;;) {
    in.read(text.data() + have, static_cast<std::streamsize>(text.size() - have));
    have += static_cast<size_t>(in.gcount());
    // A short read sets the stream's fail state and ends the loop; after a full read, peek tells
    // whether more bytes follow.
    if (!in || in.peek() == std::char_traits<char>::eof()) break;
    text.resize(std::max<size_t>(4096, text.size() * 2));  // it grew, or its size was unknown
  }
  if (in.bad()) return std::nullopt;
  text.resize(have);
  return text;
}

std::vector<std::string> Resources::List(const std::string& folderKey) {
  // The set sorts the keys and keeps one entry for a key found in both folders.
  std::set<std::string> keys;
  if (!SafeKey(folderKey)) return {};
  for (const fs::path& dir : {State().root, State().override}) {
    if (dir.empty()) continue;
    std::error_code ec;
    fs::path folder = dir / folderKey;
    if (!fs::is_directory(folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      // Taken relative to dir, not folder, so the key keeps its folder part and can be passed back
      // to Find.
      fs::path rel = fs::relative(it->path(), dir, ec);
      rel.replace_extension();
      keys.insert(rel.generic_string());
    }
  }
  return {keys.begin(), keys.end()};
}

}  // namespace platform
