/*
 * Starts the game with different command lines and checks the exit status, the JSON events it
 * prints and the files it leaves behind. Most tests go through RunGame, which hands back the
 * status, the parsed events and the lines that did not parse; the test of a folder in use opens
 * its own pipe because it needs the error output. The fixture supplies a temporary data folder, so
 * saves, preferences and locks of one test do not reach the next. The last test starts no game and
 * compares the help text with the README.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "runtime/files.h"
#include "runtime/json_record.h"
#include "tests/support/game_run.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {


using testing_support::GameRun;
using testing_support::RunGame;

class HeadlessPlayer : public ::testing::Test {
 protected:
  void SetUp() override { data = testing_support::MakeTempDir("player"); }
  void TearDown() override {
    // The error_code overload does not throw on a file system error, so a failed clean-up cannot
    // fail the test.
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  fs::path data;
};

TEST_F(HeadlessPlayer, PrintsOneJsonEventPerLineAndEnds) {
  GameRun r = RunGame("--headless --autoplay --scene game --data-dir " + data.string() + " --max-frames 600");
  EXPECT_EQ(r.status, 0);
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(r.badLines.empty()) << r.badLines.front();
  ASSERT_FALSE(r.events.empty());
  for (auto& e : r.events) EXPECT_TRUE(e.contains("event") && e["event"].is_string()) << e.dump();
  EXPECT_EQ(r.events.back()["event"], "end");
  EXPECT_TRUE(r.events.back().contains("why"));
}

// Runs one after another in one process: each plays what it plays alone, in a folder of its own,
// and one that cannot start still closes its transcript so the next is told apart.
TEST_F(HeadlessPlayer, RunsInOneProcessPlayWhatEachPlaysAlone) {
  const std::string common = " --headless --autoplay --scene game --scratch-data --max-frames 900";
  // A plain file takes the place of the folder for seed 7, the first of seeds 7, 8 and 9, so that
  // run fails in setup while the other two can play.
  ASSERT_TRUE(rt::Files::WriteTextAtomic(data / "batch" / "run-7", "a file where the run's folder goes"));
  const GameRun batch = RunGame("--runs 3 --seed 7 --data-dir " + (data / "batch").string() + common);
  EXPECT_NE(batch.status, 0);  // the first run could not start
  // Splits the transcript after each "end". The last "end" opens one more group, so three runs
  // give four groups, and the fourth stays empty unless something is printed after the final
  // "end".
  std::vector<std::vector<rt::Json>> runs(1);
  for (const auto& e : batch.events) {
    runs.back().push_back(e);
    if (e["event"] == "end") runs.emplace_back();
  }
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs.back().empty());
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0].back()["why"], "setup");
  // Seed 7 is left out because it did not start. Seed 8 is compared with runs[1] and seed 9 with
  // runs[2], as whole event lists, so an event that carried the folder's path would break the
  // match.
  for (int seed : {8, 9}) {
    const GameRun alone =
        RunGame("--seed " + std::to_string(seed) + " --data-dir " + (data / std::to_string(seed)).string() + common);
    EXPECT_EQ(runs[static_cast<std::size_t>(seed - 7)], alone.events) << seed;
    EXPECT_FALSE(fs::exists(data / "batch" / ("run-" + std::to_string(seed)))) << "a scratch run's folder is removed";
  }
}

// A reader that asks for a few kinds of event gets exactly those of the same play, and the end.
TEST_F(HeadlessPlayer, EventsKeepsOnlyTheKindsAskedForAndTheEnd) {
  // Seed, frame time and frame count are shared, so the two runs differ only in the filter and the
  // folder.
  const std::string common = " --headless --autoplay --scene game --seed 5 --scratch-data --frame-time 0.5 --max-frames 1500";
  const GameRun all = RunGame("--data-dir " + (data / "all").string() + common);
  const GameRun some = RunGame("--events scenario,stat,day --data-dir " + (data / "some").string() + common);
  ASSERT_EQ(all.status, 0);
  ASSERT_EQ(some.status, 0);
  std::vector<rt::Json> expected;
  for (const auto& e : all.events)
    if (e["event"] == "scenario" || e["event"] == "stat" || e["event"] == "day" || e["event"] == "end")
      expected.push_back(e);
  // These bounds keep the comparison meaningful: there must be enough wanted events to compare,
  // and some unwanted ones for the filter to drop.
  ASSERT_GT(expected.size(), 10u);
  ASSERT_LT(expected.size(), all.events.size());
  EXPECT_EQ(some.events, expected);
  // The empty name between the two commas makes the list invalid.
  const GameRun refused = RunGame("--headless --events day,,stat --data-dir " + data.string());
  EXPECT_NE(refused.status, 0);
}

TEST_F(HeadlessPlayer, SetPrefsAreTypedAndPrintPrefsShowsThem) {
  GameRun r = RunGame("--headless --data-dir " + data.string() +
                  " --set-pref Day=57 --set-pref Scenario=JY_ep1 --set-pref Neg=-3 --set-pref Mixed=12a --print-prefs");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.events.size(), 1u);
  const rt::Json& prefs = r.events[0];
  // A JSON number does not equal a string, so this also checks the type: 57 and -3 come back as
  // integers, while 12a, which is not wholly a number, stays text.
  EXPECT_EQ(prefs["Day"], 57);
  EXPECT_EQ(prefs["Neg"], -3);
  EXPECT_EQ(prefs["Scenario"], "JY_ep1");
  EXPECT_EQ(prefs["Mixed"], "12a");
  // The values were stored, not only printed.
  GameRun again = RunGame("--headless --data-dir " + data.string() + " --print-prefs");
  ASSERT_EQ(again.events.size(), 1u);
  EXPECT_EQ(again.events[0]["Day"], 57);
}

// The text speed is the player's setting, changed as the slider would change it: the other
// settings stay, and the game reads it as saved.
TEST_F(HeadlessPlayer, TheTextSpeedIsSavedWithTheOtherSettings) {
  fs::create_directories(data / "Data");
  // The old speed differs from the 0.9 set below, so a change that was not saved shows up; the
  // volume stands for the settings that must survive.
  ASSERT_TRUE(rt::Files::WriteTextAtomic(data / "Data" / "SettingData.json",
                                         R"({"textSpeed":0.1,"touchMode":true,"bgmVolume":0.25})", true));
  GameRun r = RunGame("--headless --data-dir " + data.string() + " --text-speed 0.9 --print-prefs");
  ASSERT_EQ(r.status, 0);
  const auto text = rt::Files::ReadText(data / "Data" / "SettingData.json");
  ASSERT_TRUE(text.has_value());
  const auto saved = rt::Json::parse(*text);
  EXPECT_FLOAT_EQ(saved["textSpeed"].get<float>(), 0.9f);
  EXPECT_FLOAT_EQ(saved["bgmVolume"].get<float>(), 0.25f);

  // A settings file the game cannot read is not written over.
  ASSERT_TRUE(rt::Files::WriteTextAtomic(data / "Data" / "SettingData.json", "{broken", true));
  GameRun refused = RunGame("--headless --data-dir " + data.string() + " --text-speed 1 --print-prefs");
  EXPECT_NE(refused.status, 0);
  // A deleted file reads as "" here and fails the comparison just as an overwritten one does.
  EXPECT_EQ(rt::Files::ReadText(data / "Data" / "SettingData.json").value_or(""), "{broken");
}

TEST_F(HeadlessPlayer, BadOptionsAreRefusedWithoutRunning) {
  // Among the cases are a preference without "=", a number too large for a 32-bit int (3000000000
  // is above 2147483647), a frame time that is not a number, and text speeds just outside both
  // ends of the range.
  for (const char* args : {"--scene nowhere", "--max-frames -1", "--frame-time 0", "--set-pref novalue", "--bogus",
                           "--choose 3000000000", "--frame-time nan", "--crash-at-write x", "--text-speed 1.5",
                           "--text-speed -0.1"}) {
    GameRun r = RunGame(std::string("--headless --data-dir ") + data.string() + " " + args);
    EXPECT_NE(r.status, 0) << args;
    // No events means the refusal came before any play was reported.
    EXPECT_TRUE(r.events.empty()) << args;
  }
}

TEST_F(HeadlessPlayer, OpensOnTheLogoAndTheBackKeyAndTheAlbumVisitShowInTheTranscript) {
  fs::create_directories(data / "Data");
  // Slots 0 and 12 are unlocked, which gives the two album events expected below; labels count
  // from one, so slot 12 is Album13. The temporary stream closes at the end of this statement, so
  // the file is complete before the game starts.
  std::ofstream(data / "Data" / "AlbumData.json")
      << R"({"albumSlot":[true,false,false,false,false,false,false,false,false,false,false,false,true,)"
      << R"(false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false]})";
  // Without --scene the run begins at the logo, which the scene list below relies on.
  GameRun r = RunGame("--headless --autoplay --visit-album --back-at-frame 30 --back-at-frame 33 --data-dir " +
                      data.string() + " --max-frames 1500");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> scenes, popups;
  std::vector<rt::Json> albums;
  for (const rt::Json& e : r.events) {
    if (e["event"] == "scene") scenes.push_back(e["name"]);
    if (e["event"] == "popup") popups.push_back(e["window"].get<std::string>() + (e["open"].get<bool>() ? "+" : "-"));
    if (e["event"] == "album") albums.push_back(e);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"logo", "title", "loading", "game"}));
  // Two presses three frames apart open the window once; the player cancels it.
  EXPECT_EQ(popups, (std::vector<std::string>{"exit+", "exit-"}));
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[0]["slot"], 0);
  EXPECT_EQ(albums[1]["label"], "Album13");
  EXPECT_EQ(albums[1]["pictures"], rt::Json::array({"escg01_1~1", "escg01_1~2", "escg01_1~3"}));
}

// A second game on a folder in use says so and leaves the folder as it was, its log included.
TEST_F(HeadlessPlayer, ASecondGameOnTheSameDataFolderLeavesItAlone) {
  // This object holds the lock for the whole test, so it must outlive the second game started
  // below.
  rt::Files running;
  running.SetDataDir(data);
  ASSERT_TRUE(running.LockDataDir());
  // The order of the redirections matters: stderr is pointed at the pipe first, then stdout is
  // discarded. Swapped, both would go to /dev/null and err would stay empty.
  const std::string cmd = std::string(GAME_EXE) + " --headless --autoplay --data-dir " + data.string() +
                          " --max-frames 60 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string err;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) err += buf;
  // Called after reading to the end of the output, since closing the pipe early could kill the
  // game with a signal and spoil the exit status checked next.
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_NE(err.find("in use by another running game"), std::string::npos) << err;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(data)) left.push_back(e.path().filename().string());
  // A log, a save or a preferences file created by the refused game would add a name to this list.
  EXPECT_EQ(left, std::vector<std::string>{".lock"});
}

// If the README cannot be opened the stream stays empty, the text is not found and the test fails.
TEST(Readme, ShowsTheCommandLineThatHelpPrints) {
  std::ifstream in(fs::path(TEST_SOURCE_DIR).parent_path() / "README.md");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find(app::HelpText()), std::string::npos)
      << "README.md must carry the text of `game --help` verbatim";
}

}  // namespace
