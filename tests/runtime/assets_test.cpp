#include <gtest/gtest.h>

#include <filesystem>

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
  void SetUp() override {
    root = testing_support::MakeTempDir("content");
    GameTest::SetUp();
    rt::Files::WriteTextAtomic(root / "Assets/Scenario/ETC/A.json", "{\"x\":1}", true);
    rt::Files::WriteTextAtomic(root / "Assets/Images/p.png", std::string(kPng, sizeof kPng - 1));
    rt::Files::WriteTextAtomic(root / "labels.json", R"({"Album": ["Assets/Images/p.png", "Assets/Images/none.png"]})");
    rt::Files::WriteTextAtomic(root.parent_path() / (root.filename().string() + "-secret.txt"), "secret");
  }
  void TearDown() override {
    GameTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove(root.parent_path() / (root.filename().string() + "-secret.txt"), ec);
  }
  fs::path ContentRoot() const override { return root; }
  fs::path root;
};

TEST_F(AssetsTest, TextLoadsCompleteOnALaterFrameWithoutTheByteOrderMark) {
  auto h = engine->assets().LoadText("Assets/Scenario/ETC/A.json");
  EXPECT_FALSE(h.IsDone());
  Step();
  ASSERT_TRUE(h.Succeeded());
  EXPECT_EQ(h.Result()->text, "{\"x\":1}");
}

TEST_F(AssetsTest, AddressesOutsideTheContentRootAreRefusedAndLogged) {
  const std::string outside = "../" + root.filename().string() + "-secret.txt";
  for (const std::string& a : {outside, std::string("/etc/passwd"), std::string("Assets/../../x"),
                               std::string("Assets\\x.json"), std::string("Assets/a\0b", 10)}) {
    log->lines.clear();
    auto h = engine->assets().LoadText(a);
    Step();
    EXPECT_TRUE(h.IsDone()) << a;
    EXPECT_FALSE(h.Succeeded()) << a;
    EXPECT_TRUE(log->Contains("refused")) << a;
  }
}

TEST_F(AssetsTest, ALinkInsideTheRootThatLeadsOutIsRefused) {
  fs::create_symlink(root.parent_path(), root / "Assets/out");
  auto h = engine->assets().LoadText("Assets/out/" + root.filename().string() + "-secret.txt");
  Step();
  EXPECT_FALSE(h.Succeeded());
  EXPECT_TRUE(log->Contains("refused"));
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
  auto body = [&]() -> rt::Routine {
    auto h = rt::E().assets().LoadText("Assets/Scenario/ETC/A.json");
    co_await h;
    got = h.Succeeded() ? h.Result()->text : "failed";
  };
  rt::StartRoutine(o, body());
  Step(2);
  EXPECT_EQ(got, "{\"x\":1}");
}

}  // namespace
