#include "platform/JsonTree.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace platform {

using Type = JsonValue::Type;

// One pass over the text with a stack of the open arrays and objects (no
// recursion, so nesting has no limit of its own). Any departure from the
// grammar answers false; the caller then asks nlohmann for its message.
class JsonParser {
 public:
  explicit JsonParser(JsonTree& tree)
      : t_(tree), p_(tree.text_.c_str()), end_(tree.text_.c_str() + tree.text_.size()) {}

  bool Run() {
    // The text is a std::string: a NUL always follows its last byte, and
    // every scan below stops at it (a NUL is never valid outside a string,
    // and inside one it is a control character).
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    for (;;) {
      SkipSpace();
      uint32_t value = NewNode();
      const char c = *p_;
      if (c == '{' || c == '[') {
        const bool object = c == '{';
        ++p_;
        SkipSpace();
        if (*p_ == (object ? '}' : ']')) {
          ++p_;
          t_.nodes_[value].type = object ? Type::Object : Type::Array;
          t_.nodes_[value].first = static_cast<uint32_t>(object ? t_.members_.size() : t_.items_.size());
        } else {
          Frame frame{value, static_cast<uint32_t>(object ? members_.size() : items_.size()), object, nullptr, 0};
          if (object && !Key(frame)) return false;
          stack_.push_back(frame);
          continue;  // the first item or member's value
        }
      } else if (!Scalar(value)) {
        return false;
      }
      // A value is complete: it joins its array or object, which may close in turn.
      for (;;) {
        if (stack_.empty()) {
          t_.root_ = value;
          SkipSpace();
          return p_ == end_;
        }
        Frame& frame = stack_.back();
        if (frame.object) {
          members_.push_back({frame.key, frame.keyLength, value});
        } else {
          items_.push_back(value);
        }
        SkipSpace();
        if (*p_ == ',') {
          ++p_;
          if (frame.object && !Key(frame)) return false;
          break;  // the next value
        }
        if (*p_ != (frame.object ? '}' : ']')) return false;
        ++p_;
        value = frame.node;
        if (frame.object) {
          CloseObject(frame);
        } else {
          CloseArray(frame);
        }
        stack_.pop_back();
      }
    }
  }

 private:
  struct Frame {
    uint32_t node;
    uint32_t start;  // the frame's first pending entry
    bool object;
    const char* key;  // the member whose value comes next
    uint32_t keyLength;
  };

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // The whole of [start, end) read as a T; false when it does not fit one.
  template <class T>
  static bool All(const char* start, const char* end, T& out) {
    auto [ptr, ec] = std::from_chars(start, end, out);
    return ec == std::errc() && ptr == end;
  }
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library reads no floating-point numbers with
  // from_chars; strtod reads the same (correctly rounded, "C" locale).
  static bool All(const char* start, const char* end, double& out) {
    const size_t n = static_cast<size_t>(end - start);
    std::string text(start, n);
    char* stop = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &stop);
    return stop == text.c_str() + n && errno != ERANGE;
  }
#endif

  void SkipSpace() {
    for (;;) {
      const char c = *p_;
      if (c == ' ') {
        SkipSpaces();
      } else if (c == '\n' || c == '\r' || c == '\t') {
        ++p_;
      } else {
        return;
      }
    }
  }

  // A run of spaces (the files' indentation), eight bytes at a time where
  // the text has eight more.
  void SkipSpaces() {
    if constexpr (std::endian::native == std::endian::little) {
      while (end_ - p_ >= 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, p_, 8);
        const uint64_t other = eight ^ 0x2020202020202020ull;  // zero bytes where the spaces are
        if (other) {
          p_ += std::countr_zero(other) / 8;
          return;
        }
        p_ += 8;
      }
    }
    while (*p_ == ' ') ++p_;
  }

  uint32_t NewNode() {
    t_.nodes_.emplace_back();
    return static_cast<uint32_t>(t_.nodes_.size() - 1);
  }

  // A member's key and its colon.
  bool Key(Frame& frame) {
    SkipSpace();
    if (*p_ != '"' || !String(&frame.key, &frame.keyLength)) return false;
    SkipSpace();
    if (*p_ != ':') return false;
    ++p_;
    return true;
  }

  bool Scalar(uint32_t index) {
    JsonTree::Node& node = t_.nodes_[index];
    auto literal = [&](const char* word, size_t length) {
      if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
      p_ += length;
      return true;
    };
    switch (*p_) {
      case '"': {
        node.type = Type::String;
        const char* text = nullptr;
        uint32_t length = 0;
        if (!String(&text, &length)) return false;
        t_.nodes_[index].text = text;
        t_.nodes_[index].length = length;
        return true;
      }
      case 't':
        node.type = Type::Boolean;
        node.boolean = true;
        return literal("true", 4);
      case 'f':
        node.type = Type::Boolean;
        node.boolean = false;
        return literal("false", 5);
      case 'n':
        return literal("null", 4);
      default:
        return Number(node);
    }
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; whole numbers as nlohmann
  // keeps them (unsigned without a sign, signed with one, a double when they
  // do not fit 64 bits), the rest as the nearest double.
  bool Number(JsonTree::Node& node) {
    const char* start = p_;
    const char* q = p_;
    const bool negative = *q == '-';
    if (negative) ++q;
    if (*q == '0') {
      ++q;
    } else if (*q >= '1' && *q <= '9') {
      while (Digit(*q)) ++q;
    } else {
      return false;
    }
    bool whole = true;
    if (*q == '.') {
      ++q;
      if (!Digit(*q)) return false;
      while (Digit(*q)) ++q;
      whole = false;
    }
    if (*q == 'e' || *q == 'E') {
      ++q;
      if (*q == '+' || *q == '-') ++q;
      if (!Digit(*q)) return false;
      while (Digit(*q)) ++q;
      whole = false;
    }
    p_ = q;
    if (whole && negative && All(start, q, node.integer)) {
      node.type = Type::Integer;
      return true;
    }
    if (whole && !negative && All(start, q, node.unsigned_)) {
      node.type = Type::Unsigned;
      return true;
    }
    double d = 0;
    // Out of range (nlohmann rejects an overflow and keeps an underflow's
    // tiny value): left to nlohmann.
    if (!All(start, q, d) || !std::isfinite(d)) return false;
    node.type = Type::Float;
    node.number = d;
    return true;
  }

  // A string from its opening quote: where its bytes are and how many.
  bool String(const char** text, uint32_t* length) {
    const char* start = ++p_;
    for (;;) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        *text = start;
        *length = static_cast<uint32_t>(p_ - start);
        ++p_;
        return true;
      }
      if (c == '\\') return Escaped(start, text, length);
      if (c < 0x20) return false;  // a control character, or the end
      if (c < 0x80) {
        ++p_;
      } else if (!Utf8()) {
        return false;
      }
    }
  }

  // One UTF-8 sequence of 2-4 bytes at p_, with the ranges nlohmann accepts
  // (no overlong forms, no surrogates, nothing past U+10FFFF).
  bool Utf8() {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    const unsigned char c = u[0];
    int more = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (in(c, 0xC2, 0xDF)) {
      more = 1;
    } else if (c == 0xE0) {
      more = 2;
      lo = 0xA0;
    } else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF)) {
      more = 2;
    } else if (c == 0xED) {
      more = 2;
      hi = 0x9F;
    } else if (c == 0xF0) {
      more = 3;
      lo = 0x90;
    } else if (in(c, 0xF1, 0xF3)) {
      more = 3;
    } else if (c == 0xF4) {
      more = 3;
      hi = 0x8F;
    } else {
      return false;
    }
    if (!in(u[1], lo, hi)) return false;
    for (int k = 2; k <= more; ++k) {
      if (!in(u[k], 0x80, 0xBF)) return false;
    }
    p_ += more + 1;
    return true;
  }

  static bool Hex4(const char* s, uint32_t* out) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s[i];
      uint32_t d;
      if (c >= '0' && c <= '9') {
        d = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return false;  // also the end of the text: nothing past it is read
      }
      v = v * 16 + d;
    }
    *out = v;
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The rest of a string that has an escape at p_, decoded into a copy.
  bool Escaped(const char* start, const char** text, uint32_t* length) {
    std::string out(start, p_);
    for (;;) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        *length = static_cast<uint32_t>(out.size());
        *text = t_.Keep(std::move(out));
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        switch (p_[1]) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            uint32_t cp = 0;
            if (!Hex4(p_ + 2, &cp)) return false;
            p_ += 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              uint32_t low = 0;
              if (p_[0] != '\\' || p_[1] != 'u' || !Hex4(p_ + 2, &low) || low < 0xDC00 || low > 0xDFFF) return false;
              p_ += 6;
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return false;
            }
            AppendUtf8(out, cp);
            continue;
          }
          default: return false;
        }
        p_ += 2;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++p_;
      } else {
        const char* from = p_;
        if (!Utf8()) return false;
        out.append(from, p_);
      }
    }
  }

  static std::string_view KeyOf(const JsonTree::Member& m) { return {m.key, m.keyLength}; }

  // Members sorted by key (stable, so of a repeated key the last comes last
  // and is the one kept), as a std::map keyed object holds them.
  void CloseObject(const Frame& frame) {
    auto first = members_.begin() + frame.start;
    auto last = members_.end();
    auto less = [](const JsonTree::Member& a, const JsonTree::Member& b) { return KeyOf(a) < KeyOf(b); };
    if (last - first <= 16) {
      for (auto i = first + 1; i < last; ++i) {  // insertion sort: stable and cheap for a few keys
        JsonTree::Member m = *i;
        auto j = i;
        for (; j > first && less(m, *(j - 1)); --j) *j = *(j - 1);
        *j = m;
      }
    } else {
      std::stable_sort(first, last, less);
    }
    JsonTree::Node& node = t_.nodes_[frame.node];
    node.type = Type::Object;
    node.first = static_cast<uint32_t>(t_.members_.size());
    for (auto i = first; i < last; ++i) {
      if (i + 1 < last && KeyOf(*i) == KeyOf(*(i + 1))) continue;
      t_.members_.push_back(*i);
    }
    node.length = static_cast<uint32_t>(t_.members_.size() - node.first);
    members_.resize(frame.start);
  }

  void CloseArray(const Frame& frame) {
    JsonTree::Node& node = t_.nodes_[frame.node];
    node.type = Type::Array;
    node.first = static_cast<uint32_t>(t_.items_.size());
    node.length = static_cast<uint32_t>(items_.size() - frame.start);
    t_.items_.insert(t_.items_.end(), items_.begin() + frame.start, items_.end());
    items_.resize(frame.start);
  }

  JsonTree& t_;
  const char* p_;
  const char* end_;
  std::vector<Frame> stack_;
  std::vector<uint32_t> items_;             // items of the open arrays
  std::vector<JsonTree::Member> members_;  // members of the open objects
};

std::unique_ptr<JsonTree> JsonTree::Parse(std::string text, std::string* error) {
  std::unique_ptr<JsonTree> tree(new JsonTree());
  tree->text_ = std::move(text);
  tree->nodes_.reserve(tree->text_.size() / 16 + 4);
  if (JsonParser(*tree).Run()) return tree;
  try {
    // Not JSON as this parser reads it: nlohmann's verdict and message. (Were
    // it to accept the text, its tree is the one kept.)
    return From(nlohmann::json::parse(tree->text_));
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::unique_ptr<JsonTree> JsonTree::From(const nlohmann::json& value) {
  std::unique_ptr<JsonTree> tree(new JsonTree());
  tree->root_ = tree->Add(value);
  return tree;
}

const char* JsonTree::Keep(std::string text) { return decoded_.emplace_back(std::move(text)).data(); }

uint32_t JsonTree::Add(const nlohmann::json& value) {
  const auto index = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  Node n;  // filled in after the children, which add nodes of their own
  using VT = nlohmann::json::value_t;
  switch (value.type()) {
    case VT::boolean: n.type = Type::Boolean, n.boolean = value.get<bool>(); break;
    case VT::number_integer: n.type = Type::Integer, n.integer = value.get<int64_t>(); break;
    case VT::number_unsigned: n.type = Type::Unsigned, n.unsigned_ = value.get<uint64_t>(); break;
    case VT::number_float: n.type = Type::Float, n.number = value.get<double>(); break;
    case VT::string: {
      const std::string& text = value.get_ref<const std::string&>();
      n.type = Type::String, n.text = Keep(text), n.length = static_cast<uint32_t>(text.size());
      break;
    }
    case VT::array: {
      std::vector<uint32_t> items;
      for (const auto& item : value) items.push_back(Add(item));
      n.type = Type::Array, n.first = static_cast<uint32_t>(items_.size()), n.length = static_cast<uint32_t>(items.size());
      items_.insert(items_.end(), items.begin(), items.end());
      break;
    }
    case VT::object: {
      std::vector<Member> members;
      for (const auto& [key, item] : value.items()) {
        const char* k = Keep(key);
        members.push_back({k, static_cast<uint32_t>(key.size()), Add(item)});
      }
      n.type = Type::Object, n.first = static_cast<uint32_t>(members_.size());
      n.length = static_cast<uint32_t>(members.size());
      members_.insert(members_.end(), members.begin(), members.end());
      break;
    }
    default: break;  // null (binary and discarded values never come from a text)
  }
  nodes_[index] = n;
  return index;
}

// ---------------------------------------------------------------------------

std::optional<size_t> JsonValue::IndexOf(std::string_view key) const {
  if (!is_object()) return std::nullopt;
  const auto& n = tree_->nodes_[index_];
  const JsonTree::Member* first = tree_->members_.data() + n.first;
  const JsonTree::Member* last = first + n.length;
  const JsonTree::Member* it = std::lower_bound(first, last, key, [](const JsonTree::Member& m, std::string_view k) {
    return std::string_view(m.key, m.keyLength) < k;
  });
  if (it == last || std::string_view(it->key, it->keyLength) != key) return std::nullopt;
  return static_cast<size_t>(it - first);
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
  std::optional<size_t> i = IndexOf(key);
  if (!i) return std::nullopt;
  return ValueAt(*i);
}

nlohmann::json JsonValue::ToJson() const {
  if (!tree_) return nullptr;
  const auto& n = tree_->nodes_[index_];
  switch (n.type) {
    case Type::Null: return nullptr;
    case Type::Boolean: return n.boolean;
    case Type::Integer: return n.integer;
    case Type::Unsigned: return n.unsigned_;
    case Type::Float: return n.number;
    case Type::String: return std::string(n.text, n.length);
    case Type::Array: {
      nlohmann::json out = nlohmann::json::array();
      for (size_t i = 0; i < n.length; ++i) out.push_back((*this)[i].ToJson());
      return out;
    }
    case Type::Object: {
      nlohmann::json out = nlohmann::json::object();
      for (size_t i = 0; i < n.length; ++i) out[std::string(KeyAt(i))] = ValueAt(i).ToJson();
      return out;
    }
  }
  return nullptr;
}

}  // namespace platform
