#pragma once
// Loads and saves data records as JSON: from the read-only resources, or from
// and to files in the data folder. Nothing is thrown: every operation logs
// what went wrong and answers false, leaving `out` as a fresh default record.
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/JsonMapper.h"

namespace RorOdoz {

class JsonUtils {
 public:
  // Maps the resource under `key` ("Data/balls") onto `out`.
  template <JsonMapping::Record T>
  static bool LoadFromResource(const std::string& key, T& out) {
    out = T{};
    std::string text;
    std::string error;
    if (!ReadResource(key, text, error) || !Parse(text, out, &error)) {
      LogResourceError(key, error);
      out = T{};
      return false;
    }
    return true;
  }

  // Maps the file of that name in the data folder onto `out`.
  template <JsonMapping::Record T>
  static bool Load(const std::string& fileName, T& out) {
    out = T{};
    std::string text;
    if (!ReadDataFile(fileName, text)) return false;
    std::string error;
    if (!Parse(text, out, &error)) {
      LogFileError(fileName, error);
      out = T{};
      return false;
    }
    return true;
  }

  // Writes the record as compact JSON to the file of that name in the data
  // folder, replacing an earlier file (with a warning) in one atomic step.
  template <JsonMapping::Record T>
  static bool Save(const std::string& fileName, const T& record) {
    return WriteDataFile(fileName, [&record](std::string& text) { text = ToText(record); });
  }

  // The document text mapped onto `out`; false with `error` set (and `out` a
  // default record) when it is not JSON or does not fit the record. Logs
  // nothing.
  template <JsonMapping::Record T>
  static bool Parse(std::string_view text, T& out, std::string* error) {
    try {
      nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
      T fresh{};
      JsonMapping::Reader::ReadRecord(document, "", fresh);
      out = std::move(fresh);
      return true;
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      out = T{};
      return false;
    }
  }

  // The record as compact JSON text. Throws on text that is not UTF-8.
  template <JsonMapping::Record T>
  static std::string ToText(const T& record) {
    return JsonMapping::Writer::WriteRecord(record).dump();
  }

 private:
  template <class F>
  static bool WriteDataFile(const std::string& fileName, F&& produce) {
    std::string text;
    std::string error;
    bool ok = true;
    try {
      produce(text);
    } catch (const std::exception& e) {
      error = e.what();
      ok = false;
    }
    return WriteDataFileText(fileName, ok ? &text : nullptr, error);
  }

  static bool ReadResource(const std::string& key, std::string& text, std::string& error);
  static bool ReadDataFile(const std::string& fileName, std::string& text);
  // Writes `text` (or, when it is null, reports `error` as the failure).
  static bool WriteDataFileText(const std::string& fileName, const std::string* text, const std::string& error);
  static void LogResourceError(const std::string& key, const std::string& error);
  static void LogFileError(const std::string& fileName, const std::string& error);
};

}  // namespace RorOdoz
