/*
 * Turns one component's JSON fields into typed C++ values. Each Read looks the member up through
 * Field, which marks it as read, then checks its type; a mismatch goes to Fail, which logs it and
 * sets a flag that stays set. Object references are only checked and queued here as fixups, each
 * holding the address to fill, so the component and its fields must stay in place until the fixups
 * have run. WarnUnused belongs after the last read, since it reports whatever is still unmarked.
 */
#include "platform/FieldReader.h"

#include <climits>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {
namespace {
// Unsigned values are compared as unsigned, so one beyond the signed range is not converted first.
// 2147483647 passes and 2147483648 does not.
bool FitsInt(JsonValue v) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) return v.AsUnsigned() <= static_cast<unsigned long long>(INT32_MAX);
  long long n = v.AsInteger();
  return n >= INT32_MIN && n <= INT32_MAX;
}

// out needs room for maxCount floats. Slots past the list's end keep what the caller put there,
// and a failure can leave earlier slots written, so callers pass a local array.
bool NumberList(JsonValue v, size_t minCount, size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].AsFloat();
  }
  return true;
}

bool AssignObject(GameObject* found, void* target) {
  *static_cast<GameObject**>(target) = found;
  return true;
}

// found must not be null here, as its transform is fetched at once. target must really point at a
// Transform*, since the void* hides its type.
bool AssignTransform(GameObject* found, void* target) {
  *static_cast<Transform**>(target) = found->transform();
  return true;
}

bool AssignHandle(GameObject* found, void* target) {
  *static_cast<Handle<GameObject>*>(target) = found;
  return true;
}
}  // namespace

FieldReader::FieldReader(JsonValue fields, std::string where, const void* scope, std::vector<FieldFixup>* fixups)
    : fields_(fields), where_(std::move(where)), scope_(scope), fixups_(fixups) {}

FieldReader::FieldReader(JsonValue fields, std::function<std::string()> where, const void* scope,
                         std::vector<FieldFixup>* fixups)
    : fields_(fields), whereFn_(std::move(where)), scope_(scope), fixups_(fixups) {}

const std::string& FieldReader::WherePrefix() const {
  // Runs the callback at most once and then drops it; a component that logs nothing and queues no
  // reference never pays for building the text. What the callback captures must live until then.
  if (whereFn_) {
    where_ = whereFn_();
    whereFn_ = nullptr;
  }
  return where_;
}

// ownFields_ is declared before fields_ and so is built first; fields_ refers into that copy,
// which the reader owns, so the caller's JSON need not outlive the constructor.
FieldReader::FieldReader(const nlohmann::json* fields, std::string where, const void* scope,
                         std::vector<FieldFixup>* fixups)
    : ownFields_(fields ? JsonTree::From(*fields) : nullptr),
      fields_(ownFields_ ? ownFields_->Root() : JsonValue()),
      where_(std::move(where)),
      scope_(scope),
      fixups_(fixups) {}

// Does not mark the field, so one that is merely tested here still shows up in WarnUnused.
bool FieldReader::Has(const char* name) const { return fields_.contains(name); }

std::optional<JsonValue> FieldReader::Field(const char* name) {
  std::optional<size_t> i = fields_.IndexOf(name);
  if (!i) return std::nullopt;
  // Marked before any type check, so a field of the wrong type is reported as an error and not
  // again as unused.
  MarkUsed(*i);
  return fields_.ValueAt(*i);
}

void FieldReader::MarkUsed(size_t i) {
  if (i < 64) {
    usedFirst_ |= uint64_t{1} << i;
    return;
  }
  // Index 64 is slot 0 of the list: for i = 70 the size becomes 7 and slot 6 is set.
  if (usedMore_.size() <= i - 64) usedMore_.resize(i - 63);
  usedMore_[i - 64] = true;
}

bool FieldReader::Used(size_t i) const {
  if (i < 64) return (usedFirst_ >> i) & 1;
  return i - 64 < usedMore_.size() && usedMore_[i - 64];
}

const nlohmann::json* FieldReader::Raw(const char* name) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return nullptr;
  // A deque keeps earlier elements in place when it grows at the end, so pointers from previous
  // calls stay valid.
  return &raw_.emplace_back(v->ToJson());
}

std::string FieldReader::Where(const char* name) const { return WherePrefix() + " field " + name; }

void FieldReader::Fail(const char* name, const std::string& message) {
  failed_ = true;
  Log::Error(Where(name) + ": " + message);
}

void FieldReader::WarnUnused() const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    std::string_view key = fields_.KeyAt(i);
    // Keys that start with an underscore may stay unread without a warning.
    if (!Used(i) && !key.starts_with("_"))
      Log::Warning(WherePrefix() + ": field " + std::string(key) + " is not used");
  }
}

bool FieldReader::Read(const char* name, float& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (!v->is_number()) {
    Fail(name, "expected a number");
    return false;
  }
  out = v->AsFloat();
  return true;
}

bool FieldReader::Read(const char* name, int& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  // Two checks for two messages: 1.5 is not a whole number, while 3000000000 is one that does not
  // fit.
  if (!v->is_number_integer()) {
    Fail(name, "expected a whole number");
    return false;
  }
  if (!FitsInt(*v)) {
    Fail(name, "number out of range");
    return false;
  }
  out = static_cast<int>(v->AsInteger());
  return true;
}

bool FieldReader::Read(const char* name, bool& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (!v->is_boolean()) {
    Fail(name, "expected true or false");
    return false;
  }
  out = v->AsBool();
  return true;
}

bool FieldReader::Read(const char* name, std::string& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (!v->is_string()) {
    Fail(name, "expected a string");
    return false;
  }
  out = std::string(v->AsString());
  return true;
}

bool FieldReader::Read(const char* name, Vector2& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  float f[2];
  if (!NumberList(*v, 2, 2, f)) {
    Fail(name, "expected a list of 2 numbers");
    return false;
  }
  out = {f[0], f[1]};
  return true;
}

bool FieldReader::Read(const char* name, Vector3& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  float f[3];
  if (!NumberList(*v, 3, 3, f)) {
    Fail(name, "expected a list of 3 numbers");
    return false;
  }
  out = {f[0], f[1], f[2]};
  return true;
}

bool FieldReader::Read(const char* name, Color& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  // Alpha starts at 1 and survives a three-item list: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  float f[4] = {0, 0, 0, 1};
  if (!NumberList(*v, 3, 4, f)) {
    Fail(name, "expected a colour [r, g, b] or [r, g, b, a]");
    return false;
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

namespace {
// A JSON list whose every item passes `accepts`, converted item by item.
template <class T, class Accepts, class Convert>
bool ConvertList(JsonValue v, std::vector<T>& out, Accepts accepts, Convert convert) {
  if (!v.is_array()) return false;
  // Every item is checked before out is touched, so a bad one leaves the old list whole. An empty
  // JSON list passes and empties out.
  for (size_t i = 0; i < v.size(); ++i) {
    if (!accepts(v[i])) return false;
  }
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) out.push_back(convert(v[i]));
  return true;
}
}  // namespace

bool FieldReader::Read(const char* name, std::vector<std::string>& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (ConvertList(*v, out, [](JsonValue i) { return i.is_string(); }, [](JsonValue i) { return std::string(i.AsString()); }))
    return true;
  Fail(name, "expected a list of strings");
  return false;
}

bool FieldReader::Read(const char* name, std::vector<float>& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (ConvertList(*v, out, [](JsonValue i) { return i.is_number(); }, [](JsonValue i) { return i.AsFloat(); }))
    return true;
  Fail(name, "expected a list of numbers");
  return false;
}

bool FieldReader::Read(const char* name, std::vector<int>& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (ConvertList(*v, out, [](JsonValue i) { return FitsInt(i); },
                  [](JsonValue i) { return static_cast<int>(i.AsInteger()); }))
    return true;
  Fail(name, "expected a list of whole numbers");
  return false;
}

bool FieldReader::Read(const char* name, HandlerRef& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (v->is_string()) {
    out = {std::string(v->AsString()), {}};
    return true;
  }
  if (std::optional<JsonValue> handler = v->Find("handler"); handler && handler->is_string()) {
    // Filled apart from out, so a bad key or argument found later in the loop leaves the old
    // binding.
    HandlerRef ref{std::string(handler->AsString()), {}};
    for (size_t i = 0; i < v->size(); ++i) {
      std::string_view key = v->KeyAt(i);
      JsonValue item = v->ValueAt(i);
      if (key == "handler") continue;
      if (key != "argument") {
        Fail(name, "unknown key " + std::string(key) + " in a handler binding");
        return false;
      }
      if (item.is_string()) {
        ref.argument = std::string(item.AsString());
      } else if (item.is_number() || item.is_boolean()) {
        // Numbers and booleans are kept as their JSON text: 2 becomes "2" and true becomes "true".
        ref.argument = item.ToJson().dump();
      } else {
        Fail(name, "the argument must be a string, a number or true/false");
        return false;
      }
    }
    out = std::move(ref);
    return true;
  }
  Fail(name, "expected a handler name or {\"handler\": name, \"argument\": text}");
  return false;
}

bool FieldReader::ReadTemplateKey(const char* name, std::string& key) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (!v->is_string()) {
    Fail(name, "expected a template key");
    return false;
  }
  std::string k(v->AsString());
  // Checked while reading, so a misspelt key fails here and not at a later use; key keeps its old
  // value.
  if (!Resources::Exists(k)) {
    Fail(name, "template " + k + " does not exist");
    return false;
  }
  key = std::move(k);
  return true;
}

bool FieldReader::TakePath(const char* name, JsonValue value, std::string& path) {
  // Null counts as success with path left untouched, so the caller must test for null before
  // queueing.
  if (value.is_null()) return true;
  if (!value.is_string()) {
    Fail(name, "expected a path to an object");
    return false;
  }
  path = std::string(value.AsString());
  return true;
}

void FieldReader::Queue(const char* name, std::string path, std::string wanted, void* target,
                        bool (*assign)(GameObject*, void*)) {
  if (!fixups_) return;
  // The fixup carries its own message text because it is resolved later; this also makes a lazy
  // prefix get built.
  fixups_->push_back(FieldFixup{scope_, std::move(path), Where(name), std::move(wanted), target, assign});
}

namespace {
// One object reference: a path queued for after the tree exists, or JSON
// null for an empty reference.
template <class T>
bool ReadReference(FieldReader& reader, const char* name, T& out, bool (*assign)(GameObject*, void*)) {
  return reader.ReadReferenceField(name, &out, assign, [&out] { out = T{}; });
}
}  // namespace

bool FieldReader::ReadReferenceField(const char* name, void* target, bool (*assign)(GameObject*, void*),
                                     const std::function<void()>& clear) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  std::string path;
  if (!TakePath(name, *v, path)) return false;
  if (v->is_null()) {
    clear();
    return true;
  }
  // True here means queued, not found: the target keeps its old value until the fixup assigns it.
  Queue(name, std::move(path), {}, target, assign);
  return true;
}

bool FieldReader::Read(const char* name, GameObject*& out) { return ReadReference(*this, name, out, &AssignObject); }

bool FieldReader::Read(const char* name, Transform*& out) { return ReadReference(*this, name, out, &AssignTransform); }

bool FieldReader::Read(const char* name, Handle<GameObject>& out) {
  return ReadReference(*this, name, out, &AssignHandle);
}

// ReadList first sizes out with null pointers and then queues the address of each slot, so out
// must not be resized before the fixups run. Null is not accepted inside a list.
bool FieldReader::Read(const char* name, std::vector<GameObject*>& out) {
  return ReadList(name, out, {}, &AssignObject);
}

bool FieldReader::Read(const char* name, std::vector<Transform*>& out) {
  return ReadList(name, out, {}, &AssignTransform);
}

}  // namespace platform
