#pragma once
// Maps JSON documents onto the game's data records and back, field by field.
//
// Every record lists its members once, in a static member template
//   template <class Self, class V> static void Fields(Self& self, V& v);
// calling v("name", self.member) for each member. The same list drives the
// reader (document -> record) and the writer (record -> document), so a saved
// record always loads back with the same names.
//
// Reading rules:
//   - members are matched by exact, case-sensitive name; unknown members are
//     ignored; an absent member (or a JSON null) keeps the record's default;
//   - text takes a JSON string, bool takes true/false, float takes any JSON
//     number that fits a float, int takes a JSON integer in the int range or
//     a number with no fractional part (3.0); nested records take an object,
//     lists take an array;
//   - anything else fails the whole document with a message naming the
//     member, e.g. "stages[3].waves[0].enemies[1].radius: expected a number,
//     found string".
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FloatText.h"

namespace RorOdoz::JsonMapping {

// A document that does not fit its record.
class MappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
struct FieldProbe {
  template <class F>
  void operator()(const char*, F&) {}
};
}  // namespace detail

// A record type that lists its members.
template <class T>
concept Record = requires(T& t, detail::FieldProbe& p) { T::Fields(t, p); };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

class Reader {
 public:
  Reader(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {}

  template <class F>
  void operator()(const char* name, F& field) {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return;
    ReadValue(*it, Join(path_, name), field);
  }

  // Maps one JSON object onto a record, replacing what the record held.
  template <Record T>
  static void ReadRecord(const nlohmann::json& value, const std::string& path, T& out) {
    if (!value.is_object()) Fail(path, "an object", value);
    T fresh{};
    Reader reader(value, path);
    T::Fields(fresh, reader);
    out = std::move(fresh);
  }

 private:
  static std::string Join(const std::string& path, const char* name) {
    return path.empty() ? std::string(name) : path + "." + name;
  }

  [[noreturn]] static void Fail(const std::string& path, const char* expected, const nlohmann::json& found) {
    throw MappingError((path.empty() ? std::string("document") : path) + ": expected " + expected +
                       ", found " + found.type_name());
  }

  static void ReadValue(const nlohmann::json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) Fail(path, "a string", v);
    out = v.get_ref<const std::string&>();
  }

  static void ReadValue(const nlohmann::json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) Fail(path, "true or false", v);
    out = v.get<bool>();
  }

  static void ReadValue(const nlohmann::json& v, const std::string& path, int& out) {
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) throw MappingError(path + ": integer out of range");
      out = static_cast<int>(u);
      return;
    }
    if (v.is_number_integer()) {
      int64_t i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        throw MappingError(path + ": integer out of range");
      out = static_cast<int>(i);
      return;
    }
    if (v.is_number_float()) {
      double d = v.get<double>();
      if (!std::isfinite(d) || d != std::trunc(d)) throw MappingError(path + ": expected a whole number, found " + v.dump());
      if (d < static_cast<double>(std::numeric_limits<int>::min()) || d > static_cast<double>(std::numeric_limits<int>::max()))
        throw MappingError(path + ": integer out of range");
      out = static_cast<int>(d);
      return;
    }
    Fail(path, "an integer", v);
  }

  static void ReadValue(const nlohmann::json& v, const std::string& path, float& out) {
    if (!v.is_number()) Fail(path, "a number", v);
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      throw MappingError(path + ": number out of range for a float");
    out = static_cast<float>(d);
  }

  template <Record T>
  static void ReadValue(const nlohmann::json& v, const std::string& path, T& out) {
    ReadRecord(v, path, out);
  }

  template <class T>
  static void ReadValue(const nlohmann::json& v, const std::string& path, std::optional<T>& out) {
    T value{};
    ReadValue(v, path, value);
    out = std::move(value);
  }

  template <class E>
  static void ReadValue(const nlohmann::json& v, const std::string& path, std::vector<E>& out) {
    if (!v.is_array()) Fail(path, "an array", v);
    std::vector<E> items;
    items.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      E item{};
      ReadValue(v[i], path + "[" + std::to_string(i) + "]", item);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }

  const nlohmann::json& object_;
  std::string path_;
};

class Writer {
 public:
  explicit Writer(nlohmann::json& object) : object_(object) {}

  template <class F>
  void operator()(const char* name, const F& field) {
    if constexpr (IsOptional<F>::value) {
      if (field) object_[name] = Value(*field);
    } else {
      object_[name] = Value(field);
    }
  }

  template <Record T>
  static nlohmann::json WriteRecord(const T& record) {
    nlohmann::json object = nlohmann::json::object();
    Writer writer(object);
    T::Fields(record, writer);
    return object;
  }

 private:
  static nlohmann::json Value(const std::string& v) { return v; }
  static nlohmann::json Value(bool v) { return v; }
  static nlohmann::json Value(int v) { return v; }
  static nlohmann::json Value(float v) {
    if (!std::isfinite(v)) return nullptr;
    // The shortest text that reads back as the same float, so 0.3f is
    // written "0.3" and not "0.30000001192092896".
    return platform::FloatText::AsShortestDouble(v);
  }
  template <Record T>
  static nlohmann::json Value(const T& v) {
    return WriteRecord(v);
  }
  template <class E>
  static nlohmann::json Value(const std::vector<E>& v) {
    nlohmann::json array = nlohmann::json::array();
    for (const E& item : v) array.push_back(Value(item));
    return array;
  }

  nlohmann::json& object_;
};

}  // namespace RorOdoz::JsonMapping
