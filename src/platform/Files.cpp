/*
 * Decides where the program keeps its files, and writes, reads and rotates them. The folder sits
 * in one static path that Path() fills on first use unless Set() came earlier, so a name given to
 * SetAppName() no longer changes a folder already chosen. The file functions report failure by
 * returning false and filling the error text, which the caller may leave null.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>


namespace platform {
namespace fs = std::filesystem;

namespace {
std::string& AppName() {
  static std::string name = "app";
  return name;
}

fs::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / AppName();
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share" / AppName();
  return fs::temp_directory_path() / AppName();
}

fs::path& Current() {
  static fs::path p;
  return p;
}

void EnsureExists(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
}
}  // namespace

const fs::path& DataFolder::Path() {
  // An empty path means "not chosen yet", so Set() with an empty path brings the default back on
  // the next call.
  if (Current().empty()) {
    Current() = DefaultDataFolder();
    EnsureExists(Current());
  }
  return Current();
}

void DataFolder::SetAppName(const std::string& name) { AppName() = name; }

void DataFolder::Set(const fs::path& dir) {
  Current() = dir;
  EnsureExists(Current());
}

fs::path DataFolder::File(const std::string& name) { return Path() / name; }

namespace Files {

bool WriteAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string());
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close and unlink may overwrite errno, so the code from write is kept aside for fail() to
      // turn into text.
      int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail("cannot write " + tmp.string());
    }
    done += static_cast<size_t>(n);
  }
  // The data has to reach the disk before the rename; otherwise a crash could leave the target's
  // name on a file whose bytes were still unwritten.
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot flush " + tmp.string());
  }
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot close " + tmp.string());
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace " + path.string());
  }
  // Make the rename itself durable.
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool ReadAll(const fs::path& path, std::string* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Inserting an empty file sets the fail bit on ss, not on in, so testing only in.bad() lets an
  // empty file read as an empty string.
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  *out = ss.str();
  return true;
}

bool Rotate(const fs::path& path, int keep, std::string* error) {
  std::error_code ec;
  if (keep < 1 || !fs::exists(path, ec) || fs::file_size(path, ec) == 0 || ec) return true;
  auto generation = [&](int n) { return fs::path(path.string() + "." + std::to_string(n)); };
  // Goes from the oldest down so that each target name is already free or is the one to drop. With
  // keep = 3, ".2" becomes ".3", ".1" becomes ".2", and the file itself then becomes ".1".
  for (int n = keep - 1; n >= 1; --n) {
    if (!fs::exists(generation(n), ec)) continue;
    fs::rename(generation(n), generation(n + 1), ec);
    if (ec) {
      if (error) *error = "cannot rename " + generation(n).string() + ": " + ec.message();
      return false;
    }
  }
  fs::rename(path, generation(1), ec);
  if (ec) {
    if (error) *error = "cannot rename " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace Files
}  // namespace platform
