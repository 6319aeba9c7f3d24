// Records as JSON: a float keeps its shortest decimal form both ways, whatever the locale.
#include "runtime/json_record.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/decimal_comma_locale.h"

namespace {

struct Sample {
  float speed = 0;
  std::vector<float> steps;
};
RT_RECORD(Sample, speed, steps)

TEST(JsonRecord, FloatsKeepTheirShortestFormUnderADecimalCommaLocale) {
  // Declared before the locale is switched, so it lives until the test ends, on the skip path as
  // well.
  testing_support::ClassicNumbers restore;
  if (!testing_support::UseDecimalCommaLocale()) GTEST_SKIP() << "no de_DE locale on this machine";
  const Sample s{0.7f, {250.5f, -0.05f}};
  const std::string text = rt::DumpRecord(s);
  // 0.7f is really about 0.699999988, so a writer that widened it to double would print those
  // digits, and one that followed the locale would print 0,7, which is not a JSON number.
  EXPECT_EQ(text, R"({"speed":0.7,"steps":[250.5,-0.05]})");
  Sample back;
  ASSERT_TRUE(rt::ParseRecord(text, back));
  // Exact equality on purpose: the shortest form has to read back as the very same float, not a
  // near one.
  EXPECT_EQ(back.speed, 0.7f);
  EXPECT_EQ(back.steps, s.steps);
}

// B is 7 although it stands second, so its value and its position cannot be mistaken for one
// another.
enum class Kind : int { A = 0, B = 7 };
struct Inner {
  std::string name;
  int n = 0;
};
RT_RECORD(Inner, name, n)
struct Everything {
  int whole = 0;
  float f = 0;
  bool on = false;
  std::string text;
  Kind kind = Kind::A;
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<bool> flags;
  std::vector<std::string> texts;
  std::vector<Inner> inner;
  std::string 한글키;
};
RT_RECORD(Everything, whole, f, on, text, kind, ints, floats, flags, texts, inner, 한글키)

// Records are written straight to text; the text must be the tree's, byte for byte, compact or
// indented, so saved files and the writers' made files read as before.
TEST(JsonRecord, CompactTextIsTheTreesByteForByte) {
  std::string controls;
  // Starts at NUL, so the text also breaks any writer that stops at the first zero byte.
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const std::vector<std::string> texts = {
      "", "plain", "한글 대사", "\"quoted\" and \\slashed\\", controls, "\x7f del", "emoji \xf0\x9f\x98\x80",
      "\xff broken", "\xc0\xaf overlong", "\xed\xa0\x80 surrogate", "\xf4\x90\x80\x80 too far", "cut \xe3\x81",
      "<color=red>수</color>/\n"};
  const std::vector<float> floats = {0, -0.0f, 0.7f, 1, 250.5f, -0.05f, 1e20f, 1e-7f, FLT_MAX, 123456.789f, 16777216};
  for (const std::string& t : texts) {
    for (float f : floats) {
      Everything e;
      // Text length picks the extreme: "plain" has 5 bytes and gives INT_MIN, the empty text gives
      // INT_MAX.
      e.whole = t.size() % 2 ? INT_MIN : INT_MAX;
      e.f = f;
      e.on = !t.empty();
      e.text = t;
      e.kind = Kind::B;
      e.ints = {0, -1, 42};
      e.floats = {f, 0.25f};
      e.flags = {true, false};
      e.texts = {t, "", t};
      e.inner = {{t, -3}, {}};
      e.한글키 = t;
      const rt::Json tree = e;
      // -1 is compact, 0 breaks lines without indenting, 4 does both. The tree needs the replace
      // handler because its default one throws on the broken UTF-8 above.
      for (int indent : {-1, 0, 4})
        EXPECT_EQ(rt::DumpRecord(e, indent), tree.dump(indent, ' ', false, rt::Json::error_handler_t::replace))
            << testing::PrintToString(t) << " " << f << " indent " << indent;
    }
  }
  // Untouched defaults cover the empty lists, which must match in the indented form too.
  Everything none;
  const rt::Json tree = none;
  EXPECT_EQ(rt::DumpRecord(none), tree.dump());
  EXPECT_EQ(rt::DumpRecord(none, 4), tree.dump(4));
}

}  // namespace
