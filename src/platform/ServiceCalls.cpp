/*
 * Keeps the calls made to outside services in one process-wide list and, while a file path is set,
 * also writes each new one to disk as a JSON line. Record stores the call first and then hands the
 * stored element to Append, which rotates a file that has grown too large before writing to it.
 * List and file are independent: Clear empties only the list, and a failed write stops only the
 * file. Parameter values hold their kind in a variant, which supplies both the written value and
 * its type name.
 */
#include "platform/ServiceCalls.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"

namespace platform {
namespace {

// The calls file gathers the calls of run after run; past this size it
// becomes "<file>.1" (older ones .2, .3) and a new one starts.
constexpr uintmax_t kMaxCallsFileBytes = uintmax_t{4} << 20;
constexpr int kKeptCallsFiles = 3;

struct Record {
  std::vector<ServiceCall> calls;
  std::filesystem::path file;
  // A running count, measured in SetFile and RotateFile and then raised by each appended line, so
  // Append need not ask the file system for the size.
  uintmax_t fileBytes = 0;
  // Stays set after the first failed write, which is what limits the error to one log line;
  // SetFile resets it.
  bool fileFailed = false;
};

void RotateFile(Record& r) {
  std::string error;
  if (!Files::Rotate(r.file, kKeptCallsFiles, &error))
    Log::Warning("[Torvelle] Service calls: cannot keep the previous calls file (" + error + "); appending to it");
  std::error_code ec;
  // The size is read again instead of set to 0 because a failed rotation leaves the old file in
  // place. The count then stays over the limit and the next Append tries to rotate again.
  r.fileBytes = std::filesystem::file_size(r.file, ec);
  if (ec) r.fileBytes = 0;
}
Record& R() {
  static Record r;
  return r;
}

void Append(const ServiceCall& call) {
  Record& r = R();
  if (r.file.empty() || r.fileFailed) return;
  // Tested before the write, so a file of exactly 4194304 bytes still takes one more line and is
  // rotated at the call after that.
  if (r.fileBytes > kMaxCallsFileBytes) RotateFile(r);
  // Binary mode keeps the line end a single byte on every platform, so line.size() matches the
  // bytes added on disk.
  std::ofstream out(r.file, std::ios::app | std::ios::binary);
  const std::string line = call.ToJson().dump() + "\n";
  if (out) out << line;
  r.fileBytes += line.size();
  if (!out) {
    r.fileFailed = true;
    Log::Error("[Torvelle] Service calls: cannot append to " + r.file.string() + "; the calls are kept in memory only");
  }
}

}  // namespace

const char* ParamValue::TypeName() const {
  // The cases follow the order of the alternatives in value_; Text depends on the same order, so a
  // change to the variant must be carried into both.
  switch (value_.index()) {
    case 0: return "int";
    case 1: return "long";
    case 2: return "float";
    case 3: return "bool";
    default: return "string";
  }
}

nlohmann::json ParamValue::ToJson() const {
  // A float is written with the digits it has (0.1f as 0.1, not 0.10000000149011612).
  if (IsFloat()) {
    float v = AsFloat();
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(v)) return nullptr;
    // The "en" culture gives a decimal point, which strtod can read back in the default C locale.
    return std::strtod(RorOdoz::TextFormat::FloatText(v, "en").c_str(), nullptr);
  }
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value_);
}

std::string ParamValue::Text() const {
  switch (value_.index()) {
    case 0: return std::to_string(AsInt());
    case 1: return std::to_string(AsLong());
    case 2: return RorOdoz::TextFormat::FloatText(AsFloat());
    case 3: return RorOdoz::TextFormat::BoolText(AsBool());
    default: return AsString();
  }
}

Params::Params(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Set(e.first, e.second);
}

void Params::Set(const std::string& key, ParamValue value) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

// The result points into entries_, so a Set that adds a key may leave it dangling.
const ParamValue* Params::Find(const std::string& key) const {
  for (const Entry& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

nlohmann::ordered_json Params::ToJson() const {
  // Starting from object() makes empty parameters come out as {} and not null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const Entry& e : entries_) out[e.first] = e.second.ToJson();
  return out;
}

std::string Params::JsonText() const { return ToJson().dump(); }

nlohmann::ordered_json Params::TypesJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const Entry& e : entries_) out[e.first] = e.second.TypeName();
  return out;
}

nlohmann::ordered_json ServiceCall::ToJson() const {
  nlohmann::ordered_json out;
  out["service"] = service;
  out["name"] = name;
  if (!kind.empty()) out["kind"] = kind;
  out["params"] = params.ToJson();
  out["types"] = params.TypesJson();
  return out;
}

void ServiceCalls::Record(std::string service, std::string name, Params params, std::string kind) {
  R().calls.push_back({std::move(service), std::move(name), std::move(params), std::move(kind)});
  // The arguments have been moved from by now, so the stored element is what gets written.
  Append(R().calls.back());
}

const std::vector<ServiceCall>& ServiceCalls::All() { return R().calls; }

std::vector<ServiceCall> ServiceCalls::Of(const std::string& service) {
  std::vector<ServiceCall> out;
  for (const ServiceCall& c : R().calls) {
    if (c.service == service) out.push_back(c);
  }
  return out;
}

void ServiceCalls::Clear() { R().calls.clear(); }

nlohmann::json ServiceCalls::ToJson() {
  nlohmann::json out = nlohmann::json::array();
  // ordered_json keeps each record's key order in the dump text.
  for (const ServiceCall& c : R().calls) out.push_back(nlohmann::json::parse(c.ToJson().dump()));
  return out;
}

void ServiceCalls::SetFile(const std::filesystem::path& path) {
  auto& r = R();
  r.file = path;
  r.fileFailed = false;
  std::error_code ec;
  // Lines left by earlier runs count towards the limit. A file that does not exist yet reports an
  // error and counts as 0.
  r.fileBytes = path.empty() ? 0 : std::filesystem::file_size(path, ec);
  if (ec) r.fileBytes = 0;
}

}  // namespace platform
