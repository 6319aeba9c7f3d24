// The choice, pool and conversation makers: the exact form they write, and their refusals.
#include <gtest/gtest.h>

#include "script/authoring/cellphone_dialogue_maker.h"
#include "script/authoring/choice_maker.h"
#include "script/authoring/gatcha_maker.h"
#include "tests/authoring/authoring_fixture.h"

namespace {

using authoring::WriteOutcome;

class RecordMakers : public authoring_test::ProjectTest {
 protected:
  // Builds a maker for a question with one button, returned by value so that a test can break a
  // single field before saving. The data folder is the project itself, so files land in ChoiceData
  // and not in Assets/ChoiceData.
  ChoiceMaker Choice(const std::string& name, std::vector<std::string> targets) {
    ChoiceMaker m;
    m.dataDir = project;
    m.fileName = name;
    ButtonInfo b;
    b.선택지 = "간다";
    b.다음시나리오 = std::move(targets);
    m.choiceInfo.questionSting = "어디로?";
    m.choiceInfo.buttonInfo.push_back(b);
    return m;
  }
};

TEST_F(RecordMakers, AChoiceFileIsWrittenIndentedUnderChoiceDataOnce) {
  ChoiceMaker m = Choice("Walk", {"JY_ep1"});
  ASSERT_EQ(m.MakeChoiceInfo().status, WriteOutcome::Written);
  // The expected text comes from the same record, dumped with an indent of 4, so this must run
  // before the question is changed below.
  EXPECT_EQ(Read("ChoiceData/Walk.json"), rt::DumpRecord(m.choiceInfo, 4));
  m.choiceInfo.questionSting = "바뀐 질문";
  EXPECT_EQ(m.MakeChoiceInfo().status, WriteOutcome::Exists);
  // The new question is absent, so the refused second call left the first file as it was.
  EXPECT_EQ(Read("ChoiceData/Walk.json").find("바뀐 질문"), std::string::npos);
}

TEST_F(RecordMakers, RefuseWhatBreaksTheFormatOrLeavesTheDataFolder) {
  // A button that leads to no scenario is refused.
  ChoiceMaker noTarget = Choice("Empty", {});
  EXPECT_EQ(noTarget.MakeChoiceInfo().status, WriteOutcome::Failed);
  ChoiceMaker badStat = Choice("BadStat", {"JY_ep1"});
  // A stat condition needs an underscore between the stat and its number, which "지능30" lacks.
  badStat.choiceInfo.buttonInfo[0].활성화조건_스탯 = "지능30";
  EXPECT_EQ(badStat.MakeChoiceInfo().status, WriteOutcome::Failed);
  ChoiceMaker outside = Choice("../Outside", {"JY_ep1"});
  EXPECT_EQ(outside.MakeChoiceInfo().status, WriteOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(project / "ChoiceData/Empty.json"));
  EXPECT_FALSE(std::filesystem::exists(project / "ChoiceData/BadStat.json"));
  EXPECT_FALSE(std::filesystem::exists(project.parent_path() / "Outside.json"));

  CellphoneDialogueMaker talk;
  talk.dataDir = project;
  // Two steps up from the CellphoneDialogue folder would leave the data folder.
  talk.dialogue.fileName = "../../talk";
  EXPECT_EQ(talk.MakeDialogue().status, WriteOutcome::Failed);
}

TEST_F(RecordMakers, AConversationGoesUnderItsOwnFileName) {
  CellphoneDialogueMaker m;
  m.dataDir = project;
  // The file name is part of the record here, while a choice takes it from the maker's own field.
  m.dialogue.fileName = "msg_test";
  m.dialogue.mail.push_back({"김지유", "안녕"});
  ASSERT_EQ(m.MakeDialogue().status, WriteOutcome::Written);
  EXPECT_EQ(Read("CellphoneDialogue/msg_test.json"), rt::DumpRecord(m.dialogue, 4));
  EXPECT_EQ(m.MakeDialogue().status, WriteOutcome::Exists);
}

TEST_F(RecordMakers, APoolIsRefusedWhenItBreaksTheFormatOrItsNameLeavesTheDataFolder) {
  // Starts from a pool in which every trait has an entry written as trait(scenario). Each case
  // then breaks one thing, so the logged message can be tied to it.
  const auto pool = [](std::string name) {
    GatchaPool p;
    p.gatchaPoolName = std::move(name);
    p._1star = {"금손", "요리사", "럭키가이"};
    p.scenario = {"금손(GC_GoldHand)", "요리사(GC_Cook)", "럭키가이(GC_Lucky)"};
    return p;
  };
  const struct {
    const char* why;
    GatchaPool pool;
    const char* logged;
  } cases[] = {
      {"leaves the folder", pool("../GC_Out"), "데이터 폴더 밖"},
      {"names a folder", pool("sub/GC_In"), "데이터 폴더 밖"},
      {"has no name", pool(""), "빈 gatchaPoolName"},
      {"a trait without its entry",
       [&] {
         auto p = pool("GC_NoEntry");
         // This removes the entry for 럭키가이 but leaves the trait in _1star, so that is the name the
         // message gives.
         p.scenario.pop_back();
         return p;
       }(),
       "특성 '럭키가이'의 시나리오가 scenario에 없습니다"},
      {"an entry without parentheses",
       [&] {
         auto p = pool("GC_NoParen");
         // With a space in place of the parentheses the entry no longer counts for 금손, so the
         // message is the one for a missing entry.
         p.scenario[0] = "금손 GC_GoldHand";
         return p;
       }(),
       "특성 '금손'의 시나리오가 scenario에 없습니다"},
      {"an unknown trait",
       [&] {
         auto p = pool("GC_Unknown");
         p._2star = {"투명인간"};
         // The unknown trait gets an entry of its own, so a missing entry cannot be the reason for
         // the refusal.
         p.scenario.push_back("투명인간(GC_Ghost)");
         return p;
       }(),
       "'투명인간'은(는) 없는 특성"},
  };
  for (const auto& c : cases) {
    GatchaMaker m;
    m.dataDir = project / "data";
    m.gatchaPool = c.pool;
    EXPECT_EQ(m.MakeGatchaPool().status, WriteOutcome::Failed) << c.why;
    EXPECT_TRUE(log->Contains(c.logged)) << c.why;
  }
  // The test never makes this folder, so its absence shows that a refused pool leaves not even an
  // empty folder behind.
  EXPECT_FALSE(std::filesystem::exists(project / "data/GatchaData"));
  EXPECT_FALSE(std::filesystem::exists(project / "GC_Out.json"));
}

}  // namespace
