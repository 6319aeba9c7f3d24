// A headless run of the game with the phone visited every day: the transcript shows the phone's
// screens, the Wednesday board and the messenger's bubbles in the shapes other tools read.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "tests/support/game_test.h"
#include "tests/support/game_run.h"

namespace {

// Only the events are kept; the rest of the run's result is dropped here.
std::vector<rt::Json> RunGame(const std::string& args) { return testing_support::RunGame(args).events; }

TEST(PhoneTranscript, AVisitedRunShowsThePhoneEachDayAndTheBoardAndBubbles) {
  const auto data = testing_support::MakeTempDir("phone-run");
  const auto events = RunGame("--headless --autoplay --visit-phone --seed 7 --max-frames 40000 --data-dir " + data.string());
  // The events are already in memory, so the run's data folder can go before they are checked.
  std::filesystem::remove_all(data);
  ASSERT_FALSE(events.empty());

  // Screens collect under the current day and are compared when the next day event arrives. If day
  // 10 follows day 9, the list is compared as day 9, needs the chat visit and has seven entries;
  // for day 8 it has five.
  int day = 2, boards = 0, messages = 0;
  std::vector<std::string> screens;
  auto checkDay = [&] {
    SCOPED_TRACE(day);
    // A day event with no screens gathered before it has nothing to compare.
    if (screens.empty()) return;
    const bool chat = day >= 9;
    const std::vector<std::string> expected =
        chat ? std::vector<std::string>{"main", "ability", "main", "chatting", "main", "score", "main"}
             : std::vector<std::string>{"main", "ability", "main", "score", "main"};
    EXPECT_EQ(screens, expected);
  };
  for (const auto& e : events) {
    const std::string kind = e["event"];
    if (kind == "day") {
      checkDay();
      screens.clear();
      day = e["day"];
    } else if (kind == "phone") {
      screens.push_back(e["screen"]);
      if (e["screen"] == "main") {
        EXPECT_EQ(e["chatEnabled"], day >= 9) << day;
      }
      if (e["screen"] == "score") {
        for (const char* key : {"rank", "grade", "dday", "next"}) EXPECT_TRUE(e[key].is_string()) << e.dump();
      }
      if (e["screen"] == "chatting") {
        EXPECT_EQ(e["chat"].size(), 3u);
      }
    } else if (kind == "board") {
      ++boards;
      ASSERT_EQ(e["entries"].size(), 4u);
      const char* who[] = {"jy", "hn", "rl", "etc"};
      for (std::size_t i = 0; i < 4; ++i) {
        const rt::Json& entry = e["entries"][i];
        EXPECT_EQ(entry["who"], who[i]);
        for (const char* key : {"headline", "count", "file"}) EXPECT_TRUE(entry.contains(key)) << entry.dump();
      }
      // Only the group chat must name a file each time; a heroine's file may be null when her row
      // has nothing to open.
      EXPECT_TRUE(e["entries"][3]["file"].is_string());
    } else if (kind == "message") {
      ++messages;
      for (const char* key : {"file", "index", "sender", "text", "own", "profile", "top", "bottom"})
        EXPECT_TRUE(e.contains(key)) << e.dump();
      const bool own = e["own"];
      const double top = e["top"], bottom = e["bottom"];
      // The player's own bubbles carry no picture, so profile is null exactly when own is true.
      EXPECT_EQ(e["profile"].is_null(), own);
      // Heights grow upwards, so a bubble's lower edge has the smaller number.
      EXPECT_LT(bottom, top);
    }
  }
  // The last day is not checked: --max-frames may cut it in the middle of a visit.
  EXPECT_GT(day, 20);
  // Lower bounds rather than exact counts, since the frame limit decides how far the run gets.
  EXPECT_GE(boards, 2);
  EXPECT_GT(messages, 10);
  EXPECT_EQ(events.back()["event"], "end");
}

}  // namespace
