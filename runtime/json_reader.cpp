/*
 * Turns JSON text into values in place, by moving one cursor, p_, forward towards end_. The value
 * readers skip leading whitespace, check the grammar as they go and step past what they took; a
 * false means the reader gives up, and p_ may then stand midway through a value. Strings run over
 * plain bytes in bulk with a byte table and turn to ReadEscaped at the first backslash. The
 * numeric readers share ReadNumber, which picks the representation, and each then applies its own
 * range. ReadKey and SkipValue share scratch_, so a key that had escapes must be used before a
 * value is skipped.
 */
#include "runtime/json_reader.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/utf8.h"

namespace rt::detail {

namespace {

// What a byte inside a string is to the scanner. Most are plain; the loop stops on the others.
enum : unsigned char { kPlain = 0, kQuote, kEscape, kControl, kMultiByte };

// Built at compile time. The table starts zeroed, so any byte not set below is kPlain, 0x7F
// included. Lookups cast to unsigned char first, because a plain char may be signed and would give
// a negative index for bytes from 0x80 up.
constexpr auto kStringBytes = [] {
  struct Table {
    unsigned char of[256];
  } t{};
  for (int c = 0; c < 0x20; ++c) t.of[c] = kControl;
  t.of[static_cast<unsigned char>('"')] = kQuote;
  t.of[static_cast<unsigned char>('\\')] = kEscape;
  for (int c = 0x80; c < 0x100; ++c) t.of[c] = kMultiByte;
  return t;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits after a "\u" at p; -1 when they are not there.
int CodeUnit(const char* p, const char* end) {
  // The length is tested first because the text is a view and need not end in a terminator.
  if (end - p < 4) return -1;
  int v = 0;
  for (int k = 0; k < 4; ++k) {
    const int h = HexDigit(p[k]);
    if (h < 0) return -1;
    // Four digits give at most 0xFFFF, so the value never collides with the -1 of a failure:
    // "00e9" gives 14 * 16 + 9 = 233, and "0000" gives a valid 0.
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
      p_ += 3;
    else
      ok_ = false;
  }
}

// Only the four letters are compared, so "nullx" is consumed up to the x, on which the caller's
// next Take or AtEnd fails. Without a null only whitespace has been passed, which lets ReadObject
// go on to the field's own reader.
bool JsonReader::TakeNull() {
  SkipSpace();
  if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
    p_ += 4;
    return true;
  }
  return false;
}

bool JsonReader::ReadBool(bool& out) {
  SkipSpace();
  if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
    p_ += 4;
    out = true;
    return true;
  }
  if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
    p_ += 5;
    out = false;
    return true;
  }
  return false;
}

char ShortEscape(char letter) {
  switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

bool JsonReader::ReadString(std::string& out) {
  SkipSpace();
  if (p_ == end_ || *p_ != '"') return false;
  const char* const start = p_ + 1;
  const char* q = start;
  for (;;) {
    while (q != end_ && kStringBytes.of[static_cast<unsigned char>(*q)] == kPlain) ++q;
    if (q == end_) return false;
    switch (kStringBytes.of[static_cast<unsigned char>(*q)]) {
      case kQuote:
        out.assign(start, q);
        p_ = q + 1;
        return true;
      case kMultiByte:
        // Hangul and most other text is three bytes with the full continuation range.
        if (end_ - q > 2 && static_cast<unsigned char>(*q) >= 0xE1 && static_cast<unsigned char>(*q) <= 0xEC &&
            (static_cast<unsigned char>(q[1]) & 0xC0) == 0x80 && (static_cast<unsigned char>(q[2]) & 0xC0) == 0x80) {
          // Lead bytes E0 and ED lie outside this short cut because their second byte has a
          // narrower range (overlong forms, surrogates). U+AC00, bytes EA B0 80, passes here;
          // U+D55C, bytes ED 95 9C, goes through Utf8Sequence.
          q += 3;
          break;
        }
        q = Utf8Sequence(q, end_);
        if (!q) return false;
        break;
      case kEscape:
        p_ = q;
        // What precedes the backslash is already checked and is copied once; ReadEscaped only
        // appends after it.
        out.assign(start, q);
        return ReadEscaped(q, out);
      default:
        return false;  // a control character the library refuses
    }
  }
}

// The rest of a string from the escape at `run`, appended to `out`.
bool JsonReader::ReadEscaped(const char* run, std::string& out) {
  const char* q = run;
  for (;;) {
    while (q != end_ && kStringBytes.of[static_cast<unsigned char>(*q)] == kPlain) ++q;
    if (q == end_) return false;
    switch (kStringBytes.of[static_cast<unsigned char>(*q)]) {
      case kQuote:
        out.append(run, q);
        p_ = q + 1;
        return true;
      case kMultiByte:
        q = Utf8Sequence(q, end_);
        if (!q) return false;
        // `run` stays where it is, so plain and multi-byte text pile up into one append at the
        // next escape or the closing quote.
        continue;
      case kEscape:
        break;
      default:
        return false;
    }
    out.append(run, q);
    if (end_ - q < 2) return false;
    const char e = q[1];
    q += 2;
    // 0 can mean "no short escape" because none of the short escapes stands for the NUL character.
    if (const char plain = ShortEscape(e)) {
      out += plain;
      run = q;
      continue;
    }
    switch (e) {
      case 'u': {
        const int first = CodeUnit(q, end_);
        if (first < 0) return false;
        q += 4;
        unsigned cp = static_cast<unsigned>(first);
        if (first >= 0xD800 && first <= 0xDBFF) {
          // A high surrogate is only ever the first half of a pair.
          if (end_ - q < 2 || q[0] != '\\' || q[1] != 'u') return false;
          const int second = CodeUnit(q + 2, end_);
          // This also catches the -1 of missing hex digits, as it is below 0xDC00.
          if (second < 0xDC00 || second > 0xDFFF) return false;
          q += 6;
          // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned>(second) - 0xDC00);
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
          return false;
        }
        AppendUtf8(out, static_cast<char32_t>(cp));
        break;
      }
      default:
        return false;
    }
    run = q;
  }
}

bool JsonReader::ReadKey(std::string_view& key, bool& unchecked) {
  SkipSpace();
  if (p_ == end_ || *p_ != '"') return false;
  const char* const start = p_ + 1;
  const char* q = start;
  bool high = false;
  for (;;) {
    while (q != end_ && kStringBytes.of[static_cast<unsigned char>(*q)] == kPlain) ++q;
    if (q == end_) return false;
    const unsigned char kind = kStringBytes.of[static_cast<unsigned char>(*q)];
    if (kind == kMultiByte) {
      high = true;
      // Stepping one byte at a time cannot mistake part of a character for a quote or backslash,
      // since such bytes are all 0x80 or more.
      ++q;
      continue;
    }
    if (kind == kQuote) {
      key = std::string_view(start, static_cast<std::size_t>(q - start));
      unchecked = high;
      p_ = q + 1;
      break;
    }
    if (kind == kControl) return false;
    // Escapes in a key are rare: the string reader decodes and checks it.
    if (!ReadString(scratch_)) return false;
    key = scratch_;
    unchecked = false;
    break;
  }
  return true;
}

// The grammar is checked first, then the value is computed; p_ moves only on success. A leading
// zero ends the whole part, so "01" yields 0 and leaves the 1 for the caller's next Take to fail
// on.
bool JsonReader::ReadNumber(Number& n) {
  SkipSpace();
  const char* const start = p_;
  const char* q = p_;
  const bool negative = q != end_ && *q == '-';
  if (negative) ++q;
  if (q == end_) return false;
  const char* const digits = q;
  if (*q == '0') {
    ++q;
  } else if (*q >= '1' && *q <= '9') {
    while (q != end_ && IsDigit(*q)) ++q;
  } else {
    return false;
  }
  const char* const digitsEnd = q;
  bool whole = true;
  if (q != end_ && *q == '.') {
    ++q;
    if (q == end_ || !IsDigit(*q)) return false;
    while (q != end_ && IsDigit(*q)) ++q;
    whole = false;
  }
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    if (q == end_ || !IsDigit(*q)) return false;
    while (q != end_ && IsDigit(*q)) ++q;
    whole = false;
  }
  // The library's order: an integer when it fits its 64 bits, otherwise the double of the text.
  if (whole) {
    std::uint64_t v = 0;
    bool fits = true;
    // The loop stops at the first overflow: 18446744073709551615 still fits, while one more falls
    // through to the double below.
    for (const char* d = digits; d != digitsEnd && fits; ++d)
      fits = !__builtin_mul_overflow(v, 10u, &v) && !__builtin_add_overflow(v, static_cast<unsigned>(*d - '0'), &v);
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    if (fits && !negative) {
      n.kind = Number::Kind::kUnsigned;
      n.u = v;
      p_ = q;
      return true;
    }
    if (fits && v <= kMostNegative) {
      n.kind = Number::Kind::kInteger;
      // The magnitude 2^63 has no positive std::int64_t to negate, so it is mapped to INT64_MIN
      // directly.
      n.i = v == kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(v);
      p_ = q;
      return true;
    }
  }
  // Out of the double's range (or under it) the library keeps an infinity or a zero that every
  // field refuses or that is too rare to matter: left to it.
  double d = 0;
  const auto r = std::from_chars(start, q, d);
  // from_chars must end exactly where the grammar scan did, so both agree on the number's extent.
  if (r.ec != std::errc() || r.ptr != q) return false;
  n.kind = Number::Kind::kFloat;
  n.d = d;
  p_ = q;
  return true;
}

bool JsonReader::ReadInt(int& out) {
  Number n;
  if (!ReadNumber(n)) return false;
  switch (n.kind) {
    case Number::Kind::kUnsigned:
      if (n.u > static_cast<std::uint64_t>(INT_MAX)) return false;
      out = static_cast<int>(n.u);
      return true;
    case Number::Kind::kInteger:
      if (n.i < INT_MIN || n.i > INT_MAX) return false;
      out = static_cast<int>(n.i);
      return true;
    case Number::Kind::kFloat:
      // 1e3 and 2.0 are taken as 1000 and 2, and 0.5 is refused. The range test precedes the cast,
      // which is undefined for a double outside int.
      if (!std::isfinite(n.d) || n.d != std::floor(n.d) || n.d < INT_MIN || n.d > INT_MAX) return false;
      out = static_cast<int>(n.d);
      return true;
  }
  return false;
}

bool JsonReader::ReadFloat(float& out) {
  Number n;
  if (!ReadNumber(n)) return false;
  const double d = n.kind == Number::Kind::kUnsigned  ? static_cast<double>(n.u)
                   : n.kind == Number::Kind::kInteger ? static_cast<double>(n.i)
                                                      : n.d;
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

// Only the output that isUnsigned selects holds the number; the other is 0. For -1 that is
// signedValue, with isUnsigned false.
bool JsonReader::ReadWhole(std::int64_t& signedValue, std::uint64_t& unsignedValue, bool& isUnsigned) {
  Number n;
  if (!ReadNumber(n) || n.kind == Number::Kind::kFloat) return false;
  isUnsigned = n.kind == Number::Kind::kUnsigned;
  signedValue = n.i;
  unsignedValue = n.u;
  return true;
}

// Skipped values go through the same readers as kept ones, so damaged text inside them still
// fails. The depth limit also bounds the recursion.
bool JsonReader::SkipValue(int depth) {
  // The tree has no depth limit; deeper than any record goes, it is left to the tree.
  if (depth > 64) return false;
  SkipSpace();
  if (p_ == end_) return false;
  switch (*p_) {
    case '{':
      ++p_;
      if (Take('}')) return true;
      do {
        // After a comma another key is required, so a trailing comma as in {"a":1,} fails here.
        if (!ReadString(scratch_) || !Take(':') || !SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take('}');
    case '[':
      ++p_;
      if (Take(']')) return true;
      do {
        if (!SkipValue(depth + 1)) return false;
      } while (Take(','));
      return Take(']');
    case '"':
      return ReadString(scratch_);
    case 't':
    case 'f': {
      bool b = false;
      return ReadBool(b);
    }
    case 'n':
      return TakeNull();
    // Anything else must be a number; a stray character is refused by ReadNumber.
    default: {
      Number n;
      return ReadNumber(n);
    }
  }
}

}  // namespace rt::detail
