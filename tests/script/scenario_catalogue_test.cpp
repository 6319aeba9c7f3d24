// Scenario names to asset addresses, the JSON form of a script, read marks.
#include <gtest/gtest.h>

#include "runtime/files.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "tests/support/game_test.h"

namespace {

// The search runs code by code in the table's own order, so PT_HN_Cafe goes to Hannah although PT
// stands first in it. The name is carried unchanged into the file name. One that holds no code
// gets no subfolder: Prologue lands directly under Assets/Scenario.
TEST(ScenarioCatalogue, ChoosesTheFolderByTheFirstCodeFoundAnywhereInTheName) {
  const struct {
    const char* name;
    const char* address;
  } cases[] = {
      {"JY_ep1", "Assets/Scenario/Jiyoo/JY_ep1.json"},
      {"HN_ep16_good", "Assets/Scenario/Hannah/HN_ep16_good.json"},
      {"RL_ep12_1A", "Assets/Scenario/Ruli/RL_ep12_1A.json"},
      {"RANDOM_EVENT_44", "Assets/Scenario/Random/RANDOM_EVENT_44.json"},
      {"REPEAT_EVENT_3", "Assets/Scenario/Repeat/REPEAT_EVENT_3.json"},
      {"ETC_Start", "Assets/Scenario/ETC/ETC_Start.json"},
      {"GC_Lucky", "Assets/Scenario/GC/GC_Lucky.json"},
      {"WED_Opening", "Assets/Scenario/Wednesday/WED_Opening.json"},
      {"PT_UDT_Intro1_N", "Assets/Scenario/PartTime/PT_UDT_Intro1_N.json"},
      {"FUN_EVENT_4", "Assets/Scenario/Weekend/FUN_EVENT_4.json"},
      {"STUDY_EVENT_11", "Assets/Scenario/Weekend/STUDY_EVENT_11.json"},
      // Two codes: the earlier row wins, wherever each code stands in the name.
      {"PT_HN_Cafe", "Assets/Scenario/Hannah/PT_HN_Cafe.json"},
      {"WED_JY_3", "Assets/Scenario/Jiyoo/WED_JY_3.json"},
      // Not a prefix test: "WORLD" holds "RL".
      {"WORLD_TOUR", "Assets/Scenario/Ruli/WORLD_TOUR.json"},
      // Case matters.
      {"jy_ep1", "Assets/Scenario/jy_ep1.json"},
      {"Prologue", "Assets/Scenario/Prologue.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(scenario::AddressOf(c.name), c.address) << c.name;
}

// Hangul passes, so the check cannot be a plain ASCII letter test. Separators of both kinds,
// parent steps and the empty name are refused.
TEST(ScenarioCatalogue, APlainNameIsAFileNameAndNothingElse) {
  EXPECT_TRUE(scenario::IsPlainName("ETC_Start"));
  EXPECT_TRUE(scenario::IsPlainName("시나리오_1"));
  EXPECT_FALSE(scenario::IsPlainName(""));
  EXPECT_FALSE(scenario::IsPlainName("../../secret"));
  EXPECT_FALSE(scenario::IsPlainName("ETC/../JY_ep1"));
  EXPECT_FALSE(scenario::IsPlainName("..\\x"));
  // The explicit length 4 keeps the NUL in the string; built from the bare literal it would end at
  // "JY" and the NUL would never reach the check.
  EXPECT_FALSE(scenario::IsPlainName(std::string("JY\0x", 4)));
}

// The two files go into separate records that are compared through their dumps, so layout cannot
// matter. The dump is then held against the compact file itself, which fixes the key order as
// well.
TEST(ScriptRecords, ReadPrettyAndCompactFilesAlikeAndWriteKeysInDeclarationOrder) {
  const auto pretty = rt::Files::ReadText(std::string(TEST_SOURCE_DIR) + "/script/fixtures/pretty_script.json");
  const auto compact = rt::Files::ReadText(std::string(TEST_SOURCE_DIR) + "/script/fixtures/compact_script.json");
  ASSERT_TRUE(pretty && compact);
  스크립트 a, b;
  ASSERT_TRUE(rt::ParseRecord(*pretty, a));
  ASSERT_TRUE(rt::ParseRecord(*compact, b));
  EXPECT_EQ(rt::DumpRecord(a), rt::DumpRecord(b));
  // Stops here on a wrong count, as the checks below index units 1 and 2.
  ASSERT_EQ(a.단위.size(), 3u);
  EXPECT_EQ(a.단위[1].이름, "김지유");
  EXPECT_EQ(a.단위[1].글자색, 색깔::빨강);
  EXPECT_TRUE(a.단위[2].대사연결);
  // Written back byte for byte as the compact writer wrote it.
  std::string expected = *compact;
  while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
  EXPECT_EQ(rt::DumpRecord(a), expected);
}

// The first unit has a null name and colour 5, the second is an empty object, so both ways of
// leaving a field out are covered in one parse.
TEST(ScriptRecords, AMissingOrNullKeyKeepsTheDefaultAndAnUnknownColourIsKept) {
  스크립트 s;
  ASSERT_TRUE(rt::ParseRecord(R"({"단위":[{"이름":null,"대사":"가","글자색":5},{}]})", s));
  ASSERT_EQ(s.단위.size(), 2u);
  EXPECT_EQ(s.단위[0].이름, "");
  // Compared as a raw number, so the check needs no enumerator for 5.
  EXPECT_EQ(static_cast<int>(s.단위[0].글자색), 5);
  EXPECT_EQ(s.단위[1].명령어, "");
  EXPECT_FALSE(s.단위[1].대사연결);
  // A wrong type is not a script.
  EXPECT_FALSE(rt::ParseRecord(R"({"단위":[{"대사":3}]})", s));
}

class ReadMarks : public testing_support::GameTest {};

// The mark is an integer preference stored under the bare scenario name: 0 written by hand reads
// the same as no entry, and MarkRead writes 1.
TEST_F(ReadMarks, AbsentOrZeroIsUnreadAndOnlyOneIsRead) {
  EXPECT_FALSE(scenario::IsRead("JY_ep1"));
  engine->prefs().SetInt("JY_ep1", 0);
  EXPECT_FALSE(scenario::IsRead("JY_ep1"));
  scenario::MarkRead("JY_ep1");
  EXPECT_TRUE(scenario::IsRead("JY_ep1"));
  EXPECT_EQ(engine->prefs().GetInt("JY_ep1"), 1);
}

}  // namespace
