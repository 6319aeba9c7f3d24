// The hand-edited script saver and the placeholder maker: their folders, their exact output, and
// how each refuses to overwrite.
#include <gtest/gtest.h>

#include "script/authoring/dialogue_maker.h"
#include "script/authoring/dummy_maker.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::WriteOutcome;

// Both makers take their input from public fields set before the call, so the tests need nothing
// beyond the shared project folder.
class MakersTest : public authoring_test::ProjectTest {};

// Several names fit more than one folder, and the table fixes which wins: HN_DAY_1 goes to Hannah,
// not Day, and ETC_DAY goes to Day, not ETC. FUN_EVENT_1 fits none and stays directly under
// Assets/Scenario.
TEST_F(MakersTest, AHandEditedScriptGoesToTheFolderItsNamePicks) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"JY_ep4", "Assets/Scenario/Jiyoo/JY_ep4.json"},
      {"HN_DAY_1", "Assets/Scenario/Hannah/HN_DAY_1.json"},
      {"RL_ep2", "Assets/Scenario/Ruli/RL_ep2.json"},
      {"RANDOM_EVENT_9", "Assets/Scenario/Random/RANDOM_EVENT_9.json"},
      {"REPEAT_Gym", "Assets/Scenario/Repeat/REPEAT_Gym.json"},
      {"DAY_1", "Assets/Scenario/Day/DAY_1.json"},
      {"ETC_DAY", "Assets/Scenario/Day/ETC_DAY.json"},
      {"ETC_Start", "Assets/Scenario/ETC/ETC_Start.json"},
      {"GC_Lucky", "Assets/Scenario/GC/GC_Lucky.json"},
      {"WED_Opening", "Assets/Scenario/Wednesday/WED_Opening.json"},
      {"PT_Cafe", "Assets/Scenario/PartTime/PT_Cafe.json"},
      {"FUN_EVENT_1", "Assets/Scenario/FUN_EVENT_1.json"},
  };
  for (const auto& c : cases) {
    DialogueMaker m;
    m.projectDir = project;
    m.대사들.현재스크립트 = c.name;
    m.대사들.단위.resize(1);
    m.대사들.단위[0].대사 = "손으로 쓴 줄";
    m.대사들.단위[0].글자색 = 색깔::초록;
    const auto out = m.저장();
    EXPECT_EQ(out.status, WriteOutcome::Written) << c.name;
    ASSERT_TRUE(Exists(c.path)) << c.path;
    const 스크립트 s = ReadScript(c.path);
    EXPECT_EQ(s.현재스크립트, c.name);
    ASSERT_EQ(s.단위.size(), 1u);
    // The colour must survive the trip through the file and back.
    EXPECT_EQ(s.단위[0].글자색, 색깔::초록);
  }
  // A line break and four spaces before the key show the indented form, unlike the compact
  // placeholders below.
  EXPECT_NE(Read("Assets/Scenario/ETC/ETC_Start.json").find("\n    \"스킵가능\""), std::string::npos) << "indented";
}

TEST_F(MakersTest, SavingAScriptThatExistsIsRefusedWithThePath) {
  DialogueMaker m;
  m.projectDir = project;
  m.대사들.현재스크립트 = "ETC_Start";
  ASSERT_EQ(m.저장().status, WriteOutcome::Written);
  // The first save had no lines and this one would have three, so the empty list read back at the
  // end proves the first file was kept.
  m.대사들.단위.resize(3);
  const auto again = m.저장();
  EXPECT_EQ(again.status, WriteOutcome::Exists);
  // The refused outcome still carries the target path, and the log message ends with it.
  EXPECT_TRUE(log->Contains("해당경로에 파일이 있어 저장할 수 없습니다.경로 : " + again.path.string()));
  EXPECT_TRUE(ReadScript("Assets/Scenario/ETC/ETC_Start.json").단위.empty());
}

TEST_F(MakersTest, AScriptWhoseNameLeavesTheProjectOrIsEmptyIsNotSaved) {
  // "JY/../../x" would still end inside the project, so it is the form of the name that is
  // refused, not only where it leads.
  for (const char* name : {"../../../escaped", "JY/../../x", "", "a\\b"}) {
    DialogueMaker m;
    m.projectDir = project;
    m.대사들.현재스크립트 = name;
    EXPECT_EQ(m.저장().status, WriteOutcome::Failed) << name;
  }
  EXPECT_TRUE(log->Contains("프로젝트 밖을 가리키는 이름"));
  // The empty name has a message of its own, so both messages must be in the log after the loop.
  EXPECT_TRUE(log->Contains("현재스크립트가 비어 있어"));
  EXPECT_FALSE(std::filesystem::exists(project.parent_path().parent_path() / "escaped.json"));
}

TEST_F(MakersTest, PlaceholdersAreCompactTwoLineScriptsAndExistingOnesAreKept) {
  // The text is not even a script: that a file exists is enough to keep it.
  Write("Assets/Scenario/Random/RANDOM_EVENT_1.json", "written by hand");
  DummyMaker m;
  m.projectDir = project;
  m.amount = 3;
  const auto outcomes = m.MakeRandomDummy();
  // One outcome for each index from 0 to amount - 1, in order. The existing file at index 1 does
  // not stop index 2 from being written.
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].status, WriteOutcome::Written);
  EXPECT_EQ(outcomes[1].status, WriteOutcome::Exists);
  EXPECT_EQ(outcomes[2].status, WriteOutcome::Written);
  EXPECT_TRUE(log->Contains(outcomes[1].path.string() + "경로에 파일이 이미 존재합니다"));
  EXPECT_EQ(Read("Assets/Scenario/Random/RANDOM_EVENT_1.json"), "written by hand");
  // Compared byte for byte, so key order and the lack of spaces count. The number in the text is
  // the index, 2 for the third file, and the second line only moves on to the next day.
  EXPECT_EQ(Read("Assets/Scenario/Random/RANDOM_EVENT_2.json"),
            "{\"현재스크립트\":\"\",\"스킵가능\":false,\"단위\":["
            "{\"대사연결\":false,\"이름\":\"\",\"글자색\":0,\"대사\":\"RANDOM2번째 일회성 랜덤 지문입니다.\",\"명령어\":\"\"},"
            "{\"대사연결\":false,\"이름\":\"\",\"글자색\":0,\"대사\":\"\",\"명령어\":\"다음날출력()\"}]}");

  m.amount = 1;
  // The same maker serves again with a new amount, and numbering starts at 0 once more. at(0)
  // throws on an empty list where an index would read past its end.
  ASSERT_EQ(m.MakeRepeatDummy().at(0).status, WriteOutcome::Written);
  const 스크립트 r = ReadScript("Assets/Scenario/Repeat/REPEAT_EVENT_0.json");
  ASSERT_EQ(r.단위.size(), 2u);
  EXPECT_EQ(r.단위[0].대사, "REPEAT0번째 일회성 랜덤 지문입니다.");
  EXPECT_EQ(r.단위[1].명령어, "다음날출력()");
}

}  // namespace
