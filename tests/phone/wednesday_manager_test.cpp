// The Wednesday board in the running game scene: the rows of the three heroines' tables, the
// read marks, the group chat, select-then-open, the slide, 지유 at index 8, the reset and the
// headless player's pick.
#include "phone/wednesday_manager.h"
#include "state/data_manager.h"
#include "tests/phone/phone_fixture.h"

namespace {

using phone_testing::Command;
using phone_testing::Line;

class Board : public phone_testing::PhoneTest {
 protected:
  // The base class is set up first because the conversations are written into its content folder.
  // Only some table rows have a file here: a test that merely compares a name such as jy_7 needs
  // none. All four hm files exist because the group chat may offer one or another. Each test
  // starts with the story waiting at "앞".
  void SetUp() override {
    PhoneTest::SetUp();
    for (const char* name : {"jy_3", "jyR_1", "jy_10", "rl_1", "rlR_4", "hm_1", "hm_2", "hm_3", "hm_4"})
      WriteConversation(name, {{"김지유", std::string(name) + " 내용"}, {"최범", "응"}});
    WriteScenario("t_wed", {Line("", "앞"), Command("수요일이벤트출력()"), Line("", "뒤")});
    Play("t_wed");
  }
  WednesdayManager& board() { return *WednesdayManager::FindInstance(); }
  MyEvent& progress() { return DataManager::GetInstance().myEvent; }
  // From the line before the command to a board that has finished sliding in.
  void OpenBoard() {
    ASSERT_TRUE(UntilWaiting());
    ASSERT_EQ(box(), "앞");
    story().Click();
    Step();
    ASSERT_TRUE(board().b_sliding);
    ASSERT_TRUE(StepUntil([&] { return !board().b_sliding; }, 2));
  }
  bool BoardShown() { return board().wednesDayCellphone->object().activeSelf(); }
};

// SetData is called directly, without opening the board, so each case looks only at how index and
// read mark become headline, count and file name.
TEST_F(Board, EachHeroineOffersTheRowOfHerEpisodeIndex) {
  struct Case {
    const char* who;
    int index;
    bool read;
    const char* headline;
    const char* count;
    const char* file;
  };
  // The file number does not simply follow the index. For jy, 3 gives jy_3 and 7 gives jy_7, but 9
  // gives jy_8, because 8 has no message. For hn and rl it is one less than the index: hn 3 gives
  // hn_2, rl 10 gives rl_9. Read rows and the indices 0 and 12 fall back to the R files.
  const Case cases[] = {
      {"jy", 3, false, "시험공부 잘하고 있어?", "1", "jy_3"},
      {"jy", 3, true, "오늘도 같이가자~", "1", "jyR_1"},
      {"jy", 7, false, "이봐요 변태 씨!", "3", "jy_7"},
      {"jy", 9, false, "범아 오늘도 심리테스트 할래?", "1", "jy_8"},
      {"jy", 0, false, "오늘 뭐 해?", "1", "jyR_4"},
      {"jy", 12, true, "오늘 뭐 해?", "1", "jyR_4"},
      {"hn", 3, false, "야야야야야야야야", "3", "hn_2"},
      {"hn", 11, true, "수능준비 잘하고 있냐?", "1", "hnR_4"},
      {"hn", 12, false, "수능준비 잘하고 있냐?", "1", "hnR_4"},
      {"rl", 2, false, "비밀을 지켜라!", "2", "rl_1"},
      {"rl", 5, false, "범쓰! 보여줄게 있어!", "2", "rl_4"},
      {"rl", 9, false, "그대가 나의 과외소년인가?", "2", "rl_8"},
      {"rl", 10, false, "메이데이! 메이데이!", "2", "rl_9"},
      {"rl", 11, true, "으앙 곧 수능이야!", "1", "rlR_4"},
      {"rl", 0, false, "으앙 곧 수능이야!", "1", "rlR_4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.index) + (c.read ? " read" : ""));
    const std::string who = c.who;
    // The two heroines not under test get a fixed low index, so no value is carried over from the
    // case before.
    progress().jyIndex = who == "jy" ? c.index : 1;
    progress().hnIndex = who == "hn" ? c.index : 2;
    progress().rlIndex = who == "rl" ? c.index : 2;
    // The first-time message of the row is the mark that counts.
    const char* marks[] = {"jy_3", "hn_10", "rl_10"};
    // Marks live in the preferences and would outlast a case: jy_3, set by the second case, has to
    // be gone before the next one.
    for (const char* m : marks) engine->prefs().DeleteKey(m);
    // The mark is named after the row's first-time file. With jy at 3, jy_3 is offered while
    // unmarked and jyR_1 once the mark is set.
    if (c.read) engine->prefs().SetInt(who == "jy" ? "jy_3" : who == "hn" ? "hn_10" : "rl_10", 1);
    board().SetData();
    const rt::Text& headline = *(who == "jy" ? board().jyHeadline : who == "hn" ? board().hnHeadline : board().rlHeadline);
    const rt::Text& count = *(who == "jy" ? board().jyMailQty : who == "hn" ? board().hnMailQty : board().rlMailQty);
    const std::string& file = who == "jy" ? board().jyFileName : who == "hn" ? board().hnFileName : board().rlFileName;
    EXPECT_EQ(headline.text, c.headline);
    EXPECT_EQ(count.text, c.count);
    EXPECT_EQ(file, c.file);
  }
}

TEST_F(Board, 한나BelowTwoAnd지유AtEightLeaveWhatTheBoardDoesNotFill) {
  // Recognisable old values are planted first, so that a field the board leaves alone can be told
  // from one it fills with something new.
  board().hnHeadline->text = "이전";
  board().hnMailQty->text = "7";
  board().hnFileName = "hn_keep";
  board().jyFileName = "jy_7";
  progress().hnIndex = 1;
  progress().jyIndex = 8;
  board().SetData();
  EXPECT_EQ(board().hnHeadline->text, "이전");
  EXPECT_EQ(board().hnMailQty->text, "7");
  EXPECT_EQ(board().hnFileName, "hn_keep");
  EXPECT_EQ(board().jyHeadline->text, "");
  EXPECT_EQ(board().jyMailQty->text, "0");
  EXPECT_EQ(board().jyFileName, "jy_7");
  const rt::Json entries = EventsOf("board").back()["entries"];
  // The event reports what this filling offered, not what the fields still hold: hn is null
  // throughout although her label still reads "이전", and jy has no file although jy_7 is still in
  // her field.
  EXPECT_EQ(entries[1], (rt::Json{{"who", "hn"}, {"headline", nullptr}, {"count", nullptr}, {"file", nullptr}}));
  EXPECT_EQ(entries[0], (rt::Json{{"who", "jy"}, {"headline", ""}, {"count", 0}, {"file", nullptr}}));
  // The order is jy, hn, rl, etc. A kept file name is enough for hn to count as openable, while
  // index 8 closes jy despite her kept name.
  EXPECT_EQ(board().Openable(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(Board, AnEntryIsSelectedByOneTapAndReadByTheNextAndStaysReadTheNextWednesday) {
  // Index 3 gives jy an unread jy_3, and index 0 leaves hn without anything to open, so both kinds
  // of tap can be tried on one board.
  progress().jyIndex = 3;
  progress().hnIndex = 0;
  ASSERT_TRUE(UntilWaiting());
  story().Click();
  Step();
  board().OnClickJyButton();  // during the slide: ignored
  Step();
  EXPECT_FALSE(board().b_jyClicking);
  ASSERT_TRUE(StepUntil([&] { return !board().b_sliding; }, 2));
  EXPECT_FLOAT_EQ(board().wednesDayCellphone->object().position.y, 0);

  board().OnClickHnButton();  // nothing to read there: only a log line
  EXPECT_FALSE(board().b_hnClicking);
  EXPECT_TRUE(log->Contains("수요일 게시판: 열 수 있는 메시지가 없습니다 (한나)"));
  board().OnClickJyButton();
  EXPECT_TRUE(board().b_jyClicking);
  EXPECT_TRUE(board().jyFrame->activeSelf());
  EXPECT_TRUE(board().jyAnimator->GetBool("b_Clicked"));
  board().OnClickRlButton();  // the selection moves
  EXPECT_FALSE(board().b_jyClicking);
  EXPECT_FALSE(board().jyFrame->activeSelf());
  EXPECT_FALSE(board().jyAnimator->GetBool("b_Clicked"));
  EXPECT_TRUE(board().rlFrame->activeSelf());
  // The tap on rl took the selection away, so jy needs two taps again: the first selects her, the
  // second opens the conversation.
  board().OnClickJyButton();
  board().OnClickJyButton();
  ASSERT_TRUE(MessengerWaits());
  EXPECT_FALSE(BoardShown());
  // Opening uses up the file name and stores the read mark under it, which is why the next showing
  // has to choose a row afresh.
  EXPECT_EQ(board().jyFileName, "");
  EXPECT_EQ(engine->prefs().GetInt("jy_3", 0), 1);
  EXPECT_EQ(EventsOf("conversation").back()["file"], "jy_3");
  EXPECT_FLOAT_EQ(frame().position.y, 0) << "put up at once";
  TapThroughConversation();
  ASSERT_TRUE(UntilWaiting());
  EXPECT_EQ(box(), "뒤");

  // The index is still 3 on this second showing. Only the stored jy_3 mark differs, and it alone
  // turns the row into jyR_1.
  story().GetDialogue("t_wed");
  OpenBoard();
  EXPECT_EQ(board().jyHeadline->text, "오늘도 같이가자~");
  EXPECT_EQ(board().jyFileName, "jyR_1");
}

TEST_F(Board, TheGroupChatIsNeverMarkedAndIsOfferedAgain) {
  OpenBoard();
  // The name is copied before the taps, because opening an entry can empty the board's own field
  // and the mark is looked up by this name afterwards.
  const std::string first = board().etcFileName;
  ASSERT_EQ(first.rfind("hm_", 0), 0u);
  board().OnClickEtcButton();
  board().OnClickEtcButton();
  TapThroughConversation();
  EXPECT_FALSE(engine->prefs().HasKey(first));
  ASSERT_TRUE(UntilWaiting());
  story().GetDialogue("t_wed");
  OpenBoard();
  // Which of the hm files comes up is left open, so only the start of the name is compared.
  EXPECT_EQ(board().etcFileName.rfind("hm_", 0), 0u);
  EXPECT_EQ(board().etcMailQty->text, "1");
}

TEST_F(Board, 지유AtIndexEightOnlyShowsHerNotice) {
  progress().jyIndex = 8;
  OpenBoard();
  // Two taps would open another entry. Here they neither select nor open, and the board stays up
  // with the notice.
  board().OnClickJyButton();
  board().OnClickJyButton();
  Step(5);
  ASSERT_FALSE(EventsOf("notice").empty());
  EXPECT_EQ(EventsOf("notice").back()["text"], WednesdayManager::kJiyooAway);
  EXPECT_FALSE(board().b_jyClicking);
  EXPECT_TRUE(BoardShown());
  EXPECT_TRUE(EventsOf("conversation").empty());
}

TEST_F(Board, TheResetMakesTheFirstTimeMessagesUnreadAndTheIndicesZero) {
  for (const char* mark : {"jy_10", "hn_1", "rl_10", "jyR_4"}) engine->prefs().SetInt(mark, 1);
  progress().jyIndex = 11;
  progress().hnIndex = 4;
  progress().rlIndex = 9;
  board().DeleteAllWednesdayIndex();
  EXPECT_EQ(progress().jyIndex, 0);
  EXPECT_EQ(progress().hnIndex, 0);
  EXPECT_EQ(progress().rlIndex, 0);
  for (const char* mark : {"jy_10", "hn_1", "rl_10"}) EXPECT_FALSE(engine->prefs().HasKey(mark)) << mark;
  // The reset has put the index back to 0, so it is raised to 11 again. That row offers jy_10 only
  // while it is unread, which shows that the mark really went.
  progress().jyIndex = 11;
  board().SetData();
  EXPECT_EQ(board().jyHeadline->text, "수능 준비 잘 되고 있어?");
  EXPECT_EQ(board().jyFileName, "jy_10");
}

TEST_F(Board, TheHeadlessPlayerPicksAnEntryThatCanBeOpenedByItsPolicy) {
  struct Case {
    int asked;
    int jyIndex;
    std::string file;
  };
  // 0 jy, 1 hn, 2 rl, 3 etc; one that cannot be opened gives way to the first that can.
  for (const Case& c : {Case{2, 3, "rl_1"}, Case{1, 3, "jy_3"}, Case{0, 8, "rl_1"}}) {
    SCOPED_TRACE(c.asked);
    auto& autoplay = rt::Autoplay::Instance();
    autoplay.enabled = true;
    // The player may act only on the board and the messenger; the story's own line is still
    // clicked by the test.
    autoplay.roles = {"board", "messenger"};
    autoplay.policy = rt::Autoplay::Policy::Index;
    autoplay.index = c.asked;
    engine->inputHook = [&] { autoplay.Act(engine->roots()); };
    progress().jyIndex = c.jyIndex;
    progress().hnIndex = 0;
    progress().rlIndex = 2;
    // Opening a conversation marks it read. Without this the third case would not be offered rl_1
    // again after the first had opened it.
    engine->prefs().DeleteKey("jy_3");
    engine->prefs().DeleteKey("rl_1");
    story().GetDialogue("t_wed");
    ASSERT_TRUE(UntilWaiting());
    story().Click();
    ASSERT_TRUE(StepUntil([&] { return !BoardShown() && !frame().activeSelf(); }, 20));
    EXPECT_EQ(EventsOf("conversation").back()["file"], c.file);
    ASSERT_TRUE(UntilWaiting());
    EXPECT_EQ(box(), "뒤");
    // The hook is taken off so that the player does not act while the next case is being prepared.
    engine->inputHook = nullptr;
  }
}

}  // namespace
