// The file watcher: when a changed file counts as still, and the inotify watcher over a real
// folder tree.
#include "runtime/file_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

TEST(SettleQueue, AFileIsHandedOutOnceItHasBeenStillForTheSettleTime) {
  struct Step {
    double at;
    const char* touch;  // a change at `at`, or null for a look at `at`
    std::vector<std::string> settled;
    double untilNext;   // after the step; negative when nothing waits
  };
  const std::vector<Step> steps = {
      {0.0, "a.json", {}, 0.25},
      {0.125, nullptr, {}, 0.125},
      {0.1875, "a.json", {}, 0.25},  // written again: the wait starts over
      {0.375, nullptr, {}, 0.0625},
      {0.390625, "b.png", {}, 0.046875},
      {0.4375, nullptr, {"a.json"}, 0.203125},
      {0.4375, nullptr, {}, 0.203125},  // handed out once
      {0.75, nullptr, {"b.png"}, -1},
  };
  // Times a binary fraction apart, so the sums are exact.
  rt::SettleQueue q(0.25);
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "at " << s.at);
    std::vector<std::string> got;
    if (s.touch) q.Touch(s.touch, s.at);
    else got = q.TakeSettled(s.at);
    EXPECT_EQ(got, s.settled);
    EXPECT_NEAR(q.SecondsUntilNext(s.at), s.untilNext, 1e-9);
  }
  EXPECT_TRUE(q.empty());
}

class InotifyWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testing_support::MakeTempDir("watch");
    outside = testing_support::MakeTempDir("watch-outside");
    fs::create_directories(root / "Assets/Scenario/ETC");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove_all(outside, ec);
  }
  // Polls, as the frame loop does, until `count` files have settled or a few seconds have
  // passed; then a little longer, to see that nothing else comes. Sorted.
  std::vector<std::string> PollFor(rt::FileWatch& w, std::size_t count) {
    std::vector<std::string> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      for (auto& f : w.Poll()) got.push_back(f);
      w.Wait(w.SecondsUntilDue());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& f : w.Poll()) got.push_back(f);
    std::sort(got.begin(), got.end());
    return got;
  }
  fs::path root, outside;
};

TEST_F(InotifyWatch, ReportsChangedFilesBelowTheRootByTheirRelativePathOnce) {
  std::string why;
  auto w = rt::WatchFolder(root, why);
  ASSERT_TRUE(w) << why;
  EXPECT_TRUE(w->Poll().empty());
  {
    std::ofstream f(root / "Assets/Scenario/ETC/ETC_Start.json");
    f << "{\"단위\":" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f << "[]}";
  }
  // A file written by renaming a new one over it is one change of that file, and the temporary
  // file it was written as is a change of its own.
  std::ofstream(root / "Assets/.x.swp") << "x";
  fs::rename(root / "Assets/.x.swp", root / "Assets/labels.json");
  EXPECT_EQ(PollFor(*w, 3),
            (std::vector<std::string>{"Assets/.x.swp", "Assets/Scenario/ETC/ETC_Start.json", "Assets/labels.json"}));
}

TEST_F(InotifyWatch, FoldersMadeLaterAreWatchedAndLinksOutOfTheRootAreNot) {
  fs::create_directory_symlink(outside, root / "Assets/linked");
  std::string why;
  auto w = rt::WatchFolder(root, why);
  ASSERT_TRUE(w) << why;
  fs::create_directories(root / "Assets/Images/New");
  std::ofstream(root / "Assets/Images/New/a.png") << "png";
  std::ofstream(outside / "b.png") << "png";
  EXPECT_EQ(PollFor(*w, 1), (std::vector<std::string>{"Assets/Images/New/a.png"}));
  // A file written into the new folder after it was seen is reported too.
  std::ofstream(root / "Assets/Images/New/c.png") << "png";
  EXPECT_EQ(PollFor(*w, 1), (std::vector<std::string>{"Assets/Images/New/c.png"}));
}

TEST_F(InotifyWatch, AMissingFolderCannotBeWatched) {
  std::string why;
  EXPECT_FALSE(rt::WatchFolder(root / "nowhere", why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
