// The compact JSON tree the templates and scenes are built from: it must
// read every text exactly as nlohmann::json::parse does (the same values of
// the same kinds, objects in the same key order) and refuse what it refuses
// with the same message.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonTree.h"
#include "platform/Resources.h"

using namespace platform;

namespace {
// Same kind and the same bits all the way down; "" when they agree, else where not.
std::string Differs(JsonValue a, const nlohmann::json& b, const std::string& at = "$") {
  using T = JsonValue::Type;
  using N = nlohmann::json::value_t;
  // Integer, unsigned and float are separate kinds here, so a 1 read as 1.0 counts as a difference
  // even though the values compare equal.
  const std::pair<T, N> kinds[] = {{T::Null, N::null},           {T::Boolean, N::boolean},
                                   {T::Integer, N::number_integer}, {T::Unsigned, N::number_unsigned},
                                   {T::Float, N::number_float},   {T::String, N::string},
                                   {T::Array, N::array},          {T::Object, N::object}};
  bool sameKind = false;
  for (const auto& [t, n] : kinds) sameKind = sameKind || (a.type() == t && b.type() == n);
  if (!sameKind) return at + ": another kind (" + std::string(b.type_name()) + " expected)";
  switch (a.type()) {
    case T::Boolean: return a.AsBool() == b.get<bool>() ? "" : at + ": boolean";
    case T::Integer: return a.AsInteger() == b.get<int64_t>() ? "" : at + ": integer";
    case T::Unsigned: return a.AsUnsigned() == b.get<uint64_t>() ? "" : at + ": unsigned";
    case T::Float: {
      // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
      const auto bits = [](double d) { return std::bit_cast<uint64_t>(d); };
      return bits(a.ToJson().get<double>()) == bits(b.get<double>()) ? "" : at + ": double";
    }
    case T::String: return a.AsString() == b.get_ref<const std::string&>() ? "" : at + ": string";
    case T::Array: {
      // Lengths are compared first, so the loop can index both sides with the same i.
      if (a.size() != b.size()) return at + ": length";
      for (size_t i = 0; i < a.size(); ++i) {
        // The path grows with each level, so a mismatch is reported as, say, "$.a[2]: string". The
        // first one found ends the walk.
        std::string d = Differs(a[i], b[i], at + "[" + std::to_string(i) + "]");
        if (!d.empty()) return d;
      }
      return "";
    }
    case T::Object: {
      if (a.size() != b.size()) return at + ": member count";
      size_t i = 0;
      for (const auto& [key, value] : b.items()) {  // nlohmann's order
        // Checks the position of the key, and the next line checks looking it up by name; one
        // could work while the other fails.
        if (a.KeyAt(i) != key) return at + ": member " + std::to_string(i) + " is " + std::string(a.KeyAt(i));
        if (!a.contains(key)) return at + ": " + key + " not found";
        std::string d = Differs(a.ValueAt(i), value, at + "." + key);
        if (!d.empty()) return d;
        ++i;
      }
      return "";
    }
    // Null has no value to compare, and the kinds were already found equal.
    default: return "";
  }
}

// The outcome of both parsers on one text: "" when they agree.
std::string Compare(const std::string& text) {
  std::string error;
  // The tree is held in this scope so that it outlives the walk over its root in Differs.
  std::unique_ptr<JsonTree> tree = JsonTree::Parse(text, &error);
  try {
    // nlohmann throws where it refuses a text, so the catch block handles that side. Agreement
    // means both read the same value, or both refuse with the same message.
    nlohmann::json expected = nlohmann::json::parse(text);
    if (!tree) return "refused (" + error + ") what nlohmann reads";
    return Differs(tree->Root(), expected);
  } catch (const nlohmann::json::exception& e) {
    if (tree) return "read what nlohmann refuses: " + std::string(e.what());
    // The whole message must match, including the position it names.
    return error == e.what() ? "" : "another message: " + error;
  }
}
}  // namespace

TEST(JsonTree, ReadsEveryResourceFileAsNlohmannDoes) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::Root())) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode hands both parsers the bytes as stored, with no line-end conversion.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(Compare(text.str()), "") << entry.path();
    ++files;
  }
  // Without this, a wrong or empty resource folder would let the test pass with nothing compared.
  EXPECT_GT(files, 0u);
}

TEST(JsonTree, AgreesWithNlohmannOnEdgeCases) {
  // 3000 arrays inside one another, which Differs also walks by recursion, one call per level.
  const std::string deep = std::string(3000, '[') + std::string(3000, ']');
  // Whole numbers change kind at their limits: 18446744073709551615 still fits an unsigned 64-bit
  // integer, one more becomes a float, and so does -9223372036854775809. 1e-400 is accepted as an
  // underflow, while 1e400 is refused. The texts holding a NUL are built with an explicit length,
  // since a plain literal would end at that byte.
  const std::vector<std::pair<const char*, std::string>> cases = {
      // accepted
      {"key order and nesting", R"({"b":1,"a":{"z":[],"y":{},"x":""},"c":[{}]})"},
      {"a repeated key keeps its last value", R"({"k":1,"j":0,"k":{"n":2},"k":3})"},
      {"whole numbers by sign and size",
       "[0,-0,7,-7,9223372036854775807,-9223372036854775808,18446744073709551615,18446744073709551616,"
       "-9223372036854775809]"},
      {"fractions and exponents", "[-0.0,0.1,1.5e3,1E-2,2.5e+2,-1.25E-3,3.4028235e38,1e308,0.30000000000000004]"},
      {"underflow and subnormals", "[1e-400,4.9e-324,2.2250738585072014e-308,-1e-320]"},
      {"escapes", R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "a\u0000b", "x\u001fy"])"},
      {"raw UTF-8 at the edges of its ranges",
       "[\"\xC2\x80\xDF\xBF\", \"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\", \"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"]"},
      {"a byte order mark", "\xEF\xBB\xBF {\"a\": true}"},
      {"white space everywhere", " \t\r\n[ true , false , null , { \"a\" : [ ] } ] \n"},
      {"a lone scalar", "  \"text\"  "},
      {"deep nesting", deep},
      // refused
      {"nothing", ""},
      {"only white space", " \n "},
      {"an open object", "{"},
      {"a trailing comma", "[1,]"},
      {"a trailing comma in an object", R"({"a":1,})"},
      {"a leading zero", "01"},
      {"a bare point", "1."},
      {"no digit before the point", ".5"},
      {"a plus sign", "+1"},
      {"a lone minus", "-"},
      {"an empty exponent", "1e"},
      {"items without a comma", "[1 2]"},
      {"a cut literal", "[tru]"},
      {"a misspelt literal", "nul"},
      {"an open string", "\"abc"},
      {"a raw control character", "\"a\x01\""},
      {"a lone high surrogate", R"("\ud800")"},
      {"a lone low surrogate", R"("\udc00")"},
      {"a high surrogate and no low one", R"("\ud800\u0041")"},
      {"a short \\u escape", R"("\u12")"},
      {"an unknown escape", R"("\q")"},
      {"an overlong UTF-8 form", "\"\xC0\x80\""},
      {"a UTF-8 surrogate", "\"\xED\xA0\x80\""},
      {"UTF-8 past U+10FFFF", "\"\xF4\x90\x80\x80\""},
      {"a cut UTF-8 sequence", "\"\xE2\x82\""},
      {"a number too large for a double", "1e400"},
      {"text after the value", "{} x"},
      {"two values", "[1] [2]"},
      {"no colon", R"({"a" 1})"},
      {"a key that is not a string", "{1:2}"},
      {"half a byte order mark", "\xEF\xBB{}"},
      {"a NUL after the value", std::string("[1]\0", 4)},
      {"a NUL inside a string", std::string("\"a\0b\"", 5)},
      {"a comment", "[1] // no"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's name
  // is printed with it.
  for (const auto& [what, text] : cases) EXPECT_EQ(Compare(text), "") << what;
}

TEST(JsonTree, LooksUpMembersAndConvertsNumbersAsNlohmannDoes) {
  std::string error;
  auto tree = JsonTree::Parse(R"({"f": 2.75, "i": -3, "u": 4000000000, "s": "x", "o": {"b": 1, "a": 2}})", &error);
  ASSERT_NE(tree, nullptr) << error;
  JsonValue root = tree->Root();
  EXPECT_FALSE(root.Find("missing").has_value());
  // Looking up a member in something other than an object gives no value instead of failing.
  EXPECT_FALSE(root.Find("s")->Find("a").has_value());  // not an object
  EXPECT_EQ(root.Find("f")->AsFloat(), 2.75f);
  EXPECT_EQ(root.Find("i")->AsInteger(), -3);
  // 4000000000 is too large for a signed 32-bit integer, yet a float holds it exactly, so the
  // comparison can be exact.
  EXPECT_EQ(root.Find("u")->AsFloat(), 4000000000.0f);
  EXPECT_TRUE(root.Find("u")->is_number_unsigned());
  // Members are indexed in sorted key order, not text order: "b" is written first but comes after
  // "a".
  EXPECT_EQ(root.Find("o")->IndexOf("b"), 1u);
  EXPECT_EQ(root.Find("o")->ToJson().dump(), R"({"a":2,"b":1})");
  // The tree made from a nlohmann value is the same value.
  nlohmann::json j = {{"n", nullptr}, {"l", {1, -2, 2.5, "t", false}}, {"e", nlohmann::json::object()}};
  // The temporary tree lives until the end of the full expression, so its root stays usable inside
  // Differs.
  EXPECT_EQ(Differs(JsonTree::From(j)->Root(), j), "");
}
