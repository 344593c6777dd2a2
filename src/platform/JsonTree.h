#pragma once
// A parsed JSON document in a compact form, for the template and scene files
// the game builds its objects from: the values sit in one array, each object's
// members sorted by key (a repeated key keeps its last value), and strings
// without escapes point into the document's own copy of the text. Built once
// per file and read many times, it costs a fraction of a nlohmann::json tree
// to make.
//
// It accepts exactly the texts nlohmann::json::parse accepts, with the same
// values: a whole number without a sign that fits 64 bits is unsigned, one
// with a sign that fits is signed, every other number a double rounded as
// strtod rounds it; objects iterate in nlohmann's key order. A text it does
// not accept is handed to nlohmann::json::parse, whose message is the error.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonTree;

// One value of a tree (a cheap view; the tree must outlive it).
class JsonValue {
 public:
  enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  JsonValue() = default;

  Type type() const;
  bool is_null() const { return type() == Type::Null; }
  bool is_boolean() const { return type() == Type::Boolean; }
  bool is_number() const { return is_number_integer() || type() == Type::Float; }
  bool is_number_integer() const { return type() == Type::Integer || type() == Type::Unsigned; }
  bool is_number_unsigned() const { return type() == Type::Unsigned; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // The value converted as nlohmann's get<T>() converts a number or boolean.
  bool AsBool() const { return Convert<bool>(); }
  float AsFloat() const { return Convert<float>(); }
  int64_t AsInteger() const { return Convert<int64_t>(); }
  uint64_t AsUnsigned() const { return Convert<uint64_t>(); }
  std::string_view AsString() const;  // empty unless a string

  // Items of an array, members of an object; 0 for anything else.
  size_t size() const;
  // The i-th item of an array (i < size()).
  JsonValue operator[](size_t i) const;
  // The i-th member of an object in key order (i < size()).
  std::string_view KeyAt(size_t i) const;
  JsonValue ValueAt(size_t i) const;
  // The member's index, when an object has the key.
  std::optional<size_t> IndexOf(std::string_view key) const;
  std::optional<JsonValue> Find(std::string_view key) const;
  bool contains(std::string_view key) const { return IndexOf(key).has_value(); }

  // The same value as a nlohmann::json tree.
  nlohmann::json ToJson() const;

 private:
  friend class JsonTree;
  JsonValue(const JsonTree* tree, uint32_t index) : tree_(tree), index_(index) {}
  template <class T>
  T Convert() const;
  const JsonTree* tree_ = nullptr;
  uint32_t index_ = 0;
};

class JsonTree {
 public:
  // The tree of the text; nullptr with nlohmann's parse error in *error.
  static std::unique_ptr<JsonTree> Parse(std::string text, std::string* error);
  // A tree holding the same value as a nlohmann::json tree.
  static std::unique_ptr<JsonTree> From(const nlohmann::json& value);

  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;

  JsonValue Root() const { return JsonValue(this, root_); }

 private:
  friend class JsonValue;
  friend class JsonParser;
  struct Node {
    JsonValue::Type type = JsonValue::Type::Null;
    uint32_t length = 0;  // a string's bytes; an array's items; an object's members
    union {
      bool boolean;
      int64_t integer;
      uint64_t unsigned_;
      double number;
      const char* text;
      uint32_t first;  // an array's first entry in items_, an object's in members_
    };
    Node() : unsigned_(0) {}
  };
  struct Member {
    const char* key;
    uint32_t keyLength;
    uint32_t value;
  };

  JsonTree() = default;
  uint32_t Add(const nlohmann::json& value);
  const char* Keep(std::string text);

  std::string text_;  // the parsed text (strings without escapes point into it)
  std::deque<std::string> decoded_;  // strings that had escapes, decoded
  std::vector<Node> nodes_;
  std::vector<uint32_t> items_;
  std::vector<Member> members_;
  uint32_t root_ = 0;
};

// The accessors the builders call for every value, inline.

inline JsonValue::Type JsonValue::type() const { return tree_ ? tree_->nodes_[index_].type : Type::Null; }

template <class T>
T JsonValue::Convert() const {
  if (!tree_) return T{};
  const JsonTree::Node& n = tree_->nodes_[index_];
  switch (n.type) {
    case Type::Boolean: return static_cast<T>(n.boolean);
    case Type::Integer: return static_cast<T>(n.integer);
    case Type::Unsigned: return static_cast<T>(n.unsigned_);
    case Type::Float: return static_cast<T>(n.number);
    default: return T{};
  }
}

inline std::string_view JsonValue::AsString() const {
  if (!is_string()) return {};
  const JsonTree::Node& n = tree_->nodes_[index_];
  return {n.text, n.length};
}

inline size_t JsonValue::size() const {
  if (!is_array() && !is_object()) return 0;
  return tree_->nodes_[index_].length;
}

inline JsonValue JsonValue::operator[](size_t i) const {
  return JsonValue(tree_, tree_->items_[tree_->nodes_[index_].first + i]);
}

inline std::string_view JsonValue::KeyAt(size_t i) const {
  const JsonTree::Member& m = tree_->members_[tree_->nodes_[index_].first + i];
  return {m.key, m.keyLength};
}

inline JsonValue JsonValue::ValueAt(size_t i) const {
  return JsonValue(tree_, tree_->members_[tree_->nodes_[index_].first + i].value);
}

}  // namespace platform
