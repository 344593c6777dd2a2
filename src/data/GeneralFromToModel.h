#pragma once

namespace Torvelle {

// A closed range [from, to].
struct GeneralFromToModel {
  float from = 0.0f;
  float to = 0.0f;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("from", self.from);
    v("to", self.to);
  }
  bool operator==(const GeneralFromToModel&) const = default;
};

}  // namespace Torvelle
