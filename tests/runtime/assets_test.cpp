/*
 * Checks the asset loader against real files in a temporary folder, first with the headless
 * backend and then with a platform that decodes on loader threads. A load only hands back a
 * handle, and its result is there after the engine has stepped, so the tests follow the pattern of
 * asking, stepping and then looking at the handle or the captured log. AssetsTest covers
 * addresses, links, changed files, sharing, labels and routines with a fixed number of steps.
 * WorkerAssetsTest cannot know how many frames the threads need, so it steps until nothing is
 * pending. Both fixtures write their content before the engine reads it and remove it after the
 * engine's tear-down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/assets.h"
#include "runtime/files.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// A 2x3 PNG: the headless backend reads the size from the header.
const char kPng[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0\0\0\0\0";

class AssetsTest : public testing_support::GameTest {
 protected:
  // The folder is made before GameTest::SetUp so that ContentRoot() has a real path to return
  // whenever the base asks for it.
  void SetUp() override {
    root = testing_support::MakeTempDir("content");
    GameTest::SetUp();
    // The last argument puts a byte-order mark in front of the text. The tests rely on it: the
    // loaded text must come back without it, and the in-place edit further down counts its three
    // bytes.
    rt::Files::WriteTextAtomic(root / "Assets/Scenario/ETC/A.json", "{\"x\":1}", true);
    // The length is given because the picture holds zero bytes, at which a plain C string would
    // end; the 1 taken off is the literal's own terminator.
    rt::Files::WriteTextAtomic(root / "Assets/Images/p.png", std::string(kPng, sizeof kPng - 1));
    rt::Files::WriteTextAtomic(root / "labels.json", R"({"Album": ["Assets/Images/p.png", "Assets/Images/none.png"]})");
    // A real file beside the root, named after it so that it belongs to this run alone. Because it
    // exists, a load of it that fails was refused and not merely missing.
    rt::Files::WriteTextAtomic(root.parent_path() / (root.filename().string() + "-secret.txt"), "secret");
  }
  void TearDown() override {
    GameTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
    // This file lies next to the root, so removing the root does not reach it. The error code
    // keeps a failed removal from throwing.
    fs::remove(root.parent_path() / (root.filename().string() + "-secret.txt"), ec);
  }
  fs::path ContentRoot() const override { return root; }
  fs::path root;
};

TEST_F(AssetsTest, TextLoadsCompleteOnALaterFrameWithoutTheByteOrderMark) {
  auto h = engine->assets().LoadText("Assets/Scenario/ETC/A.json");
  // Even a small text is not ready in the frame that asked for it; callers have to wait for a
  // step.
  EXPECT_FALSE(h.IsDone());
  Step();
  ASSERT_TRUE(h.Succeeded());
  EXPECT_EQ(h.Result()->text, "{\"x\":1}");
}

TEST_F(AssetsTest, AddressesOutsideTheContentRootAreRefusedAndLogged) {
  const std::string outside = "../" + root.filename().string() + "-secret.txt";
  // One address for each way out: a climb to a file that exists, an absolute path, a climb hidden
  // behind a folder, a backslash, and a zero byte in the middle. The last needs its length of 10,
  // or the string would stop after "Assets/a".
  for (const std::string& a : {outside, std::string("/etc/passwd"), std::string("Assets/../../x"),
                               std::string("Assets\\x.json"), std::string("Assets/a\0b", 10)}) {
    // Emptied each round so that the message of the previous address cannot satisfy the check for
    // this one.
    log->lines.clear();
    auto h = engine->assets().LoadText(a);
    Step();
    EXPECT_TRUE(h.IsDone()) << a;
    EXPECT_FALSE(h.Succeeded()) << a;
    EXPECT_TRUE(log->Contains("콘텐츠 폴더 밖을 가리키는 주소라")) << a;
  }
}

TEST_F(AssetsTest, ALinkInsideTheRootThatLeadsOutIsRefused) {
  // The address through this link has no ".." and reads as if it stayed inside the root; only
  // following the link shows where it ends.
  fs::create_symlink(root.parent_path(), root / "Assets/out");
  auto h = engine->assets().LoadText("Assets/out/" + root.filename().string() + "-secret.txt");
  Step();
  EXPECT_FALSE(h.Succeeded());
  EXPECT_TRUE(log->Contains("콘텐츠 폴더 밖을 가리키는 주소라"));

  // A folder looked in before and put back as a link leading out, with a file of the same name
  // there: the address is checked again, not taken from memory.
  fs::path p;
  // Resolved once while the folder is genuine, so that there is something remembered for the later
  // check to distrust.
  ASSERT_TRUE(engine->assets().Resolve("Assets/Images/p.png", p));
  const fs::path away = root.parent_path() / (root.filename().string() + "-away");
  fs::create_directories(away);
  ASSERT_TRUE(rt::Files::WriteTextAtomic(away / "p.png", std::string(kPng, sizeof kPng - 1)));
  fs::rename(root / "Assets/Images", root / "Assets/Images-old");
  fs::create_symlink(away, root / "Assets/Images");
  log->lines.clear();
  EXPECT_FALSE(engine->assets().Resolve("Assets/Images/p.png", p));
  EXPECT_TRUE(log->Contains("콘텐츠 폴더 밖을 가리키는 주소라"));
  // The folder stands outside the root, where TearDown would not find it.
  std::error_code ec;
  fs::remove_all(away, ec);
}

// Addresses are remembered as the files they led to, and follow the files when they change: one
// removed is missing, one put in its place under another extension is found.
TEST_F(AssetsTest, AnAddressFollowsItsFileWhenTheFileChanges) {
  auto& assets = engine->assets();
  fs::path p;
  // The address has no extension; the loader finds the .png itself, which is what lets a .jpg take
  // its place below.
  ASSERT_TRUE(assets.Resolve("Assets/Images/p", p));
  EXPECT_EQ(p, root / "Assets/Images/p.png");
  fs::remove(root / "Assets/Images/p.png");
  EXPECT_FALSE(assets.Exists("Assets/Images/p"));
  ASSERT_TRUE(rt::Files::WriteTextAtomic(root / "Assets/Images/p.jpg", "jpeg"));
  ASSERT_TRUE(assets.Resolve("Assets/Images/p", p));
  EXPECT_EQ(p, root / "Assets/Images/p.jpg");
  // A link put in later under a remembered address is still checked: the file it replaced is gone.
  fs::remove(root / "Assets/Images/p.jpg");
  fs::create_symlink(root.parent_path() / (root.filename().string() + "-secret.txt"), root / "Assets/Images/p.jpg");
  EXPECT_FALSE(assets.Resolve("Assets/Images/p", p));
}

// A text read before and what the headless backend read of a picture's header are kept; a file
// changed since, in place or replaced, is read again.
TEST_F(AssetsTest, AFileReadBeforeIsReadAgainOnceItChanges) {
  // Asks afresh on every call and gives the size as text, so a failed load shows up as "failed" in
  // the comparison instead of a null result being read.
  const auto measure = [&] {
    auto h = engine->assets().LoadPicture("Assets/Images/p.png");
    Step();
    return h.Succeeded() ? std::to_string(h.Result()->width) + "x" + std::to_string(h.Result()->height) : "failed";
  };
  const auto read = [&] {
    auto h = engine->assets().LoadText("Assets/Scenario/ETC/A.json");
    Step();
    return h.Succeeded() ? h.Result()->text : "failed";
  };
  const auto poke = [&](const char* file, std::initializer_list<std::pair<int, char>> bytes) {
    // In place, the same length: only the file's times say it changed.
    std::fstream f(root / file, std::ios::in | std::ios::out | std::ios::binary);
    for (auto [at, b] : bytes) {
      f.seekp(at);
      f.put(b);
    }
  };
  // Only a file that has stood still a moment is kept by its stamp.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(measure(), "2x3");
  EXPECT_EQ(measure(), "2x3");
  EXPECT_EQ(read(), "{\"x\":1}");
  EXPECT_EQ(read(), "{\"x\":1}");
  // The header stores width in bytes 16 to 19 and height in 20 to 23, highest byte first, so bytes
  // 19 and 23 alone turn 2x3 into 5x7.
  poke("Assets/Images/p.png", {{19, '\x05'}, {23, '\x07'}});
  // Three bytes of mark and the five of {"x": come first, which puts the digit at offset 8.
  poke("Assets/Scenario/ETC/A.json", {{8, '2'}});  // past the byte-order mark
  EXPECT_EQ(measure(), "5x7");
  EXPECT_EQ(read(), "{\"x\":2}");
  std::string wide(kPng, sizeof kPng - 1);
  wide[19] = '\x04';
  wide[23] = '\x04';
  // This time the whole file is replaced rather than edited, again at the same length.
  ASSERT_TRUE(rt::Files::WriteTextAtomic(root / "Assets/Images/p.png", wide));
  ASSERT_TRUE(rt::Files::WriteTextAtomic(root / "Assets/Scenario/ETC/A.json", "{\"x\":3}"));
  EXPECT_EQ(measure(), "4x4");
  EXPECT_EQ(read(), "{\"x\":3}");
}

TEST_F(AssetsTest, AMissingAssetFailsWithItsAddressInTheLog) {
  auto h = engine->assets().LoadPicture("Assets/Images/missing.png");
  Step();
  EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(h.Succeeded());
  EXPECT_EQ(h.Result(), nullptr);
  EXPECT_TRUE(log->Contains("Assets/Images/missing.png"));
}

TEST_F(AssetsTest, PicturesAreSharedWhileHeldAndFreedWhenReleased) {
  auto a = engine->assets().LoadPicture("Assets/Images/p.png");
  Step();
  auto b = engine->assets().LoadPicture("Assets/Images/p.png");
  Step();
  ASSERT_TRUE(a.Succeeded() && b.Succeeded());
  EXPECT_EQ(a.Result().get(), b.Result().get());
  EXPECT_EQ(a.Result()->width, 2);
  EXPECT_EQ(a.Result()->height, 3);
  // A weak pointer watches the picture without holding it, so the two handles alone decide how
  // long it lives.
  std::weak_ptr<rt::PictureData> weak = a.Result();
  a.Release();
  EXPECT_FALSE(weak.expired());
  b.Release();
  EXPECT_TRUE(weak.expired());
}

TEST_F(AssetsTest, ALabelLoadsEveryListedPictureThatExists) {
  auto h = engine->assets().LoadPicturesByLabel("Album");
  Step();
  ASSERT_TRUE(h.Succeeded());
  // The label names two pictures and one is missing: the load still succeeds with the one that
  // exists, and the other is only logged. A label that is not listed at all fails, as the end of
  // this test shows.
  ASSERT_EQ(h.Result().size(), 1u);
  EXPECT_EQ(h.Result()[0]->address, "Assets/Images/p.png");
  EXPECT_TRUE(log->Contains("Assets/Images/none.png"));
  auto unknown = engine->assets().LoadPicturesByLabel("Nope");
  Step();
  EXPECT_FALSE(unknown.Succeeded());
}

TEST_F(AssetsTest, ARoutineAwaitsALoad) {
  rt::Object& o = engine->persistentScene().CreateObject("Loader");
  std::string got;
  // The lambda is kept in a variable because a coroutine reaches its captures through the lambda
  // object. Called as a temporary, it would leave the routine with dangling captures once it
  // resumed after the await.
  auto body = [&]() -> rt::Routine {
    auto h = rt::E().assets().LoadText("Assets/Scenario/ETC/A.json");
    co_await h;
    got = h.Succeeded() ? h.Result()->text : "failed";
  };
  rt::StartRoutine(o, body());
  Step(2);
  EXPECT_EQ(got, "{\"x\":1}");
}

// Decodes on loader threads as the window backend does, slowly enough that loads overlap, and
// counts how many decodes of each library run at once and where.
class WorkerPlatform : public rt::HeadlessPlatform {
 public:
  bool decodesOnWorkerThreads() const override { return true; }
  bool DecodePicture(const std::string& path, rt::PictureData& out, std::string& error) override {
    // Lives until the function returns, so the count covers the whole decode.
    Busy busy(pictures, maxPictures, this);
    return HeadlessPlatform::DecodePicture(path, out, error);
  }
  bool DecodeAudio(const std::string&, rt::AudioClipData& out, std::string&) override {
    Busy busy(sounds, maxSounds, this);
    // A fixed length stands for the decoded sound, so the .wav files need no real audio in them.
    out.length = 1.5;
    return true;
  }

  // Taken when the platform is constructed, which happens on the thread that runs the test and
  // steps the engine.
  const std::thread::id gameThread = std::this_thread::get_id();
  std::atomic<int> pictures{0}, sounds{0}, maxPictures{0}, maxSounds{0};
  std::atomic<bool> decodedOnGameThread{false};

 private:
  struct Busy {
    Busy(std::atomic<int>& n, std::atomic<int>& most, WorkerPlatform* p) : n_(n) {
      const int now = ++n_;
      int seen = most.load();
      // Raises the maximum without a lock. If another thread stored a value first, the exchange
      // fails and reloads it into seen: with now at 2 and a 3 just stored, the loop ends and the 3
      // stays.
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      if (std::this_thread::get_id() == p->gameThread) p->decodedOnGameThread = true;
      // Holds the count up for a while, so that two decodes allowed to run together would be seen
      // overlapping.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ~Busy() { --n_; }
    std::atomic<int>& n_;
  };
};

class WorkerAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testing_support::MakeTempDir("workers");
    for (int i = 0; i < kEach; ++i) {
      const std::string n = std::to_string(i);
      rt::Files::WriteTextAtomic(root / ("Assets/Images/p" + n + ".png"), std::string(kPng, sizeof kPng - 1));
      rt::Files::WriteTextAtomic(root / ("Assets/Sounds/s" + n + ".wav"), "RIFF");
      rt::Files::WriteTextAtomic(root / ("Assets/Scenario/t" + n + ".json"), "{\"n\":" + n + "}");
    }
    rt::Files::WriteTextAtomic(root / "Assets/Images/bad.png", "not a picture");
    rt::Files::WriteTextAtomic(root / "labels.json",
                               R"({"Album": ["Assets/Images/p1.png", "Assets/Images/none.png", "Assets/Images/bad.png",
                                            "Assets/Images/p2.png", "Assets/Images/late.png"]})");
    rt::Log::Instance().ClearSinks();
    log = std::make_shared<rt::CaptureSink>();
    rt::Log::Instance().AddSink(log);
    engine = std::make_unique<rt::Engine>(platform);
    engine->assets().SetRoot(root);
  }
  void TearDown() override {
    // The engine goes first, while the log sink and the content folder are still there for it.
    engine.reset();
    rt::Log::Instance().ClearSinks();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Steps frames until the loader has nothing in flight; false when it never got there.
  bool Settle() {
    // A bound on the wait, so a load that never finishes fails the test instead of hanging it. The
    // steps advance only game time; the short sleep gives the workers real time.
    for (int i = 0; i < 2000; ++i) {
      if (engine->assets().pendingCount() == 0) return true;
      engine->Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  static constexpr int kEach = 8;
  // Declared before the engine, which is built on it, and so destroyed after it.
  WorkerPlatform platform;
  std::unique_ptr<rt::Engine> engine;
  std::shared_ptr<rt::CaptureSink> log;
  fs::path root;
};

TEST_F(WorkerAssetsTest, LoadsDecodedOnWorkersCompleteOnTheGameThreadWithTheirResults) {
  std::vector<rt::AssetHandle<rt::Picture>> pictures;
  std::vector<rt::AssetHandle<rt::AudioClip>> sounds;
  std::vector<rt::AssetHandle<rt::TextAsset>> texts;
  // Each address is asked for three times, giving 24 handles of each kind. Handle k belongs to
  // file k % 8: handle 13 comes from the second round and must hold {"n":5}.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kEach; ++i) {
      const std::string n = std::to_string(i);
      pictures.push_back(engine->assets().LoadPicture("Assets/Images/p" + n + ".png"));
      sounds.push_back(engine->assets().LoadAudio("Assets/Sounds/s" + n + ".wav"));
      texts.push_back(engine->assets().LoadText("Assets/Scenario/t" + n + ".json"));
      // Frames go on while the workers write their results.
      engine->Step(1.0 / 60);
    }
  }
  auto bad = engine->assets().LoadPicture("Assets/Images/bad.png");
  ASSERT_TRUE(Settle());
  // With decoding threads (a window) a picture decodes when a frame first draws it; asked here.
  for (auto& p : pictures) engine->assets().DecodeOnNeed(p.Result());
  engine->assets().DecodeOnNeed(bad.Result());
  // Asking for the decodes started new work after the first wait, so the loader has to settle
  // again.
  ASSERT_TRUE(Settle());
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    ASSERT_TRUE(pictures[k].Succeeded()) << pictures[k].address();
    EXPECT_EQ(pictures[k].Result()->height, 3);
    ASSERT_TRUE(sounds[k].Succeeded()) << sounds[k].address();
    EXPECT_DOUBLE_EQ(sounds[k].Result()->length, 1.5);
    ASSERT_TRUE(texts[k].Succeeded()) << texts[k].address();
    EXPECT_EQ(texts[k].Result()->text, "{\"n\":" + std::to_string(k % kEach) + "}");
  }
  // Loads of one address that overlapped end sharing one picture.
  EXPECT_EQ(pictures[0].Result().get(), pictures[kEach].Result().get());
  EXPECT_TRUE(bad.IsDone());
  EXPECT_FALSE(bad.Result()->pixels) << "a file that is no picture draws nothing";
  EXPECT_TRUE(log->Contains("그림을 풀 수 없습니다: Assets/Images/bad.png (not a PNG or JPEG picture)"));
}

TEST_F(WorkerAssetsTest, EachLibraryDecodesOnOneThreadAtATimeAndNeverOnTheGameThread) {
  std::vector<rt::AssetHandle<rt::Picture>> pictures;
  std::vector<rt::AssetHandle<rt::AudioClip>> sounds;
  for (int i = 0; i < kEach; ++i) {
    pictures.push_back(engine->assets().LoadPicture("Assets/Images/p" + std::to_string(i) + ".png"));
    sounds.push_back(engine->assets().LoadAudio("Assets/Sounds/s" + std::to_string(i) + ".wav"));
  }
  auto album = engine->assets().LoadPicturesByLabel("Album");
  engine->Step(1.0 / 60);
  for (auto& p : pictures) engine->assets().DecodeOnNeed(p.Result());
  ASSERT_TRUE(Settle());
  // Exactly 1 says two things: no two picture decodes overlapped, and at least one went through
  // the counter.
  EXPECT_EQ(platform.maxPictures, 1);
  EXPECT_EQ(platform.maxSounds, 1);
  EXPECT_FALSE(platform.decodedOnGameThread) << "a label's pictures are decoded on the workers too";
  ASSERT_TRUE(album.Succeeded());
  // Of the five listed, two files are missing and one is no picture. The rest keep the label's
  // order.
  ASSERT_EQ(album.Result().size(), 2u);
  EXPECT_EQ(album.Result()[0]->address, "Assets/Images/p1.png");
  EXPECT_EQ(album.Result()[1]->address, "Assets/Images/p2.png");
  // The label and the direct load of p1.png end up with the same picture object.
  EXPECT_EQ(album.Result()[0].get(), pictures[1].Result().get());
  // Failures under a label are logged in the label's order.
  std::vector<std::string> label;
  // Keeps only the lines that begin with one of the two failure messages. The broken picture is
  // found out by decoding, the missing ones without it, yet its line must still stand between
  // theirs.
  for (auto& l : log->lines)
    if (l.find("라벨 ") == 0 || l.find("그림을 풀 수 없습니다") == 0) label.push_back(l);
  EXPECT_EQ(label, (std::vector<std::string>{
                       "라벨 Album의 에셋이 없습니다: Assets/Images/none.png",
                       "그림을 풀 수 없습니다: Assets/Images/bad.png (not a PNG or JPEG picture)",
                       "라벨 Album의 에셋이 없습니다: Assets/Images/late.png"}));
}

}  // namespace
