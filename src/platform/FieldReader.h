#pragma once
// How a component reads its fields from a template or scene file, inside its
// ReadFields override:
//
//   void ReadFields(platform::FieldReader& f) override {
//     f.Read("lerpSpeed", lerpSpeed);        // float
//     f.Read("stageLayer", stageLayer);      // GameObject*, by path
//     f.Read("uiController", uiController);  // UIController*, a component on the object at the path
//   }
//
// A field that is absent leaves the value as it is and answers false. A field
// of the wrong JSON type logs an error naming the resource, the component and
// the field, answers false and makes the whole instantiation fail. References
// are paths relative to the template's root ("" or "." = the root itself) or,
// in a scene file, from the scene's roots ("CanvasUI/Home"); inactive objects
// count. They are filled in after the whole tree exists (so not yet inside
// ReadFields) and before any Awake; a path that leads nowhere is an error,
// JSON null leaves the reference empty. Fields the component never asked
// for are reported as warnings (a misspelt name).
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Handlers.h"
#include "platform/JsonTree.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {

// A reference waiting for the tree to be complete.
struct FieldFixup {
  const void* scope = nullptr;  // the tree the path is relative to
  std::string path;
  std::string where;   // "Template X: component Y field z" (for messages)
  std::string wanted;  // the component type that must be on the object, or empty
  void* target = nullptr;
  bool (*assign)(GameObject* found, void* target) = nullptr;
};

class FieldReader {
 public:
  // where: the message prefix up to the component ("Template K: component T");
  // fields: the component's "fields" object (anything else: no fields).
  FieldReader(JsonValue fields, std::string where, const void* scope, std::vector<FieldFixup>* fixups);
  // The same with the prefix worked out by `where` when a message first needs it.
  FieldReader(JsonValue fields, std::function<std::string()> where, const void* scope,
              std::vector<FieldFixup>* fixups);
  // The same over a nlohmann::json object (nullptr: no fields).
  FieldReader(const nlohmann::json* fields, std::string where, const void* scope, std::vector<FieldFixup>* fixups);

  bool Has(const char* name) const;

  bool Read(const char* name, float& out);
  bool Read(const char* name, int& out);
  bool Read(const char* name, bool& out);
  bool Read(const char* name, std::string& out);
  bool Read(const char* name, Vector2& out);
  bool Read(const char* name, Vector3& out);
  // [r, g, b] or [r, g, b, a], each 0–1.
  bool Read(const char* name, Color& out);
  bool Read(const char* name, std::vector<std::string>& out);
  bool Read(const char* name, std::vector<float>& out);
  bool Read(const char* name, std::vector<int>& out);
  // "Owner.Operation" or {"handler": "Owner.Operation", "argument": "2"}.
  bool Read(const char* name, HandlerRef& out);
  // A template key that must exist ("Prefabs/Effect/EffectGoldNumber").
  bool ReadTemplateKey(const char* name, std::string& key);

  // --- references (see above)
  bool Read(const char* name, GameObject*& out);
  bool Read(const char* name, Transform*& out);
  bool Read(const char* name, Handle<GameObject>& out);
  template <class T>
    requires std::derived_from<T, Component>
  bool Read(const char* name, T*& out);
  bool Read(const char* name, std::vector<GameObject*>& out);
  bool Read(const char* name, std::vector<Transform*>& out);
  template <class T>
    requires std::derived_from<T, Component>
  bool Read(const char* name, std::vector<T*>& out);

  // The raw JSON of a field (marked as read); nullptr when absent. It lives
  // as long as the reader.
  const nlohmann::json* Raw(const char* name);
  // The same as the parsed tree's value, without a copy (it lives as long as
  // the tree being built).
  std::optional<JsonValue> RawValue(const char* name) { return Field(name); }
  // Reports a field that has the right type but a bad value.
  void Fail(const char* name, const std::string& message);
  bool Failed() const { return failed_; }
  // A single reference field (the Read overloads for objects use it): queues
  // the path, or calls clear for JSON null.
  bool ReadReferenceField(const char* name, void* target, bool (*assign)(GameObject*, void*),
                          const std::function<void()>& clear);
  // Warns about every field that nothing read.
  void WarnUnused() const;

 private:
  std::optional<JsonValue> Field(const char* name);
  std::string Where(const char* name) const;
  bool TakePath(const char* name, JsonValue value, std::string& path);
  void Queue(const char* name, std::string path, std::string wanted, void* target,
             bool (*assign)(GameObject*, void*));
  template <class T>
  bool ReadList(const char* name, std::vector<T*>& out, std::string wanted, bool (*assign)(GameObject*, void*));

  template <class T>
  static bool AssignComponent(GameObject* found, void* target) {
    T* c = found->GetComponent<T>();
    if (!c) return false;
    *static_cast<T**>(target) = c;
    return true;
  }

  std::unique_ptr<JsonTree> ownFields_;  // the nlohmann object's copy
  JsonValue fields_;
  const std::string& WherePrefix() const;
  mutable std::string where_;
  mutable std::function<std::string()> whereFn_;  // makes where_ when first needed
  const void* scope_;
  std::vector<FieldFixup>* fixups_;
  // Which members were read, by index: the first 64 in a mask, any further in a list.
  uint64_t usedFirst_ = 0;
  std::vector<bool> usedMore_;
  void MarkUsed(size_t i);
  bool Used(size_t i) const;
  std::deque<nlohmann::json> raw_;  // what Raw answered
  bool failed_ = false;
};

template <class T>
bool FieldReader::ReadList(const char* name, std::vector<T*>& out, std::string wanted,
                           bool (*assign)(GameObject*, void*)) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  if (!v->is_array()) {
    Fail(name, "expected a list of paths");
    return false;
  }
  std::vector<std::string> paths;
  for (size_t i = 0; i < v->size(); ++i) {
    JsonValue item = (*v)[i];
    if (!item.is_string()) {
      Fail(name, "expected a list of paths");
      return false;
    }
    paths.emplace_back(item.AsString());
  }
  out.assign(paths.size(), nullptr);
  for (size_t i = 0; i < paths.size(); ++i) Queue(name, paths[i], wanted, &out[i], assign);
  return true;
}

template <class T>
  requires std::derived_from<T, Component>
bool FieldReader::Read(const char* name, T*& out) {
  std::optional<JsonValue> v = Field(name);
  if (!v) return false;
  std::string path;
  if (!TakePath(name, *v, path)) return false;
  if (v->is_null()) {
    out = nullptr;
    return true;
  }
  Queue(name, std::move(path), ComponentRegistry::NameOf(typeid(T)), &out, &AssignComponent<T>);
  return true;
}

template <class T>
  requires std::derived_from<T, Component>
bool FieldReader::Read(const char* name, std::vector<T*>& out) {
  return ReadList(name, out, ComponentRegistry::NameOf(typeid(T)), &AssignComponent<T>);
}

}  // namespace platform
