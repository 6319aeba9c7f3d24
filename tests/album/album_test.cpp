// The album on the title's real layout: slot numbers and labels from the slot names, locked
// slots hidden, the viewer's series order, one picture per tap, and the page buttons' ends.
#include <filesystem>
#include <fstream>

#include "album/album_panel_manager.h"
#include "album/full_screen.h"
#include "album/show_picture.h"
#include "state/data_manager.h"
#include "tests/script/story_fixture.h"

namespace fs = std::filesystem;

namespace {

// Prepares the files the album reads and drives the viewer: FileLabel writes pictures and manifest
// under content, OpenTitleWithSlots writes the save record under dataDir. The tests call them in
// that order, so everything is on disk before the title scene loads.
class Album : public story_testing::StoryTest {
 protected:
  // A label's pictures, listed in the manifest in the given order, made from a real picture.
  void FileLabel(const std::string& label, const std::vector<std::string>& names) {
    nlohmann::json manifest = nlohmann::json::object();
    // An existing manifest is extended, not replaced, so a test can file several labels one after
    // another; filing the same label twice would append to its list.
    if (auto text = rt::Files::ReadText(content / "labels.json")) manifest = nlohmann::json::parse(*text);
    const fs::path source = fs::path(GAME_CONTENT_DIR) / "Assets/Images/Shell/album_locked.png";
    for (const std::string& n : names) {
      const std::string address = "Assets/Images/Album/" + n + ".png";
      fs::create_directories((content / address).parent_path());
      fs::copy_file(source, content / address, fs::copy_options::overwrite_existing);
      manifest[label].push_back(address);
    }
    std::ofstream(content / "labels.json") << manifest.dump();
  }
  void OpenTitleWithSlots(std::initializer_list<int> unlocked) {
    ASSERT_TRUE(rt::Files::CreateDirectory(dataDir / "Data"));
    AlbumData album;
    for (int s : unlocked) album.albumSlot[static_cast<std::size_t>(s)] = true;
    // The unlocked slots go in through the saved record, the way a real earlier session would
    // leave them, so it has to be written before LoadScene.
    ASSERT_TRUE(rt::Files::WriteTextAtomic(dataDir / "Data" / "AlbumData.json", rt::DumpRecord(album)));
    LoadScene(rt::kSceneTitle);
    Step();
    AlbumPanelManager::Find()->OpenAlbumPanel();
    // Long enough for the panel's slide to end; the tests wait the same time after each open or
    // close that must be complete.
    StepSeconds(0.8);
  }
  rt::Object& Slot(int n) { return *engine->Find("Slot (" + std::to_string(n) + ")"); }
  FullScreen& viewer() { return *engine->Find("AlbumFullScreen")->Get<FullScreen>(); }
  // Opens a slot and taps the viewer until it closes; the names shown, in order.
  std::vector<std::string> ViewSlot(int n, int& taps) {
    Slot(n).Get<rt::Button>()->Press();
    std::vector<std::string> shown;
    taps = 0;
    // The wait ends when a picture has loaded or when the viewer has shut itself, as it does for a
    // label without pictures.
    StepUntil([&] { return viewer().key.valid() || !viewer().object().activeSelf(); }, 2);
    // The limit of ten taps ends the loop even if the viewer never closes. Each name is noted
    // before its tap, so three pictures give three names and three taps, the third tap closing the
    // viewer.
    while (viewer().object().activeSelf() && taps < 10) {
      if (auto& p = viewer().image->picture) shown.push_back(fs::path(p->address).stem().string());
      viewer().OnClick();
      ++taps;
      Step();
    }
    return shown;
  }
};

// Zero is both a real slot number and the answer for an unreadable name: "(0)" and "Slot (x)" give
// the same result. A missing closing parenthesis and a negative number count as unreadable too.
TEST(AlbumSlotNames, TheNumberIsBetweenTheParenthesesAndAnythingElseReadsAsZero) {
  const std::pair<const char*, int> cases[] = {
      {"Slot (5)", 5}, {"(0)", 0}, {"Slot (29)", 29}, {"Slot (x)", 0}, {"Slot", 0}, {"Slot (7", 0}, {"Slot (-3)", -3}};
  for (const auto& [name, n] : cases) EXPECT_EQ(ShowPicture::SlotNumberOf(name), n) << name;
}

TEST(AlbumSeries, PicturesAreOrderedByTheirNumberAndANumberOutsideTheSeriesIsLeftOut) {
  // Only the address is filled in, since the order is taken from the number after the tilde in the
  // file name.
  auto pic = [](const std::string& name) {
    auto p = std::make_shared<rt::PictureData>();
    p->address = "Assets/Images/Album/" + name + ".png";
    return p;
  };
  auto names = [](const std::vector<rt::Picture>& list) {
    std::vector<std::string> out;
    for (auto& p : list) out.push_back(fs::path(p->address).stem().string());
    return out;
  };
  EXPECT_EQ(names(FullScreen::OrderSeries({pic("a~2"), pic("a~1"), pic("a~3")})),
            (std::vector<std::string>{"a~1", "a~2", "a~3"}));
  // With three pictures in the list, 5 lies beyond the series and "plain" has no number, so only
  // a~1 is kept.
  EXPECT_EQ(names(FullScreen::OrderSeries({pic("a~5"), pic("a~1"), pic("plain")})), (std::vector<std::string>{"a~1"}));
}

TEST_F(Album, SlotZeroUsesAlbum1AndShowsOnlyOnceUnlocked) {
  OpenTitleWithSlots({});
  EXPECT_FALSE(Slot(0).activeSelf());
  // Labels count from one and slots from zero: slot 0 uses Album1, slot 12 Album13 and slot 24
  // Album25.
  EXPECT_EQ(Slot(0).Get<ShowPicture>()->labelName, "Album1");
  AlbumPanelManager::Find()->CloseAlbumPanel();
  StepSeconds(0.8);
  // Changed in the live record with no scene reload, so the slot can only appear if opening the
  // panel checks the locks again.
  DataManager::GetInstance().albumData.albumSlot[0] = true;  // unlocked while the album was shut
  AlbumPanelManager::Find()->OpenAlbumPanel();
  StepSeconds(0.8);
  EXPECT_TRUE(Slot(0).activeSelf());
  EXPECT_FALSE(Slot(1).activeSelf());
}

TEST_F(Album, ASeriesShowsInItsOrderOnePicturePerTapAndASinglePictureClosesOnTheFirst) {
  // Filed out of order on purpose: a viewer that followed the manifest would show ~2 first and
  // fail the test.
  FileLabel("Album13", {"escg01_1~2", "escg01_1~1", "escg01_1~3"});
  FileLabel("Album1", {"ecg_jyep14_sad~1"});
  OpenTitleWithSlots({0, 12});
  AlbumPanelManager::Find()->NextBtn();  // slot 12 is on the second page
  int taps = 0;
  EXPECT_EQ(ViewSlot(12, taps), (std::vector<std::string>{"escg01_1~1", "escg01_1~2", "escg01_1~3"}));
  EXPECT_EQ(taps, 3);
  // Closing has to drop the loaded key, the picture list and the click flag; the flag in
  // particular must be clear before ViewSlot(0) can open another slot.
  EXPECT_FALSE(viewer().key.valid());
  EXPECT_TRUE(viewer().spriteList.empty());
  EXPECT_FALSE(AlbumPanelManager::Find()->b_clickAlbumButton);
  AlbumPanelManager::Find()->PrevBtn();
  EXPECT_EQ(ViewSlot(0, taps), (std::vector<std::string>{"ecg_jyep14_sad~1"}));
  EXPECT_EQ(taps, 1);
  // One event per viewing, so two here; the pictures are reported in viewing order, not in
  // manifest order.
  const auto reported = EventsOf("album");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0]["slot"], 12);
  EXPECT_EQ(reported[0]["label"], "Album13");
  EXPECT_EQ(reported[0]["pictures"], nlohmann::json::array({"escg01_1~1", "escg01_1~2", "escg01_1~3"}));
}

TEST_F(Album, WhileAPictureIsOpenOtherSlotsWaitAndEarlyTapsAreIgnored) {
  FileLabel("Album1", {"p~1", "p~2"});
  FileLabel("Album2", {"q~1"});
  OpenTitleWithSlots({0, 1});
  Slot(0).Get<rt::Button>()->Press();
  // Had this tap counted, the viewer would have moved on to index 1 or closed; index 0 with both
  // pictures still listed shows that it was ignored.
  viewer().OnClick();  // before the load completes
  Slot(1).Get<rt::Button>()->Press();
  Step(2);
  EXPECT_EQ(viewer().index, 0);
  ASSERT_EQ(viewer().spriteList.size(), 2u);
  // A single event means the press on slot 1 opened nothing while slot 0 held the viewer.
  EXPECT_EQ(EventsOf("album").size(), 1u);
}

TEST_F(Album, ALabelWithoutPicturesClosesTheViewerAtOnce) {
  // No label is filed for this slot, which sits on the fourth page, three presses from the first.
  OpenTitleWithSlots({24});
  AlbumPanelManager::Find()->NextBtn();
  AlbumPanelManager::Find()->NextBtn();
  AlbumPanelManager::Find()->NextBtn();
  Slot(24).Get<rt::Button>()->Press();
  Step(3);
  EXPECT_FALSE(viewer().object().activeSelf());
  // The flag must be cleared on this path as well, or the other slots would stay blocked after an
  // empty label.
  EXPECT_FALSE(AlbumPanelManager::Find()->b_clickAlbumButton);
  EXPECT_TRUE(log->Contains("앨범 그림을 찾을 수 없어 보기 화면을 닫습니다: Album25"));
}

TEST_F(Album, ThePageButtonsStopAtTheEndsAndASecondOpenDuringTheSlideIsDropped) {
  OpenTitleWithSlots({});
  AlbumPanelManager& album = *AlbumPanelManager::Find();
  album.PrevBtn();
  EXPECT_EQ(album.index, 0);
  // Five presses from page 0 go 1, 2, 3, 3, 3: the last page holds instead of wrapping round, and
  // only its window is active.
  for (int i = 0; i < 5; ++i) album.NextBtn();
  EXPECT_EQ(album.index, 3);
  for (std::size_t i = 0; i < album.windows.size(); ++i) EXPECT_EQ(album.windows[i]->activeSelf(), i == 3);
  album.CloseAlbumPanel();
  // Three steps leave the closing slide unfinished, so the open that follows is dropped and the
  // panel still ends up inactive.
  Step(3);
  album.OpenAlbumPanel();  // still sliding out
  StepSeconds(0.8);
  EXPECT_FALSE(album.albumPanel->object().activeSelf());
  album.OpenAlbumPanel();
  StepSeconds(0.8);
  EXPECT_EQ(album.index, 3);  // it reopens on the page it was left on
  EXPECT_EQ(album.albumPanel->object().position.x, 0);
}

TEST_F(Album, ASlotNumberedPastTheAlbumStaysLocked) {
  OpenTitleWithSlots({});
  rt::Object& page = *AlbumPanelManager::Find()->windows[0].get();
  // The slot is added after the scene has loaded, so the step below gives its new component the
  // chance to run and lock itself.
  rt::Object& stray = page.AddChild("Slot (30)");
  stray.Add<ShowPicture>();
  Step();
  EXPECT_FALSE(stray.activeSelf());
  EXPECT_TRUE(log->Contains("앨범 슬롯 번호가 범위를 벗어나 잠가 둡니다: Slot (30)"));
}

}  // namespace
