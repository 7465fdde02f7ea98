/*
 * Turns GameData into CBOR bytes or JSON text and back. Both formats are driven by each record's
 * own Visit, which hands field names and fields to a visitor; Value then picks an encoding from
 * the field's static type and recurses into optionals, containers and nested records. The CBOR
 * Reader keeps one position, nesting depth and memory tally for the whole payload, while a Cursor
 * per record matches keys to fields. A new kind of field type needs a branch in the Value of both
 * writers and both readers. Failures inside the readers are exceptions, which the two decode
 * functions turn into false and a message.
 */
#include "foundation/save/SaveCodec.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace Harrowick::SaveData {

namespace {

// ---- type shapes -------------------------------------------------------------------------

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};

// Accepts a field of any type and does nothing, so Record can test for a Visit method without
// naming a real reader or writer.
struct AnyVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};
template <class T>
concept Record = requires(T& t, AnyVisitor& v) { t.Visit(v); };

// Depends on T, so the static_assert that uses it fires only when Value is instantiated for a type
// that no branch handles.
template <class T>
[[maybe_unused]] constexpr bool kAlwaysFalse = false;

struct FieldCounter {
  uint64_t n = 0;
  template <class F>
  void operator()(const char*, F&) {
    ++n;
  }
};
// Counts fields by visiting a default-built record, once per type. The writer puts this number in
// the map header before the fields, so a Visit must name the same fields whatever the record
// holds; a conditional field would make the header disagree with what follows.
template <Record R>
uint64_t FieldCount() {
  static const uint64_t n = [] {
    R r;
    FieldCounter c;
    r.Visit(c);
    return c.n;
  }();
  return n;
}

// ---- CBOR writer -------------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

  // The first byte holds the major type in its top three bits and, in the low five, either the
  // value itself or a code for how many bytes follow. A map (5) with 3 entries is the single byte
  // 0xa3; the number 500 is 0x19 0x01 0xf4. The shortest form that fits is chosen.
  void Head(uint8_t major, uint64_t v) {
    uint8_t m = static_cast<uint8_t>(major << 5);
    if (v < 24) {
      out_.push_back(static_cast<uint8_t>(m | v));
    } else if (v <= 0xff) {
      out_.push_back(m | 24);
      out_.push_back(static_cast<uint8_t>(v));
    } else if (v <= 0xffff) {
      out_.push_back(m | 25);
      Be(v, 2);
    } else if (v <= 0xffffffffull) {
      out_.push_back(m | 26);
      Be(v, 4);
    } else {
      out_.push_back(m | 27);
      Be(v, 8);
    }
  }
  void Text(std::string_view s) {
    Head(3, s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void Int(int64_t v) {
    // CBOR stores a negative v as -1 - v, so -500 is written as 499. Adding 1 before negating
    // keeps the lowest int64_t from overflowing.
    if (v >= 0) Head(0, static_cast<uint64_t>(v));
    else Head(1, static_cast<uint64_t>(-(v + 1)));
  }
  void Null() { out_.push_back(0xf6); }

  template <class T>
  void Value(const T& v) {
    // bool is tested first because it is also an integral type and would otherwise be written as
    // the number 0 or 1.
    if constexpr (std::is_same_v<T, bool>) {
      out_.push_back(v ? 0xf5 : 0xf4);
    } else if constexpr (std::is_enum_v<T>) {
      Int(static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(v)));
    } else if constexpr (std::is_same_v<T, float>) {
      uint32_t bits;
      // Copies the raw bits, so NaN payloads and negative zero survive.
      std::memcpy(&bits, &v, 4);
      out_.push_back(0xfa);
      Be(bits, 4);
    } else if constexpr (std::is_same_v<T, double>) {
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      out_.push_back(0xfb);
      Be(bits, 8);
    } else if constexpr (std::is_integral_v<T>) {
      Int(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      Text(v);
    } else if constexpr (IsOptional<T>::value) {
      // An absent optional keeps its place as null, so list positions and the record's field count
      // do not shift.
      if (v) Value(*v);
      else Null();
    } else if constexpr (IsMap<T>::value) {
      Head(5, v.size());
      for (auto& [k, val] : v) {
        Value(k);
        Value(val);
      }
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
      Head(4, v.size());
      for (auto&& e : v) {
        // vector<bool> yields proxy objects; the cast gives Value a real bool to dispatch on.
        if constexpr (std::is_same_v<typename T::value_type, bool>) Value(static_cast<bool>(e));
        else Value(e);
      }
    } else if constexpr (Record<T>) {
      Head(5, FieldCount<T>());
      // Visit takes a mutable record so one field list serves both directions; writing only reads.
      const_cast<T&>(v).Visit(*this);
    } else {
      static_assert(kAlwaysFalse<T>, "type without a save encoding");
    }
  }
  template <class F>
  void operator()(const char* name, F& field) {
    Text(name);
    Value(field);
  }

 private:
  void Be(uint64_t v, int bytes) {
    // Most significant byte first, as CBOR requires: v = 0x01f4 with bytes = 2 gives 0x01, 0xf4.
    for (int i = bytes - 1; i >= 0; --i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t>& out_;
};

// ---- CBOR reader -------------------------------------------------------------------------

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Memory a payload may make us allocate; a late-game save needs well under a megabyte.
constexpr size_t kMaxDecodedBytes = size_t(64) << 20;
// Bounds the recursion through lists, maps, records and skipped items; the envelope and GameData
// already take two levels.
constexpr int kMaxDepth = 64;

// Widens a half-precision float, a form Writer never emits. 0x3c00 has exp 15 and mant 0, so the
// result is 1024 * 2^(15-25) = 1. Exponent 0 has no implicit leading bit, hence its own case
// without the 1024.
float HalfToFloat(uint16_t h) {
  int exp = (h >> 10) & 0x1f;
  int mant = h & 0x3ff;
  float v;
  if (exp == 0) v = std::ldexp(static_cast<float>(mant), -24);
  else if (exp != 31) v = std::ldexp(static_cast<float>(mant + 1024), exp - 25);
  else v = mant == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
  return (h & 0x8000) ? -v : v;
}

// Walks the payload with one moving position. Seeking does not rewind the depth or the memory
// tally, and a failure throws out of the whole read without restoring them, so a Reader serves one
// payload and is dropped after an error.
class Reader {
 public:
  Reader(const uint8_t* begin, const uint8_t* end) : begin_(begin), p_(begin), end_(end) {}

  struct Head {
    uint8_t major = 0;
    uint8_t info = 0;
    uint64_t arg = 0;
  };

  [[noreturn]] void Fail(const std::string& why) const {
    throw DecodeError("the save data is damaged at byte " + std::to_string(p_ - begin_) + ": " + why);
  }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  bool AtEnd() const { return p_ == end_; }
  const uint8_t* pos() const { return p_; }
  void seek(const uint8_t* p) { p_ = p; }

  Head ReadHead() {
    if (p_ >= end_) Fail("unexpected end of data");
    uint8_t b = *p_++;
    Head h;
    h.major = b >> 5;
    h.info = b & 31;
    if (h.info < 24) {
      h.arg = h.info;
    } else if (h.info <= 27) {
      // Codes 24 to 27 mean that 1, 2, 4 or 8 bytes follow, most significant first; 25 gives n =
      // 2.
      int n = 1 << (h.info - 24);
      if (Left() < static_cast<size_t>(n)) Fail("unexpected end of data");
      for (int i = 0; i < n; ++i) h.arg = (h.arg << 8) | *p_++;
    } else if (h.info == 31) {
      Fail("indefinite lengths are not used in saves");
    } else {
      Fail("reserved item header");
    }
    return h;
  }
  // Peeks without consuming. CBOR's undefined (0xf7) counts as null (0xf6) here.
  bool NextIsNull() const { return p_ < end_ && (*p_ == 0xf6 || *p_ == 0xf7); }

  void Enter() {
    if (++depth_ > kMaxDepth) Fail("nested too deeply");
  }
  void Leave() { --depth_; }
  // A running total for the whole payload; nothing is given back. Texts and container entries are
  // charged before they are stored, so an oversized claim fails first.
  void Charge(size_t bytes) {
    used_ += bytes;
    if (used_ > kMaxDecodedBytes) Fail("the save data claims more memory than any save needs");
  }

  // Steps over one complete item without building it, which is how unknown fields are passed.
  // Whole numbers, floats and simple values lie entirely in the header that ReadHead has consumed,
  // so they need nothing more.
  void Skip() {
    Head h = ReadHead();
    switch (h.major) {
      case 0:
      case 1:
      case 7:
        return;
      case 2:
      case 3:
        if (h.arg > Left()) Fail("a text runs past the end");
        p_ += h.arg;
        return;
      case 4:
        if (h.arg > Left()) Fail("a list claims more entries than there are bytes");
        Enter();
        for (uint64_t i = 0; i < h.arg; ++i) Skip();
        Leave();
        return;
      case 5:
        // An entry takes at least two bytes, one for the key and one for the value. Halving Left()
        // instead of doubling arg avoids overflow, and the loop's arg * 2 is then in range too.
        if (h.arg > Left() / 2) Fail("a map claims more entries than there are bytes");
        Enter();
        for (uint64_t i = 0; i < h.arg * 2; ++i) Skip();
        Leave();
        return;
      case 6:
        // A tag is a prefix to exactly one item; counting it as a level stops a long chain of tags
        // from recursing without limit.
        Enter();
        Skip();
        Leave();
        return;
    }
  }

  // Consumes the next item only if it is a text; otherwise the position does not move and the
  // caller decides. The key points into the payload and is not copied, so it is valid only as long
  // as those bytes are.
  bool TryTextKey(std::string_view& key) {
    if (p_ >= end_ || (*p_ >> 5) != 3) return false;
    Head h = ReadHead();
    if (h.arg > Left()) Fail("a text runs past the end");
    key = std::string_view(reinterpret_cast<const char*>(p_), static_cast<size_t>(h.arg));
    p_ += h.arg;
    return true;
  }

  template <class T>
  T Whole() {
    Head h = ReadHead();
    using L = std::numeric_limits<T>;
    if (h.major == 0) {
      // Tested on the full 64-bit value before narrowing: for int32_t, 2147483647 passes and
      // 2147483648 fails.
      if (h.arg > static_cast<uint64_t>(L::max())) Fail("a whole number is out of range");
      return static_cast<T>(h.arg);
    }
    if (h.major == 1) {
      // value = -1 - arg
      if (h.arg > static_cast<uint64_t>(-(static_cast<int64_t>(L::min()) + 1))) Fail("a whole number is out of range");
      // Undoes Writer::Int: arg 0 gives -1 and arg 499 gives -500.
      return static_cast<T>(-1 - static_cast<int64_t>(h.arg));
    }
    Fail("expected a whole number");
  }

  // Accepts half, float, double and whole numbers, so a whole number stored for a floating field
  // still reads. A float leaves through exactFloat, because a trip through double and back could
  // alter a NaN's bits; exactFloat must not be null when wantFloat is set.
  double Floating(bool wantFloat, float* exactFloat) {
    Head h = ReadHead();
    if (h.major == 7) {
      if (h.info == 26) {
        uint32_t bits = static_cast<uint32_t>(h.arg);
        float f;
        std::memcpy(&f, &bits, 4);
        if (wantFloat) *exactFloat = f;
        return f;
      }
      if (h.info == 27) {
        double d;
        std::memcpy(&d, &h.arg, 8);
        if (wantFloat) *exactFloat = static_cast<float>(d);
        return d;
      }
      if (h.info == 25) {
        float f = HalfToFloat(static_cast<uint16_t>(h.arg));
        if (wantFloat) *exactFloat = f;
        return f;
      }
    } else if (h.major == 0 || h.major == 1) {
      double d = h.major == 0 ? static_cast<double>(h.arg) : -1.0 - static_cast<double>(h.arg);
      if (wantFloat) *exactFloat = static_cast<float>(d);
      return d;
    }
    Fail("expected a number");
  }

  template <class T>
  void Value(T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      Head h = ReadHead();
      if (h.major != 7 || (h.info != 20 && h.info != 21)) Fail("expected true or false");
      v = h.info == 21;
    } else if constexpr (std::is_enum_v<T>) {
      v = static_cast<T>(Whole<std::underlying_type_t<T>>());
    } else if constexpr (std::is_same_v<T, float>) {
      Floating(true, &v);
    } else if constexpr (std::is_same_v<T, double>) {
      v = Floating(false, nullptr);
    } else if constexpr (std::is_integral_v<T>) {
      v = Whole<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      Head h = ReadHead();
      if (h.major != 3) Fail("expected a text");
      if (h.arg > Left()) Fail("a text runs past the end");
      Charge(static_cast<size_t>(h.arg));
      v.assign(reinterpret_cast<const char*>(p_), static_cast<size_t>(h.arg));
      p_ += h.arg;
    } else if constexpr (IsOptional<T>::value) {
      if (NextIsNull()) {
        ++p_;
        v.reset();
      } else {
        v.emplace();
        Value(*v);
      }
    } else if constexpr (IsMap<T>::value) {
      Head h = ReadHead();
      if (h.major != 5) Fail("expected a map");
      if (h.arg > Left() / 2) Fail("a map claims more entries than there are bytes");
      Enter();
      v.clear();
      for (uint64_t i = 0; i < h.arg; ++i) {
        // Charged as each entry is reached, with 48 on top of the entry's own size; texts inside
        // the key or value add their own charge.
        Charge(sizeof(typename T::value_type) + 48);
        typename T::key_type key{};
        Value(key);
        typename T::mapped_type val{};
        Value(val);
        // A repeated key keeps its last value.
        v.insert_or_assign(std::move(key), std::move(val));
      }
      Leave();
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
      Head h = ReadHead();
      if (h.major != 4) Fail("expected a list");
      if (h.arg > Left()) Fail("a list claims more entries than there are bytes");
      Enter();
      v.clear();
      // The claimed count may be as high as the number of bytes left, while an element can take
      // far more than a byte in memory. So at most 4096 are reserved up front, and beyond that the
      // vector grows as entries are charged.
      if constexpr (IsVector<T>::value) v.reserve(static_cast<size_t>(std::min<uint64_t>(h.arg, 4096)));
      for (uint64_t i = 0; i < h.arg; ++i) {
        Charge(sizeof(typename T::value_type) + (IsSet<T>::value ? 48 : 0));
        typename T::value_type e{};
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
          bool b = false;
          Value(b);
          e = b;
        } else {
          Value(e);
        }
        if constexpr (IsVector<T>::value) v.push_back(std::move(e));
        else v.insert(std::move(e));
      }
      Leave();
    } else if constexpr (Record<T>) {
      ReadRecord(v);
    } else {
      static_assert(kAlwaysFalse<T>, "type without a save encoding");
    }
  }

  // Reads a record map into `r`, field by field. Our own payloads list the fields in order, so
  // the next key is tried first; anything else (older saves, reordered or unknown keys) falls back
  // to an index of the whole map.
  template <class R>
  void ReadRecord(R& r) {
    Head h = ReadHead();
    if (h.major != 5) Fail("expected a record");
    if (h.arg > Left() / 2) Fail("a record claims more fields than there are bytes");
    Enter();
    Charge(sizeof(R));
    // The cursor remembers where the first key begins in case it must index the map. Finish has to
    // run after Visit, so that the position lands just past this record for whatever is read next.
    Cursor c{*this, p_, h.arg, 0, false, nullptr, {}};
    r.Visit(c);
    c.Finish();
    Leave();
  }

 private:
  // Visitor that fills one record. It starts in order and switches for good to the index at the
  // first mismatch. With fields a, b, c and a payload holding a, c: a matches, b meets the key c
  // and triggers the index, b is not found there and is reset, and c is then found.
  struct Cursor {
    Reader& rd;
    const uint8_t* start;
    uint64_t count;
    uint64_t used = 0;
    bool indexed = false;
    const uint8_t* endPos = nullptr;
    std::vector<std::pair<std::string_view, const uint8_t*>> index;

    template <class F>
    void operator()(const char* name, F& field) {
      if (!indexed) {
        if (used == count) {
          field = F{};  // every key so far matched in order: the rest are absent
          return;
        }
        const uint8_t* save = rd.pos();
        std::string_view key;
        if (rd.TryTextKey(key) && key == name) {
          rd.Value(field);
          ++used;
          return;
        }
        rd.seek(save);
        BuildIndex();
      }
      // The first match wins, so a repeated key in an indexed record yields its earliest value.
      for (auto& [k, at] : index) {
        if (k == name) {
          rd.seek(at);
          rd.Value(field);
          return;
        }
      }
      field = F{};
    }
    void BuildIndex() {
      // Starts again from the first key and skips over every value, which also finds where the map
      // ends. Keys that are not texts are passed over together with their values.
      rd.seek(start);
      // The count comes from the payload, so the reservation is capped.
      index.reserve(static_cast<size_t>(std::min<uint64_t>(count, 256)));
      for (uint64_t i = 0; i < count; ++i) {
        std::string_view key;
        bool text = rd.TryTextKey(key);
        if (!text) rd.Skip();
        const uint8_t* at = rd.pos();
        rd.Skip();
        if (text) index.emplace_back(key, at);
      }
      endPos = rd.pos();
      indexed = true;
    }
    void Finish() {
      // Indexed lookups leave the position after whichever field was read last, so it moves to the
      // recorded end. Without an index, the remaining pairs are trailing unknown fields, and each
      // needs one Skip for the key and one for the value.
      if (indexed) {
        rd.seek(endPos);
        return;
      }
      for (; used < count; ++used) {
        rd.Skip();
        rd.Skip();
      }
    }
  };

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  int depth_ = 0;
  size_t used_ = 0;
};

// The outer map expressed as a record, so ReadRecord handles it like any other. A missing version
// reads as 0 and then fails Decode's range check.
struct Envelope {
  GameData::Text format;
  int32_t version = 0;
  std::optional<GameData> data;
  template <class V>
  void Visit(V& v) {
    v("format", format);
    v("version", version);
    v("GameData", data);
  }
};

// ---- JSON text ---------------------------------------------------------------------------

using nlohmann::json;

// Builds the tree from the inside out: each record gets a writer of its own, whose obj_ is filled
// by Visit and then moved out.
class JsonWriter {
 public:
  template <class T>
  static json Value(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v;
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      // JSON has no NaN or infinity. The null reads back as 0 in a plain field and as absent in an
      // optional one.
      return std::isfinite(v) ? json(static_cast<double>(v)) : json(nullptr);
    } else if constexpr (std::is_integral_v<T>) {
      return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else if constexpr (IsOptional<T>::value) {
      return v ? Value(*v) : json(nullptr);
    } else if constexpr (IsMap<T>::value) {
      json o = json::object();
      for (auto& [k, val] : v) {
        // JSON keys must be texts, so a numeric key 7 becomes "7" and JsonReader parses it back.
        if constexpr (std::is_same_v<typename T::key_type, std::string>) o[k] = Value(val);
        else o[std::to_string(k)] = Value(val);
      }
      return o;
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
      json a = json::array();
      for (auto&& e : v) {
        if constexpr (std::is_same_v<typename T::value_type, bool>) a.push_back(static_cast<bool>(e));
        else a.push_back(Value(e));
      }
      return a;
    } else if constexpr (Record<T>) {
      JsonWriter w;
      const_cast<T&>(v).Visit(w);
      return std::move(w.obj_);
    } else {
      static_assert(kAlwaysFalse<T>, "type without a save encoding");
    }
  }
  template <class F>
  void operator()(const char* name, F& field) {
    obj_[name] = Value(field);
  }

 private:
  json obj_ = json::object();
};

// Looks fields up by name, so key order does not matter and unknown keys are ignored. A value of
// the wrong type throws from the JSON library and ends up in DecodeJsonText's handler.
class JsonReader {
 public:
  template <class T>
  static void Value(const json& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      v = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      v = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_floating_point_v<T>) {
      v = j.is_null() ? T{} : j.get<T>();
    } else if constexpr (std::is_integral_v<T>) {
      v = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      v = j.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
      if (j.is_null()) {
        v.reset();
      } else {
        v.emplace();
        Value(j, *v);
      }
    } else if constexpr (IsMap<T>::value) {
      v.clear();
      for (auto it = j.begin(); it != j.end(); ++it) {
        typename T::mapped_type val{};
        Value(it.value(), val);
        if constexpr (std::is_same_v<typename T::key_type, std::string>) v.insert_or_assign(it.key(), std::move(val));
        else v.insert_or_assign(static_cast<typename T::key_type>(std::stol(it.key())), std::move(val));
      }
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
      v.clear();
      for (auto& e : j) {
        typename T::value_type x{};
        if constexpr (std::is_same_v<typename T::value_type, bool>) x = e.get<bool>();
        else Value(e, x);
        if constexpr (IsVector<T>::value) v.push_back(std::move(x));
        else v.insert(std::move(x));
      }
    } else if constexpr (Record<T>) {
      if (!j.is_object()) throw std::runtime_error("expected a record");
      JsonReader r{j};
      v.Visit(r);
    } else {
      static_assert(kAlwaysFalse<T>, "type without a save encoding");
    }
  }
  template <class F>
  void operator()(const char* name, F& field) {
    auto it = obj_.find(name);
    if (it == obj_.end()) field = F{};
    else Value(*it, field);
  }
  // Borrowed, not copied; Value keeps the reader only for the length of one Visit call.
  const json& obj_;
};

}  // namespace

std::vector<uint8_t> SaveCodec::Encode(const GameData& data) {
  std::vector<uint8_t> out;
  out.reserve(64 * 1024);
  Writer w(out);
  // This map is written by hand, so its names and its count of 3 must stay in step with Envelope,
  // which reads it back.
  w.Head(5, 3);
  w.Text("format");
  w.Text(kFormat);
  w.Text("version");
  w.Int(kVersion);
  w.Text("GameData");
  w.Value(data);
  return out;
}

bool SaveCodec::Decode(std::span<const uint8_t> bytes, std::optional<GameData>& out, std::string& error) {
  out.reset();
  try {
    Reader r(bytes.data(), bytes.data() + bytes.size());
    Envelope env;
    r.ReadRecord(env);
    // The whole payload has been decoded by now, so structural damage is reported ahead of a wrong
    // format or version.
    if (!env.format || *env.format != kFormat) {
      error = "the data is not a Dunmarrow save";
      return false;
    }
    if (env.version < 1 || env.version > kVersion) {
      error = "the save data has format version " + std::to_string(env.version) +
              ", which this version of the game cannot read";
      return false;
    }
    // Leftover bytes count as damage; Fail throws into the handler below.
    if (!r.AtEnd()) r.Fail("unexpected bytes after the save data");
    out = std::move(env.data);
    return true;
  } catch (const DecodeError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = "the save data is too large to read";
  }
  out.reset();
  return false;
}

std::string SaveCodec::EncodeJsonText(const GameData& data) {
  json j = json::object();
  j["format"] = kFormat;
  j["version"] = kVersion;
  j["GameData"] = JsonWriter::Value(data);
  return j.dump();
}

bool SaveCodec::DecodeJsonText(std::string_view text, std::optional<GameData>& out, std::string& error) {
  out.reset();
  try {
    json j = json::parse(text);
    if (!j.is_object() || j.value("format", std::string()) != kFormat) {
      error = "the text is not a Dunmarrow save";
      return false;
    }
    auto it = j.find("GameData");
    // A missing or null GameData is still a success, with `out` left empty, as in Decode.
    if (it == j.end() || it->is_null()) return true;
    out.emplace();
    JsonReader::Value(*it, *out);
    return true;
  } catch (const std::exception& e) {
    // Parse errors, wrong types and map keys that are not numbers arrive here. `out` may be half
    // filled by then, so it is emptied.
    error = e.what();
    out.reset();
    return false;
  }
}

}  // namespace Harrowick::SaveData
