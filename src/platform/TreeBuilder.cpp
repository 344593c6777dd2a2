/*
 * Builds GameObjects with their components from the JSON of scenes and templates. BuildNode makes
 * one object and ApplyCommon fills it; AddChildren calls BuildNode again for the level below, and
 * a node with a "template" key first builds that template's tree and then applies its own keys on
 * top. Paths from one object to another are queued in fixups_ and set by Resolve after the tree is
 * complete. Errors are logged and recorded in failed_ while the walk goes on where it can, so one
 * run can report several, and the build as a whole then fails.
 */
#include "platform/TreeBuilder.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Templates.h"

namespace platform {
namespace {

// Counts templates being built inside one another, not levels of children. Loops are caught
// separately; this bounds the recursion of a long chain without one.
constexpr size_t kMaxNesting = 32;

// "UI/Panels/Shop" gives "Shop"; a key without a slash is returned whole.
std::string LastSegment(const std::string& key) {
  size_t slash = key.find_last_of('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::string ChildPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// On failure out may be partly written, so it may be used only after a true result.
bool Numbers(JsonValue v, size_t count, float* out) {
  if (!v.is_array() || v.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].AsFloat();
  }
  return true;
}

// The member's string, when the value is an object that has one.
std::optional<std::string> StringMember(JsonValue v, std::string_view key) {
  std::optional<JsonValue> m = v.Find(key);
  if (!m || !m->is_string()) return std::nullopt;
  return std::string(m->AsString());
}
}  // namespace

// Only logs and returns null on failure; failed_ is left as it was. The kind serves the messages
// alone.
std::unique_ptr<JsonTree> TreeBuilder::ParseResource(const std::string& kind, const std::string& key) {
  std::optional<std::string> text = Resources::LoadText(key);
  if (!text) {
    Log::Error(kind + " " + key + ": not found");
    return nullptr;
  }
  std::string error;
  std::unique_ptr<JsonTree> tree = JsonTree::Parse(std::move(*text), &error);
  if (!tree) Log::Error(kind + " " + key + ": malformed JSON: " + error);
  return tree;
}

std::string TreeBuilder::Prefix(const Scope& scope, const std::string& path) {
  std::string p = scope.kind + " " + scope.key + ": ";
  if (!path.empty()) p += "object " + path + ": ";
  return p;
}

void TreeBuilder::Error(const Scope& scope, const std::string& path, const std::string& message) {
  failed_ = true;
  Log::Error(Prefix(scope, path) + message);
}

std::unique_ptr<GameObject> TreeBuilder::BuildTemplate(const std::string& key) {
  // The empty second argument means no template includes this one. A null result drops the whole
  // tree, since root owns it, and Resolve runs only on a tree built without errors.
  std::unique_ptr<GameObject> root = BuildTemplateTree(key, {});
  if (!root || failed_ || !Resolve()) return nullptr;
  return root;
}

bool TreeBuilder::BuildScene(const std::string& key, const nlohmann::json& doc,
                             std::vector<std::unique_ptr<GameObject>>& roots) {
  std::unique_ptr<JsonTree> tree = JsonTree::From(doc);
  return BuildScene(key, tree->Root(), roots);
}

bool TreeBuilder::BuildScene(const std::string& key, JsonValue doc, std::vector<std::unique_ptr<GameObject>>& roots) {
  // This reference, and the scope pointers kept in the fixups, are used after nested templates
  // have appended more scopes, so scopes_ must be a container that leaves its elements in place as
  // it grows.
  Scope& scope = scopes_.emplace_back();
  scope.kind = "Scene";
  scope.key = key;
  scope.roots = &roots;
  std::optional<JsonValue> list = doc.Find("roots");
  if (!list || !list->is_array()) {
    Error(scope, {}, "expected an object with a list \"roots\"");
    return false;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    std::string_view k = doc.KeyAt(i);
    // The settings are only checked for being an object; their content is not read here. Keys with
    // a leading underscore are passed over at the other levels too.
    if (k == "roots" || k == "settings" || k.starts_with("_")) continue;
    Error(scope, {}, "unknown key " + std::string(k));
  }
  if (std::optional<JsonValue> settings = doc.Find("settings"); settings && !settings->is_object())
    Error(scope, {}, "settings: expected an object");
  for (size_t i = 0; i < list->size(); ++i) {
    JsonValue node = (*list)[i];
    std::string name = StringMember(node, "name").value_or("GameObject");
    std::unique_ptr<GameObject> go = BuildNode(node, scope, name, "GameObject");
    if (go) roots.push_back(std::move(go));
  }
  // Checked after the loop so that the remaining roots still report their errors. On failure,
  // roots may already hold objects that were built.
  if (failed_) return false;
  return Resolve();
}

std::unique_ptr<GameObject> TreeBuilder::BuildTemplateTree(const std::string& key, const std::string& from) {
  // building_ holds the keys under construction, outermost first. If A includes B and B includes
  // A, the second A finds itself in the list and stops. Using one template twice side by side is
  // fine, because its key is popped when it is done.
  if (std::find(building_.begin(), building_.end(), key) != building_.end()) {
    failed_ = true;
    Log::Error("Template " + key + ": includes itself (through " + from + ")");
    return nullptr;
  }
  if (building_.size() >= kMaxNesting) {
    failed_ = true;
    Log::Error("Template " + key + ": templates nested too deep (through " + from + ")");
    return nullptr;
  }
  const JsonTree* doc = Templates::Load(key);
  if (!doc) {
    failed_ = true;
    return nullptr;
  }
  building_.push_back(key);
  // Each use of a template gets its own scope, so the paths inside it are resolved from that
  // copy's root and not from the tree around it.
  Scope& scope = scopes_.emplace_back();
  scope.kind = "Template";
  scope.key = key;
  // The path starts empty, so messages name objects relative to the template's root. The last part
  // of the key is the object's name unless the JSON gives one.
  std::unique_ptr<GameObject> root = BuildNode(doc->Root(), scope, {}, LastSegment(key));
  building_.pop_back();
  if (root) scope.root = root.get();
  return root;
}

std::unique_ptr<GameObject> TreeBuilder::BuildNode(JsonValue node, Scope& scope, const std::string& path,
                                                   const std::string& defaultName) {
  if (!node.is_object()) {
    Error(scope, path, "expected an object");
    return nullptr;
  }
  std::unique_ptr<GameObject> go;
  std::optional<JsonValue> t = node.Find("template");
  bool instance = t.has_value();
  if (instance) {
    if (!t->is_string()) {
      Error(scope, path, "template: expected a template key");
      return nullptr;
    }
    std::string key(t->AsString());
    // The template's finished tree becomes this object, and defaultName is not used: the name
    // stays the template's unless this node sets its own.
    go = BuildTemplateTree(key, scope.key);
    if (!go) {
      Error(scope, path, "nested template " + key + " failed");
      return nullptr;
    }
  } else {
    go.reset(new GameObject(defaultName));
  }
  if (!ApplyCommon(node, scope, path, *go, instance)) return nullptr;
  return go;
}

// Components and children are only noted in the loop and handled after it, so the order of keys in
// the JSON does not matter: name, tag, active state and transform are set first. On a template
// instance the keys override what the template set, while components and children are added to
// those it brought.
bool TreeBuilder::ApplyCommon(JsonValue node, Scope& scope, const std::string& path, GameObject& go, bool instance) {
  bool ok = true;
  std::optional<JsonValue> components;
  std::optional<JsonValue> children;
  for (size_t i = 0; i < node.size(); ++i) {
    std::string_view k = node.KeyAt(i);
    JsonValue v = node.ValueAt(i);
    if (k == "template" && instance) continue;
    if (k == "components") components = v;
    if (k == "children") children = v;
    if (k == "components" || k == "children" || k.starts_with("_")) continue;
    if (k == "name") {
      if (v.is_string()) {
        go.name_ = std::string(v.AsString());
      } else {
        Error(scope, path, "name: expected a string");
        ok = false;
      }
    } else if (k == "tag") {
      if (v.is_string()) {
        go.SetTag(std::string(v.AsString()));
      } else {
        Error(scope, path, "tag: expected a string");
        ok = false;
      }
    } else if (k == "active") {
      if (v.is_boolean()) {
        go.activeSelf_ = v.AsBool();
      } else {
        Error(scope, path, "active: expected true or false");
        ok = false;
      }
    } else if (k == "transform") {
      // The call stands before "&& ok" so that it runs even after an earlier error; the same holds
      // for the two calls at the end.
      ok = ReadTransform(v, scope, path, go.transform_) && ok;
    } else {
      Error(scope, path, "unknown key " + std::string(k));
      ok = false;
    }
  }
  if (!ok) failed_ = true;
  if (components) ok = AddComponents(*components, scope, path, go) && ok;
  if (children) ok = AddChildren(*children, scope, path, go) && ok;
  return ok;
}

// Writes only the parts that are given. An instance that lists just a position keeps the rotation
// and scale of its template.
bool TreeBuilder::ReadTransform(JsonValue value, const Scope& scope, const std::string& path, Transform& t) {
  auto fail = [&](const std::string& message) {
    failed_ = true;
    Log::Error(Prefix(scope, path) + "transform " + message);
    return false;
  };
  if (!value.is_object()) return fail(": expected an object");
  bool ok = true;
  for (size_t i = 0; i < value.size(); ++i) {
    std::string_view k = value.KeyAt(i);
    JsonValue v = value.ValueAt(i);
    float f[3];
    if (k == "position") {
      if (Numbers(v, 3, f)) {
        t.localPosition_ = {f[0], f[1], f[2]};
      } else {
        ok = fail("position: expected a list of 3 numbers");
      }
    } else if (k == "rotation") {
      if (Numbers(v, 3, f)) {
        t.localRotation_ = Quaternion::Euler(f[0], f[1], f[2]);
      } else {
        ok = fail("rotation: expected a list of 3 numbers (degrees)");
      }
    } else if (k == "scale") {
      // A single number scales evenly: 2 becomes (2, 2, 2).
      if (v.is_number()) {
        float s = v.AsFloat();
        t.localScale_ = {s, s, s};
      } else if (Numbers(v, 3, f)) {
        t.localScale_ = {f[0], f[1], f[2]};
      } else {
        ok = fail("scale: expected a number or a list of 3 numbers");
      }
    } else if (!k.starts_with("_")) {
      ok = fail("has an unknown key " + std::string(k));
    }
  }
  return ok;
}

// An entry is checked as a whole before anything is attached; a faulty one is skipped and the next
// ones are still read, so that their errors show up too.
bool TreeBuilder::AddComponents(JsonValue list, Scope& scope, const std::string& path, GameObject& go) {
  if (!list.is_array()) {
    Error(scope, path, "components: expected a list");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < list.size(); ++i) {
    JsonValue entry = list[i];
    std::optional<std::string> typeName = StringMember(entry, "type");
    if (!typeName) {
      Error(scope, path, "components[" + std::to_string(i) + "]: expected an object with a \"type\"");
      ok = false;
      continue;
    }
    const std::string& type = *typeName;
    // The messages' prefix, worked out only for a message.
    auto where = [&] { return Prefix(scope, path) + "component " + type; };
    bool enabled = true;
    JsonValue fields;  // null: none
    bool entryOk = true;
    for (size_t m = 0; m < entry.size(); ++m) {
      std::string_view k = entry.KeyAt(m);
      JsonValue v = entry.ValueAt(m);
      if (k == "type" || k.starts_with("_")) continue;
      if (k == "enabled" && v.is_boolean()) {
        enabled = v.AsBool();
      } else if (k == "fields" && v.is_object()) {
        // Values of the right type are taken by these two branches, so the next one sees "enabled"
        // and "fields" only with a wrong type.
        fields = v;
      } else if (k == "enabled" || k == "fields") {
        Log::Error(where() + ": " + std::string(k) +
                   (k == "enabled" ? ": expected true or false" : ": expected an object"));
        entryOk = false;
      } else {
        Log::Error(where() + ": unknown key " + std::string(k));
        entryOk = false;
      }
    }
    // Tried even when the entry already has an error, so that an unknown type is reported in the
    // same run.
    std::unique_ptr<Component> made = ComponentRegistry::Create(type);
    if (!made) {
      Log::Error(where() + ": unknown component type");
      entryOk = false;
    }
    if (!entryOk) {
      failed_ = true;
      ok = false;
      continue;
    }
    // Set before Attach, so that the component is already in its wanted state when it joins the
    // object.
    made->enabled_ = enabled;
    Component* c = go.Attach(std::move(made));
    if (!c) {
      failed_ = true;
      ok = false;
      continue;
    }
    // The reader gets the scope and fixups_ because a path in a field may point to an object that
    // is not built yet.
    FieldReader reader(fields, where, &scope, &fixups_);  // the prefix on demand
    try {
      c->ReadFields(reader);
    } catch (const std::exception& e) {
      // An exception counts as a failure of this component only; the loop goes on with the next
      // entry.
      reader.Fail("(reading)", e.what());
    }
    if (reader.Failed()) {
      failed_ = true;
      ok = false;
    } else {
      // Only after a good read: one that broke off early may leave valid fields unread, and
      // warnings about them would mislead.
      reader.WarnUnused();
    }
  }
  return ok;
}

bool TreeBuilder::AddChildren(JsonValue list, Scope& scope, const std::string& path, GameObject& go) {
  if (!list.is_array()) {
    Error(scope, path, "children: expected a list");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < list.size(); ++i) {
    JsonValue node = list[i];
    // This name only serves the path in messages; the object's real name is set inside BuildNode.
    std::string name = "GameObject";
    if (std::optional<std::string> given = StringMember(node, "name")) {
      name = std::move(*given);
    } else if (std::optional<std::string> key = StringMember(node, "template")) {
      name = LastSegment(*key);
    }
    std::unique_ptr<GameObject> child = BuildNode(node, scope, ChildPath(path, name), "GameObject");
    if (!child) {
      ok = false;
      continue;
    }
    // The child joins its parent only after its own subtree is built, so while its fields are read
    // it cannot yet reach the objects above it.
    child->SetParentObject(&go);
    go.children_.push_back(std::move(child));
  }
  return ok;
}

// Runs once the tree is complete, and goes through all fixups even after a failure so that each
// broken path is logged.
bool TreeBuilder::Resolve() {
  bool ok = true;
  for (const FieldFixup& f : fixups_) {
    const Scope* scope = static_cast<const Scope*>(f.scope);
    std::string_view path = f.path;
    while (path.starts_with("./")) path.remove_prefix(2);
    // "./Panel/Title" has become "Panel/Title" by now, and "." becomes the empty path, which
    // stands for the root of a template.
    if (path == ".") path = {};
    GameObject* found = nullptr;
    if (scope->roots) {
      while (path.starts_with("/")) path.remove_prefix(1);
      // A scene has a list of roots and no single one, so an empty path finds nothing here.
      // Leading slashes are dropped, and "/UI/Panel" is the same as "UI/Panel".
      if (!path.empty()) found = Scene::FindPathIn(*scope->roots, path, false);
    } else if (scope->root) {
      found = Scene::FindPath(scope->root, path, false);
    }
    if (!found) {
      Log::Error(f.where + ": path \"" + f.path + "\" resolves to nothing");
      ok = false;
      continue;
    }
    // The path was found, but assign refuses an object that lacks what the field wants.
    if (!f.assign(found, f.target)) {
      Log::Error(f.where + ": object \"" + f.path + "\" has no " + f.wanted);
      ok = false;
    }
  }
  // Emptied whatever the outcome, so that a later Resolve does not apply these entries again.
  fixups_.clear();
  if (!ok) failed_ = true;
  return ok;
}

}  // namespace platform
