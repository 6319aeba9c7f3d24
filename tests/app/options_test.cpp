// The command line as ParseOptions reads it: what is refused, and numbers read without regard
// to the locale.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/decimal_comma_locale.h"

namespace {

// Runs ParseOptions on an argv built from the given words. The list is taken by value because the
// char pointers handed over point into this copy's strings, and they stay valid only until this
// function returns.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
  // Fills the program name's slot, argv[0]. It has to happen before the pointers are collected,
  // since inserting moves the strings.
  args.insert(args.begin(), "game");
  std::vector<char*> argv;
  // By reference: a pointer into a loop copy would dangle after each pass.
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ChooseTakesFirstRandomOrAButtonNumberThatFits) {
  struct Case {
    const char* value;
    bool accepted;
  };
  // The upper edge is the largest 32-bit int: 2147483647 passes and 2147483648, one more, is
  // refused.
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

TEST(Options, SafeAreaTakesFourPixelInsetsOrThePhonePreset) {
  struct Case {
    const char* value;
    bool accepted;
    int insets[4];
  };
  // A list needs exactly four numbers, none empty or negative, and 4097 is already too large. The
  // word phone is accepted but leaves all four insets at 0. The refused rows' insets are never
  // compared.
  const Case cases[] = {{"0,0,48,90", true, {0, 0, 48, 90}}, {"10,20,30,40", true, {10, 20, 30, 40}},
                        {"phone", true, {0, 0, 0, 0}},        {"0,0,48", false, {}},
                        {"0,0,48,90,5", false, {}},           {"0,0,-1,90", false, {}},
                        {"0,0,4097,0", false, {}},            {"0,,48,90", false, {}},
                        {"a,b,c,d", false, {}},               {"", false, {}}};
  for (const Case& c : cases) {
    std::string error;
    const auto o = Parse({"--safe-area", c.value}, error);
    ASSERT_EQ(o.has_value(), c.accepted) << c.value;
    if (!o) continue;
    // Parsing only flags the preset; its numbers come from PhoneSafeArea, which needs the window's
    // size.
    EXPECT_EQ(o->safeAreaPhone, std::string(c.value) == "phone") << c.value;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(o->safeArea[k], c.insets[k]) << c.value << " inset " << k;
  }
  // The preset: a notch at the left and the gesture bar below, in proportion to the window.
  int phone[4];
  app::PhoneSafeArea(2340, 1080, phone);
  EXPECT_EQ(phone[0], 0);
  EXPECT_EQ(phone[1], 0);
  EXPECT_GT(phone[2], 30);
  EXPECT_GT(phone[3], 60);
}

TEST(Options, RunsPlayWholeHeadlessRunsInADataFolder) {
  const struct Case {
    std::vector<std::string> args;
    const char* error;  // "" when accepted
  } cases[] = {
      {{"--headless", "--runs", "3", "--data-dir", "d"}, ""},
      {{"--headless", "--runs", "1", "--data-dir", "d"}, ""},
      {{"--headless", "--runs", "0", "--data-dir", "d"}, "--runs needs a whole number from 1"},
      {{"--headless", "--runs", "2x", "--data-dir", "d"}, "--runs needs a whole number from 1"},
      {{"--runs", "3", "--data-dir", "d"}, "--runs needs --headless and --data-dir"},
      {{"--headless", "--runs", "3"}, "--runs needs --headless and --data-dir"},
      {{"--headless", "--runs", "3", "--data-dir", "d", "--crash-at-write", "4"},
       "--runs plays whole runs: not with --watch, --print-prefs, --crash-at-frame or --crash-at-write"},
      {{"--headless", "--runs", "3", "--data-dir", "d", "--watch"},
       "--runs plays whole runs: not with --watch, --print-prefs, --crash-at-frame or --crash-at-write"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = Parse(c.args, error);
    EXPECT_EQ(error, c.error) << c.args.size();
    // The first character of an empty string is its terminator, so this expects options exactly
    // for the rows whose error is "".
    EXPECT_EQ(o.has_value(), *c.error == 0);
  }
}

TEST(Options, SecondsAreReadTheSameUnderADecimalCommaLocale) {
  // Declared before the locale changes, so its destructor runs on every way out, the skip and a
  // failed ASSERT included.
  testing_support::ClassicNumbers restore;
  if (!testing_support::UseDecimalCommaLocale()) GTEST_SKIP() << "no de_DE locale on this machine";
  std::string error;
  // A locale-bound strtod would stop at the point here and read 0.02 as 0 and 2.5 as 2.
  const auto o = Parse({"--frame-time", "0.02", "--idle-seconds", "2.5"}, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_DOUBLE_EQ(o->frameTime, 0.02);
  EXPECT_DOUBLE_EQ(o->idleSeconds, 2.5);
  // The locale's own spelling is refused too.
  EXPECT_FALSE(Parse({"--frame-time", "0,02"}, error).has_value());
}

}  // namespace
