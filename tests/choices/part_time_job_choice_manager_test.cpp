// The part-time job board: the shuffle, the two jobs and the ad button, the café lock, the
// trait branch, the first-visit marks, one press at a time, the second announcement after each
// outcome of its ad, and the lists it must survive.
#include <filesystem>

#include "runtime/random.h"
#include "script/scenario_catalogue.h"
#include "script/setting_panel_manager.h"
#include "tests/choices/part_time_fixture.h"

namespace {

using part_time_testing::Command;
using part_time_testing::Job;
using part_time_testing::Line;
using part_time_testing::PartTimeTest;

// Drives the part-time board inside a running scene and reads the result from the event log, the
// button objects and the stored prefs. A typical test writes the job list and its target
// scenarios, plays a host that waits on its first line, then clicks to reach the command that
// opens the board. UntilBoard counts the board as open once its panel is active, its fade group is
// interactable and b_Clicked is false, so presses come after that wait. Cases run in a loop call
// Restart() first and set the ad outcome, network or episode before the click that fills the
// board.
std::vector<rt::Json> SixJobs() {
  std::vector<rt::Json> jobs;
  // The index ties caption and target together: i = 3 gives the caption 일3 and the scenario
  // PT_J3_Intro1.
  for (int i = 0; i < 6; ++i) jobs.push_back(Job("일" + std::to_string(i), {"PT_J" + std::to_string(i) + "_Intro1"}));
  return jobs;
}

TEST_F(PartTimeTest, TheShuffleIsThirtySwapsOfIndependentPositionsAndItsOrderStays) {
  // This host has no board command, so the test fills the manager's list by hand. The list has to
  // start empty, because the expected order is compared with the whole of it.
  WriteScenario("t_host", {Line("", "시작")});
  PlayFromSceneStart("t_host");
  PartTimeJobChoiceManager& b = board();
  std::vector<int> expected;
  for (int i = 0; i < 8; ++i) {
    ButtonInfo info;
    info.선택지 = std::to_string(i);
    b.partTimejobButtonInfo.push_back(info);
    expected.push_back(i);
  }
  for (int round = 0; round < 2; ++round) {
    // Seeding before the shuffle and again after it makes the loop below replay the same draws.
    // The rounds use seeds 99 and 100, so they do not repeat one sequence.
    rt::Random::Instance().Seed(99 + static_cast<unsigned>(round));
    b.Shuffle();
    rt::Random::Instance().Seed(99 + static_cast<unsigned>(round));
    for (int s = 0; s < 30; ++s) {
      // Both draws come from one stream, so x has to be taken before y, in separate statements.
      // When x equals y the swap changes nothing but still uses up two draws, 60 in all per
      // shuffle.
      const int x = rt::Random::Instance().Range(0, 7);
      const int y = rt::Random::Instance().Range(0, 7);
      std::swap(expected[static_cast<std::size_t>(x)], expected[static_cast<std::size_t>(y)]);
    }
    std::vector<int> got;
    for (const auto& info : b.partTimejobButtonInfo) got.push_back(std::stoi(info.선택지));
    // The second round goes on from the first round's order.
    EXPECT_EQ(got, expected) << round;
  }
}

TEST_F(PartTimeTest, TheBoardStoresItsResumePointAndOffersTwoJobsAndTheAdButton) {
  auto jobs = SixJobs();
  // Two of the six jobs are marked. The shuffle decides which two are offered, so the marker check
  // below goes by caption and not by position.
  jobs[0]["확률성선택지인가"] = true;
  jobs[1]["확률성선택지인가"] = true;
  WriteJobs(jobs);
  StartBoardHost();
  // The ad has to be loaded before the click, since the "jobs" event records its state when the
  // board is filled.
  ASSERT_TRUE(UntilAdLoaded());
  story().Click();
  ASSERT_TRUE(UntilBoard());
  // The stored resume point is PT_UDT_Intro1_N at index 0, not the host scenario and the line that
  // opened the board.
  EXPECT_EQ(engine->prefs().GetString(scenario::kScenarioKey, ""), "PT_UDT_Intro1_N");
  EXPECT_EQ(engine->prefs().GetInt(scenario::kIndexKey, -1), 0);
  ASSERT_EQ(JobObjects().size(), 2u);
  ASSERT_TRUE(AdButton());
  EXPECT_TRUE(AdButton()->Pressable());
  const auto filled = EventsOf("jobs");
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0]["announcement"], 1);
  EXPECT_EQ(filled[0]["ad"], true);
  ASSERT_EQ(filled[0]["buttons"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(filled[0]["buttons"][i]["caption"], Caption(i));
    rt::Object* job = JobObjects()[i];
    // Child 1 of a job button holds its caption text and child 3 is the marker that is switched on
    // or off.
    EXPECT_EQ(job->child(1)->Get<rt::Text>()->text, Caption(i));
    const bool marked = Caption(i) == "일0" || Caption(i) == "일1";
    EXPECT_EQ(job->child(3)->activeSelf(), marked) << Caption(i);
  }
}

TEST_F(PartTimeTest, TheCafeJobOpensWithRulisFourthEpisode) {
  // Episodes 3 and 4 lie on either side of the limit.
  for (int episode : {3, 4}) {
    SCOPED_TRACE(episode);
    Restart();
    // The second job leaves something to press while the café is locked. A board with no pressable
    // button is skipped, as the last test shows.
    WriteJobs({Job(PartTimeJobChoiceManager::kCafeCaption, {"PT_Cafe_Intro1"}), Job("일", {"PT_Work_Intro1"})});
    StartBoardHost();
    DataManager::GetInstance().myEvent.rlIndex = episode;
    story().Click();
    ASSERT_TRUE(UntilBoard());
    // With two jobs both are offered, but the shuffle may put the café in either slot.
    const std::size_t cafe = Caption(0) == PartTimeJobChoiceManager::kCafeCaption ? 0 : 1;
    EXPECT_EQ(JobButton(cafe).interactable, episode >= 4);
    EXPECT_EQ(EventsOf("jobs").back()["buttons"][cafe]["enabled"], episode >= 4);
  }
}

TEST_F(PartTimeTest, AJobPlaysItsTraitBranchAndItsSecondVisitAfterTheFirst) {
  const struct {
    bool owned;
    const char* first;
    const char* second;
    int branch;
  } cases[] = {
      {true, "PT_Fastfood_Intro1_S", "PT_Fastfood_Intro2_S", 0},
      {false, "PT_Fastfood_Intro1_N", "PT_Fastfood_Intro2_N", 1},
  };
  // Owning the trait picks the first entry of the job's scenario list, branch 0; lacking it picks
  // the second, branch 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Restart();
    WriteJobs({Job("패스트푸드", {"PT_Fastfood_Intro1_S", "PT_Fastfood_Intro1_N"}, "요리사")});
    // The first visit leads back to the board.
    WriteScenario(c.first, {Line("", std::string(c.first) + " 시작"), Command("알바선택지출력()")});
    WriteScenario("t_host", {Line("", "시작"), Command("알바선택지출력()"), Line("", "뒤")});
    PlayFromSceneStart("t_host");
    // The trait is added once the scene runs and before the job is pressed, which is when the
    // branch is chosen.
    if (c.owned) traits().push_back("요리사");
    settings().textSpeed = 0.9f;
    // The first pass leaves from the host. The second starts on the opening line of the
    // first-visit scenario, whose own board command offers the same job again, now leading to the
    // Intro2 name.
    for (const char* expected : {c.first, c.second}) {
      ASSERT_TRUE(UntilWaiting());
      story().Click();
      ASSERT_TRUE(UntilBoard());
      JobButton(0).Press();
      ASSERT_TRUE(UntilLine(std::string(expected) + " 시작"));
      const rt::Json branch = EventsOf("branch").back();
      EXPECT_EQ(branch["file"], "PartTime");
      EXPECT_EQ(branch["draw"], nullptr);
      EXPECT_EQ(branch["branch"], c.branch);
      EXPECT_EQ(branch["next"], expected);
      // The mark is the first visit's name with "P"; the second visit leaves it as it was.
      EXPECT_EQ(engine->prefs().GetInt(std::string(c.first) + "P", 0), 1);
    }
  }
}

TEST_F(PartTimeTest, TwoQuickPressesOnTwoJobsStartOnlyTheFirst) {
  WriteJobs(SixJobs());
  OpenBoard();
  const std::string first = EventsOf("jobs").back()["buttons"][0]["caption"];
  JobButton(0).Press();
  // No frame is stepped between the two presses, so the first must block the second at once and
  // not when the panel closes.
  JobButton(1).Press();
  ASSERT_EQ(EventsOf("branch").size(), 1u);
  const std::string next = EventsOf("branch").front()["next"];
  ASSERT_TRUE(UntilLine(next + " 시작"));
  // The extra second gives a wrongly started second scenario time to appear in the log.
  StepSeconds(1);
  EXPECT_EQ(EventsOf("scenario").back()["name"], next);
  EXPECT_FALSE(board().IsOpen());
  EXPECT_TRUE(board().Buttons().empty());
  EXPECT_FALSE(board().b_Clicked) << "the press ends with the close";
}

TEST_F(PartTimeTest, EachOutcomeOfThePartTimeVideo) {
  // The outcomes are compared as an exact sequence, and replaced tells whether a second board must
  // follow.
  const struct {
    rt::AdOutcome outcome;
    std::vector<std::string> outcomes;
    bool replaced;
  } cases[] = {
      {rt::AdOutcome::Reward, {"opening", "reward", "closed"}, true},
      {rt::AdOutcome::Skip, {"opening", "closed"}, false},
      // Nothing was shown, and the new jobs are given all the same.
      {rt::AdOutcome::FailToShow, {"failed"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcomes.front());
    Restart();
    rt::SimulatedAds::Instance().outcome = c.outcome;
    WriteJobs(SixJobs());
    StartBoardHost();
    ASSERT_TRUE(UntilAdLoaded());
    rt::AudioSource& music = *SettingPanelManager::GetInstance().bgmSpeaker;
    auto clip = std::make_shared<rt::AudioClipData>();
    // At length 100 the clip cannot run out during the case, so a stopped speaker means that it
    // was paused.
    clip->length = 100;
    music.SetClip(clip);
    music.Play();
    story().Click();
    ASSERT_TRUE(UntilBoard());
    const std::vector<std::string> before = {Caption(0), Caption(1)};
    AdButton()->Press();
    EXPECT_TRUE(board().b_Clicked) << "the jobs wait while the video plays";
    EXPECT_FALSE(AdButton()->interactable);
    // The press lands while b_Clicked is set and must leave no "branch" event.
    JobButton(0).Press();
    EXPECT_TRUE(EventsOf("branch").empty());
    Step(1);
    if (c.outcome != rt::AdOutcome::FailToShow) {
      EXPECT_FALSE(music.isPlaying()) << "paused while the video plays";
    }
    StepSeconds(1.5);
    std::vector<std::string> outcomes;
    for (const auto& e : EventsOf("ad")) {
      EXPECT_EQ(e["slot"], "parttime");
      outcomes.push_back(e["outcome"]);
    }
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(music.playTime(), 0.5) << "resumed where it was";
    EXPECT_FALSE(board().b_Clicked);
    if (c.replaced) {
      // The first fill and the second announcement each log one "jobs" event.
      ASSERT_EQ(EventsOf("jobs").size(), 2u);
      const rt::Json second = EventsOf("jobs").back();
      EXPECT_EQ(second["announcement"], 2);
      EXPECT_EQ(second["buttons"].size(), 4u);
      EXPECT_EQ(second["ad"], false);
      EXPECT_EQ(JobObjects().size(), 4u);
      EXPECT_EQ(board().Buttons().size(), 4u) << "no ad button on the second board";
      for (rt::Object* o : JobObjects()) EXPECT_FALSE(o->child(3)->activeSelf());
    } else {
      EXPECT_EQ(EventsOf("jobs").size(), 1u);
      // After a skip the same two jobs stay in the same order.
      EXPECT_EQ((std::vector<std::string>{Caption(0), Caption(1)}), before);
      ASSERT_TRUE(UntilAdLoaded());
      // The button is checked one step after the ad reports itself loaded.
      Step();
      EXPECT_TRUE(AdButton()->Pressable()) << "a fresh ad may be watched again";
    }
    // Whichever way the video ended, a job can be pressed again.
    JobButton(0).Press();
    EXPECT_EQ(EventsOf("branch").size(), 1u);
  }
}

TEST_F(PartTimeTest, TheAdButtonCannotBePressedOfflineOrWithoutAnAd) {
  for (bool offline : {true, false}) {
    SCOPED_TRACE(offline);
    Restart();
    if (offline) platform.internetReachable = false;
    else rt::SimulatedAds::Instance().outcome = rt::AdOutcome::NoFill;
    WriteJobs(SixJobs());
    OpenBoard();
    EXPECT_EQ(EventsOf("jobs").back()["ad"], false);
    EXPECT_FALSE(AdButton()->Pressable());
    if (!offline) {
      // A press that gets through anyway does nothing and frees the board.
      board().OnClickGenerateSecondAnnouncementButton();
      EXPECT_FALSE(board().b_Clicked);
      EXPECT_TRUE(EventsOf("ad").empty());
    }
    // The network is restored so that nothing after this case starts offline.
    platform.internetReachable = true;
  }
}

TEST_F(PartTimeTest, AShortOrEmptyListShowsWhatItHasOrLetsTheStoryGoOn) {
  // Three jobs: a board of two, then a second board of three.
  WriteJobs({Job("일0", {"PT_A_Intro1"}), Job("일1", {"PT_B_Intro1"}), Job("일2", {"PT_C_Intro1"})});
  OpenBoard();
  EXPECT_TRUE(log->Contains("알바 목록이 4개보다 적어"));
  AdButton()->Press();
  ASSERT_TRUE(StepUntil([&] { return EventsOf("jobs").size() == 2; }, 3));
  // A second board shows up to four jobs, and with three in the list it shows three.
  EXPECT_EQ(EventsOf("jobs").back()["buttons"].size(), 3u);

  for (const char* list : {"", "{\"partTimejobButtonInfo\": []}", "{ not json"}) {
    SCOPED_TRACE(list);
    Restart();
    // Clears the list left by the case before; remove returns false without throwing when there is
    // no such file.
    std::filesystem::remove(content / "Assets/PartTimeData/PartTimeJobs.json");
    // A case whose string is empty writes nothing, which leaves the file missing.
    if (*list) WriteFile("Assets/PartTimeData/PartTimeJobs.json", list);
    StartBoardHost();
    story().Click();
    // The single click is enough: the host passes the board by itself and reaches the line after
    // it.
    ASSERT_TRUE(UntilLine("뒤"));
    EXPECT_TRUE(log->Contains("보여 줄 알바가 없어 알바 선택 패널을 닫고 다음 줄로 넘어갑니다"));
    EXPECT_FALSE(board().IsOpen());
  }
}

TEST_F(PartTimeTest, ABoardWhoseJobsAreAllLockedAndHasNoAdLetsTheStoryGoOn) {
  // With no ad to offer and the one job locked, the board has no button that can be pressed.
  rt::SimulatedAds::Instance().outcome = rt::AdOutcome::NoFill;
  WriteJobs({Job(PartTimeJobChoiceManager::kCafeCaption, {"PT_Cafe_Intro1"})});
  StartBoardHost();
  story().Click();
  ASSERT_TRUE(UntilLine("뒤"));
  EXPECT_TRUE(log->Contains("누를 수 있는 알바가 없어 다음 줄로 넘어갑니다"));
}

}  // namespace
