#include "runtime/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "runtime/utf8.h"

namespace rt {

namespace {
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
}  // namespace

float FixedFontMetrics::Advance(char32_t cp, int size, bool) const {
  if (cp == U'\n') return 0;
  return IsWideCharacter(cp) ? static_cast<float>(size) : static_cast<float>(size) * 0.5f;
}

const FontMetrics& CurrentFontMetrics() {
  static FixedFontMetrics fixed;
  return g_metrics ? *g_metrics : fixed;
}

void SetFontMetrics(const FontMetrics* m) { g_metrics = m; }

bool ParseColorName(std::string_view name, Color& out) {
  if (!name.empty() && name.front() == '"' && name.back() == '"' && name.size() >= 2)
    name = name.substr(1, name.size() - 2);
  if (!name.empty() && name[0] == '#') {
    const auto hex = name.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    std::uint32_t v = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    if (hex.size() == 8) {
      out = FromRgb(v >> 8);
      out.a = (v & 0xFF) / 255.0f;
    } else {
      out = FromRgb(v);
    }
    return true;
  }
  // The names rich text has always understood, with their usual values.
  static const struct {
    const char* n;
    std::uint32_t rgb;
  } kNames[] = {{"red", 0xFF0000},     {"green", 0x008000}, {"blue", 0x0000FF},   {"white", 0xFFFFFF},
                {"black", 0x000000},   {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"purple", 0x800080},
                {"grey", 0x808080},    {"gray", 0x808080},   {"cyan", 0x00FFFF},   {"aqua", 0x00FFFF},
                {"magenta", 0xFF00FF}, {"lime", 0x00FF00},   {"brown", 0xA52A2A},  {"navy", 0x000080},
                {"silver", 0xC0C0C0},  {"teal", 0x008080},   {"maroon", 0x800000}, {"olive", 0x808000},
                {"lightblue", 0xADD8E6}, {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}};
  for (auto& e : kNames)
    if (name == e.n) {
      out = FromRgb(e.rgb);
      return true;
    }
  return false;
}

std::vector<StyledChar> ParseRichText(std::string_view text, int baseSize) {
  struct Style {
    int size;
    bool hasColor;
    Color color;
  };
  std::vector<Style> colorStack, sizeStack;
  std::vector<StyledChar> out;
  out.reserve(text.size());
  Style cur{baseSize, false, {}};

  auto emit = [&](std::string_view literal) {
    for (std::size_t i = 0; i < literal.size();) {
      const char32_t cp = DecodeUtf8(literal, i);
      out.push_back(StyledChar{cp, cur.size, cur.hasColor, cur.color});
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
          if (ParseColorName(tag.substr(6), c)) {
            colorStack.push_back(cur);
            cur.hasColor = true;
            cur.color = c;
            handled = true;
          }
        } else if (tag == "/color" && !colorStack.empty()) {
          cur.hasColor = colorStack.back().hasColor;
          cur.color = colorStack.back().color;
          colorStack.pop_back();
          handled = true;
        } else if (tag.rfind("size=", 0) == 0) {
          int n = 0;
          const auto v = tag.substr(5);
          const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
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
      emit(text.substr(i, 1));
      ++i;
      continue;
    }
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

TextLayout LayoutText(const std::vector<StyledChar>& chars, float maxWidth, const FontMetrics& m, bool bold,
                      float lineSpacing) {
  TextLayout layout;
  TextRow row;
  float top = 0;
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
          for (std::size_t k = row.glyphs.size(); k-- > 1;) {
            if (IsWideCharacter(row.glyphs[k].cp) && IsWideCharacter(row.glyphs[k - 1].cp)) {
              cut = k;
              found = true;
              break;
            }
          }
        }
      }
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
      continue;
    }
    row.glyphs.push_back(PlacedGlyph{c.cp, x, adv, c.size, c.hasColor, c.color});
    x += adv;
  }
  if (!row.glyphs.empty() || !chars.empty()) finish(row, lastSize);
  layout.height = top;
  return layout;
}

}  // namespace rt
