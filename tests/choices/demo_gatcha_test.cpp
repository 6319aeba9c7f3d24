// The demo's gacha pools and job list, and what a year of the headless player meets of them.
#include <filesystem>
#include <set>

#include "choices/gatcha_manager.h"
#include "choices/part_time_job_choice_manager.h"
#include "runtime/files.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "tests/authoring/run_program.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// The directory comes from a build macro, so the tests here read the demo's own content files, and
// an edit to that content can fail them with no code changed.
const fs::path kContent = GAME_CONTENT_DIR;

// Asks only whether a regular file stands at the scenario's address; it doesn't open or parse it.
bool Exists(const std::string& scenarioName) {
  return fs::is_regular_file(kContent / scenario::AddressOf(scenarioName));
}

// A failed read or parse records a test failure but still returns the record, perhaps at its
// defaults, so a caller that depends on its contents needs its own ASSERT on them.
template <class T>
T Read(const fs::path& path) {
  T record;
  const auto text = rt::Files::ReadText(path);
  EXPECT_TRUE(text) << path;
  std::string error;
  EXPECT_TRUE(text && rt::ParseRecord(*text, record, &error)) << path << ": " << error;
  return record;
}

// Splits the output into one JSON value per line. Parsing runs without exceptions, so a line that
// isn't JSON stays in the list as a discarded value. A final newline adds no extra element,
// because the loop ends once the position reaches the size.
std::vector<rt::Json> Events(const std::string& out) {
  std::vector<rt::Json> events;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    events.push_back(rt::Json::parse(out.substr(at, end - at), nullptr, false));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return events;
}

TEST(DemoGatcha, EveryGachaLineHasAPoolWhoseTraitsAllLeadToAScenario) {
  std::set<std::string> pools;
  for (const auto& f : fs::recursive_directory_iterator(kContent / "Assets/Scenario")) {
    if (!f.is_regular_file()) continue;
    const auto script = Read<스크립트>(f.path());
    // In UTF-8 the command name with its opening parenthesis takes 13 bytes, and 14 adds the
    // closing one. For a 15-byte command with pool "p", the substring starts at byte 13 and is 1
    // byte long.
    for (const auto& u : script.단위)
      if (u.명령어.rfind("가챠출력(", 0) == 0) pools.insert(u.명령어.substr(std::string("가챠출력(").size(), u.명령어.size() - 14));
  }
  // Without this the loop below would pass on an empty set, having checked nothing.
  ASSERT_GE(pools.size(), 2u);
  bool emptyGrade = false;
  for (const auto& name : pools) {
    SCOPED_TRACE(name);
    const auto pool = Read<GatchaPool>(kContent / (std::string(GatchaManager::kFolder) + name + ".json"));
    EXPECT_EQ(pool.gatchaPoolName, name);
    EXPECT_GE(pool._1star.size() + pool._2star.size() + pool._3star.size(), 3u);
    emptyGrade |= pool._1star.empty() || pool._2star.empty() || pool._3star.empty();
    for (const auto* list : {&pool._1star, &pool._2star, &pool._3star})
      for (const auto& trait : *list) {
        const std::string s = gatcha::ScenarioOf(pool, trait);
        EXPECT_TRUE(Exists(s)) << trait << " -> " << s;
      }
  }
  EXPECT_TRUE(emptyGrade) << "one pool leaves a grade empty";
}

TEST(DemoGatcha, TheJobListHoldsTheNamedJobsAndEveryJobHasBothVisits) {
  const auto list = Read<PartTimeJobList>(kContent / "Assets/PartTimeData/PartTimeJobs.json");
  ASSERT_GE(list.partTimejobButtonInfo.size(), 4u);
  std::set<std::string> named;
  bool cafe = false;
  for (const auto& job : list.partTimejobButtonInfo) {
    SCOPED_TRACE(job.선택지);
    cafe |= job.선택지 == PartTimeJobChoiceManager::kCafeCaption;
    ASSERT_FALSE(job.다음시나리오.empty());
    // A job without branch traits has one next scenario; a job with them has exactly two.
    EXPECT_EQ(job.다음시나리오.size(), job.분기_특성.empty() ? 1u : 2u);
    // Taken by copy, because the name is rewritten in place below, after the first-visit name has
    // been stored.
    for (std::string n : job.다음시나리오) {
      named.insert(n);
      EXPECT_TRUE(Exists(n)) << n;
      // Turns PT_Ever_Intro1_N into PT_Ever_Intro2_N. Every 1 in the name is replaced, so the
      // second visit's file must differ in exactly those places.
      std::replace(n.begin(), n.end(), '1', '2');
      EXPECT_TRUE(Exists(n)) << n;
    }
  }
  EXPECT_TRUE(cafe);
  // A subset check: the list may hold more jobs than these, but none of these may be missing.
  for (const char* n : {"PT_BearMask_Intro1_N", "PT_BearMask_Intro1_S", "PT_ConvenienceHard_Intro1_N",
                        "PT_ConvenienceHard_Intro1_S", "PT_ConvenienceNormal_Intro1", "PT_Ever_Intro1_N", "PT_Ever_Intro1_S",
                        "PT_Fastfood_Intro1_N", "PT_Fastfood_Intro1_S", "PT_FastfoodEasy_Intro1", "PT_Gijajae_Intro1",
                        "PT_Jundanji_Intro1", "PT_LakePark_Intro1", "PT_Security_Intro1", "PT_SwimmingPool_Intro1",
                        "PT_UDT_Intro1_N", "PT_UDT_Intro1_S"})
    EXPECT_TRUE(named.count(n)) << n;
}

class DemoYear : public testing_support::GameTest {
 protected:
  // Plays the game program with a fixed seed, so the runs differ in how ads end. The status uses
  // EXPECT because ASSERT can't be used in a function that returns a value.
  std::vector<rt::Json> Run(const std::string& ads) {
    const auto r = authoring_test::RunProgram({GAME_EXE, "--headless", "--autoplay", "--scene", "game", "--seed", "7",
                                               "--ads", ads, "--data-dir", dataDir.string()},
                                              dataDir);
    EXPECT_EQ(r.status, 0) << r.err;
    return Events(r.out);
  }
};

TEST_F(DemoYear, AYearMeetsTheGachaWithItsRerollAndTheBoardWithItsSecondAnnouncement) {
  int gachas = 0, rerolls = 0, reels = 0, firstBoards = 0, secondBoards = 0, jobs = 0;
  std::set<std::string> adSlots;
  for (const auto& e : Run("reward")) {
    // Stops at a line that isn't JSON before its fields are looked up.
    ASSERT_FALSE(e.is_discarded());
    if (e["event"] == "gacha") {
      ++gachas;
      rerolls += e["reroll"] == true;
      EXPECT_TRUE(Exists(e["scenario"])) << e.dump();
    }
    reels += e["event"] == "reel";
    // The conditional picks one of the two counters and the increment applies to it; an
    // announcement other than 1 counts as a second board.
    if (e["event"] == "jobs") (e["announcement"] == 1 ? firstBoards : secondBoards)++;
    if (e["event"] == "branch" && e["file"] == "PartTime") ++jobs;
    if (e["event"] == "ad") adSlots.insert(e["slot"]);
  }
  EXPECT_GE(gachas, 2);
  EXPECT_GE(rerolls, 1);
  // Rerolls raise both sides, since a redraw logs its own gacha event and its own reel.
  EXPECT_EQ(reels, gachas);
  EXPECT_GE(firstBoards, 1);
  EXPECT_EQ(secondBoards, firstBoards) << "the player watches the ad on every board";
  // A second announcement doesn't add a job: one is taken for each first board.
  EXPECT_EQ(jobs, firstBoards);
  EXPECT_TRUE(adSlots.count("parttime") && adSlots.count("reroll"));
}

TEST_F(DemoYear, WithSkippedVideosThereIsNoRerollAndNoSecondBoard) {
  int rerolls = 0, secondBoards = 0, skipped = 0;
  for (const auto& e : Run("skip")) {
    if (e["event"] == "gacha") rerolls += e["reroll"] == true;
    if (e["event"] == "jobs") secondBoards += e["announcement"] == 2;
    if (e["event"] == "ad" && e["slot"] == "reroll") skipped += e["outcome"] == "skipped";
  }
  EXPECT_EQ(rerolls, 0);
  EXPECT_EQ(secondBoards, 0);
  // Shows that a reroll video was really offered and skipped; otherwise the zero counts above
  // could come from a year without a gacha.
  EXPECT_GE(skipped, 1);
}

}  // namespace
