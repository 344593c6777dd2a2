#pragma once
// Builds detached object trees from template and scene descriptions (the
// format is in docs/scene-format.md): objects, transforms, components with
// their fields, children and nested template instances. Nothing joins the
// scene and no component step runs here; the caller attaches the finished
// tree. Every fault is logged with the resource key, and Failed() tells the
// caller to throw the tree away.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/JsonTree.h"

namespace platform {

class TreeBuilder {
 public:
  // The tree of the template at key, references resolved; nullptr when any
  // part failed.
  std::unique_ptr<GameObject> BuildTemplate(const std::string& key);
  // The roots of a scene description; false when any part failed.
  bool BuildScene(const std::string& key, JsonValue doc, std::vector<std::unique_ptr<GameObject>>& roots);
  bool BuildScene(const std::string& key, const nlohmann::json& doc, std::vector<std::unique_ptr<GameObject>>& roots);
  // Reads and parses a JSON resource; nullptr after logging "<kind> <key>: ...".
  static std::unique_ptr<JsonTree> ParseResource(const std::string& kind, const std::string& key);

 private:
  struct Scope {
    std::string kind;  // "Template" or "Scene"
    std::string key;
    GameObject* root = nullptr;                              // a template's root
    const std::vector<std::unique_ptr<GameObject>>* roots = nullptr;  // a scene's roots
  };

  std::unique_ptr<GameObject> BuildTemplateTree(const std::string& key, const std::string& from);
  std::unique_ptr<GameObject> BuildNode(JsonValue node, Scope& scope, const std::string& path,
                                        const std::string& defaultName);
  bool ApplyCommon(JsonValue node, Scope& scope, const std::string& path, GameObject& go, bool instance);
  bool ReadTransform(JsonValue value, const Scope& scope, const std::string& path, Transform& t);
  bool AddComponents(JsonValue list, Scope& scope, const std::string& path, GameObject& go);
  bool AddChildren(JsonValue list, Scope& scope, const std::string& path, GameObject& go);
  bool Resolve();
  void Error(const Scope& scope, const std::string& path, const std::string& message);
  static std::string Prefix(const Scope& scope, const std::string& path);

  std::deque<Scope> scopes_;
  std::vector<FieldFixup> fixups_;
  std::vector<std::string> building_;  // template keys being built (cycle guard)
  bool failed_ = false;
};

}  // namespace platform
