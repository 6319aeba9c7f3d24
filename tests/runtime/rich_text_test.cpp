/*
 * Checks how marked-up text becomes coloured, sized characters and then wrapped rows, and how
 * UTF-8 and JSON records are read. The markup tests take the parsed characters directly, as plain
 * text, or through layout with fixed glyph widths, so the expected row breaks can be worked out by
 * hand. The colour test measures named colours against panel and card backgrounds. The record
 * tests send one sample struct through dump and parse, including input that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/scenes/layout_kit.h"
#include "runtime/json_record.h"
#include "runtime/rich_text.h"
#include "runtime/utf8.h"

namespace {

TEST(RichText, TagsColourAndSizeTheirCharacters) {
  // Tags yield no characters of their own, so four syllables give four entries; 40 is the size
  // where no size tag applies.
  auto chars = rt::ParseRichText("가<color=red>나</color><color=#00FF00>다</color><size=20>라</size>", 40);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_FALSE(chars[0].hasColor);
  EXPECT_TRUE(chars[1].hasColor);
  EXPECT_EQ(chars[1].color.r, 1.0f) << "a name gives a shade of its own hue";
  EXPECT_LT(chars[1].color.g, 0.5f);
  EXPECT_EQ(chars[2].color, (rt::Color{0, 1, 0, 1}));
  EXPECT_EQ(chars[3].size, 20);
  EXPECT_EQ(chars[0].size, 40);
}

// WCAG's contrast ratio of two opaque colours.
double Contrast(rt::Color a, rt::Color b) {
  // Undoes the sRGB curve, since luminance is a weighted sum of linear light, not of stored
  // channel values.
  auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  auto luminance = [&](rt::Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
  const double la = luminance(a), lb = luminance(b);
  // Taking max and min makes the argument order irrelevant. White on black gives 1.05 / 0.05 = 21,
  // equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends a see-through colour onto an opaque one, because Contrast ignores alpha and needs the
// colour actually seen.
rt::Color Over(rt::Color top, rt::Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

TEST(RichText, EveryColourNameReadsOnTheBoxesAndPanelsItIsSetOn) {
  const char* names[] = {"red",  "green",  "blue",  "white", "black",  "yellow", "orange", "purple",
                         "grey", "gray",   "cyan",  "aqua",  "magenta", "lime",  "brown",  "navy",
                         "silver", "teal", "maroon", "olive", "lightblue", "darkblue", "fuchsia"};
  // The dialogue box is see-through: over a white picture is its lightest.
  const rt::Color dark[] = {Over(scenes::kDialoguePanel, rt::Color::White()), Over(scenes::kDialoguePanel, rt::Color::Black()),
                            scenes::kPanelSolid, scenes::kHeader};
  // The choice cards and the phone's screen, where the ink is dark.
  const rt::Color light[] = {{0.97f, 0.95f, 0.91f, 1}, {1.0f, 0.90f, 0.68f, 1}, {0.93f, 0.94f, 0.97f, 1}};
  for (const char* name : names) {
    rt::Color c;
    // Starts at 0, the value that means "not a name", so the check below proves the parser set it.
    std::uint8_t named = 0;
    ASSERT_TRUE(rt::ParseColorName(name, c, &named)) << name;
    ASSERT_NE(named, 0) << name;
    for (const rt::Color& ground : dark) EXPECT_GE(Contrast(c, ground), 4.5) << name << " on a dark panel";
    // On light ground the colour is looked up again from the name's number; the shade in c is only
    // held to the dark panels.
    for (const rt::Color& ground : light)
      EXPECT_GE(Contrast(rt::NamedColorOnLight(named), ground), 4.5) << name << " on a light card";
  }
  // A hex value is the writer's exact choice and stays as written.
  rt::Color hex;
  // Starts non-zero so that the 0 expected below must have been written by the parser.
  std::uint8_t named = 9;
  ASSERT_TRUE(rt::ParseColorName("#008000", hex, &named));
  EXPECT_EQ(named, 0);
  EXPECT_EQ(hex, (rt::Color{0, 128 / 255.0f, 0, 1}));
}

TEST(RichText, UnknownOrUnbalancedTagsShowAsWritten) {
  EXPECT_EQ(rt::PlainText("<b>굵게</b>"), "<b>굵게</b>");
  EXPECT_EQ(rt::PlainText("</color>끝"), "</color>끝");
  EXPECT_EQ(rt::PlainText("<color=nope>x</color>"), "<color=nope>x</color>");
  EXPECT_EQ(rt::PlainText("1 < 2"), "1 < 2");
}

TEST(RichText, WrapsAtSpacesFirstThenBetweenSyllables) {
  rt::FixedFontMetrics m;  // wide characters one em (10), others half
  auto rows = [&](const char* text, float width) {
    std::vector<std::string> out;
    // A width of 0 means no limit: only a newline then ends a row.
    for (auto& r : rt::LayoutText(rt::ParseRichText(text, 10), width, m, false, 1).rows) {
      std::string s;
      for (auto& g : r.glyphs) rt::AppendUtf8(s, g.cp);
      out.push_back(s);
    }
    return out;
  };
  // The whole text needs 20 + 5 + 30 = 55, over 45, so it breaks at the space, which appears in
  // neither row.
  EXPECT_EQ(rows("가나 다라마", 45), (std::vector<std::string>{"가나", "다라마"}));
  // With no space to break at, four syllables take 40 and a fifth would reach 50.
  EXPECT_EQ(rows("가나다라마바", 45), (std::vector<std::string>{"가나다라", "마바"}));
  EXPECT_EQ(rows("가나\n다", 0), (std::vector<std::string>{"가나", "다"}));
  // Five half-width letters fill exactly 25: a row as wide as the limit still fits.
  EXPECT_EQ(rows("abcdefghij", 25), (std::vector<std::string>{"abcde", "fghij"}));
  auto layout = rt::LayoutText(rt::ParseRichText("가나\n다라마", 10), 0, m, false, 1);
  // The width is that of the widest row, three syllables of 10.
  EXPECT_FLOAT_EQ(layout.width, 30);
  EXPECT_FLOAT_EQ(layout.height, 25);
}

TEST(Utf8, CharactersAreCodePointsAndBadBytesAreReplaced) {
  EXPECT_EQ(rt::SplitCharacters("a가/"), (std::vector<std::string>{"a", "가", "/"}));
  // 0xE0 cannot be followed by 0x80, so each byte counts as a bad character of its own.
  EXPECT_EQ(rt::CharacterCount("\xE0\x80"), 2u);
  EXPECT_EQ(rt::ToUtf32("\xC0\xAF")[0], U'\xFFFD');  // overlong "/"
  EXPECT_EQ(rt::StripBom("\xEF\xBB\xBFx"), "x");
}

// The defaults differ from zero or empty, so a field that lost its default shows up. B is 2 rather
// than 1, so its number cannot be confused with its position.
struct Sample {
  std::string 이름 = "기본";
  int count = 3;
  enum class Kind : int { A = 0, B = 2 } kind = Kind::B;
  std::vector<bool> slots = std::vector<bool>(2, false);
  float volume = 0.7f;
  std::vector<float> xs = {-1.1f};
};
RT_RECORD(Sample, 이름, count, kind, slots, volume, xs)

TEST(JsonRecord, FieldsInDeclarationOrderEnumsAsNumbersMissingKeysKeepDefaults) {
  // 0.7f and -1.1f have no exact binary form; they must be written as short decimals, not with the
  // digits a widening to double would show.
  EXPECT_EQ(rt::DumpRecord(Sample{}), R"({"이름":"기본","count":3,"kind":2,"slots":[false,false],"volume":0.7,"xs":[-1.1]})");
  Sample s;
  ASSERT_TRUE(rt::ParseRecord(R"({"count": 9})", s));
  EXPECT_EQ(s.count, 9);
  EXPECT_EQ(s.이름, "기본");
  ASSERT_TRUE(rt::ParseRecord(rt::DumpRecord(Sample{}), s));
  EXPECT_EQ(s.volume, 0.7f);
  std::string error;
  Sample t;
  EXPECT_FALSE(rt::ParseRecord(R"({"count": "many"})", t, &error));
  // A refused parse leaves the default in place.
  EXPECT_EQ(t.count, 3);
  // The closing brace is missing here; the next input is valid JSON but an array, not an object.
  EXPECT_FALSE(rt::ParseRecord(R"({"count": 1)", t, &error));
  EXPECT_FALSE(rt::ParseRecord("[1]", t, &error));
}

}  // namespace
