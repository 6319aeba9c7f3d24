// Records read straight from their text, with no tree in between: a year of play reads the same
// scenario, choice and conversation files hundreds of times, and building a tree of heap nodes
// and copying it into the record cost several times the reading itself.
//
// The reader takes only what it can read exactly as the tree would: well-formed JSON whose every
// field holds the kind of value its type takes. Anything else (damaged text, a wrong kind of
// value, a repeated key, a number outside a field's range, forms too rare to be worth a path of
// their own) makes it give up, and ParseRecord hands the text to the tree, which gives the
// result and the error text it always gave. So the reader must never accept what the tree
// refuses, nor read a value differently; it may refuse whatever it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt::detail {

// RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF; the same bytes the JSON
// library's own decoder takes as they are.
bool ValidUtf8(std::string_view s);
// One sequence of two to four bytes at `at` (a byte of 0x80 or more) by the same rules: the byte
// after it, or null when the sequence is damaged or cut off before `end`.
const char* Utf8Sequence(const char* at, const char* end);
// The character a one-letter escape stands for (the letter after the backslash: " \ / b f n r
// t); 0 for any other letter, the four-digit \u included.
char ShortEscape(char letter);

class JsonReader {
 public:
  // A UTF-8 byte-order mark at the very start is skipped, as the library does; a damaged one
  // leaves the reader failed.
  explicit JsonReader(std::string_view text);

  bool ok() const { return ok_; }

  // Whitespace, then `c`: consumed, or nothing consumed and false.
  bool Take(char c) {
    SkipSpace();
    if (p_ != end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // A null literal, consumed; anything else is left where it is.
  bool TakeNull();
  // Whitespace, then the end of the text.
  bool AtEnd() {
    SkipSpace();
    return p_ == end_;
  }

  bool ReadBool(bool& out);
  bool ReadString(std::string& out);
  // A key spelled exactly `name` (which needs no escapes), consumed; anything else is left.
  bool TakeKey(std::string_view name) {
    SkipSpace();
    const std::size_t n = name.size();
    if (static_cast<std::size_t>(end_ - p_) < n + 2 || *p_ != '"' || p_[n + 1] != '"' ||
        std::memcmp(p_ + 1, name.data(), n) != 0)
      return false;
    p_ += n + 2;
    return true;
  }
  // A key. `key` points into the text, or at the reader's scratch when the key had escapes;
  // `unchecked` is set when it holds bytes above ASCII that nobody validated yet (a key equal to
  // a field's name needs no check; any other must pass ValidUtf8).
  bool ReadKey(std::string_view& key, bool& unchecked);
  // A whole number that fits, or a whole float in range, as the tree's range check takes it.
  bool ReadInt(int& out);
  // A finite number within the float range, through the same double the tree holds.
  bool ReadFloat(float& out);
  // An integer of the text, as the library keeps it, for an enumeration's cast.
  bool ReadWhole(std::int64_t& signedValue, std::uint64_t& unsignedValue, bool& isUnsigned);
  // Any well-formed value, thrown away (a key no field has).
  bool SkipValue(int depth = 0);

 private:
  struct Number {
    enum class Kind { kUnsigned, kInteger, kFloat } kind = Kind::kUnsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double d = 0;
  };
  bool ReadNumber(Number& n);
  bool ReadEscaped(const char* run, std::string& out);
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  const char* p_;
  const char* end_;
  bool ok_ = true;
  std::string scratch_;
};

template <class T>
struct FieldReader {
  std::string_view name;
  bool (*read)(JsonReader&, T&);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
bool ReadValue(JsonReader& r, T& out);

template <class T>
bool ReadArray(JsonReader& r, std::vector<T>& out) {
  if (!r.Take('[')) return false;
  // The tree replaces the whole vector, so the old items go even when the new list is empty.
  std::vector<T> items;
  if (!r.Take(']')) {
    do {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        if (!r.ReadBool(b)) return false;
        items.push_back(b);
      } else {
        // Each item starts from its type's default, as the tree's get<T>() gives it.
        items.emplace_back();
        if (!ReadValue(r, items.back())) return false;
      }
    } while (r.Take(','));
    if (!r.Take(']')) return false;
  }
  out = std::move(items);
  return true;
}

template <class T>
bool ReadValue(JsonReader& r, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    return r.ReadBool(out);
  } else if constexpr (std::is_same_v<T, int>) {
    return r.ReadInt(out);
  } else if constexpr (std::is_same_v<T, float>) {
    return r.ReadFloat(out);
  } else if constexpr (std::is_enum_v<T>) {
    // The library's cast of the integer it holds; a float for an enumeration is left to it.
    std::int64_t i = 0;
    std::uint64_t u = 0;
    bool isUnsigned = false;
    if (!r.ReadWhole(i, u, isUnsigned)) return false;
    using U = std::underlying_type_t<T>;
    out = static_cast<T>(isUnsigned ? static_cast<U>(u) : static_cast<U>(i));
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return r.ReadString(out);
  } else if constexpr (IsVector<T>::value) {
    return ReadArray(r, out);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return false;  // no record holds one: the tree reads it
  } else {
    return ReadRecordJson(r, out);  // a record's own, declared by RT_RECORD and found by its namespace
  }
}

// A record's object: each key finds its field by name and reads into it; a key no field has is
// skipped, a null keeps what the field holds. A nested record reads into what it holds, as the
// tree does, so a key it lacks keeps its value.
template <class T, std::size_t N>
bool ReadObject(JsonReader& r, T& t, const FieldReader<T> (&fields)[N]) {
  static_assert(N <= 64, "a record of more than 64 fields needs a wider mask of the keys seen");
  if (!r.Take('{')) return false;
  if (r.Take('}')) return true;
  std::uint64_t seen = 0;
  // Files list the fields in declaration order: the search starts after the last one found.
  std::size_t next = 0;
  do {
    std::size_t i = next;
    if (!r.TakeKey(fields[i].name)) {
      std::string_view key;
      bool unchecked = false;
      if (!r.ReadKey(key, unchecked)) return false;
      std::size_t tried = 0;
      for (; tried < N; ++tried) {
        if (fields[i].name == key) break;
        if (++i == N) i = 0;
      }
      if (tried == N) {
        if ((unchecked && !ValidUtf8(key)) || !r.Take(':') || !r.SkipValue()) return false;
        continue;
      }
    }
    if (!r.Take(':')) return false;
    // A repeated key: the tree keeps the last value, whatever kind the first one was.
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (seen & bit) return false;
    seen |= bit;
    if (!r.TakeNull() && !fields[i].read(r, t)) return false;
    next = i + 1 == N ? 0 : i + 1;
  } while (r.Take(','));
  return r.Take('}');
}

// The whole text as one record read into `out`, which may be left half-read on false.
template <class T>
bool ReadRecordText(std::string_view text, T& out) {
  JsonReader r(text);
  return r.ok() && ReadRecordJson(r, out) && r.AtEnd();
}

}  // namespace rt::detail
