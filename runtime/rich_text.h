// Rich text as the game writes it: `<color=red>`, `<color=green>`, `<color=#RRGGBB[AA]>`,
// `<size=N>` and their closing tags, "\n" breaks. A tag that is not one of these, or is not
// closed properly, is shown as written. Layout is shared by every backend so the preferred
// size a layout asks for is the size that is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace rt {

// Glyph measures of the backend's font, in canvas units.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual float Advance(char32_t cp, int size, bool bold) const = 0;
  virtual float LineHeight(int size) const = 0;
  virtual float Ascent(int size) const = 0;
};

// Measures without a font: wide characters one em, others half. The headless backend's.
class FixedFontMetrics : public FontMetrics {
 public:
  float Advance(char32_t cp, int size, bool bold) const override;
  float LineHeight(int size) const override { return static_cast<float>(size) * 1.25f; }
  float Ascent(int size) const override { return static_cast<float>(size); }
};

// The metrics text elements measure with; set by the backend at start-up.
const FontMetrics& CurrentFontMetrics();
void SetFontMetrics(const FontMetrics* m);

struct StyledChar {
  char32_t cp = 0;
  int size = 0;
  bool hasColor = false;  // false: the element's own colour
  Color color;
  std::uint8_t named = 0;  // the colour came from a name: its number from 1, see NamedColorOnLight
};

std::vector<StyledChar> ParseRichText(std::string_view text, int baseSize);
// The text without its tags (what a reader of the box sees).
std::string PlainText(std::string_view text);
// A colour tag's value: "#RRGGBB", "#RRGGBBAA" or a name. A name gives the shade of that colour
// that reads at 4.5:1 or better on the interface's dark boxes and panels (the usual "green" is
// too dark on navy); `named` says which name it was, 0 for a hex value.
bool ParseColorName(std::string_view name, Color& out, std::uint8_t* named = nullptr);
// The shade of a named colour for text set on a light ground (dark ink: the choice cards, the
// phone's screen), as readable there.
Color NamedColorOnLight(std::uint8_t named);

struct PlacedGlyph {
  char32_t cp;
  float x;  // from the row's left edge
  float advance;
  int size;
  bool hasColor;
  Color color;
  std::uint8_t named = 0;
};

struct TextRow {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
  float height = 0;   // line height of the row's largest size
  float ascent = 0;
  float top = 0;      // from the top of the text
};

struct TextLayout {
  std::vector<TextRow> rows;
  float width = 0;   // widest row
  float height = 0;  // all rows
};

// maxWidth <= 0 breaks only at "\n". A row breaks at its last space when it has one, else
// between two wide characters, else before the character that does not fit.
TextLayout LayoutText(const std::vector<StyledChar>& chars, float maxWidth, const FontMetrics& m, bool bold,
                      float lineSpacing);

}  // namespace rt
