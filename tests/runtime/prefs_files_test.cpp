#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "runtime/files.h"
#include "runtime/prefs.h"
#include "runtime/read_at.h"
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

// One saving moment of two keys and two record files, killed before each of its durable writes
// in turn: the next open always finds the whole old moment or the whole new one, and from the
// commit on it is the new one, finished by the roll-forward.
TEST_F(PrefsFilesTest, AMomentKilledBeforeAnyOfItsWritesIsWholeOldOrWholeNew) {
  const std::string db = (dir / "prefs.sqlite3").string();
  const fs::path a = dir / "Data" / "AutoData.json", b = dir / "Data" / "PlayerData.json";
  auto moment = [&](rt::Prefs& p, const std::string& v) {
    rt::SaveGroup group(p);
    p.SetString("Scenario", v);
    {
      rt::SaveGroup inner(p);  // nested: only the outermost end commits
      p.SetInt("Index", static_cast<int>(v.size()));
    }
    rt::Files::WriteTextAtomic(a, "A " + v);
    rt::Files::WriteTextAtomic(b, "B " + v);
  };
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    moment(p, "old");
  }
  bool sawOld = false, sawNew = false;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n));
    const pid_t pid = fork();
    if (pid == 0) {
      rt::Prefs p;
      if (!p.Open(db)) _exit(1);
      rt::Files::KillBeforeWrite(rt::Files::durableWrites() + n);
      moment(p, "newer");
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
    const std::string v = p.GetString("Scenario");
    ASSERT_TRUE(v == "old" || v == "newer") << v;
    EXPECT_EQ(p.GetInt("Index"), static_cast<int>(v.size()));
    EXPECT_EQ(rt::Files::ReadText(a).value_or("?"), "A " + v);
    EXPECT_EQ(rt::Files::ReadText(b).value_or("?"), "B " + v);
    (v == "old" ? sawOld : sawNew) = true;
    // Back to the old moment for the next kill.
    moment(p, "old");
    if (finished) break;
    ASSERT_LT(n, 50);
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

TEST_F(PrefsFilesTest, AJournalEntryThatPointsOutOfTheFolderIsNotWritten) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string db = (data / "prefs.sqlite3").string();
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open(db));
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO journal(path, body) VALUES('../escaped.txt', 'x'), ('/tmp/abs.txt', 'x'),"
                         " ('Data/AutoData.json', '{}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  rt::Prefs p;
  ASSERT_TRUE(p.Open(db));
  EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
  EXPECT_EQ(rt::Files::ReadText(data / "Data" / "AutoData.json").value_or(""), "{}");
}

// A pipe would block the start forever and a device link would read until memory runs out.
TEST_F(PrefsFilesTest, OnlyRegularFilesBelowTheLimitAreRead) {
  const fs::path fifo = dir / "fifo.json", zero = dir / "zero.json", big = dir / "big.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", zero);
  {
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(rt::Files::kMaxReadBytes), SEEK_SET);
    std::fputc('x', f);
    std::fclose(f);
  }
  for (const fs::path& p : {fifo, zero, big}) {
    SCOPED_TRACE(p.filename().string());
    EXPECT_FALSE(rt::Files::ReadText(p).has_value());
    EXPECT_TRUE(rt::Files::AnythingAt(p));
  }
}

// A file is read whole at any size, as it is when read: grown or cut short after it was opened.
TEST_F(PrefsFilesTest, AFileIsReadWholeAsItIsWhenRead) {
  const fs::path p = dir / "text.json";
  auto write = [&](const std::string& text) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16384}, std::size_t{70001}}) {
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    write(text);
    EXPECT_EQ(rt::Files::ReadText(p).value_or("?"), text) << size;
  }
  write("short");
  {
    rt::ReadAt file(p.string());
    std::FILE* f = std::fopen(p.c_str(), "ab");
    std::fputs(" and grown", f);
    std::fclose(f);
    std::string out;
    EXPECT_TRUE(file.ReadAll(out));
    EXPECT_EQ(out, "short and grown");
    std::string limited;
    EXPECT_FALSE(rt::ReadAt(p.string()).ReadAll(limited, 10));
  }
  write("a longer text");
  {
    rt::ReadAt file(p.string());
    ASSERT_EQ(::truncate(p.c_str(), 4), 0);
    std::string out;
    EXPECT_TRUE(file.ReadAll(out));
    EXPECT_EQ(out, "a lo");
  }
}

TEST_F(PrefsFilesTest, TheDataFolderIsHeldByOneProcessAtATime) {
  rt::Files first;
  first.SetDataDir(dir);
  ASSERT_TRUE(first.LockDataDir());
  const pid_t pid = fork();
  if (pid == 0) {
    rt::Files second;
    second.SetDataDir(dir);
    _exit(second.LockDataDir() ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
}

TEST_F(PrefsFilesTest, TemporariesOfAKilledWriterAreSweptAndTheRecordsKept) {
  rt::Files::WriteTextAtomic(dir / "AutoData.json", "kept");
  rt::Files::WriteTextAtomic(dir / "AutoData.json.tmp-123-4", "half");
  rt::Files::RemoveStaleTemps(dir);
  EXPECT_FALSE(fs::exists(dir / "AutoData.json.tmp-123-4"));
  EXPECT_EQ(*rt::Files::ReadText(dir / "AutoData.json"), "kept");
}

}  // namespace

namespace {

ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Most saving moments write some records unchanged; those stay as they are on disk (the same
// file, not a copy renamed over it), unless the file has gone meanwhile.
TEST_F(PrefsFilesTest, ARecordWrittenUnchangedIsNotReplaced) {
  rt::Prefs p;
  ASSERT_TRUE(p.Open((dir / "prefs.sqlite3").string()));
  ASSERT_EQ(rt::Files::journal(), &p);
  const fs::path file = dir / "Data" / "AutoData.json";
  ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"index\":1}", true));
  const ino_t first = InodeOf(file);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"index\":1}", true));
  EXPECT_EQ(InodeOf(file), first);
  ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"index\":2}", true));
  EXPECT_NE(InodeOf(file), first);
  EXPECT_EQ(rt::Files::ReadText(file).value_or(""), "{\"index\":2}");
  ASSERT_TRUE(rt::Files::MoveAside(file).has_value());
  ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"index\":2}", true));
  EXPECT_EQ(rt::Files::ReadText(file).value_or(""), "{\"index\":2}") << "a record moved aside is written again";
}

// A scratch store keeps its keys and records in memory: readers see each new value at once, the
// disk sees the last ones when the store closes, a wipe included.
TEST_F(PrefsFilesTest, AScratchStoreWritesItsRecordsWhenItCloses) {
  const fs::path file = dir / "Data" / "PlayerData.json";
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open((dir / "prefs.sqlite3").string()));
    p.SetInt("Old", 1);
  }
  {
    rt::Prefs p;
    ASSERT_TRUE(p.Open((dir / "prefs.sqlite3").string(), true));
    ASSERT_EQ(rt::Files::journal(), &p);
    EXPECT_EQ(p.GetInt("Old"), 1);
    p.DeleteAll();
    p.SetIntWithNextCommit("Index", 7);
    {
      rt::SaveGroup moment(p);
      p.SetInt("Day", 3);
      ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"day\":3}", true));
    }
    ASSERT_TRUE(rt::Files::WriteTextAtomic(file, "{\"day\":4}", true));
    EXPECT_FALSE(rt::Files::FileExists(file));
    EXPECT_EQ(rt::Files::ReadText(file).value_or(""), "{\"day\":4}");
  }
  EXPECT_EQ(rt::Files::journal(), nullptr);
  EXPECT_EQ(rt::Files::ReadText(file).value_or(""), "{\"day\":4}");
  rt::Prefs again;
  ASSERT_TRUE(again.Open((dir / "prefs.sqlite3").string(), true));
  EXPECT_EQ(again.GetInt("Day"), 3);
  EXPECT_EQ(again.GetInt("Index"), 7);
  EXPECT_FALSE(again.HasKey("Old"));
}

// A store knows its files by where they lie, also after it moved to another folder and for
// paths that only spell a way into it.
TEST_F(PrefsFilesTest, AStoreCoversTheFilesOfTheFolderItIsOpenIn) {
  const fs::path first = dir / "a", second = dir / "b";
  ASSERT_TRUE(rt::Files::CreateDirectory(first) && rt::Files::CreateDirectory(second));
  rt::Prefs p;
  ASSERT_TRUE(p.Open((first / "prefs.sqlite3").string()));
  const fs::path record = first / "Data" / "AutoData.json";
  EXPECT_TRUE(p.Covers(record));
  EXPECT_TRUE(p.Covers(second / ".." / "a" / "Data" / "AutoData.json"));
  EXPECT_FALSE(p.Covers(first / ".." / "b" / "AutoData.json"));
  EXPECT_FALSE(p.Covers(dir / "AutoData.json"));
  ASSERT_TRUE(p.Open((second / "prefs.sqlite3").string()));
  EXPECT_FALSE(p.Covers(record));
  EXPECT_TRUE(p.Covers(second / "Data" / "AutoData.json"));
}

}  // namespace
