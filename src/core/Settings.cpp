/*
 * Typed loads and saves over one lazily opened KeyValueStore, and whole objects saved as files
 * beside it. Typed loads rest on Fetch, which hands back the stored value, or null after storing
 * the default of an absent key. Ranged loads add a bounds check and overwrite a value that fails
 * it through Replace. Object saves serialize to bytes, return early when the file already holds
 * them, and otherwise write through DurableWrite. The open store and the table of last written
 * bytes are function-local statics shared by all calls; Close drops only the store.
 */
#include "core/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/DurableWrite.h"
#include "core/KeyValueStore.h"
#include "platform/Files.h"
#include "platform/FloatText.h"
#include "platform/Log.h"

namespace RorOdoz {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreFileName = "settings.db";

// Kept apart from Store() so that Close can destroy the store without first opening one. The next
// Store() call then asks the data folder for the path again.
std::unique_ptr<KeyValueStore>& StoreSlot() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

KeyValueStore& Store() {
  auto& slot = StoreSlot();
  if (!slot) slot = std::make_unique<KeyValueStore>(platform::DataFolder::File(kStoreFileName));
  return *slot;
}

// Unlike Replace, this leaves the value in place, so a later read under its own kind still gets
// it.
void LogKindMismatch(const std::string& key, const StoredValue& stored, const char* wanted) {
  platform::Log::Error("-[RORODOZ] Settings Load: Key " + key + " holds a " + KeyValueStore::KindName(stored) +
                       " value, not " + wanted + "; answering the default.");
  // The value may be replaced by a later save of the right kind: keep it.
  Store().KeepAside(key, std::string("it holds a ") + KeyValueStore::KindName(stored) + " value, not " + wanted);
}

// A stored value the reader cannot use: kept aside, then the default stored.
template <class T>
void Replace(const std::string& key, const std::string& why, const T& defaultValue) {
  platform::Log::Error("-[RORODOZ] Settings Load: Key " + key + " " + why + "; answering the default.");
  // KeepAside copies the row as it stands in the file, so it must run before the Put that
  // overwrites that row.
  Store().KeepAside(key, why);
  Store().Put(key, StoredValue(defaultValue));
}

std::string NumberText(float f) {
  if (std::isnan(f)) return "NaN";
  return platform::FloatText::Shortest(f);
}

// The stored value of the kind asked for, or nothing: absent (after storing the
// default) or of another kind (logged, stored value kept).
template <class T>
const T* Fetch(const std::string& key, const T& defaultValue, const char* wanted) {
  // T must be one of the store's own kinds, so bools come here as int32_t and longs as text; a
  // long read of a key saved as int is therefore a mismatch. The pointer refers to the store's own
  // value: use it before the next write to the key.
  KeyValueStore& store = Store();
  if (const StoredValue* stored = store.Find(key)) {
    if (const T* v = std::get_if<T>(stored)) return v;
    LogKindMismatch(key, *stored, wanted);
    return nullptr;
  }
  store.Put(key, StoredValue(defaultValue));
  return nullptr;
}

// Decimal digits with an optional sign, surrounding white space allowed.
bool ParseLong(const std::string& text, int64_t* out) {
  size_t begin = 0;
  size_t end = text.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  if (begin < end && text[begin] == '+') {
    ++begin;
    // from_chars takes a minus but no plus, so the plus is skipped by hand; without this test
    // "+-5" would pass as -5.
    if (begin < end && text[begin] == '-') return false;
  }
  if (begin == end) return false;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
  // from_chars stops at the first character it cannot use, so "12a" is caught by the pointer test,
  // while 9223372036854775808, one above the largest int64_t, is caught by ec. The caller's *out
  // stays untouched on failure.
  if (ec != std::errc() || ptr != text.data() + end) return false;
  *out = value;
  return true;
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD,
// so the state dump can always be written as JSON.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence: 0xC3 shifted right by 5 is 0x6, so 2 bytes.
    // A continuation byte such as 0x80 matches no pattern and gets 0, which makes it invalid here.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) {
      // Indexed by length, the smallest code point that needs that many bytes. C3 A9 decodes to
      // 0xE9 and passes; C0 80 decodes to 0, below 0x80, and is refused as overlong. Surrogates
      // and values above 0x10FFFF are refused as well.
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid character right after a broken lead byte survives: E2
      // 41 becomes U+FFFD followed by "A".
      ++i;
    }
  }
  return out;
}

// A float as the JSON number of its shortest decimal text (0.1f -> 0.1).
nlohmann::json FloatJson(float f) {
  // JSON has no NaN or infinity, so these become null.
  if (!std::isfinite(f)) return nullptr;
  return platform::FloatText::AsShortestDouble(f);
}

// The bytes this run last wrote (durably) to each save file.
std::map<fs::path, std::string>& LastWritten() {
  static std::map<fs::path, std::string> written;
  return written;
}

// True when this run's last write to the file wrote these very bytes and the
// file still holds them: replacing it again would change nothing on disk.
bool AlreadyHolds(const fs::path& path, const std::string& bytes) {
  // The memory comparison comes first and spares reading the file when the bytes differ. A file
  // from an earlier run has no entry, so its first save in this run is written even if the bytes
  // are equal.
  auto it = LastWritten().find(path);
  if (it == LastWritten().end() || it->second != bytes) return false;
  std::string onDisk;
  std::string error;
  return platform::Files::ReadAll(path, &onDisk, &error) && onDisk == bytes;
}

// Save files live directly in the data folder: a name with a separator or a
// dot-only name would reach elsewhere.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is given so that the NUL character joins the set; without it the literal would
  // end there.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

void Settings::Save(const std::string& key, const std::string& value) { Store().Put(key, StoredValue(value)); }
void Settings::Save(const std::string& key, int value) { Store().Put(key, StoredValue(static_cast<int32_t>(value))); }
void Settings::Save(const std::string& key, bool value) { Store().Put(key, StoredValue(int32_t{value ? 1 : 0})); }
void Settings::Save(const std::string& key, float value) { Store().Put(key, StoredValue(value)); }
void Settings::Save(const std::string& key, int64_t value) { Store().Put(key, StoredValue(std::to_string(value))); }

std::string Settings::LoadString(const std::string& key, const std::string& defaultValue) {
  const std::string* v = Fetch<std::string>(key, defaultValue, "text");
  return v ? *v : defaultValue;
}

int Settings::LoadInt(const std::string& key, int defaultValue) {
  const int32_t* v = Fetch<int32_t>(key, defaultValue, "int");
  return v ? *v : defaultValue;
}

float Settings::LoadFloat(const std::string& key, float defaultValue) {
  const float* v = Fetch<float>(key, defaultValue, "float");
  return v ? *v : defaultValue;
}

int64_t Settings::LoadLong(const std::string& key, int64_t defaultValue) {
  const std::string* v = Fetch<std::string>(key, std::to_string(defaultValue), "long");
  if (!v) return defaultValue;
  int64_t parsed = 0;
  if (ParseLong(*v, &parsed)) return parsed;
  platform::Log::Error("-[RORODOZ] Settings Load: Key " + key + " holds the text \"" + *v +
                       "\", not a whole number; answering the default " + std::to_string(defaultValue) + ".");
  Store().KeepAside(key, "it holds text that is not a whole number");
  return defaultValue;
}

bool Settings::LoadBool(const std::string& key, bool defaultValue) {
  const int32_t* v = Fetch<int32_t>(key, int32_t{defaultValue ? 1 : 0}, "bool");
  // Any stored integer other than 1, such as 2, reads as false and not as the default.
  return v ? *v == 1 : defaultValue;
}

int Settings::LoadInt(const std::string& key, int defaultValue, int minValue, int maxValue) {
  const int32_t* v = Fetch<int32_t>(key, defaultValue, "int");
  if (!v) return defaultValue;
  if (*v >= minValue && *v <= maxValue) return *v;
  Replace(key,
          "holds " + std::to_string(*v) + ", outside " + std::to_string(minValue) + " to " + std::to_string(maxValue),
          int32_t{defaultValue});
  return defaultValue;
}

float Settings::LoadFloat(const std::string& key, float defaultValue, float minValue, float maxValue) {
  const float* v = Fetch<float>(key, defaultValue, "float");
  if (!v) return defaultValue;
  if (*v >= minValue && *v <= maxValue) return *v;  // false for NaN
  Replace(key, "holds " + NumberText(*v) + ", outside " + NumberText(minValue) + " to " + NumberText(maxValue),
          defaultValue);
  return defaultValue;
}

int64_t Settings::LoadLong(const std::string& key, int64_t defaultValue, int64_t minValue, int64_t maxValue) {
  // The plain read has already answered the default for an absent key, another kind or unparsable
  // text. With a default inside the range that answer passes the check below, so in the last two
  // cases the stored value is not replaced.
  const int64_t value = LoadLong(key, defaultValue);
  if (value >= minValue && value <= maxValue) return value;
  Replace(key,
          "holds " + std::to_string(value) + ", outside " + std::to_string(minValue) + " to " + std::to_string(maxValue),
          std::to_string(defaultValue));
  return defaultValue;
}

// Both ends look up Store() separately, so Close must not be called while a Batch lives: the
// destructor would open a new store and end a batch that was never begun there.
Settings::Batch::Batch() { Store().BeginBatch(); }
Settings::Batch::~Batch() { Store().EndBatch(); }

// An absent key is first stored as 0 by LoadInt and then saved again with the sum. Adding as
// unsigned avoids signed overflow: 2147483647 plus 1 gives -2147483648.
int Settings::IncreaseAndSave(const std::string& key, int value) {
  // Wraps around like the 32-bit addition of the original runtime.
  int result = static_cast<int>(static_cast<uint32_t>(LoadInt(key, 0)) + static_cast<uint32_t>(value));
  Save(key, result);
  return result;
}

bool Settings::HasKey(const std::string& key) { return Store().Find(key) != nullptr; }

void Settings::DeleteAll() { Store().Clear(); }

nlohmann::json Settings::Snapshot() {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : Store().Values()) {
    nlohmann::json& slot = out[ValidUtf8(key)];
    // The cases follow the order of the alternatives in StoredValue: text 0, integer 1, float 2.
    // Reordering the variant means changing them here.
    switch (value.index()) {
      case 0: slot = ValidUtf8(std::get<0>(value)); break;
      case 1: slot = std::get<1>(value); break;
      default: slot = FloatJson(std::get<2>(value)); break;
    }
  }
  return out;
}

void Settings::Close() { StoreSlot().reset(); }

// ---------------------------------------------------------------------------
// Save files

bool Settings::SaveObjectToFile(const SaveObject& object, const std::string& filename) {
  auto failure = [&](const std::string& text) {
    platform::Log::Error("-[RORODOZ] Settings Save: Exception Saving object to file. Filename: " + filename +
                         ". Exception: " + text);
    return false;
  };
  if (!IsPlainFileName(filename)) return failure("the file name must be a plain name inside the data folder");
  fs::path path = platform::DataFolder::File(filename);
  try {
    std::string bytes = BinaryFormatter::Serialize(object);
    platform::Log::Info("-[RORODOZ] Settings Save: Saving object to file. Filename: " + path.string());
    if (AlreadyHolds(path, bytes)) return true;
    std::string error;
    bool wrote = false;
    // Run can succeed without the file having been written, so work records its own result in
    // wrote. Only then are the bytes remembered; otherwise the entry is erased and the next save
    // cannot be skipped on the strength of an older one.
    auto work = [&](std::string* why) { return wrote = platform::Files::WriteAtomic(path, bytes, why); };
    if (!DurableWrite::Run(DurableWrite::Kind::kFileReplace, path, work, &error)) return failure(error);
    if (wrote) {
      LastWritten()[path] = bytes;
    } else {
      LastWritten().erase(path);  // dropped after a crash point
    }
    return true;
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

std::optional<SaveObject> Settings::LoadObjectFromFile(const std::string& filename) {
  if (!IsPlainFileName(filename)) {
    LogLoadFailure(filename, "the file name must be a plain name inside the data folder");
    return std::nullopt;
  }
  fs::path path = platform::DataFolder::File(filename);
  std::error_code ec;
  // The error_code overload does not throw; a path whose state cannot be determined also counts as
  // absent here.
  if (!fs::exists(path, ec)) return std::nullopt;
  try {
    std::string bytes;
    std::string error;
    if (fs::is_directory(path, ec)) {
      LogLoadFailure(filename, path.string() + " is a folder");
      return std::nullopt;
    }
    if (!platform::Files::ReadAll(path, &bytes, &error)) {
      LogLoadFailure(filename, error);
      return std::nullopt;
    }
    platform::Log::Info("-[RORODOZ] Settings Load: Loading object from file. Filename: " + path.string());
    std::optional<SaveObject> object = BinaryFormatter::Deserialize(bytes, &error);
    if (!object) LogLoadFailure(filename, error);
    return object;
  } catch (const std::exception& e) {
    LogLoadFailure(filename, e.what());
    return std::nullopt;
  }
}

std::string Settings::KeepCopyOfFile(const std::string& filename) {
  auto fail = [&](const std::string& why) {
    platform::Log::Error("-[RORODOZ] Settings: Cannot keep a copy of " + filename + ": " + why);
    return std::string();
  };
  if (!IsPlainFileName(filename)) return fail("the file name must be a plain name inside the data folder");
  const fs::path source = platform::DataFolder::File(filename);
  std::string bytes;
  std::string error;
  if (!platform::Files::ReadAll(source, &bytes, &error)) return fail(error);
  std::error_code ec;
  fs::path target = platform::DataFolder::File(filename + ".unreadable");
  // exists follows links and answers false for a dangling one, so is_symlink is asked too and a
  // name taken by such a link is passed over.
  for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n)
    target = platform::DataFolder::File(filename + ".unreadable-" + std::to_string(n));
  auto work = [&](std::string* why) { return platform::Files::WriteAtomic(target, bytes, why); };
  if (!DurableWrite::Run(DurableWrite::Kind::kFileKeep, target, work, &error)) return fail(error);
  return target.string();
}

// A class member, not a local helper, because the typed LoadObjectFromFile template in the header
// also reports through it.
void Settings::LogLoadFailure(const std::string& filename, const std::string& failure) {
  platform::Log::Error("-[RORODOZ] Settings Load: Exception Loading object from file. Filename: " + filename +
                       ". Exception: " + failure);
}

}  // namespace RorOdoz
