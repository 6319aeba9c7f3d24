/*
 * Drives the stage's background, event, SD, object and curtain layers through SpriteManager's
 * routines and checks what is on screen, in the log and in the saved album. Run steps a routine to
 * its end and returns the frames it took. Start, Step and Finish split the same work, so a test
 * can look at the stage part-way. Dividing frames by 60 gives seconds, so expected durations are
 * sums of the routine's phases. The first drawn background matters to later steps: over an empty
 * stage a new one fades straight in, otherwise it changes behind the curtain.
 */
#include "runtime/files.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

// Shorthands over the fixture's lookup by name. They dereference the result unchecked, so the
// named object must exist in the scene and carry the component asked for.
class Layers : public StageTest {
 protected:
  rt::Image* Image(const char* name) { return Find(name)->Get<rt::Image>(); }
  rt::Image& background() { return *Image("Background"); }
  rt::Object& curtain() { return *Find("FadeBox"); }
  std::string DialogueText() { return Find("DialogueText")->Get<rt::Text>()->text; }
  float NameBoxAlpha() { return Find("NameBox")->Get<rt::FadeGroup>()->alpha; }
  // Puts up text and a visible name box, so an empty text or zero alpha later on must come from
  // the routine under test.
  void SayALine() {
    Find("DialogueText")->Get<rt::Text>()->text = "대사";
    Find("NameBox")->Get<rt::FadeGroup>()->alpha = 1;
  }
  // Reads the album from disk rather than from DataManager's memory. A missing or unreadable file
  // gives an empty vector, which the size checks on 30 slots tell apart from a real save.
  std::vector<bool> SavedAlbum() {
    AlbumData album;
    auto text = rt::Files::ReadText(DataManager::DataFolder() / "AlbumData.json");
    if (!text || !rt::ParseRecord(*text, album)) return {};
    return album.albumSlot;
  }
};

TEST_F(Layers, EveryPresetPictureOfTheLayoutIsInTheAssetList) {
  // The fixture content holds exactly the addresses of content/asset_list.txt.
  for (const auto& line : log->lines) EXPECT_EQ(line.find("주소에 에셋이 없습니다"), std::string::npos) << line;
  for (const auto* list : {&stage().f_jyExpression, &stage().s_hnExpression, &stage().extraBody})
    for (const auto& p : *list) EXPECT_NE(p, nullptr);
}

// RectBox is the picture of an empty layer here, and BackgroundIsEmpty must agree with it before
// anything is drawn.
TEST_F(Layers, TheEmptyStageShowsTheRectBoxAndNoOverlay) {
  EXPECT_EQ(Picture(&background()), "RectBox");
  EXPECT_EQ(Picture(Image("FadeBox")), "RectBox");
  EXPECT_TRUE(stage().BackgroundIsEmpty());
  for (const char* hidden : {"FadeBox", "BackgroundFade", "ObjectImage", "SDImage", "EventImage"})
    EXPECT_FALSE(Find(hidden)->activeSelf()) << hidden;
}

// At 60 frames a second a 0.5 second fade lasts 30 frames, so after 16 of them alpha should be
// near 0.53, well inside the 0.3 to 0.8 window.
TEST_F(Layers, TheFirstBackgroundFadesInWithoutTheCurtainAndKeepsTheCharacters) {
  Draw("지유", 0, 0, 0);
  SayALine();
  const auto h = Start(stage().C_DrawBackground("bg_classroom", 0.5f));
  Step(16);
  EXPECT_FALSE(curtain().activeSelf());
  EXPECT_GT(background().color.a, 0.3f);
  EXPECT_LT(background().color.a, 0.8f);
  // Finish counts only its own steps, so the 16 already taken are added back.
  const int frames = 16 + Finish(h);
  EXPECT_NEAR(frames, 33, 2);
  EXPECT_EQ(Picture(&background()), "bg_classroom");
  EXPECT_EQ(background().color, rt::Color::White(1));
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
  EXPECT_EQ(DialogueText(), "대사");
  EXPECT_TRUE(stage().backgroundHandle.valid());
  EXPECT_FALSE(stage().b_StageBusy);
}

TEST_F(Layers, ANewBackgroundChangesBehindTheCurtainAndClearsTheStage) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  const rt::AssetHandle<rt::Picture> first = stage().backgroundHandle;
  Draw("지유", 0, 0, 0);
  SayALine();
  const auto h = Start(stage().C_DrawBackground("bg_rooftop", 0.5f));
  Step(15);
  EXPECT_TRUE(curtain().activeSelf());
  EXPECT_EQ(Picture(&background()), "bg_classroom");
  EXPECT_EQ(OnStage().size(), 1u);
  const int frames = 15 + Finish(h);
  EXPECT_NEAR(frames / 60.0, 2 * 0.5, 0.1);
  EXPECT_FALSE(curtain().activeSelf());
  EXPECT_EQ(Picture(&background()), "bg_rooftop");
  EXPECT_TRUE(OnStage().empty());
  EXPECT_EQ(DialogueText(), "");
  EXPECT_FLOAT_EQ(NameBoxAlpha(), 0);
  EXPECT_EQ(SpriteManager::PictureName(stage().backgroundHandle.Result()), "bg_rooftop");
}

// The plain removal clears the text but keeps the characters, and takes the 30 frames of its fade
// plus about one.
TEST_F(Layers, APlainRemovalFadesToTheRectBoxAndTheFullOneHidesBehindTheCurtain) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  Draw("지유", 0, 0, 0);
  SayALine();
  EXPECT_NEAR(Run(stage().C_RemoveBackground(0.5f, false)), 31, 1);
  EXPECT_EQ(Picture(&background()), "RectBox");
  EXPECT_EQ(background().color, rt::Color::White(1));
  EXPECT_EQ(DialogueText(), "");
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
  EXPECT_TRUE(stage().backgroundHandle.valid());  // held until the next background

  // The stage is empty again, so this draw leaves the character standing for the full removal to
  // clear. That removal lasts about 1.6 seconds, or 96 frames, and leaves bg_hallway in the layer.
  Run(stage().C_DrawBackground("bg_hallway", 0));
  const int frames = Run(stage().C_RemoveBackground(0.5f, true));
  EXPECT_NEAR(frames / 60.0, 0.5 + 0.1 + 0.5 + 0.5, 0.1);
  EXPECT_EQ(Picture(&background()), "bg_hallway");
  Step();
  EXPECT_TRUE(OnStage().empty());
  EXPECT_FALSE(curtain().activeSelf());
  EXPECT_FALSE(stage().b_StageBusy);
}

// Slot 4 must be the single one set after the first picture, so an unlock that touched its
// neighbours would fail the count.
TEST_F(Layers, EventPicturesUnlockTheirAlbumSlotAndAlwaysSaveTheAlbum) {
  EXPECT_GT(Run(stage().C_DrawEvScene("ecg_rlep2_haha", 0)), 0);
  std::vector<bool> saved = SavedAlbum();
  ASSERT_EQ(saved.size(), 30u);
  EXPECT_TRUE(saved[4]);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), true), 1);

  // With the file gone, an album of 30 slots can only come from a new save made by the next draw.
  std::filesystem::remove(DataManager::DataFolder() / "AlbumData.json");
  Run(stage().C_DrawEvScene("ecg_festival_night", 0));
  EXPECT_EQ(SavedAlbum().size(), 30u);

  Run(stage().C_DrawSdScene("escg12", 0));
  EXPECT_TRUE(SavedAlbum()[23]);
  EXPECT_TRUE(DataManager::GetInstance().albumData.albumSlot[23]);
}

// Slot 22 lies beyond the three slots left in memory, so the album has to grow to its full 30
// before the unlock can be stored.
TEST_F(Layers, AShortAlbumFileStillTakesTheUnlock) {
  DataManager::GetInstance().albumData.albumSlot.assign(3, false);
  Run(stage().C_DrawSdScene("escg11", 0));
  ASSERT_EQ(SavedAlbum().size(), 30u);
  EXPECT_TRUE(SavedAlbum()[22]);
}

// The reveal takes two and then three times the given time: 1.5 + 2.25 = 3.75 seconds for 0.75.
// With an event picture already up, the same time is ignored and the swap ends within two frames.
TEST_F(Layers, TheFirstEventPictureIsRevealedAndLaterOnesReplaceItAtOnce) {
  SayALine();
  const int frames = Run(stage().C_DrawEvScene("ecg_jyep14_sad", 0.75f));
  EXPECT_NEAR(frames / 60.0, 1.5 + 2.25, 0.1);
  EXPECT_TRUE(Find("EventImage")->activeSelf());
  EXPECT_EQ(Image("EventImage")->color, rt::Color::White(1));
  EXPECT_FALSE(Find("EventSceneTransition")->activeSelf());
  EXPECT_EQ(DialogueText(), "");

  EXPECT_LE(Run(stage().C_DrawEvScene("ecg_jyep15_kiss", 0.75f)), 2);
  EXPECT_EQ(Picture(Image("EventImage")), "ecg_jyep15_kiss");
  EXPECT_EQ(SpriteManager::PictureName(stage().evHandle.Result()), "ecg_jyep15_kiss");
}

TEST_F(Layers, AFirstEventPictureWithTimeZeroShowsAtOnce) {
  EXPECT_LE(Run(stage().C_DrawEvScene("ecg_jyep14_sad", 0)), 2);
  EXPECT_EQ(Image("EventImage")->color, rt::Color::White(1));
}

// Removal takes twice the given time and empties the background as well as the event layer, though
// bg_classroom was drawn before.
TEST_F(Layers, RemovingTheEventPictureLeavesAnEmptyBackground) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  Run(stage().C_DrawEvScene("ecg_jyep14_sad", 0));
  const int frames = Run(stage().C_DeleteEvScene(0.5f));
  EXPECT_NEAR(frames / 60.0, 1.0, 0.1);
  EXPECT_FALSE(Find("EventImage")->activeSelf());
  EXPECT_EQ(Image("EventImage")->picture, nullptr);
  EXPECT_FALSE(stage().evHandle.valid());
  EXPECT_EQ(Picture(&background()), "RectBox");
  EXPECT_FALSE(curtain().activeSelf());
  EXPECT_FALSE(stage().b_StageBusy);
  // With the background empty the next one fades in without the curtain.
  const auto h = Start(stage().C_DrawBackground("bg_rooftop", 0.5f));
  Step(5);
  EXPECT_FALSE(curtain().activeSelf());
  Finish(h);
}

// Dimming is a black layer at alpha 0.4.
TEST_F(Layers, SdPicturesDimTheBackgroundOnceAndUndimWhenRemoved) {
  Run(stage().C_DrawSdScene("escg01_1", 0.5f));
  EXPECT_TRUE(Find("BackgroundFade")->activeSelf());
  EXPECT_NEAR(Image("BackgroundFade")->color.a, 0.4f, 1e-5);
  EXPECT_EQ(Image("BackgroundFade")->color.r, 0);
  EXPECT_EQ(Image("SDImage")->color, rt::Color::White(1));

  // One frame into the second picture the alpha must still be 0.4, since a dimming that started
  // over would show a lower value here.
  const auto h = Start(stage().C_DrawSdScene("sd_lunch_break", 0.5f));
  Step();
  EXPECT_NEAR(Image("BackgroundFade")->color.a, 0.4f, 1e-5);
  EXPECT_LE(Finish(h), 2);
  EXPECT_EQ(Picture(Image("SDImage")), "sd_lunch_break");

  // About 54 frames in all, 0.5 + 0.4 seconds.
  const int frames = Run(stage().C_DeleteSdScene(0.5f));
  EXPECT_NEAR(frames / 60.0, 0.5 + 0.4, 0.1);
  EXPECT_FALSE(Find("SDImage")->activeSelf());
  EXPECT_FALSE(Find("BackgroundFade")->activeSelf());
  EXPECT_FALSE(stage().sdHandle.valid());
}

// Ten frames in, the object is still hidden because the characters have to leave before it
// appears.
TEST_F(Layers, AnObjectPictureClearsTheCharactersFirst) {
  Draw("지유", 0, 0, 0);
  const auto h = Start(stage().C_DrawObject("obj_love_letter", 0.5f));
  Step(10);
  EXPECT_FALSE(Find("ObjectImage")->activeSelf());
  Finish(h);
  EXPECT_TRUE(OnStage().empty());
  EXPECT_TRUE(Find("ObjectImage")->activeSelf());
  EXPECT_EQ(Image("ObjectImage")->color, rt::Color::White(1));
  EXPECT_GT(Run(stage().C_DeleteObject(0.5f)), 25);
  EXPECT_FALSE(Find("ObjectImage")->activeSelf());
  EXPECT_FALSE(stage().objectHandle.valid());
}

// No routine owns the flag here, so a removal that waited for it would run until Finish gave up
// with -1. Zero frames means it ended inside Start, and the flag must stay as it was set.
TEST_F(Layers, RemovingAHiddenLayerReturnsAtOnceEvenWhileTheStageIsBusy) {
  stage().b_StageBusy = true;
  EXPECT_EQ(Run(stage().C_DeleteObject(0.5f)), 0);
  EXPECT_EQ(Run(stage().C_DeleteSdScene(0.5f)), 0);
  EXPECT_EQ(Run(stage().C_DeleteEvScene(0.5f)), 0);
  EXPECT_TRUE(stage().b_StageBusy);
}

// A missing picture must still release the busy flag, or later stage commands would be held back.
TEST_F(Layers, APictureWithoutAnAssetIsLoggedAndTheStageGoesOn) {
  EXPECT_GT(Run(stage().C_DrawObject("obj_nothing_here", 0.2f)), 0);
  EXPECT_TRUE(log->Contains("그림이 없어 빈 그림으로 보여 줍니다: Assets/Images/Object/obj_nothing_here.png"));
  EXPECT_FALSE(stage().b_StageBusy);
  Run(stage().C_DrawBackground("bg_nothing_here", 0));
  EXPECT_TRUE(log->Contains("Assets/Images/Background/bg_nothing_here.jpg"));
  EXPECT_FALSE(stage().b_StageBusy);
}

// A red value below 0.5 rules out white, the colour these layers have when their picture exists.
TEST_F(Layers, LayersWithoutTheirPictureShowAColouredRectangleNotAWhiteOne) {
  Run(stage().C_DrawEvScene("ecg_nothing_here", 0));
  const rt::Color ev = Image("EventImage")->color;
  EXPECT_FLOAT_EQ(ev.a, 1);
  EXPECT_LT(ev.r, 0.5f);
  Run(stage().C_DrawBackground("bg_nothing_here", 0));
  EXPECT_LT(background().color.r, 0.5f);
  // The blackout stays black whatever the curtain shows.
  Image("FadeBox")->picture = nullptr;
  Run(stage().C_GameOverFade());
  EXPECT_EQ(Image("FadeBox")->color, rt::Color::Black(1));
}

// Five seconds would be 300 frames, so the small limits show the time was cut. The SD fade keeps
// its 30 frames, and the full removal its 0.2 + 0.1 + 0.2 + 0.2 seconds, about 42 frames.
TEST_F(Layers, TestModeShortensBackgroundsButNotTheOverlays) {
  dialogue().b_testMode = true;
  EXPECT_LE(Run(stage().C_DrawBackground("bg_classroom", 5)), 3);
  EXPECT_LE(Run(stage().C_DrawBackground("bg_rooftop", 5)), 4);
  EXPECT_LE(Run(stage().C_RemoveBackground(5, false)), 2);
  EXPECT_GT(Run(stage().C_DrawSdScene("escg05", 0.5f)), 25);
  EXPECT_GT(Run(stage().C_RemoveBackground(0.2f, true)), 40);
}

TEST_F(Layers, TheGameOverBlackoutStaysUp) {
  const int frames = Run(stage().C_GameOverFade());
  EXPECT_NEAR(frames / 60.0, 2, 0.05);
  EXPECT_TRUE(curtain().activeSelf());
  EXPECT_EQ(Image("FadeBox")->color, rt::Color::Black(1));
}

// Both routines are started together, and the background change has to wait for the draw. The
// curtain is checked on each frame of the draw, then the character must be complete on stage
// before the change clears it.
TEST_F(Layers, LayerChangesAndCharacterDrawsNeverOverlap) {
  Run(stage().C_DrawBackground("bg_classroom", 0));
  const auto draw = Start(stage().C_DrawCharacter("지유", 0, 0, 0, 0.5f));
  const auto change = Start(stage().C_DrawBackground("bg_rooftop", 0.5f));
  while (draw.running()) {
    EXPECT_FALSE(curtain().activeSelf());
    Step();
  }
  EXPECT_EQ(OnStage(), (std::vector<std::string>{"지유"}));
  Finish(change);
  EXPECT_TRUE(OnStage().empty());
}

}  // namespace
}  // namespace stage_test
