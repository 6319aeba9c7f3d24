#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/files.h"
#include "runtime/prefs.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

class PrefsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::MakeTempDir("prefs"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(PrefsFilesTest, PreferencesSurviveAReopen) {
  const std::string db = (dir / "prefs.sqlite3").string();
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    p.SetInt("Day", 57);
    p.SetString("Scenario", "JY_ep1'; DROP TABLE prefs; --");
    p.SetInt("Gone", 1);
    p.DeleteKey("Gone");
    p.SetString("Day2", "two");
    p.SetInt("Day2", 2);  // a key holds one type: the last set wins
  }
  rt::Prefs p;
  ASSERT_TRUE(p.Open(db));
  EXPECT_EQ(p.GetInt("Day", 2), 57);
  EXPECT_EQ(p.GetString("Scenario", "ETC_Start"), "JY_ep1'; DROP TABLE prefs; --");
  EXPECT_FALSE(p.HasKey("Gone"));
  EXPECT_EQ(p.GetInt("Gone", -1), -1);
  EXPECT_EQ(p.GetInt("Day2"), 2);
  EXPECT_EQ(p.GetString("Day2", "def"), "def");
  EXPECT_EQ(p.GetInt("Missing", 9), 9);
}

TEST_F(PrefsFilesTest, APreferenceSetJustBeforeAKillIsKept) {
  const std::string db = (dir / "prefs.sqlite3").string();
  const pid_t pid = fork();
  if (pid == 0) {
    rt::Prefs p;
    if (!p.Open(db)) _exit(1);
    p.SetInt("Index", 7);
    kill(getpid(), SIGKILL);  // no destructors, no clean close
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  rt::Prefs p;
  ASSERT_TRUE(p.Open(db));
  EXPECT_EQ(p.GetInt("Index"), 7);
}

TEST_F(PrefsFilesTest, ReadsWithAndWithoutAByteOrderMark) {
  const fs::path a = dir / "a.json", b = dir / "b.json";
  ASSERT_TRUE(rt::Files::WriteTextAtomic(a, "{\"가\":1}", true));
  ASSERT_TRUE(rt::Files::WriteTextAtomic(b, "{\"가\":1}", false));
  EXPECT_EQ(fs::file_size(a), fs::file_size(b) + 3);
  EXPECT_EQ(*rt::Files::ReadText(a), "{\"가\":1}");
  EXPECT_EQ(*rt::Files::ReadText(b), "{\"가\":1}");
  EXPECT_FALSE(rt::Files::ReadText(dir / "none.json").has_value());
}

TEST_F(PrefsFilesTest, AnInterruptedAtomicWriteLeavesTheOldFileWhole) {
  // A child rewrites the file in a loop with big records; killing it at any moment must leave
  // one whole record under the real name, never a mix or a truncation.
  const fs::path file = dir / "PlayerData.json";
  const std::string oldText(200000, 'a');
  ASSERT_TRUE(rt::Files::WriteTextAtomic(file, oldText));
  for (int round = 0; round < 5; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0;; ++i) rt::Files::WriteTextAtomic(file, std::string(200000, i % 2 ? 'b' : 'c'));
    }
    usleep(2000 + round * 3000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const auto text = rt::Files::ReadText(file);
    ASSERT_TRUE(text.has_value());
    ASSERT_EQ(text->size(), 200000u);
    EXPECT_EQ(text->find_first_not_of(text->front()), std::string::npos);
  }
  // A temporary left by the kill does not stop the next write.
  EXPECT_TRUE(rt::Files::WriteTextAtomic(file, "fresh"));
  EXPECT_EQ(*rt::Files::ReadText(file), "fresh");
}

TEST_F(PrefsFilesTest, MoveAsideKeepsTheUnreadableFile) {
  const fs::path file = dir / "AutoData.json";
  rt::Files::WriteTextAtomic(file, "{broken");
  auto aside = rt::Files::MoveAside(file);
  ASSERT_TRUE(aside.has_value());
  EXPECT_FALSE(rt::Files::FileExists(file));
  EXPECT_EQ(*rt::Files::ReadText(*aside), "{broken");
}

}  // namespace
