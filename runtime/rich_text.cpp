/*
 * Turns text with color and size tags into styled characters and places them in rows.
 * ParseRichText decodes the UTF-8 and gives every character the style in force at its place;
 * LayoutText then measures those characters with the given FontMetrics and wraps them. Colors
 * written by name also carry a table number, from which NamedColorOnLight finds the shade for
 * light ground. The metrics set through SetFontMetrics are shared by the whole process.
 */
#include "runtime/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "runtime/utf8.h"

namespace rt {

namespace {
// Borrowed, so the object must outlive its use here; null selects the fixed metrics.
const FontMetrics* g_metrics = nullptr;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color FromRgb(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

// The names rich text has always understood. Each is drawn in a shade of its hue that keeps
// 4.5:1 against the ground it is set on: lifted towards white on the dark interface, deepened
// on light cards. Names whose usual value already reads keep it.
const struct NamedColor {
  const char* n;
  std::uint32_t onDark, onLight;
} kNames[] = {
    {"red", 0xFF6B6B, 0xC40000},       {"green", 0x5ED36A, 0x00701C},     {"blue", 0x8FA8FF, 0x0000FF},
    {"white", 0xFFFFFF, 0x5C5C5C},     {"black", 0xA3A8BC, 0x000000},     {"yellow", 0xFFFF00, 0x666600},
    {"orange", 0xFFA500, 0x8A5800},    {"purple", 0xC98AE6, 0x800080},    {"grey", 0xA6A6A6, 0x5C5C5C},
    {"gray", 0xA6A6A6, 0x5C5C5C},      {"cyan", 0x00FFFF, 0x006B6B},      {"aqua", 0x00FFFF, 0x006B6B},
    {"magenta", 0xFF5CFF, 0xB000B0},   {"lime", 0x00FF00, 0x00701C},      {"brown", 0xD9917A, 0xA52A2A},
    {"navy", 0x9AA6FF, 0x000080},      {"silver", 0xC0C0C0, 0x5C5C5C},    {"teal", 0x4FCFC7, 0x006B6B},
    {"maroon", 0xE68A96, 0x800000},    {"olive", 0xC9C94F, 0x636300},     {"lightblue", 0xADD8E6, 0x4A5F66},
    {"darkblue", 0x9AA6FF, 0x0000A0},  {"fuchsia", 0xFF5CFF, 0xB000B0},
};
}  // namespace

// Wide characters take the full size and others half of it: at size 20 that is 20 and 10. Bold
// makes no difference.
float FixedFontMetrics::Advance(char32_t cp, int size, bool) const {
  if (cp == U'\n') return 0;
  return IsWideCharacter(cp) ? static_cast<float>(size) : static_cast<float>(size) * 0.5f;
}

const FontMetrics& CurrentFontMetrics() {
  static FixedFontMetrics fixed;
  return g_metrics ? *g_metrics : fixed;
}

void SetFontMetrics(const FontMetrics* m) { g_metrics = m; }

// Accepts #RRGGBB, #RRGGBBAA or a name from the table, in lower case, with or without double
// quotes. When it returns false, out is unchanged. named stays 0 for hex colors, which therefore
// have no separate shade for light ground.
bool ParseColorName(std::string_view name, Color& out, std::uint8_t* named) {
  if (named) *named = 0;
  if (!name.empty() && name.front() == '"' && name.back() == '"' && name.size() >= 2)
    name = name.substr(1, name.size() - 2);
  if (!name.empty() && name[0] == '#') {
    const auto hex = name.substr(1);
    // The length check also keeps v in range, as eight digits fill its 32 bits exactly.
    if (hex.size() != 6 && hex.size() != 8) return false;
    std::uint32_t v = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    if (hex.size() == 8) {
      // The last two digits are the alpha: #FF000080 gives red with alpha 128/255, about 0.5.
      out = FromRgb(v >> 8);
      out.a = (v & 0xFF) / 255.0f;
    } else {
      out = FromRgb(v);
    }
    return true;
  }
  for (std::size_t k = 0; k < std::size(kNames); ++k)
    if (name == kNames[k].n) {
      out = FromRgb(kNames[k].onDark);
      // Numbers start at 1 so that 0 can mean "no name". NamedColorOnLight subtracts the 1 again,
      // and the table must stay within 255 entries to fit the type.
      if (named) *named = static_cast<std::uint8_t>(k + 1);
      return true;
    }
  return false;
}

Color NamedColorOnLight(std::uint8_t named) {
  if (named == 0 || named > std::size(kNames)) return Color::Black();
  return FromRgb(kNames[named - 1].onLight);
}

// Color and size have separate stacks, so tags may overlap: in
// <color=red><size=30></color>x</size>, the x has lost its color but keeps size 30. A tag that is
// unknown, malformed or closes nothing stays in the text as ordinary characters.
std::vector<StyledChar> ParseRichText(std::string_view text, int baseSize) {
  struct Style {
    int size;
    bool hasColor;
    Color color;
    std::uint8_t named;
  };
  std::vector<Style> colorStack, sizeStack;
  std::vector<StyledChar> out;
  out.reserve(text.size());
  Style cur{baseSize, false, {}, 0};

  auto emit = [&](std::string_view literal) {
    for (std::size_t i = 0; i < literal.size();) {
      const char32_t cp = DecodeUtf8(literal, i);
      out.push_back(StyledChar{cp, cur.size, cur.hasColor, cur.color, cur.named});
    }
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const auto close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        if (tag.rfind("color=", 0) == 0) {
          Color c;
          std::uint8_t named = 0;
          if (ParseColorName(tag.substr(6), c, &named)) {
            colorStack.push_back(cur);
            cur.hasColor = true;
            cur.color = c;
            cur.named = named;
            handled = true;
          }
        } else if (tag == "/color" && !colorStack.empty()) {
          cur.hasColor = colorStack.back().hasColor;
          cur.color = colorStack.back().color;
          cur.named = colorStack.back().named;
          colorStack.pop_back();
          handled = true;
        } else if (tag.rfind("size=", 0) == 0) {
          int n = 0;
          const auto v = tag.substr(5);
          const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
          // The number must fill the whole value and lie between 1 and 1000, so "20px", "0" and
          // "1001" leave the tag as text.
          if (r.ec == std::errc() && r.ptr == v.data() + v.size() && n > 0 && n <= 1000) {
            sizeStack.push_back(cur);
            cur.size = n;
            handled = true;
          }
        } else if (tag == "/size" && !sizeStack.empty()) {
          cur.size = sizeStack.back().size;
          sizeStack.pop_back();
          handled = true;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
      // Only the bracket is emitted, and scanning resumes right behind it. In "<b<size=30>" the
      // first bracket fails as a tag, but the size tag after it is still found.
      emit(text.substr(i, 1));
      ++i;
      continue;
    }
    // Cutting at '<' cannot split a character, since that byte never occurs inside a multi-byte
    // UTF-8 sequence.
    const auto next = text.find('<', i);
    const auto end = next == std::string_view::npos ? text.size() : next;
    emit(text.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string PlainText(std::string_view text) {
  std::string out;
  for (auto& c : ParseRichText(text, 1)) AppendUtf8(out, c.cp);
  return out;
}

// Fills rows greedily and breaks a row when the next character would pass maxWidth; zero or less
// turns wrapping off. With maxWidth 50 and narrow characters 10 wide, "ab cdef" overflows at e:
// "ab" is finished with width 20, and c and d move down ahead of e.
TextLayout LayoutText(const std::vector<StyledChar>& chars, float maxWidth, const FontMetrics& m, bool bold,
                      float lineSpacing) {
  TextLayout layout;
  TextRow row;
  float top = 0;
  // Closes a row: trims it, measures it, stacks it below the previous ones and leaves r empty for
  // reuse. The fallback size gives a row without glyphs its height, so blank lines keep their
  // space.
  auto finish = [&](TextRow& r, int fallbackSize) {
    // Spaces at a wrap point are not part of the row's width.
    while (!r.glyphs.empty() && r.glyphs.back().cp == U' ') r.glyphs.pop_back();
    r.width = r.glyphs.empty() ? 0 : r.glyphs.back().x + r.glyphs.back().advance;
    int biggest = fallbackSize;
    for (auto& g : r.glyphs) biggest = std::max(biggest, g.size);
    r.height = m.LineHeight(biggest) * lineSpacing;
    r.ascent = m.Ascent(biggest);
    r.top = top;
    top += r.height;
    layout.width = std::max(layout.width, r.width);
    layout.rows.push_back(std::move(r));
    r = TextRow{};
  };

  int lastSize = chars.empty() ? 0 : chars.front().size;
  float x = 0;
  for (const auto& c : chars) {
    lastSize = c.size;
    if (c.cp == U'\n') {
      finish(row, c.size);
      x = 0;
      continue;
    }
    const float adv = m.Advance(c.cp, c.size, bold);
    // A space never starts a wrap, as finish trims it from the row's end. The check for an empty
    // row lets a character wider than maxWidth be placed instead of producing empty rows.
    if (maxWidth > 0 && c.cp != U' ' && x + adv > maxWidth && !row.glyphs.empty()) {
      // Find where to break: after the last space, else between two wide characters.
      std::size_t cut = row.glyphs.size();
      bool found = false;
      for (std::size_t k = row.glyphs.size(); k-- > 0;) {
        if (row.glyphs[k].cp == U' ') {
          cut = k + 1;
          found = true;
          break;
        }
      }
      if (!found) {
        const bool wideHere = IsWideCharacter(c.cp);
        if (wideHere && IsWideCharacter(row.glyphs.back().cp)) {
          cut = row.glyphs.size();
          found = true;
        } else {
          // Looks back for the last pair of wide characters, so a narrow run moves down whole
          // together with the wide one before it: "가나ab" followed by c breaks after 가. If no pair
          // exists, cut stays at the row's end and the word is split there.
          for (std::size_t k = row.glyphs.size(); k-- > 1;) {
            if (IsWideCharacter(row.glyphs[k].cp) && IsWideCharacter(row.glyphs[k - 1].cp)) {
              cut = k;
              found = true;
              break;
            }
          }
        }
      }
      // cut is at least 1 here, so the carried part is always shorter than the row it came from.
      std::vector<PlacedGlyph> carry(row.glyphs.begin() + static_cast<std::ptrdiff_t>(cut), row.glyphs.end());
      row.glyphs.resize(cut);
      finish(row, c.size);
      x = 0;
      for (auto& g : carry) {
        g.x = x;
        x += g.advance;
        row.glyphs.push_back(g);
      }
    }
    // A space that opens a wrapped row is dropped, as it would be invisible at the margin.
    if (c.cp == U' ' && row.glyphs.empty() && !layout.rows.empty() && maxWidth > 0 && x == 0 &&
        !(chars.size() > 0 && &c != &chars.front() && (&c - 1)->cp == U'\n')) {
      // A space directly after a newline does not get here, so an indent written in the text is
      // kept.
      continue;
    }
    row.glyphs.push_back(PlacedGlyph{c.cp, x, adv, c.size, c.hasColor, c.color, c.named});
    x += adv;
  }
  // Text ending in a newline gets one more, empty row: "a" plus a newline gives two. Empty input
  // gives no rows and height 0.
  if (!row.glyphs.empty() || !chars.empty()) finish(row, lastSize);
  layout.height = top;
  return layout;
}

}  // namespace rt
