// The settings record and the settings panel: new-game values and their file, the mode buttons,
// the sliders and their channels, opening and closing.
#include "runtime/components.h"
#include "script/setting_panel_manager.h"
#include "script/typing_text.h"
#include "stage/weather_controller.h"
#include "state/pop_up_exit.h"
#include "tests/script/story_fixture.h"

namespace {

using story_testing::Line;

// Puts the panel into a running three-line story that waits on its first line, so a test can tell
// from the text box whether the story moved on.
class SettingsPanel : public story_testing::StoryTest {
 protected:
  SettingPanelManager& panel() { return SettingPanelManager::GetInstance(); }
  // A missing file yields a text that is not JSON, so a comparison or a parse of it cannot pass by
  // accident.
  std::string SettingsFile() {
    return rt::Files::ReadText(DataManager::DataFolder() / "SettingData.json").value_or("(missing)");
  }
  // The instant speed is set in memory only, after the scene has started. The new-player test
  // passes false, because 0.9 would hide the new-game speed of 0.5 it looks for.
  void StartGame(bool instantText = true) {
    WriteScenario("t_story", {Line("", "하나"), Line("", "둘"), Line("", "셋")});
    PlayFromSceneStart("t_story");
    if (instantText) settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }
};

// Checks the same values in three places: the record in memory, the file, and the controls with
// their audio channels. A value that reaches only one of them fails here.
TEST_F(SettingsPanel, ANewPlayerStartsWithTheNewGameValuesOnFileAndOnTheControls) {
  StartGame(false);
  const SettingData& s = settings();
  EXPECT_TRUE(s.touchMode);
  EXPECT_TRUE(s.effectMode);
  EXPECT_FLOAT_EQ(s.textSpeed, 0.5f);
  EXPECT_DOUBLE_EQ(typing::DelayFor(s.textSpeed), 0.025);
  // One JSON object on one line, the fields in their order, with a byte-order mark.
  const auto raw = rt::Files::ReadText(DataManager::DataFolder() / "SettingData.json");
  ASSERT_TRUE(raw);
  const rt::Json j = rt::Json::parse(*raw);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // This order is not alphabetical (bgmVolume would come first), so the comparison holds only
  // while rt::Json keeps keys in file order.
  EXPECT_EQ(keys, (std::vector<std::string>{"textSpeed", "touchMode", "effectMode", "bgmVolume", "effectVolume",
                                            "jiyooVolume", "hannahVolume", "ruliVolume"}));
  EXPECT_EQ(raw->find('\n'), std::string::npos);

  // The members are references to the panel's own handles, so each row looks at the live speaker
  // and slider.
  const struct {
    const rt::Ref<rt::AudioSource>& speaker;
    const rt::Ref<rt::Slider>& bar;
    float value;
  } channels[] = {
      {panel().bgmSpeaker, panel().bgmBar, 0.5f},       {panel().effectSpeaker, panel().effectBar, 0.5f},
      {panel().jiyooSpeaker, panel().jiyooBar, 0.7f},   {panel().hannahSpeaker, panel().hannahBar, 0.8f},
      {panel().ruliSpeaker, panel().ruliBar, 0.7f},
  };
  for (const auto& c : channels) {
    EXPECT_FLOAT_EQ(c.speaker->volume(), c.value);
    EXPECT_FLOAT_EQ(c.bar->value(), c.value);
  }
  EXPECT_FLOAT_EQ(panel().textSpeedBar->value(), 0.5f);
  // In each pair, picture 1 is the chosen look and picture 0 the other: touch mode is on, so the
  // touch button shows 1 and the auto button 0. The pictures are told apart by colour.
  EXPECT_EQ(panel().touchBtn->color, panel().touchSprite[1].color);
  EXPECT_EQ(panel().autoBtn->color, panel().autoSprite[0].color);
  EXPECT_EQ(panel().effectBtn->color, panel().effectSprite[1].color);
  EXPECT_EQ(panel().nonEffectBtn->color, panel().nonEffectSprite[0].color);
}

// Each row ties a slider to its field through a pointer to member. Text speed has no channel,
// hence the null speaker, which the loop skips.
TEST_F(SettingsPanel, EachSliderStoresItsValueAndSetsItsChannel) {
  StartGame();
  const struct {
    const rt::Ref<rt::Slider>& bar;
    float SettingData::*field;
    const rt::Ref<rt::AudioSource>* speaker;
  } cases[] = {
      {panel().textSpeedBar, &SettingData::textSpeed, nullptr},
      {panel().bgmBar, &SettingData::bgmVolume, &panel().bgmSpeaker},
      {panel().effectBar, &SettingData::effectVolume, &panel().effectSpeaker},
      {panel().jiyooBar, &SettingData::jiyooVolume, &panel().jiyooSpeaker},
      {panel().hannahBar, &SettingData::hannahVolume, &panel().hannahSpeaker},
      {panel().ruliBar, &SettingData::ruliVolume, &panel().ruliSpeaker},
  };
  // The six rows get 0.11, 0.24, 0.37, 0.50, 0.63 and 0.76. None equals the value its setting had
  // before, so a slider that stores nothing is caught.
  float v = 0.11f;
  for (const auto& c : cases) {
    // Nothing else is called: setting the value must itself reach the panel's handler.
    c.bar->SetValue(v);
    EXPECT_FLOAT_EQ(settings().*c.field, v);
    if (c.speaker) {
      EXPECT_FLOAT_EQ((*c.speaker)->volume(), v);
    }
    v += 0.13f;
  }
}

// The buttons are looked up by name and pressed, so their wiring to the panel is tested along with
// the switch itself.
TEST_F(SettingsPanel, ModeButtonsSwitchTheSettingAndTheirPictures) {
  StartGame();
  panel().OpenSettingPanel();
  StepSeconds(0.8);
  WeatherController* found = WeatherController::Find();
  // The test supplies its own weather controller when the scene has none.
  if (!found) found = &engine->activeScene()->CreateObject("WeatherController").Add<WeatherController>();
  WeatherController& weather = *found;
  // Weather has to be running first, or finding it cleared after the effects are switched off
  // would prove nothing.
  weather.TurnOnWeather("비");
  Step();
  rt::FindObject("AutoButton")->Get<rt::Button>()->Press();
  EXPECT_FALSE(settings().touchMode);
  EXPECT_EQ(panel().autoBtn->color, panel().autoSprite[1].color);
  EXPECT_EQ(panel().touchBtn->color, panel().touchSprite[0].color);
  rt::FindObject("NonEffectButton")->Get<rt::Button>()->Press();
  EXPECT_FALSE(settings().effectMode);
  EXPECT_EQ(weather.nowWeather, "");
  EXPECT_EQ(panel().nonEffectBtn->color, panel().nonEffectSprite[1].color);
  // Effects on again do not bring the weather back; a script does that.
  rt::FindObject("EffectButton")->Get<rt::Button>()->Press();
  EXPECT_TRUE(settings().effectMode);
  EXPECT_EQ(weather.nowWeather, "");
  rt::FindObject("TouchButton")->Get<rt::Button>()->Press();
  EXPECT_TRUE(settings().touchMode);
}

// The numbers follow one animation of about 0.75 s. At 0.375 s the panel is half opaque and at
// -960 on its way to 0, and the backdrop is at 0.25, half of its final 0.5.
TEST_F(SettingsPanel, OpeningSlidesInOverTheBackdropAndHoldsTheStory) {
  StartGame();
  rt::FindObject("SettingButton")->Get<rt::Button>()->Press();
  EXPECT_FALSE(story().b_readyToClick);
  EXPECT_TRUE(panel().b_animating);
  rt::Object& p = panel().settingPanel->object();
  EXPECT_TRUE(p.activeSelf());
  EXPECT_TRUE(panel().rectBox->object().activeSelf());
  // Halfway, give or take the frame the fade starts in.
  StepSeconds(0.375);
  EXPECT_NEAR(panel().settingPanel->alpha, 0.5f, 0.05f);
  EXPECT_NEAR(p.position.x, -960, 100);
  EXPECT_NEAR(panel().rectBox->color.a, 0.25f, 0.03f);
  StepSeconds(0.5);
  EXPECT_FALSE(panel().b_animating);
  // Position and alpha are compared exactly from here: the animation must end on its target
  // values, not just close to them.
  EXPECT_EQ(p.position.x, 0);
  EXPECT_EQ(panel().settingPanel->alpha, 1);
  EXPECT_FLOAT_EQ(panel().rectBox->color.a, 0.5f);
  // A tap on the story does nothing while the panel is open.
  story().Click();
  // Thirty frames give a wrongly accepted tap time to change the box.
  Step(30);
  EXPECT_EQ(box(), "하나");
}

// The changes are made after opening, because opening discards what has not been saved. The file
// is read with no frame stepped since the press, so only a save made inside the press itself can
// pass.
TEST_F(SettingsPanel, ClosingSavesAtOnceAndGivesTheStoryBackInAutoMode) {
  StartGame();
  panel().OpenSettingPanel();
  StepSeconds(0.8);
  panel().AutoBtn();
  panel().textSpeedBar->SetValue(0.95f);
  rt::FindObject("SettingCloseButton")->Get<rt::Button>()->Press();
  // Saved before the animation has run.
  const rt::Json saved = rt::Json::parse(SettingsFile());
  EXPECT_EQ(saved["touchMode"], false);
  EXPECT_FLOAT_EQ(saved["textSpeed"].get<float>(), 0.95f);
  StepSeconds(0.375);
  EXPECT_NEAR(panel().settingPanel->object().position.x, -960, 100);
  ASSERT_TRUE(StepUntil([&] { return !panel().b_animating; }, 2));
  EXPECT_FALSE(panel().settingPanel->object().activeSelf());
  EXPECT_FALSE(panel().rectBox->object().activeSelf());
  EXPECT_TRUE(story().b_readyToClick);
  // The clock is read once the closing animation has ended, so the 1.4 s below count from the
  // story's release and not from the press.
  const double closed = rt::Clock::Instance().gameTime();
  // Counting the line events first lets the wait stop in the frame that brings a new one, while
  // its time is still the one to compare.
  const std::size_t before = EventsOf("line").size();
  ASSERT_TRUE(StepUntil([&] { return EventsOf("line").size() > before; }, 3));
  EXPECT_NEAR(events.back().time - closed, 1.4, 0.04);
  EXPECT_EQ(box(), "둘");
}

TEST_F(SettingsPanel, OpeningDiscardsUnsavedValuesAndRequestsDuringAnAnimationAreDropped) {
  StartGame();
  settings().bgmVolume = 0.05f;  // changed in memory only
  panel().OpenSettingPanel();
  // The 0.05 is gone and the saved 0.5 is back, so opening takes its values from the file.
  EXPECT_FLOAT_EQ(settings().bgmVolume, 0.5f);
  StepSeconds(0.2);
  // At 0.2 s the slide is barely a quarter done. The following 0.7 s run past its end, so a close
  // that was merely postponed would show up in the checks below.
  panel().CloseSettingPanel();  // dropped: the panel is still sliding in
  StepSeconds(0.7);
  EXPECT_TRUE(panel().settingPanel->object().activeSelf());
  EXPECT_EQ(panel().settingPanel->object().position.x, 0);
  EXPECT_FALSE(story().b_readyToClick);
}

// The window is opened and seen to be open first, otherwise finding it closed would mean nothing.
// No frame is stepped after the close, so the window must vanish at once and not along with the
// panel's slide.
TEST_F(SettingsPanel, ClosingThePanelClosesThePopUpWindows) {
  StartGame();
  PopUpExit* windows = PopUpExit::Find();
  ASSERT_NE(windows, nullptr);
  windows->OpenPopTitleWindow();
  StepSeconds(0.6);
  ASSERT_TRUE(windows->b_open);
  panel().OpenSettingPanel();
  StepSeconds(0.8);
  panel().CloseSettingPanel();
  rt::Object& window = windows->popUpWindowTitle->object();
  EXPECT_FALSE(window.activeSelf());
  EXPECT_EQ(windows->popUpWindowTitle->alpha, 0);
  // The controller's open flag goes with its window, so the back key opens the exit window again.
  EXPECT_FALSE(windows->b_open);
}

// Outside the game scene the panel keeps its hands off the story and the game's channels.
class SettingsPanelInTitle : public story_testing::StoryTest {};

// The panel is assembled by hand with two speakers and two sliders; its other handles stay unset,
// so start-up, opening and closing must all cope with that.
TEST_F(SettingsPanelInTitle, TheEffectSliderOnlyStoresItsValueAndTheStoryIsLeftAlone) {
  LoadScene(rt::kSceneTitle);
  rt::Object& o = engine->activeScene()->CreateObject("SettingPanelManager");
  auto& panel = o.Add<SettingPanelManager>();
  auto& bgm = o.AddChild("Bgm").Add<rt::AudioSource>();
  auto& effect = o.AddChild("Effect").Add<rt::AudioSource>();
  auto& effectBar = o.AddChild("EffectBar").Add<rt::Slider>();
  auto& bgmBar = o.AddChild("BgmBar").Add<rt::Slider>();
  panel.bgmSpeaker = &bgm;
  panel.effectSpeaker = &effect;
  panel.effectBar = &effectBar;
  panel.bgmBar = &bgmBar;
  // Lets the panel start up, which is when the stored music volume of 0.5 reaches its speaker.
  Step();
  EXPECT_FLOAT_EQ(bgm.volume(), 0.5f);
  EXPECT_FLOAT_EQ(effect.volume(), 1.0f);  // untouched outside the game scene
  effectBar.SetValue(0.2f);
  // The handler stores 0.2 but must leave the source at 1.0, whereas BgmBar below does reach its
  // speaker in this scene too.
  panel.EffectBar();
  bgmBar.SetValue(0.3f);
  panel.BgmBar();
  EXPECT_FLOAT_EQ(DataManager::GetInstance().settingData.effectVolume, 0.2f);
  EXPECT_FLOAT_EQ(effect.volume(), 1.0f);
  EXPECT_FLOAT_EQ(bgm.volume(), 0.3f);
  panel.OpenSettingPanel();
  StepSeconds(0.8);
  panel.CloseSettingPanel();
  StepSeconds(0.8);
  // A whole open and close has run by now without a dialogue manager being there or being created.
  EXPECT_EQ(rt::FindObject("DialogueManager"), nullptr);
}

}  // namespace
