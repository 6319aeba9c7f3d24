/*
 * Converts between UTF-8 bytes and code points by hand. DecodeUtf8 is the one reader: ToUtf32,
 * SplitCharacters and CharacterCount loop on it until the index it moves reaches the end, so they
 * agree on where a character starts and on how malformed bytes count. AppendUtf8 is the writer
 * that ToUtf8 calls for each code point. No state is kept between calls.
 */
#include "runtime/utf8.h"

namespace rt {

// `i` must be inside `s`. It moves on by at least one byte whatever the input, which is what lets
// the callers' loops end. EA B0 80 gives 0x0A, 0x30 and 0x00, joined six bits at a time into
// U+AC00.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Running off the end and meeting a byte that is no continuation both give -1, so a cut-off
  // sequence is handled as a malformed one.
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<std::size_t>(k));
    if (c < 0) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded on its own:
      // E0 41 gives U+FFFD, then 'A'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  i += static_cast<std::size_t>(len);
  // Well-formed in its bits but not allowed: C0 80 would be a two-byte zero. The whole sequence is
  // consumed here, for a single U+FFFD.
  const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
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

std::u32string ToUtf32(std::string_view s) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is always room enough.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out += DecodeUtf8(s, i);
  return out;
}

std::string ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// The pieces are cut from the source bytes, not encoded again, so a malformed byte stays as it was
// and the pieces joined give `s` back.
std::vector<std::string> SplitCharacters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    DecodeUtf8(s, i);
    out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

std::size_t CharacterCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) DecodeUtf8(s, i);
  return n;
}

std::string_view StripBom(std::string_view s) {
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    s.remove_prefix(3);
  return s;
}

bool IsWideCharacter(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) ||   // Hangul jamo
         (cp >= 0x2E80 && cp <= 0x9FFF) ||   // CJK radicals .. unified ideographs, kana
         (cp >= 0xA960 && cp <= 0xA97F) ||   // Hangul jamo extended-A
         (cp >= 0xAC00 && cp <= 0xD7FF) ||   // Hangul syllables, jamo extended-B
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // CJK compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
         (cp >= 0xFFE0 && cp <= 0xFFE6);
}

}  // namespace rt
