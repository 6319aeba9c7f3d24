// `game --headless --watch`, as a writer uses it: the game waits on its first line while the
// test edits the content folder under it, and the transcript tells what was taken in.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/watch_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The game as a child process whose transcript is read one event at a time while it runs.
class LiveRun {
 public:
  explicit LiveRun(const std::string& args) {
    pipe_ = popen((std::string(GAME_EXE) + " " + args + " 2>/dev/null").c_str(), "r");
  }
  ~LiveRun() { Close(); }
  int Close() {
    if (!pipe_) return status_;
    while (ReadOne()) {
    }
    status_ = pclose(pipe_);
    pipe_ = nullptr;
    return status_;
  }
  // Reads on until an event that `match` accepts; null when the run ended first. The run ends
  // by itself at its idle limit, so a reload that never comes fails the test instead of hanging.
  const rt::Json* Next(const std::function<bool(const rt::Json&)>& match) {
    while (ReadOne())
      if (match(events.back())) return &events.back();
    return nullptr;
  }
  std::vector<rt::Json> events;

 private:
  bool ReadOne() {
    if (!pipe_) return false;
    std::string line;
    char buf[8192];
    while (fgets(buf, sizeof buf, pipe_)) {
      line += buf;
      if (line.back() != '\n') continue;
      auto j = rt::Json::parse(line, nullptr, false);
      if (j.is_discarded()) {
        ADD_FAILURE() << "not JSON: " << line;
        return false;
      }
      events.push_back(std::move(j));
      return true;
    }
    return false;
  }
  FILE* pipe_ = nullptr;
  int status_ = -1;
};

auto Event(const std::string& kind) {
  return [kind](const rt::Json& e) { return e["event"] == kind; };
}

class WatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    content = CopyContent("watch-content");
    data = MakeTempDir("watch-data");
    WriteWhole(content / kStartAddress, ScriptText({{"교문 앞에 섰다.", "배경출력(bg_school_gate)", "최범"},
                                                     {"둘째 줄.", "", ""}}));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(content, ec);
    fs::remove_all(data, ec);
  }
  std::string Args() const {
    // No autoplay: the story waits on line 0 until the run's idle limit, which counts from the
    // last reload; it is long enough that a slow machine never ends the run between two edits.
    return "--headless --watch --scene game --content " + content.string() + " --data-dir " + data.string() +
           " --idle-seconds 8";
  }
  fs::path content, data;
};

TEST_F(WatchRun, AnEditedLineIsShownAgainABrokenEditIsRefusedAndAPictureOnStageIsReplaced) {
  LiveRun run(Args());
  const rt::Json* first = run.Next(Event("line"));
  ASSERT_TRUE(first) << "the story never showed its first line";
  EXPECT_EQ((*first)["index"], 0);
  EXPECT_EQ((*first)["text"], "교문 앞에 섰다.");
  // The line is over a quarter second after it is typed; from then on the story only waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // New text and colour for line 0, written in steps.
  WriteInSteps(content / kStartAddress, ScriptText({{"교문이 닫혀 있었다.", "배경출력(bg_school_gate)", "최범", 1},
                                                    {"둘째 줄.", "", ""}}));
  const rt::Json* reload = run.Next(Event("reload"));
  ASSERT_TRUE(reload) << "no reload after the edit";
  EXPECT_EQ((*reload)["file"], kStartAddress);
  EXPECT_EQ((*reload)["scenario"], "ETC_Start");
  EXPECT_EQ((*reload)["index"], 0);
  EXPECT_EQ((*reload)["ok"], true);
  const rt::Json* again = run.Next(Event("line"));
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)["index"], 0);
  EXPECT_EQ((*again)["speaker"], "최범");
  const std::string text = (*again)["text"];
  EXPECT_NE(text.find("<color=red>"), std::string::npos) << text;
  EXPECT_NE(text.find("닫"), std::string::npos) << text;
  EXPECT_EQ(text.find("섰다"), std::string::npos) << text;

  // An unknown command word: the linter refuses the file and the old script stays.
  ReplaceByRename(content / kStartAddress, ScriptText({{"고쳐 쓴 줄.", "배경출룍(bg_school_gate)", "최범"}}));
  const rt::Json* refused = run.Next(Event("reload"));
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["ok"], false);
  EXPECT_EQ((*refused)["index"], 0);

  // A picture on stage: the background of line 0 is written over with another one.
  const fs::path bg = content / "Assets/Images/Background/bg_school_gate.jpg";
  ReplaceByRename(bg, ReadBytes(content / "Assets/Images/Background/bg_classroom.jpg"));
  const rt::Json* picture = run.Next(Event("reload"));
  ASSERT_TRUE(picture);
  EXPECT_EQ((*picture)["file"], "Assets/Images/Background/bg_school_gate.jpg");
  EXPECT_EQ((*picture)["ok"], true);

  EXPECT_EQ(run.Close(), 0);
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back()["event"], "end");
  EXPECT_EQ(run.events.back()["why"], "idle");
  int lineEvents = 0, commands = 0;
  bool lintLogged = false;
  for (const rt::Json& e : run.events) {
    lineEvents += e["event"] == "line";
    // A reload shows the line again without running its command a second time.
    commands += e["event"] == "command";
    if (e["event"] == "log" && e["text"].get<std::string>().find("배경출룍") != std::string::npos) lintLogged = true;
  }
  EXPECT_EQ(lineEvents, 2) << "the refused edit must not show a line";
  EXPECT_EQ(commands, 1);
  EXPECT_TRUE(lintLogged) << "the linter's finding belongs in the log";
}

TEST_F(WatchRun, AnotherScenarioOrAChoiceFileIsLeftForTheNextTimeItIsOpened) {
  LiveRun run(Args());
  ASSERT_TRUE(run.Next(Event("line")));
  const std::string other = "Assets/Scenario/Jiyoo/JY_ep1.json";
  ASSERT_TRUE(fs::exists(content / other));
  WriteWhole(content / other, ReadBytes(content / other) + "\n");
  const fs::path choices = content / "Assets/ChoiceData";
  ASSERT_TRUE(fs::is_directory(choices));
  const fs::path choice = fs::directory_iterator(choices)->path();
  WriteWhole(choice, ReadBytes(choice) + "\n");
  bool scenarioSaid = false, choiceSaid = false;
  const auto said = [&](const rt::Json& e) {
    const std::string t = e.value("text", "");
    scenarioSaid |= t.find("다음에 불러올 때") != std::string::npos && t.find(other) != std::string::npos;
    choiceSaid |= t.find("다음에 열 때") != std::string::npos && t.find(choice.filename().string()) != std::string::npos;
    return scenarioSaid && choiceSaid;
  };
  EXPECT_TRUE(run.Next(said)) << "each change is named in the log with what becomes of it";
  run.Close();
  for (const rt::Json& e : run.events) EXPECT_NE(e["event"], "reload") << e.dump();
}

}  // namespace
