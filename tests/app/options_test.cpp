// The command line as ParseOptions reads it: what is refused, and numbers read without regard
// to the locale.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/decimal_comma_locale.h"

namespace {

std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "game");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ChooseTakesFirstRandomOrAButtonNumberThatFits) {
  struct Case {
    const char* value;
    bool accepted;
  };
  const Case cases[] = {{"first", true},      {"random", true},       {"0", true},   {"2147483647", true},
                        {"3000000000", false}, {"2147483648", false}, {"-1", false}, {"2x", false}};
  for (const Case& c : cases) {
    std::string error;
    const auto o = Parse({"--choose", c.value}, error);
    EXPECT_EQ(o.has_value(), c.accepted) << c.value;
    if (o) EXPECT_EQ(o->choose, c.value);
    else EXPECT_EQ(error, "--choose must be first, random or a button number") << c.value;
  }
}

TEST(Options, SecondsAreReadTheSameUnderADecimalCommaLocale) {
  testing_support::ClassicNumbers restore;
  if (!testing_support::UseDecimalCommaLocale()) GTEST_SKIP() << "no de_DE locale on this machine";
  std::string error;
  const auto o = Parse({"--frame-time", "0.02", "--idle-seconds", "2.5"}, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_DOUBLE_EQ(o->frameTime, 0.02);
  EXPECT_DOUBLE_EQ(o->idleSeconds, 2.5);
  EXPECT_FALSE(Parse({"--frame-time", "0,02"}, error).has_value());
}

}  // namespace
