// Records as JSON: a float keeps its shortest decimal form both ways, whatever the locale.
#include "runtime/json_record.h"

#include <gtest/gtest.h>

#include "tests/support/decimal_comma_locale.h"

namespace {

struct Sample {
  float speed = 0;
  std::vector<float> steps;
};
RT_RECORD(Sample, speed, steps)

TEST(JsonRecord, FloatsKeepTheirShortestFormUnderADecimalCommaLocale) {
  testing_support::ClassicNumbers restore;
  if (!testing_support::UseDecimalCommaLocale()) GTEST_SKIP() << "no de_DE locale on this machine";
  const Sample s{0.7f, {250.5f, -0.05f}};
  const std::string text = rt::DumpRecord(s);
  EXPECT_EQ(text, R"({"speed":0.7,"steps":[250.5,-0.05]})");
  Sample back;
  ASSERT_TRUE(rt::ParseRecord(text, back));
  EXPECT_EQ(back.speed, 0.7f);
  EXPECT_EQ(back.steps, s.steps);
}

}  // namespace
