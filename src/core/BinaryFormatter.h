#pragma once
// Reader and writer of the binary object format of the save files (MS-NRBF),
// for the two shapes the game saves: the preferences record
// (RorOdoz.KivGameSettings) and a list of strings (the owned skins).
//
// The writer emits what the original runtime's standard writer emits for these
// shapes: the game record under the library "Assembly-CSharp, Version=0.0.0.0,
// Culture=neutral, PublicKeyToken=null"; the list as
// System.Collections.Generic.List`1[[System.String, ...]] with `_items` sized to
// the list's capacity (0, then 4, then doubling as items are appended), `_size`
// and `_version` = the number of items (what a list built by appending one item
// at a time carries). Every string is written as its own object string, even
// when equal to an earlier one (the standard writer refers back only to the very
// same string instance, which a list read from a file does not keep).
//
// The reader accepts every record form that writer emits (and a few more: class
// records without member types, class-with-id, binary arrays of one dimension,
// single primitive/object arrays, boxed primitives), references backward and
// forward through an id map, null runs in any of their three forms, and any
// library name. Hostile lengths and counts are bounded by the input's size;
// arrays by a total slot budget.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/KivGameSettings.h"

namespace RorOdoz {

using StringList = std::vector<std::string>;
// The objects the game keeps in save files.
using SaveObject = std::variant<KivGameSettings, StringList>;

class BinaryFormatter {
 public:
  static constexpr std::string_view kGameLibraryName =
      "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view kGameSettingsClassName = "RorOdoz.KivGameSettings";
  static constexpr std::string_view kStringListClassName =
      "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089]]";
  // Most array slots one stream may describe in total (the skin list holds tens).
  static constexpr size_t kMaxArraySlots = size_t{1} << 20;

  static std::string Serialize(const SaveObject& object);
  static std::string Serialize(const KivGameSettings& settings);
  static std::string Serialize(const StringList& list);

  // One object from the bytes; nothing with `error` set when the bytes are not
  // a complete stream of a shape above. A null entry inside the list's size
  // reads as an empty string.
  static std::optional<SaveObject> Deserialize(std::string_view bytes, std::string* error);

  // The capacity a list reaches when `count` items are appended one by one.
  static int ListCapacity(size_t count);
};

}  // namespace RorOdoz
