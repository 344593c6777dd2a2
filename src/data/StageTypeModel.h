#pragma once
// "Data/stageTypes": the stage shapes that StageModel::size names.
#include <string>
#include <vector>

namespace Torvelle {

struct StageTypeModel {
  std::string type;              // the name StageModel::size refers to
  float size = 0.0f;             // scale of the stage object on x and y
  std::string backgroundPrefab;  // carried by the format, not read

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("type", self.type);
    v("size", self.size);
    v("backgroundPrefab", self.backgroundPrefab);
  }
  bool operator==(const StageTypeModel&) const = default;
};

struct StageTypesModel {
  std::vector<StageTypeModel> stages;  // the document names this list "stages" too

  // The first stage type whose name equals `type` exactly, or nullptr.
  const StageTypeModel* FindType(const std::string& type) const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("stages", self.stages);
  }
  bool operator==(const StageTypesModel&) const = default;
};

}  // namespace Torvelle
