#include <gtest/gtest.h>

#include "runtime/json_record.h"
#include "runtime/rich_text.h"
#include "runtime/utf8.h"

namespace {

TEST(RichText, TagsColourAndSizeTheirCharacters) {
  auto chars = rt::ParseRichText("가<color=red>나</color><color=#00FF00>다</color><size=20>라</size>", 40);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_FALSE(chars[0].hasColor);
  EXPECT_TRUE(chars[1].hasColor);
  EXPECT_EQ(chars[1].color, (rt::Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[2].color, (rt::Color{0, 1, 0, 1}));
  EXPECT_EQ(chars[3].size, 20);
  EXPECT_EQ(chars[0].size, 40);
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
    for (auto& r : rt::LayoutText(rt::ParseRichText(text, 10), width, m, false, 1).rows) {
      std::string s;
      for (auto& g : r.glyphs) rt::AppendUtf8(s, g.cp);
      out.push_back(s);
    }
    return out;
  };
  EXPECT_EQ(rows("가나 다라마", 45), (std::vector<std::string>{"가나", "다라마"}));
  EXPECT_EQ(rows("가나다라마바", 45), (std::vector<std::string>{"가나다라", "마바"}));
  EXPECT_EQ(rows("가나\n다", 0), (std::vector<std::string>{"가나", "다"}));
  EXPECT_EQ(rows("abcdefghij", 25), (std::vector<std::string>{"abcde", "fghij"}));
  auto layout = rt::LayoutText(rt::ParseRichText("가나\n다라마", 10), 0, m, false, 1);
  EXPECT_FLOAT_EQ(layout.width, 30);
  EXPECT_FLOAT_EQ(layout.height, 25);
}

TEST(Utf8, CharactersAreCodePointsAndBadBytesAreReplaced) {
  EXPECT_EQ(rt::SplitCharacters("a가/"), (std::vector<std::string>{"a", "가", "/"}));
  EXPECT_EQ(rt::CharacterCount("\xE0\x80"), 2u);
  EXPECT_EQ(rt::ToUtf32("\xC0\xAF")[0], U'\xFFFD');  // overlong "/"
  EXPECT_EQ(rt::StripBom("\xEF\xBB\xBFx"), "x");
}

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
  EXPECT_EQ(t.count, 3);
  EXPECT_FALSE(rt::ParseRecord(R"({"count": 1)", t, &error));
  EXPECT_FALSE(rt::ParseRecord("[1]", t, &error));
}

}  // namespace
