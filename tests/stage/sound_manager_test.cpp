/*
 * Checks music, effects and voices by calling SoundManager, stepping the engine and reading the
 * speakers that SettingPanelManager holds. Play and stop calls start routines that go on over the
 * following steps, so a speaker is read after some steps, while nowBgmIndex and b_fading change
 * within the call. b_fading stays up until the last music fade has ended, which is what the tests
 * wait for through Settled.
 */
#include "stage/sound_manager.h"
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

class Sound : public StageTest {
 protected:
  SoundManager& sound() { return SoundManager::GetInstance(); }
  SettingPanelManager& panel() { return SettingPanelManager::GetInstance(); }
  rt::AudioSource& bgm() { return *panel().bgmSpeaker; }
  rt::AudioSource& effect() { return *panel().effectSpeaker; }
  // Gives an empty string when there is no clip, so a missing one fails a comparison instead of
  // crashing.
  static std::string ClipOf(const rt::AudioSource& s) { return s.clip() ? s.clip()->address : ""; }
  bool Settled() { return !sound().b_fading; }
};

TEST_F(Sound, TheNameTablesAreBuiltWhenTheSceneStarts) {
  ASSERT_EQ(sound().bgmFileName.size(), 22u);
  EXPECT_EQ(sound().bgmFileName[0], "christmas_bgm");
  EXPECT_EQ(sound().bgmFileName[21], "Title");
  // Effect numbers start at 0 and file names at 1, so number 12 plays sound_effect_13.
  ASSERT_EQ(sound().effectFileName.size(), 66u);
  EXPECT_EQ(sound().effectFileName[0], "sound_effect_1");
  EXPECT_EQ(sound().effectFileName[65], "sound_effect_66");
}

TEST_F(Sound, MusicFadesInToThePlayersVolumeAndTheSameNumberDoesNotRestartIt) {
  DataManager::GetInstance().settingData.bgmVolume = 0.8f;
  sound().PlayBgm(4);
  EXPECT_TRUE(sound().b_fading);
  EXPECT_EQ(sound().nowBgmIndex, "4");
  // A third of a second is inside the fade, so the volume lies between silence and the player's
  // 0.8.
  Step(20);
  EXPECT_GT(bgm().volume(), 0.1f);
  EXPECT_LT(bgm().volume(), 0.8f);
  EXPECT_TRUE(StepUntil([&] { return Settled(); }, 1));
  EXPECT_FLOAT_EQ(bgm().volume(), 0.8f);
  EXPECT_EQ(ClipOf(bgm()), "Assets/Sounds/Bgm/jiyoo_bgm_1.mp3");
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_TRUE(bgm().loop());
  Step(60);
  // After more than a second of play a restart would throw this time back towards 0, so a larger
  // value later proves the music went on.
  const double played = bgm().playTime();
  sound().PlayBgm(4);
  EXPECT_FALSE(sound().b_fading);
  Step();
  EXPECT_GT(bgm().playTime(), played);

  sound().PlayBgm(21);
  StepUntil([&] { return Settled(); }, 2);
  EXPECT_EQ(ClipOf(bgm()), "Assets/Sounds/Bgm/Title.mp3");
}

TEST_F(Sound, AStopFadesOutAndForgetsTheNumber) {
  sound().PlayBgm(2);
  StepUntil([&] { return Settled(); }, 2);
  sound().StopBgm();
  EXPECT_TRUE(sound().b_fading);
  // The number is forgotten as the stop begins, not when its fade ends. Were it kept, asking for 2
  // again below would count as the music already playing.
  EXPECT_EQ(sound().nowBgmIndex, "");
  EXPECT_TRUE(StepUntil([&] { return Settled(); }, 2));
  EXPECT_EQ(bgm().clip(), nullptr);
  EXPECT_FALSE(sound().bgmHandle.valid());
  sound().PlayBgm(2);
  StepUntil([&] { return Settled(); }, 2);
  EXPECT_TRUE(bgm().isPlaying());
  // Nothing to stop: nothing happens.
  sound().StopBgm();
  sound().StopBgm();
  StepUntil([&] { return Settled(); }, 2);
  // The third stop comes when the music has already ended, so it must not raise the flag.
  sound().StopBgm();
  EXPECT_FALSE(sound().b_fading);
}

TEST_F(Sound, MusicStartedWhileAStopFadesOutKeepsPlaying) {
  DataManager::GetInstance().settingData.bgmVolume = 0.5f;
  sound().PlayBgm(2);
  StepUntil([&] { return Settled(); }, 2);
  sound().StopBgm();
  // Puts the new music in the middle of the stop's fade. When that stop ends it must not take away
  // the clip or the handle, which by then belong to number 9.
  Step(3);
  sound().PlayBgm(9);
  StepUntil([&] { return Settled(); }, 3);
  // Another second gives a late clean-up by the old stop time to show itself.
  Step(60);
  EXPECT_EQ(ClipOf(bgm()), "Assets/Sounds/Bgm/sad_bgm_1.mp3");
  EXPECT_TRUE(bgm().isPlaying());
  EXPECT_FLOAT_EQ(bgm().volume(), 0.5f);
  EXPECT_EQ(sound().nowBgmIndex, "9");
  EXPECT_TRUE(sound().bgmHandle.valid());
  EXPECT_FALSE(sound().b_fading);
}

TEST_F(Sound, EveryFadeInFlightHoldsTheFlagAndAStoppedOneLetsGo) {
  // A stop that comes while the music still fades in outlasts that fade: the flag is held
  // until the stop has ended too.
  sound().PlayBgm(2);
  Step(10);
  sound().StopBgm();
  StepSeconds(0.7);
  EXPECT_TRUE(sound().b_fading) << "the stop still fades out";
  EXPECT_TRUE(StepUntil([&] { return Settled(); }, 2));
  EXPECT_EQ(bgm().clip(), nullptr);

  // A fade whose routine is stopped part-way (its caller gone) holds nothing back.
  rt::Object& owner = engine->activeScene()->CreateObject("Owner");
  // Running the routine on another object ties the fade to that object's life: destroying it cuts
  // the fade off before its normal end, and the flag must still drop.
  rt::StartRoutine(owner, sound().C_PlayBgm(5));
  Step(10);
  EXPECT_TRUE(sound().b_fading);
  rt::Destroy(owner);
  Step();
  EXPECT_FALSE(sound().b_fading);
}

TEST_F(Sound, NumbersOutsideTheTablesAreLoggedAndLeaveNoFlag) {
  // The music table has 22 entries, so 0 to 21 are valid and these are the nearest numbers
  // outside. Effects end at 65 in the same way.
  for (int n : {22, -1}) {
    sound().PlayBgm(n);
    EXPECT_FALSE(sound().b_fading);
    EXPECT_EQ(sound().nowBgmIndex, "");
  }
  sound().PlayEffect(66);
  Step(2);
  EXPECT_TRUE(log->Contains("배경음 번호가 잘못되었습니다: 22"));
  EXPECT_TRUE(log->Contains("배경음 번호가 잘못되었습니다: -1"));
  EXPECT_TRUE(log->Contains("효과음 번호가 잘못되었습니다: 66"));
  EXPECT_EQ(effect().clip(), nullptr);
}

TEST_F(Sound, EffectsPlayByNumberAndAreReleasedFiveSecondsLater) {
  sound().PlayEffect(12);
  Step(2);
  EXPECT_EQ(ClipOf(effect()), "Assets/Sounds/Effect/sound_effect_13.mp3");
  EXPECT_TRUE(effect().isPlaying());
  // With the two steps before it this is about 4.93 seconds, just short of the release; the next
  // 0.2 passes the five-second mark.
  StepSeconds(4.9);
  EXPECT_NE(effect().clip(), nullptr);
  StepSeconds(0.2);
  EXPECT_EQ(effect().clip(), nullptr);

  sound().PlayEffect(0);
  Step(2);
  EXPECT_EQ(ClipOf(effect()), "Assets/Sounds/Effect/sound_effect_1.mp3");
  // A newer effect cuts the first one off and is not cut by the first one's release.
  StepSeconds(3);
  sound().PlayEffect(1);
  // The first effect is now about 5.5 seconds old and its release is due, but the second has
  // played for 2.5 seconds and must stay.
  StepSeconds(2.5);
  EXPECT_EQ(ClipOf(effect()), "Assets/Sounds/Effect/sound_effect_2.mp3");
  EXPECT_EQ(Run(sound().C_StopEffect()), 1);
  EXPECT_EQ(effect().clip(), nullptr);
}

TEST_F(Sound, VoicesChooseFolderAndChannelByLettersAndTalker) {
  EXPECT_EQ(SoundManager::VoiceAddress("JH_01"), "Assets/Sounds/Voice/JiyooVoice/JH_01.mp3");
  EXPECT_EQ(SoundManager::VoiceAddress("LH_01"), "Assets/Sounds/Voice/RuliVoice/LH_01.mp3");
  EXPECT_EQ(SoundManager::VoiceAddress("HN_stage_01"), "Assets/Sounds/Voice/HannahVoice/HN_stage_01.mp3");
  // The letters are matched by case: lower-case jy finds no folder and gives an empty address.
  EXPECT_EQ(SoundManager::VoiceAddress("jy_01"), "");

  DataManager::GetInstance().settingData.hannahVolume = 0.3f;
  panel().hannahSpeaker->SetVolume(0.3f);
  sound().PlayVoice("HN_stage_01", "한나");
  Step(2);
  EXPECT_TRUE(sound().b_talking);
  EXPECT_TRUE(panel().hannahSpeaker->isPlaying());
  EXPECT_FLOAT_EQ(panel().hannahSpeaker->volume(), 0.3f);
  EXPECT_FALSE(panel().jiyooSpeaker->isPlaying());
  // The flag outlasts the voice: it is still up about 0.18 seconds after the voice's length,
  // counting the two steps above, and down a tenth of a second later.
  StepSeconds(kVoiceLength + 0.15);
  EXPECT_TRUE(sound().b_talking);
  StepSeconds(0.1);
  EXPECT_FALSE(sound().b_talking);

  // With no talker named, the JY file still reaches jiyooSpeaker.
  sound().PlayVoice("JY_stage_01", "");
  Step(2);
  EXPECT_TRUE(panel().jiyooSpeaker->isPlaying());

  // Someone else: nothing plays, but the line still holds the flag.
  sound().PlayVoice("RL_stage_01", "최범");
  Step(2);
  EXPECT_FALSE(panel().ruliSpeaker->isPlaying());
  EXPECT_TRUE(sound().b_talking);
}

TEST_F(Sound, WithoutChannelsNothingPlaysAndItIsLoggedOnce) {
  panel().bgmSpeaker = nullptr;
  panel().effectSpeaker = nullptr;
  sound().PlayBgm(3);
  StepUntil([&] { return Settled(); }, 2);
  sound().PlayBgm(5);
  StepUntil([&] { return Settled(); }, 2);
  sound().PlayEffect(3);
  Step(3);
  sound().StopBgm();
  Step(3);
  // Two pieces of music and a stop ran without a channel, yet the message may stand in the log
  // once. The count compares whole lines, so a line with anything added would not be counted.
  EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "소리를 낼 채널이 없어 재생하지 않습니다: bgm"), 1);
  EXPECT_TRUE(log->Contains("소리를 낼 채널이 없어 재생하지 않습니다: effect"));
  EXPECT_FALSE(sound().b_fading);
}

}  // namespace
}  // namespace stage_test
