// The command language as the table defines it: the grammar, the number readings, what a line's
// problems are, the typed arguments the writers' linter reads, and the demo content against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "runtime/files.h"
#include "runtime/json_record.h"
#include "script/command_table.h"
#include "script/script_records.h"

namespace {

using command::ArgProblem;
using command::Problem;

// The parser still fills in the word and the parts when it reports a problem, so each row checks
// both. Empty parentheses give one empty part, not zero parts. A missing closing parenthesis is
// tolerated, and reading stops at the first one: 위치(1)(2) yields only "1". Spaces inside a part
// are kept for the number readers to deal with.
TEST(CommandTable, SplitsAWordAndItsArgumentsAsTheScriptLanguageReadsThem) {
  struct Case {
    const char* command;
    const char* word;
    std::vector<std::string> parts;
    bool hasParentheses;
    Problem problem;
  };
  const Case cases[] = {
      {"캐릭터출력(지유/0/4/3)", "캐릭터출력", {"지유", "0", "4", "3"}, true, Problem::None},
      {"오브젝트제거()", "오브젝트제거", {""}, true, Problem::None},
      {"배경제거( 1 /1)", "배경제거", {" 1 ", "1"}, true, Problem::None},
      {"배경출력(bg", "배경출력", {"bg"}, true, Problem::None},
      {"위치(1)(2)", "위치", {"1"}, true, Problem::None},
      {"캐릭터모두제거", "캐릭터모두제거", {}, false, Problem::NoParentheses},
      {"시나리오출력", "시나리오출력", {}, false, Problem::NoParentheses},
      {"게임오버", "게임오버", {}, false, Problem::None},  // a flow word without an argument
      {"알수없는말(1)", "알수없는말", {"1"}, true, Problem::UnknownWord},
      {"알수없는말", "알수없는말", {}, false, Problem::NoParentheses},
      {" 위치(1)", " 위치", {"1"}, true, Problem::UnknownWord},  // words are compared exactly
      {"캐릭터출력(지유/0/4)", "캐릭터출력", {"지유", "0", "4"}, true, Problem::WrongCount},
      {"배경출력(bg/1/2)", "배경출력", {"bg", "1", "2"}, true, Problem::WrongCount},
      {"진동출력(20/400)", "진동출력", {"20", "400"}, true, Problem::TooFew},
      {"진동출력(20/400/3/9)", "진동출력", {"20", "400", "3", "9"}, true, Problem::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const command::Parsed p = command::Parse(c.command);
    EXPECT_EQ(p.word, c.word);
    EXPECT_EQ(p.parts, c.parts);
    EXPECT_EQ(p.hasParentheses, c.hasParentheses);
    EXPECT_EQ(p.problem, c.problem);
    // The full input is kept even where the parts dropped some of it, such as the (2) of 위치(1)(2).
    EXPECT_EQ(p.command, c.command);
  }
}

// A text is read as a whole or not at all: " 7 " gives 7, but "5abc" gives 0, not 5. A value too
// large for an int, such as 99999999999, also gives 0. The result alone therefore cannot tell a
// real zero from a failed reading.
TEST(CommandTable, ReadsNumbersTheOneWay) {
  for (auto [text, value] : {std::pair{"5", 5}, {"-10", -10}, {"+3", 3}, {" 7 ", 7}, {"abc", 0}, {"5abc", 0},
                             {"", 0}, {"1.5", 0}, {"99999999999", 0}})
    EXPECT_EQ(command::ReadWhole(text), value) << text;
  // Decimals follow the same rule. A comma is not a decimal point, and "nan" and "inf" give 0, so
  // neither can reach a duration or a position through this reader.
  for (auto [text, value] : {std::pair{"0.5", 0.5f}, {"-1.25", -1.25f}, {"3", 3.0f}, {".5", 0.5f}, {"abc", 0.0f},
                             {"1,5", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f}, {"", 0.0f}})
    EXPECT_FLOAT_EQ(command::ReadDecimal(text), value) << text;
}

// The number is what remains usable and the problem says what was wrong with the text. For
// seconds, 99999999999 is held to 10 and noted as TooLong, while -2 becomes 0 and is noted as
// Negative. The sign is a problem only for some kinds: -900 is a valid Decimal.
TEST(CommandTable, TypesEachArgumentAndNotesWhatALinterShouldSay) {
  struct Case {
    const char* command;
    // Counted from zero, so position 1 of 배경출력(bg_classroom/-2) is "-2".
    std::size_t position;
    command::ArgKind kind;
    std::string text;
    float number;
    ArgProblem problem;
  };
  using K = command::ArgKind;
  const Case cases[] = {
      {"배경출력(bg_classroom/99999999999)", 1, K::Seconds, "99999999999", 10, ArgProblem::TooLong},
      {"배경출력(bg_classroom/-2)", 1, K::Seconds, "-2", 0, ArgProblem::Negative},
      {"배경출력(bg_classroom/abc)", 1, K::Seconds, "abc", 0, ArgProblem::NotANumber},
      {"배경출력(bg_classroom/1.5)", 1, K::Seconds, "1.5", 1.5f, ArgProblem::None},
      {"배경출력(bg_classroom)", 0, K::Name, "bg_classroom", 0, ArgProblem::None},
      {"이벤트씬제거()", 0, K::Seconds, "", 0, ArgProblem::None},  // empty is the default here
      {"캐릭터출력(지유/a/4/3)", 1, K::Whole, "a", 0, ArgProblem::NotANumber},
      {"캐릭터이동(지유/-900/600/1)", 1, K::Decimal, "-900", -900, ArgProblem::None},
      {"스탯변화(돈/10~20)", 1, K::Amount, "10~20", 0, ArgProblem::None},
      {"스탯변화(돈/10~x)", 1, K::Amount, "10~x", 0, ArgProblem::NotANumber},
      {"시스템출력(오늘은/내일은)", 0, K::Text, "오늘은/내일은", 0, ArgProblem::None},
      {"시나리오출력(JY_ep2)", 0, K::Name, "JY_ep2", 0, ArgProblem::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const command::Parsed p = command::Parse(c.command);
    // An ASSERT, because the next line indexes the arguments and must not run when there are too
    // few.
    ASSERT_GT(p.arguments.size(), c.position);
    const command::Argument& a = p.arguments[c.position];
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.text, c.text);
    EXPECT_FLOAT_EQ(a.number, c.number);
    EXPECT_EQ(a.problem, c.problem);
  }
  // A message keeps its "/" as one argument; the count is still the grammar's.
  const command::Parsed message = command::Parse("시스템출력(오늘은/내일은)");
  EXPECT_EQ(message.arguments.size(), 1u);
  EXPECT_EQ(message.count(), 2u);
  EXPECT_EQ(message.extra, 0u);
  // One empty part between empty parentheses does not count as extra. In 오브젝트출력(obj/1/2) three
  // parts are written and two are extra, so one is expected.
  EXPECT_EQ(command::Parse("오브젝트제거()").extra, 0u);
  EXPECT_EQ(command::Parse("오브젝트제거(obj)").extra, 1u);
  EXPECT_EQ(command::Parse("오브젝트출력(obj/1/2)").extra, 2u);
}

TEST(CommandTable, EveryWordIsDefinedOnceWithItsHandler) {
  std::set<std::string_view> words;
  for (const command::CommandSpec& s : command::Table()) {
    SCOPED_TRACE(std::string(s.word));
    // insert reports false in second when the word is already in the set.
    EXPECT_TRUE(words.insert(s.word).second) << "defined twice";
    // Compares addresses, not contents: the lookup has to return this very row. With a repeated
    // word, at least one of the two rows would fail here.
    EXPECT_EQ(command::Find(s.word), &s);
    // A row carries exactly one handler, and its kind decides which pointer is set. Only flow rows
    // may do without parentheses, as 게임오버 does.
    if (s.kind == command::Kind::Flow) {
      EXPECT_NE(s.flow, nullptr);
      EXPECT_EQ(s.run, nullptr);
    } else {
      EXPECT_NE(s.run, nullptr);
      EXPECT_EQ(s.flow, nullptr);
      EXPECT_TRUE(s.needsParentheses);
    }
    EXPECT_LE(s.minArgs, s.maxArgs);
    // Written as i + 1 < size because size is unsigned: size - 1 would wrap round to a huge number
    // for a row without arguments.
    for (std::size_t i = 0; i + 1 < s.args().size(); ++i) EXPECT_FALSE(s.args()[i].rest) << "rest must be last";
  }
  EXPECT_EQ(command::Find("없는말"), nullptr);
}

// Each demo command is a word of the table written with a count its row takes: a row whose
// counts were set wrong would turn away lines the story relies on.
TEST(CommandTable, EveryCommandOfTheDemoContentIsWellFormed) {
  // Counts the commands checked, so that a folder without scripts or commands fails at the end
  // instead of passing with nothing tested.
  int seen = 0;
  const auto root = std::filesystem::path(GAME_CONTENT_DIR) / "Assets" / "Scenario";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json") continue;
    const auto text = rt::Files::ReadText(entry.path());
    ASSERT_TRUE(text) << entry.path();
    스크립트 script;
    ASSERT_TRUE(rt::ParseRecord(*text, script)) << entry.path();
    for (const 단위& line : script.단위) {
      if (line.명령어.empty()) continue;
      ++seen;
      const command::Parsed p = command::Parse(line.명령어);
      EXPECT_EQ(p.problem, Problem::None) << entry.path().filename() << ": " << line.명령어;
      // Surplus arguments are counted apart from the problem, so both have to be checked.
      EXPECT_EQ(p.extra, 0u) << entry.path().filename() << ": " << line.명령어;
      for (const command::Argument& a : p.arguments)
        EXPECT_EQ(a.problem, ArgProblem::None) << entry.path().filename() << ": " << line.명령어;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
