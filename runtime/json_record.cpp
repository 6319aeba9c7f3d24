/*
 * Checks UTF-8 one sequence at a time and writes strings as quoted JSON. WriteJsonString tries a
 * whole copy first, then relies on ValidUtf8 before its escaping loop, which passes bytes above
 * ASCII through unexamined.
 */
#include "runtime/json_record.h"

#include <cstring>

namespace rt::detail {

const char* Utf8Sequence(const char* at, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  const unsigned char c = p[0];
  std::ptrdiff_t more = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte starts at 0xA0.
    // After 0xED the upper limit keeps out the surrogates from U+D800.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return nullptr;
  }
  // `more` does not count the lead byte: a three-byte sequence with two bytes left gives 2 <= 2
  // and is cut off.
  if (end - at <= more) return nullptr;
  if (p[1] < lo || p[1] > hi) return nullptr;
  for (std::ptrdiff_t i = 2; i <= more; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return nullptr;
  return at + more + 1;
}

bool ValidUtf8(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    p = Utf8Sequence(p, end);
    if (!p) return false;
  }
  return true;
}

void WriteJsonString(std::string& out, std::string_view s) {
  // Most strings are plain ASCII with nothing to escape: they go in whole, quotes and all.
  bool plain = true;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    const std::size_t at = out.size();
    // Sized once for the text and both quotes, then filled in place.
    out.resize(at + s.size() + 2);
    char* p = out.data() + at;
    p[0] = '"';
    std::memcpy(p + 1, s.data(), s.size());
    p[s.size() + 1] = '"';
    return;
  }
  // A damaged string is rare: the library writes it, with its replacement characters.
  if (!ValidUtf8(s)) {
    out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Text between the characters that need escaping goes in whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    // The escaped byte itself is left out of the next stretch.
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  // Adds what follows the last escape, or the whole string when only non-ASCII text brought it
  // here.
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

}  // namespace rt::detail
