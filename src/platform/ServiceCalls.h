#pragma once
// The record of every call the game makes to an outside service: the ad
// network, the engine's analytics, Facebook app events, the attribution
// service, local notifications and haptics. Each desktop/headless backend
// records what it was asked to do here, in order, so tests and the automation
// state ("events") can see it. Parameters keep their kind (int, long, float,
// bool, string). Keys and app ids are never part of a record.
//
// On desktop the runner also points the record at a file in the data folder:
// every call is then appended to it as one JSON line.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// One parameter value of an event.
class ParamValue {
 public:
  ParamValue() : value_(std::string()) {}
  ParamValue(int v) : value_(static_cast<int32_t>(v)) {}
  ParamValue(long v) : value_(static_cast<int64_t>(v)) {}
  ParamValue(long long v) : value_(static_cast<int64_t>(v)) {}
  ParamValue(float v) : value_(v) {}
  ParamValue(bool v) : value_(v) {}
  ParamValue(const char* v) : value_(std::string(v ? v : "")) {}
  ParamValue(std::string v) : value_(std::move(v)) {}
  // A character, an unsigned count or a double would pick a kind silently.
  ParamValue(char) = delete;
  ParamValue(unsigned int) = delete;
  ParamValue(unsigned long) = delete;
  ParamValue(unsigned long long) = delete;
  ParamValue(double) = delete;

  // "int", "long", "float", "bool" or "string".
  const char* TypeName() const;
  nlohmann::json ToJson() const;
  // The value as the analytics SDKs write it: "True"/"False" for truths.
  std::string Text() const;

  bool IsInt() const { return std::holds_alternative<int32_t>(value_); }
  bool IsLong() const { return std::holds_alternative<int64_t>(value_); }
  bool IsFloat() const { return std::holds_alternative<float>(value_); }
  bool IsBool() const { return std::holds_alternative<bool>(value_); }
  bool IsString() const { return std::holds_alternative<std::string>(value_); }
  int32_t AsInt() const { return std::get<int32_t>(value_); }
  int64_t AsLong() const { return std::get<int64_t>(value_); }
  float AsFloat() const { return std::get<float>(value_); }
  bool AsBool() const { return std::get<bool>(value_); }
  const std::string& AsString() const { return std::get<std::string>(value_); }

  bool operator==(const ParamValue&) const = default;

 private:
  std::variant<int32_t, int64_t, float, bool, std::string> value_;
};

// An event's parameters, in the order they were given (a key given twice
// keeps its first place and its last value).
class Params {
 public:
  using Entry = std::pair<std::string, ParamValue>;
  Params() = default;
  Params(std::initializer_list<Entry> entries);

  void Set(const std::string& key, ParamValue value);
  const ParamValue* Find(const std::string& key) const;
  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // {"stage":3,"wave":1}, in order.
  nlohmann::ordered_json ToJson() const;
  // {"stage":"int","wave":"int"}, in order.
  nlohmann::ordered_json TypesJson() const;
  std::string JsonText() const;

  bool operator==(const Params&) const = default;

 private:
  std::vector<Entry> entries_;
};

struct ServiceCall {
  std::string service;  // "ironsource", "engine", "facebook", "tenjin", "notifications", "haptics"
  std::string name;     // the operation or event name
  Params params;
  std::string kind;     // engine analytics: "custom" or "standard"; else empty

  // {"service", "name", "params", "types"[, "kind"]}
  nlohmann::ordered_json ToJson() const;
};

class ServiceCalls {
 public:
  static void Record(std::string service, std::string name, Params params = {}, std::string kind = {});
  static const std::vector<ServiceCall>& All();
  // The calls of one service, in order.
  static std::vector<ServiceCall> Of(const std::string& service);
  static void Clear();
  // Every call, for the automation state.
  static nlohmann::json ToJson();

  // Appends each call as one JSON line to this file; an empty path stops it.
  // A write that fails is logged once and the game goes on.
  static void SetFile(const std::filesystem::path& path);
};

}  // namespace platform
