// A value that rides with the next commit: it costs no write of its own, becomes durable with
// whatever commits next, and a kill before that takes it back to the last commit, never further
// and never half-written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/files.h"
#include "runtime/prefs.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

class PrefsRidersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::MakeTempDir("riders");
    db = (dir / "prefs.sqlite3").string();
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    p.SetInt("IndexForSkip", 1);
    p.SetInt("Index", 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs `body` on the store in a child that is killed when it returns (no clean close).
  void KilledAfter(const std::function<void(rt::Prefs&)>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      rt::Prefs p;
      if (!p.Open(db)) _exit(1);
      body(p);
      kill(getpid(), SIGKILL);
      _exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  fs::path dir;
  std::string db;
};

TEST_F(PrefsRidersTest, CostsNoWriteAndIsReadAtOnce) {
  rt::Prefs p;
  ASSERT_TRUE(p.Open(db));
  const long long before = rt::Files::durableWrites();
  for (int i = 2; i <= 500; ++i) p.SetIntWithNextCommit("IndexForSkip", i);
  EXPECT_EQ(rt::Files::durableWrites(), before);
  EXPECT_EQ(p.GetInt("IndexForSkip"), 500);
}

TEST_F(PrefsRidersTest, AKillTakesItBackToTheLastCommitAndNoFurther) {
  struct Case {
    const char* what;
    std::function<void(rt::Prefs&)> body;
    int indexForSkip, index;
  };
  const Case cases[] = {
      {"riders alone are lost", [](rt::Prefs& p) { p.SetIntWithNextCommit("IndexForSkip", 9); }, 1, 1},
      {"a saving moment takes them along",
       [](rt::Prefs& p) {
         p.SetIntWithNextCommit("IndexForSkip", 9);
         rt::SaveGroup moment(p);
         p.SetInt("Index", 4);
       },
       9, 4},
      {"so does a plain set",
       [](rt::Prefs& p) {
         p.SetIntWithNextCommit("IndexForSkip", 9);
         p.SetInt("Index", 5);
       },
       9, 5},
      {"the moment's own value of the key wins",
       [](rt::Prefs& p) {
         p.SetIntWithNextCommit("IndexForSkip", 9);
         rt::SaveGroup moment(p);
         p.SetInt("IndexForSkip", 3);
         p.SetIntWithNextCommit("Index", 6);  // inside a moment it is part of it
       },
       3, 6},
      {"a rider after the last commit waits for the next",
       [](rt::Prefs& p) {
         p.SetInt("Index", 7);
         p.SetIntWithNextCommit("IndexForSkip", 9);
       },
       1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KilledAfter(c.body);
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    EXPECT_EQ(p.GetInt("IndexForSkip"), c.indexForSkip);
    EXPECT_EQ(p.GetInt("Index"), c.index);
    p.SetInt("IndexForSkip", 1);
    p.SetInt("Index", 1);
  }
}

TEST_F(PrefsRidersTest, AClosedStoreKeepsTheLastRiderAndADeleteDropsIt) {
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    p.SetIntWithNextCommit("IndexForSkip", 12);
    p.SetIntWithNextCommit("Gone", 3);
    p.DeleteKey("Gone");
  }
  rt::Prefs p;
  ASSERT_TRUE(p.Open(db));
  EXPECT_EQ(p.GetInt("IndexForSkip"), 12);
  EXPECT_FALSE(p.HasKey("Gone"));
}

}  // namespace
