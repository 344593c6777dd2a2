/*
 * Converts game settings and string lists to and from the record stream of the .NET
 * BinaryFormatter. Writing is direct: each Serialize overload emits a fixed sequence of records
 * through a Writer. Reading takes two stages: Reader first parses the whole stream into a table of
 * objects keyed by id, then the Map functions look up the root's members by name and copy them
 * into the game's own types. References are resolved only in that second stage, so an object may
 * be mentioned before its record appears. Any malformed input throws a FormatError, which
 * Deserialize turns into an empty result and a message.
 */
#include "core/BinaryFormatter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace RorOdoz {
namespace {

// Record types of the format.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Binary (member) types.
enum BinaryType : uint8_t {
  kBtPrimitive = 0,
  kBtString = 1,
  kBtObject = 2,
  kBtSystemClass = 3,
  kBtClass = 4,
  kBtObjectArray = 5,
  kBtStringArray = 6,
  kBtPrimitiveArray = 7,
};

// Primitive types.
enum Primitive : uint8_t {
  kPtBoolean = 1,
  kPtByte = 2,
  kPtChar = 3,
  kPtDecimal = 5,
  kPtDouble = 6,
  kPtInt16 = 7,
  kPtInt32 = 8,
  kPtInt64 = 9,
  kPtSByte = 10,
  kPtSingle = 11,
  kPtTimeSpan = 12,
  kPtDateTime = 13,
  kPtUInt16 = 14,
  kPtUInt32 = 15,
  kPtUInt64 = 16,
  kPtNull = 17,
  kPtString = 18,
};

// Limits the recursion of ReadRecordBody so that deeply nested input cannot exhaust the stack.
// Top-level records have depth 0, so depth 32 still passes and 33 fails.
constexpr int kMaxDepth = 32;

// ---------------------------------------------------------------------------
// Writing

class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Writes the low byte first whatever the host's byte order; going through unsigned keeps the
  // shifts free of sign bits.
  void Int32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Single(float f) { Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(f))); }
  // The length prefix holds seven bits per byte, low group first, with the top bit set while more
  // follow: 300 becomes AC 02. The do-while makes an empty string still write its single zero
  // byte.
  void String(std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t group = n & 0x7F;
      n >>= 7;
      if (n != 0) group |= 0x80;
      Byte(group);
    } while (n != 0);
    out_.append(s.data(), s.size());
  }
  void Header() {
    Byte(kHeader);
    // Both Serialize overloads must therefore give their root object id 1, since the reader looks
    // the root up by this number.
    Int32(1);   // root object id
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version
  }
  // Moves the buffer out, so this is the last call on a Writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// ---------------------------------------------------------------------------
// Reading: a tolerant reader of the object graph, then a mapping of the root
// object onto one of the game's shapes.

struct FormatError {
  std::string what;
};

// Throwing unwinds through all nested reads at once, so the parsing code needs no error returns
// and no half-read graph reaches the mapping.
[[noreturn]] void Fail(std::string what) { throw FormatError{std::move(what)}; }

// The type tells which field counts: d for single and double, i for the other numbers. Decimals
// and strings are read past and leave both at zero.
struct PrimitiveValue {
  uint8_t type = 0;
  int64_t i = 0;  // integers, booleans, chars, ticks (unsigned 64-bit kept as bits)
  double d = 0;   // single and double
};

// What one record puts into a member or array slot. Strings, arrays and class objects are not held
// here but referred to by id; a kNullRun makes sense only inside an array, where ReadItems spreads
// it over several slots.
struct Value {
  enum Kind : uint8_t { kNull, kRef, kPrimitive, kNullRun };
  Kind kind = kNull;
  int64_t ref = 0;      // object id for kRef, count for kNullRun
  PrimitiveValue prim;  // kPrimitive
};

// The layout of a class, shared by the objects that use it, so that a later kClassWithId record
// can give just the id of an earlier object instead of repeating names and types.
struct ClassInfo {
  std::string name;
  std::vector<std::string> memberNames;
  // When false, the two type lists stay empty and each member is read as a full record with its
  // own type byte.
  bool typed = false;
  std::vector<uint8_t> binaryTypes;
  std::vector<uint8_t> primitiveTypes;  // for primitive members; 0 otherwise
};

struct Object {
  enum Kind : uint8_t { kClass, kString, kArray, kBoxed };
  Kind kind = kClass;
  std::shared_ptr<const ClassInfo> info;  // kClass
  std::vector<Value> members;             // kClass
  std::string text;                       // kString
  std::vector<int64_t> items;             // kArray of objects/strings: ids, kNullItem for null
  // Set so that MapStringList can refuse such an array; its items list is empty because nothing
  // was kept.
  bool primitiveArray = false;            // kArray of primitives (values skipped)
  PrimitiveValue boxed;                   // kBoxed
};

// Cannot clash with a real id: those from the file fit in 32 bits, and the ones made up for boxed
// values start at 2 to the power 40.
constexpr int64_t kNullItem = std::numeric_limits<int64_t>::min();

class Reader {
 public:
  // Keeps a pointer into the caller's bytes without copying them, so they must outlive the reader.
  explicit Reader(std::string_view bytes) : p_(reinterpret_cast<const uint8_t*>(bytes.data())), n_(bytes.size()) {}

  int32_t RootId() const { return rootId_; }
  // Call after ReadStream has finished, since an id may be referred to before its object is
  // registered. The pointer belongs to the reader and is null for an unknown id.
  const Object* Find(int64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
  }

  void ReadStream() {
    if (Remaining() == 0) Fail("the file is empty");
    if (U8() != kHeader) Fail("the stream does not start with a header record");
    rootId_ = I32();
    I32();  // header id
    int32_t major = I32();
    int32_t minor = I32();
    if (major != 1 || minor != 0) Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
      if (Remaining() == 0) Fail("the stream ends before its end record");
      size_t at = pos_;
      uint8_t type = U8();
      // The end record is the normal way out; bytes after it are not looked at.
      if (type == kMessageEnd) return;
      if (type == kBinaryLibrary) {
        ReadLibrary();
        continue;
      }
      // Relies on the numeric order of the Record values: 1 to 7 and 15 to 17 define objects with
      // an id. A bare null, reference or boxed value would belong to nothing at top level and is
      // refused.
      bool object = (type >= kClassWithId && type <= kBinaryArray) ||
                    (type >= kArraySinglePrimitive && type <= kArraySingleString);
      if (!object) Fail("unexpected record type " + std::to_string(type) + " at top level, offset " + std::to_string(at));
      // The returned reference can be dropped because the object is already in the table under its
      // id.
      ReadRecordBody(type, at, 0);
    }
  }

 private:
  size_t Remaining() const { return n_ - pos_; }
  // Every advance of pos_ is checked here first, which keeps pos_ at or below n_ and the unsigned
  // subtraction in Remaining from wrapping.
  void Need(size_t count) {
    if (Remaining() < count) Fail("the stream is truncated at offset " + std::to_string(pos_));
  }
  uint8_t U8() {
    Need(1);
    return p_[pos_++];
  }
  uint64_t Raw(int bytes) {
    Need(static_cast<size_t>(bytes));
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(bytes);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Raw(4))); }
  // Negative counts are stopped here because callers cast the result to size_t, where -1 would
  // become a huge number.
  int32_t Count(const char* what) {
    int32_t c = I32();
    if (c < 0) Fail(std::string("negative ") + what + " " + std::to_string(c));
    return c;
  }

  // Reverse of the Writer's length prefix: AC 02 gives 0x2C plus 2 shifted left by 7, which is
  // 300.
  std::string String() {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) Fail("string length prefix too long at offset " + std::to_string(pos_));
      uint8_t group = U8();
      // Four groups supply 28 bits, so the fifth may add just three more, keeping lengths within
      // 31 bits. The mask also covers the continuation bit, so no sixth group can follow.
      if (shift == 28 && (group & 0xF8) != 0) Fail("string length out of range at offset " + std::to_string(pos_));
      length |= static_cast<uint32_t>(group & 0x7F) << shift;
      if ((group & 0x80) == 0) break;
    }
    // Checked before the string is built, so a false length fails without a large allocation.
    Need(length);
    std::string s(reinterpret_cast<const char*>(p_ + pos_), length);
    pos_ += length;
    return s;
  }

  // Consumes exactly the bytes of one value, even for types whose value is not kept, because the
  // next record starts right after it.
  PrimitiveValue ReadPrimitive(uint8_t type) {
    PrimitiveValue v;
    v.type = type;
    switch (type) {
      case kPtBoolean: v.i = U8() != 0; break;
      case kPtByte: v.i = U8(); break;
      // The cast to a signed type extends the sign: byte FF becomes -1, not 255. The Int16 and
      // Int32 cases do the same.
      case kPtSByte: v.i = static_cast<int8_t>(U8()); break;
      case kPtChar: {
        uint8_t lead = U8();
        // Finds the number of following bytes from the UTF-8 lead byte. The bytes are then packed
        // as they stand, not decoded to a code point: C3 A9 is kept as 0xC3A9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) Fail("invalid character at offset " + std::to_string(pos_ - 1));
        v.i = lead;
        for (int k = 0; k < extra; ++k) v.i = (v.i << 8) | U8();
        break;
      }
      // Decimals are stored as text in the stream; reading the string just moves past it.
      case kPtDecimal: String(); break;
      case kPtString: String(); break;
      case kPtDouble: v.d = std::bit_cast<double>(Raw(8)); break;
      case kPtSingle: v.d = std::bit_cast<float>(static_cast<uint32_t>(Raw(4))); break;
      case kPtInt16: v.i = static_cast<int16_t>(Raw(2)); break;
      case kPtUInt16: v.i = static_cast<int64_t>(Raw(2)); break;
      case kPtInt32: v.i = static_cast<int32_t>(Raw(4)); break;
      case kPtUInt32: v.i = static_cast<int64_t>(Raw(4)); break;
      case kPtInt64:
      case kPtUInt64:
      case kPtTimeSpan:
      case kPtDateTime: v.i = static_cast<int64_t>(Raw(8)); break;
      case kPtNull: break;
      default: Fail("unknown primitive type " + std::to_string(type) + " at offset " + std::to_string(pos_));
    }
    return v;
  }

  void Register(int64_t id, Object obj) {
    // emplace leaves an existing entry alone and reports it, so a second object with the same id
    // fails instead of replacing the first.
    if (!objects_.emplace(id, std::move(obj)).second) Fail("object id " + std::to_string(id) + " appears twice");
  }

  void ReadLibrary() {
    int32_t id = I32();
    String();  // the library name: any name is accepted
    if (!libraries_.insert(id).second) Fail("library id " + std::to_string(id) + " appears twice");
  }

  // A library record has to come before the first class that names it, as Serialize does for the
  // settings.
  void CheckLibrary(int32_t id) {
    if (!libraries_.count(id)) Fail("class refers to unknown library " + std::to_string(id));
  }

  // Reads one record whose type byte was just read. Objects are registered
  // under their id and answered as a reference to it.
  Value ReadRecordBody(uint8_t type, size_t at, int depth) {
    // The nesting check sits here because members, array items and library prefixes all recurse
    // through this method.
    if (depth > kMaxDepth) Fail("objects nested too deeply at offset " + std::to_string(at));
    Value v;
    switch (type) {
      case kClassWithId: {
        int32_t id = I32();
        int32_t metadataId = I32();
        auto it = classInfos_.find(metadataId);
        // The metadata id is the id of an earlier object whose record spelled out the class, so
        // that record has to come first in the stream.
        if (it == classInfos_.end()) Fail("class refers to unknown metadata " + std::to_string(metadataId));
        ReadClassValues(id, it->second, depth);
        v.kind = Value::kRef;
        v.ref = id;
        return v;
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        auto info = std::make_shared<ClassInfo>();
        int32_t id = I32();
        info->name = String();
        int32_t count = Count("member count");
        // Each name takes at least its length byte, so a count above the remaining bytes cannot be
        // genuine; testing it before the reserve avoids a huge allocation.
        if (static_cast<size_t>(count) > Remaining()) Fail("member count " + std::to_string(count) + " exceeds the stream");
        info->memberNames.reserve(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) info->memberNames.push_back(String());
        info->typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
        if (info->typed) ReadMemberTypes(*info);
        // The library id follows the member types, so it can be read only after them. System
        // classes carry none.
        if (type == kClassWithMembers || type == kClassWithMembersAndTypes) CheckLibrary(I32());
        // Stored before the values are read, because a member may itself be an object of this
        // class and refer back to this layout through kClassWithId.
        classInfos_[id] = info;
        ReadClassValues(id, info, depth);
        v.kind = Value::kRef;
        v.ref = id;
        return v;
      }
      case kBinaryObjectString: {
        int32_t id = I32();
        Object obj;
        obj.kind = Object::kString;
        obj.text = String();
        Register(id, std::move(obj));
        v.kind = Value::kRef;
        v.ref = id;
        return v;
      }
      case kBinaryArray: return ReadBinaryArray(depth);
      case kMemberPrimitiveTyped: {
        uint8_t pt = U8();
        // Nulls and strings have record types of their own and are not accepted in boxed form.
        if (pt == kPtNull || pt == kPtString) Fail("invalid boxed primitive type " + std::to_string(pt));
        v.kind = Value::kPrimitive;
        v.prim = ReadPrimitive(pt);
        return v;
      }
      case kMemberReference:
        v.kind = Value::kRef;
        // The target is not checked here, as its record may still lie ahead; the mapping reports a
        // missing object if it needs one.
        v.ref = I32();
        return v;
      // A Value starts out as kNull, so it is returned unchanged.
      case kObjectNull: return v;
      case kObjectNullMultiple256:
        v.kind = Value::kNullRun;
        v.ref = U8();
        return v;
      case kObjectNullMultiple:
        v.kind = Value::kNullRun;
        v.ref = Count("null count");
        return v;
      case kArraySinglePrimitive: {
        int32_t id = I32();
        int32_t length = Count("array length");
        uint8_t pt = U8();
        ReadPrimitiveItems(pt, length);
        Object obj;
        obj.kind = Object::kArray;
        obj.primitiveArray = true;
        Register(id, std::move(obj));
        v.kind = Value::kRef;
        v.ref = id;
        return v;
      }
      case kArraySingleObject:
      case kArraySingleString: {
        int32_t id = I32();
        int32_t length = Count("array length");
        Object obj;
        obj.kind = Object::kArray;
        ReadItems(&obj, length, depth);
        // Registered after its items; an item that refers back to this array still works because
        // references are kept as bare ids.
        Register(id, std::move(obj));
        v.kind = Value::kRef;
        v.ref = id;
        return v;
      }
      case kBinaryLibrary: {
        // A library record may precede the record that needs it.
        ReadLibrary();
        size_t next = pos_;
        // The extra depth keeps a long chain of library records from recursing without limit.
        return ReadRecordBody(U8(), next, depth + 1);
      }
      case kHeader: Fail("a second header record at offset " + std::to_string(at));
      case kMessageEnd: Fail("an end record inside an object at offset " + std::to_string(at));
      default: Fail("unknown record type " + std::to_string(type) + " at offset " + std::to_string(at));
    }
  }

  // The types come in two passes: first one byte per member, then extra details for the members
  // that need them. For the list written by Serialize, three type bytes are followed by two Int32
  // codes, one each for _size and _version.
  void ReadMemberTypes(ClassInfo& info) {
    size_t count = info.memberNames.size();
    Need(count);
    info.binaryTypes.assign(p_ + pos_, p_ + pos_ + count);
    pos_ += count;
    info.primitiveTypes.assign(count, 0);
    for (size_t k = 0; k < count; ++k) {
      switch (info.binaryTypes[k]) {
        case kBtPrimitive:
        case kBtPrimitiveArray: {
          uint8_t pt = U8();
          if (info.binaryTypes[k] == kBtPrimitive && (pt == kPtNull || pt == kPtString))
            Fail("invalid primitive member type " + std::to_string(pt));
          info.primitiveTypes[k] = pt;
          break;
        }
        // Class names of members are read to stay in step with the stream and then dropped; the
        // actual object's record brings its own name.
        case kBtSystemClass: String(); break;
        case kBtClass:
          String();
          I32();  // library id of the member's class
          break;
        case kBtString:
        case kBtObject:
        case kBtObjectArray:
        case kBtStringArray: break;
        default: Fail("unknown member type " + std::to_string(info.binaryTypes[k]));
      }
    }
  }

  // Taking the shared pointer by value matters: a nested class record can rehash classInfos_ or
  // replace this entry while the members are still being read.
  void ReadClassValues(int32_t id, std::shared_ptr<const ClassInfo> info, int depth) {
    Object obj;
    obj.kind = Object::kClass;
    size_t count = info->memberNames.size();
    obj.members.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      // Typed primitives are stored as bare values with no record byte in front, so reading one as
      // a record would lose the position.
      if (info->typed && info->binaryTypes[k] == kBtPrimitive) {
        Value v;
        v.kind = Value::kPrimitive;
        v.prim = ReadPrimitive(info->primitiveTypes[k]);
        obj.members.push_back(v);
      } else {
        size_t at = pos_;
        Value v = ReadRecordBody(U8(), at, depth + 1);
        // A member is a single slot, so a run covering several has no place here.
        if (v.kind == Value::kNullRun) Fail("a run of nulls as a member value at offset " + std::to_string(at));
        obj.members.push_back(v);
      }
    }
    obj.info = std::move(info);
    Register(id, std::move(obj));
  }

  // Adds up the slots of all item arrays in the stream, not of one alone. Stream size gives no
  // limit here, since a null-run record of five bytes can stand for millions of slots.
  void Budget(int64_t slots) {
    slots_ += slots;
    if (slots_ > static_cast<int64_t>(BinaryFormatter::kMaxArraySlots)) Fail("arrays too large");
  }

  // Length counts slots, not records: an array of 4 may hold one string record and one run of
  // three nulls. The loop therefore goes by the slots filled.
  void ReadItems(Object* obj, int32_t length, int depth) {
    Budget(length);
    int64_t filled = 0;
    while (filled < length) {
      size_t at = pos_;
      Value v = ReadRecordBody(U8(), at, depth + 1);
      switch (v.kind) {
        case Value::kNullRun:
          // A run has to fill at least one slot and may not go past the end, so filled stops
          // exactly at length.
          if (v.ref < 1 || v.ref > length - filled) Fail("a run of nulls overruns its array at offset " + std::to_string(at));
          obj->items.insert(obj->items.end(), static_cast<size_t>(v.ref), kNullItem);
          filled += v.ref;
          break;
        case Value::kNull:
          obj->items.push_back(kNullItem);
          ++filled;
          break;
        case Value::kRef:
          obj->items.push_back(v.ref);
          ++filled;
          break;
        case Value::kPrimitive: {
          // Items are plain ids, so a boxed value gets an object of its own under a made-up id.
          Object boxed;
          boxed.kind = Object::kBoxed;
          boxed.boxed = v.prim;
          int64_t id = nextSyntheticId_++;  // outside the format's 32-bit ids
          Register(id, std::move(boxed));
          obj->items.push_back(id);
          ++filled;
          break;
        }
      }
    }
  }

  void ReadPrimitiveItems(uint8_t pt, int32_t length) {
    // Codes 0 and 4 have no entry in Primitive, and null is refused because its elements would
    // take no bytes, which the length check below depends on.
    if (pt == kPtNull || pt == kPtString || pt == 0 || pt == 4 || pt > kPtString)
      Fail("invalid primitive array type " + std::to_string(pt));
    // Every element takes at least one byte.
    if (static_cast<size_t>(length) > Remaining()) Fail("array length " + std::to_string(length) + " exceeds the stream");
    // Values are read past and not stored, since neither save shape contains a primitive array.
    for (int32_t k = 0; k < length; ++k) ReadPrimitive(pt);
  }

  Value ReadBinaryArray(int depth) {
    int32_t id = I32();
    uint8_t arrayType = U8();
    int32_t rank = Count("array rank");
    if (arrayType != 0 && arrayType != 3) Fail("unsupported binary array type " + std::to_string(arrayType));
    // Just one length is read below, so an array with more dimensions would throw the rest of the
    // stream out of step.
    if (rank != 1) Fail("unsupported array rank " + std::to_string(rank));
    int32_t length = Count("array length");
    // Read to keep the position right and then ignored; items are counted from 0.
    if (arrayType == 3) I32();  // lower bound
    uint8_t elementType = U8();
    Object obj;
    obj.kind = Object::kArray;
    switch (elementType) {
      case kBtPrimitive:
        ReadPrimitiveItems(U8(), length);
        obj.primitiveArray = true;
        break;
      case kBtSystemClass:
        String();
        ReadItems(&obj, length, depth);
        break;
      case kBtClass:
        String();
        I32();
        ReadItems(&obj, length, depth);
        break;
      case kBtPrimitiveArray:
        // The inner arrays' element type is skipped here, as each inner array arrives as a record
        // that states it again.
        U8();
        ReadItems(&obj, length, depth);
        break;
      case kBtString:
      case kBtObject:
      case kBtObjectArray:
      case kBtStringArray: ReadItems(&obj, length, depth); break;
      default: Fail("unknown array element type " + std::to_string(elementType));
    }
    Register(id, std::move(obj));
    Value v;
    v.kind = Value::kRef;
    v.ref = id;
    return v;
  }

  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  std::unordered_map<int64_t, Object> objects_;
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> classInfos_;
  std::set<int32_t> libraries_;
  // Running total for Budget.
  int64_t slots_ = 0;
  int64_t nextSyntheticId_ = int64_t{1} << 40;
};

// ---------------------------------------------------------------------------
// Mapping the graph onto the game's shapes.

const PrimitiveValue* Member(const Object& obj, std::string_view name) {
  for (size_t k = 0; k < obj.info->memberNames.size(); ++k) {
    if (obj.info->memberNames[k] == name) {
      if (obj.members[k].kind != Value::kPrimitive) Fail("member " + std::string(name) + " is not a primitive value");
      return &obj.members[k].prim;
    }
  }
  return nullptr;
}

// UInt64 is left out because its bits are kept in a signed field, where values from 2 to the power
// 63 up would look negative.
bool IsInteger(uint8_t t) {
  switch (t) {
    case kPtByte:
    case kPtSByte:
    case kPtInt16:
    case kPtUInt16:
    case kPtInt32:
    case kPtUInt32:
    case kPtInt64: return true;
    default: return false;
  }
}

void ReadBool(const Object& obj, std::string_view name, bool* out) {
  if (const PrimitiveValue* v = Member(obj, name)) {
    if (v->type != kPtBoolean) Fail("member " + std::string(name) + " is not a Boolean");
    *out = v->i != 0;
  }
}

void ReadInt(const Object& obj, std::string_view name, int* out) {
  if (const PrimitiveValue* v = Member(obj, name)) {
    // Accepts narrower and wider integer types as long as the value fits: an Int64 of 40 passes,
    // one of 3000000000 fails.
    if (!IsInteger(v->type) || v->i < std::numeric_limits<int32_t>::min() || v->i > std::numeric_limits<int32_t>::max())
      Fail("member " + std::string(name) + " is not an Int32");
    *out = static_cast<int>(v->i);
  }
}

void ReadFloat(const Object& obj, std::string_view name, float* out) {
  if (const PrimitiveValue* v = Member(obj, name)) {
    if (v->type != kPtSingle && v->type != kPtDouble) Fail("member " + std::string(name) + " is not a Single");
    *out = static_cast<float>(v->d);
  }
}

KivGameSettings MapGameSettings(const Object& obj) {
  // Members are matched by name; one missing from the file keeps its default.
  KivGameSettings s;
  ReadBool(obj, "musicEnabled", &s.musicEnabled);
  ReadBool(obj, "sfxEnabled", &s.sfxEnabled);
  ReadFloat(obj, "musicVolume", &s.musicVolume);
  ReadFloat(obj, "sfxVolume", &s.sfxVolume);
  ReadBool(obj, "vibrationEnabled", &s.vibrationEnabled);
  ReadInt(obj, "pointsLast", &s.pointsLast);
  ReadInt(obj, "pointsRecord", &s.pointsRecord);
  return s;
}

// The stored list is an array with spare room plus the number of slots in use. Five strings sit in
// an array of 8, and the last three slots are ignored. Members other than _items and _size are not
// looked at.
StringList MapStringList(const Reader& reader, const Object& obj) {
  const Value* items = nullptr;
  int size = -1;
  for (size_t k = 0; k < obj.info->memberNames.size(); ++k) {
    const std::string& name = obj.info->memberNames[k];
    if (name == "_items") items = &obj.members[k];
    if (name == "_size") {
      if (obj.members[k].kind != Value::kPrimitive || !IsInteger(obj.members[k].prim.type))
        Fail("the list's _size is not an integer");
      int64_t n = obj.members[k].prim.i;
      if (n < 0 || n > std::numeric_limits<int32_t>::max()) Fail("the list's _size " + std::to_string(n) + " is out of range");
      size = static_cast<int>(n);
    }
  }
  if (!items || size < 0) Fail("the list lacks _items or _size");
  StringList list;
  // A list without an array is accepted if it is also empty.
  if (items->kind == Value::kNull) {
    if (size != 0) Fail("the list has no items but a size of " + std::to_string(size));
    return list;
  }
  if (items->kind != Value::kRef) Fail("the list's _items is not an array");
  const Object* array = reader.Find(items->ref);
  if (!array) Fail("the list's _items refers to a missing object " + std::to_string(items->ref));
  if (array->kind != Object::kArray || array->primitiveArray) Fail("the list's _items is not an array of strings");
  // Checked before the copy loop, which indexes the array without further tests.
  if (static_cast<size_t>(size) > array->items.size())
    Fail("the list's size " + std::to_string(size) + " exceeds its capacity " + std::to_string(array->items.size()));
  list.reserve(static_cast<size_t>(size));
  for (int k = 0; k < size; ++k) {
    int64_t id = array->items[static_cast<size_t>(k)];
    // A null inside the used part becomes an empty string, so later items keep their positions.
    if (id == kNullItem) {
      list.emplace_back();
      continue;
    }
    const Object* s = reader.Find(id);
    if (!s) Fail("list item " + std::to_string(k) + " refers to a missing object " + std::to_string(id));
    if (s->kind != Object::kString) Fail("list item " + std::to_string(k) + " is not a string");
    list.push_back(s->text);
  }
  return list;
}

}  // namespace

// Doubles from 4 until the count fits, as a .NET list does while items are appended: 5 gives 8,
// and 0 stays 0.
int BinaryFormatter::ListCapacity(size_t count) {
  if (count == 0) return 0;
  size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return static_cast<int>(capacity);
}

std::string BinaryFormatter::Serialize(const SaveObject& object) {
  // Picks the overload from the type the variant currently holds.
  return std::visit([](const auto& o) { return Serialize(o); }, object);
}

std::string BinaryFormatter::Serialize(const KivGameSettings& s) {
  Writer w;
  w.Header();
  // The library goes first under id 2, because the class record refers to it at its end.
  w.Byte(kBinaryLibrary);
  w.Int32(2);
  w.String(kGameLibraryName);
  w.Byte(kClassWithMembersAndTypes);
  w.Int32(1);
  w.String(kGameSettingsClassName);
  // This count has to match the names, the member types, the primitive codes and the values below,
  // all in the same order; a new setting has to be added to each.
  w.Int32(7);
  for (const char* name : {"musicEnabled", "sfxEnabled", "musicVolume", "sfxVolume", "vibrationEnabled", "pointsLast",
                           "pointsRecord"})
    w.String(name);
  for (int k = 0; k < 7; ++k) w.Byte(kBtPrimitive);
  for (uint8_t pt : {kPtBoolean, kPtBoolean, kPtSingle, kPtSingle, kPtBoolean, kPtInt32, kPtInt32}) w.Byte(pt);
  w.Int32(2);  // library id
  w.Byte(s.musicEnabled ? 1 : 0);
  w.Byte(s.sfxEnabled ? 1 : 0);
  w.Single(s.musicVolume);
  w.Single(s.sfxVolume);
  w.Byte(s.vibrationEnabled ? 1 : 0);
  w.Int32(s.pointsLast);
  w.Int32(s.pointsRecord);
  w.Byte(kMessageEnd);
  return w.Take();
}

std::string BinaryFormatter::Serialize(const StringList& list) {
  Writer w;
  w.Header();
  w.Byte(kSystemClassWithMembersAndTypes);
  w.Int32(1);
  w.String(kStringListClassName);
  w.Int32(3);
  w.String("_items");
  w.String("_size");
  w.String("_version");
  w.Byte(kBtStringArray);
  w.Byte(kBtPrimitive);
  w.Byte(kBtPrimitive);
  w.Byte(kPtInt32);
  w.Byte(kPtInt32);
  int32_t size = static_cast<int32_t>(list.size());
  w.Byte(kMemberReference);
  // Points ahead to the string array, which is written after the list's own members under id 2.
  w.Int32(2);
  w.Int32(size);
  w.Int32(size);  // _version: one mutation per appended item
  int32_t capacity = ListCapacity(list.size());
  w.Byte(kArraySingleString);
  w.Int32(2);
  w.Int32(capacity);
  // Ids 1 and 2 belong to the list and its array. Equal strings are each written out in full under
  // their own id.
  int32_t id = 3;
  for (const std::string& s : list) {
    w.Byte(kBinaryObjectString);
    w.Int32(id++);
    w.String(s);
  }
  // Fills the unused slots with the shortest fitting record: 3 strings leave 1 null, 5 leave 3 in
  // a one-byte run, and 600 leave 424, which needs the four-byte count.
  int32_t nulls = capacity - size;
  if (nulls == 1) {
    w.Byte(kObjectNull);
  } else if (nulls >= 2 && nulls < 256) {
    w.Byte(kObjectNullMultiple256);
    w.Byte(static_cast<uint8_t>(nulls));
  } else if (nulls >= 256) {
    w.Byte(kObjectNullMultiple);
    w.Int32(nulls);
  }
  w.Byte(kMessageEnd);
  return w.Take();
}

std::optional<SaveObject> BinaryFormatter::Deserialize(std::string_view bytes, std::string* error) {
  try {
    // The reader and its objects last only for this block, so the mapping copies every string it
    // returns.
    Reader reader(bytes);
    reader.ReadStream();
    const Object* root = reader.Find(reader.RootId());
    if (!root) Fail("the root object " + std::to_string(reader.RootId()) + " is missing");
    if (root->kind != Object::kClass) Fail("the root object is not a class");
    const std::string& name = root->info->name;
    if (name == kGameSettingsClassName) return SaveObject(MapGameSettings(*root));
    // Compares just the start of the name, so the assembly details after the comma may differ from
    // the ones Serialize writes.
    if (name.starts_with("System.Collections.Generic.List`1[[System.String,")) return SaveObject(MapStringList(reader, *root));
    Fail("unsupported type " + name);
  } catch (const FormatError& e) {
    // The message is optional; callers may pass null and rely on the empty result alone.
    if (error) *error = e.what;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
  }
  return std::nullopt;
}

}  // namespace RorOdoz
