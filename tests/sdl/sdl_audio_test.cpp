// Audio on SDL_mixer through SDL's dummy driver: an MP3 clip's length, channels that play,
// pause, resume, stop and loop on their own mixer channels, music played from its file, loads on
// the loader's threads (many at once, beside pictures), and silent channels that keep their
// state when no device opens.
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/audio.h"
#include "runtime/sdl/sdl_audio.h"
#include "tests/sdl/sdl_test.h"

namespace {

using testing_support::RunCommand;
using testing_support::SdlTest;

class SdlAudioTest : public SdlTest {
 protected:
  std::filesystem::path MakeClip(const std::string& name, double seconds) {
    const auto path = dir / name;
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
                            std::to_string(seconds) + " -c:a libmp3lame '" + path.string() + "'";
    EXPECT_EQ(RunCommand(cmd), 0) << cmd;
    return path;
  }
  rt::AudioClip Decode(const std::filesystem::path& p) {
    auto clip = std::make_shared<rt::AudioClipData>();
    std::string error;
    EXPECT_TRUE(platform->DecodeAudio(p.string(), *clip, error)) << error;
    return clip;
  }
  static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
  template <class T>
  void Finish(const rt::AssetHandle<T>& h) {
    for (int i = 0; i < 300 && !h.IsDone(); ++i) {
      Step();
      Wait(0.005);
    }
  }
  static const rt::sdl::MixerSound& Sound(const rt::AudioClip& clip) {
    return *static_cast<const rt::sdl::MixerSound*>(clip->samples.get());
  }
};

TEST_F(SdlAudioTest, OpensTheDummyDevice) { EXPECT_TRUE(platform->audioOpen()); }

TEST_F(SdlAudioTest, ReadsAnMp3ClipsLength) {
  auto clip = Decode(MakeClip("tone.mp3", 1.5));
  EXPECT_NEAR(clip->length, 1.5, 0.08);
  EXPECT_TRUE(clip->samples);
}

TEST_F(SdlAudioTest, AChannelPlaysPausesResumesAndStops) {
  auto ch = platform->CreateAudioChannel();
  EXPECT_FALSE(ch->IsPlaying());
  ch->SetClip(Decode(MakeClip("tone.mp3", 1.5)));
  ch->SetVolume(0.5f);
  ch->Play();
  EXPECT_TRUE(ch->IsPlaying());
  Wait(0.2);
  EXPECT_GT(ch->Time(), 0.1);
  ch->Pause();
  EXPECT_FALSE(ch->IsPlaying());
  const double at = ch->Time();
  Wait(0.2);
  EXPECT_NEAR(ch->Time(), at, 0.02) << "a paused clip stays where it is";
  ch->Resume();
  EXPECT_TRUE(ch->IsPlaying());
  ch->Stop();
  EXPECT_FALSE(ch->IsPlaying());
  EXPECT_EQ(ch->Time(), 0);
}

TEST_F(SdlAudioTest, AClipStopsAtItsEndUnlessItLoops) {
  auto clip = Decode(MakeClip("short.mp3", 0.4));
  auto once = platform->CreateAudioChannel();
  auto looped = platform->CreateAudioChannel();
  once->SetClip(clip);
  looped->SetClip(clip);
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  EXPECT_TRUE(once->IsPlaying());
  Wait(0.9);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(looped->IsPlaying());
  EXPECT_LT(looped->Time(), clip->length);
}

TEST_F(SdlAudioTest, EveryChannelSoundsAtOnce) {
  auto clip = Decode(MakeClip("tone.mp3", 1.0));
  std::vector<std::unique_ptr<rt::AudioChannel>> channels;
  // Music, effects, three voices, notice and gacha sources, and then some.
  for (int i = 0; i < 20; ++i) {
    channels.push_back(platform->CreateAudioChannel());
    channels.back()->SetClip(clip);
    channels.back()->Play();
  }
  for (auto& c : channels) EXPECT_TRUE(c->IsPlaying());
  channels[3]->Stop();
  EXPECT_FALSE(channels[3]->IsPlaying());
  EXPECT_TRUE(channels[4]->IsPlaying());
}

TEST_F(SdlAudioTest, ClipsLoadThroughTheAssetLoaderAndPlayOnAnAudioSource) {
  MakeClip("bgm.mp3", 1.0);
  auto handle = engine->assets().LoadAudio("bgm.mp3");
  for (int i = 0; i < 300 && !handle.IsDone(); ++i) {
    Step();
    Wait(0.005);
  }
  ASSERT_TRUE(handle.Succeeded()) << handle.error();
  rt::AudioSource* source = nullptr;
  Load([&](rt::Scene& s) { source = &s.root().AddChild("Speaker").Add<rt::AudioSource>(); });
  source->SetClip(handle.Result());
  source->SetVolume(0.8f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

// Music is opened, not decoded: a channel plays it from its file, pauses, resumes and loops it.
TEST_F(SdlAudioTest, MusicPlaysFromItsFile) {
  MakeClip("bgm.mp3", 1.5);
  MakeClip("short.mp3", 0.4);
  auto bgm = engine->assets().LoadMusic("bgm.mp3");
  auto once = engine->assets().LoadMusic("short.mp3");
  auto decoded = engine->assets().LoadAudio("bgm.mp3");
  Finish(bgm);
  Finish(once);
  Finish(decoded);
  ASSERT_TRUE(bgm.Succeeded()) << bgm.error();
  ASSERT_TRUE(once.Succeeded()) << once.error();
  ASSERT_TRUE(decoded.Succeeded()) << decoded.error();
  EXPECT_TRUE(Sound(bgm.Result()).music && !Sound(bgm.Result()).chunk);
  EXPECT_TRUE(Sound(decoded.Result()).chunk && !Sound(decoded.Result()).music) << "a clip and music of one file are two";
  EXPECT_NEAR(bgm.Result()->length, 1.5, 0.08);

  auto ch = platform->CreateAudioChannel();
  ch->SetClip(bgm.Result());
  ch->SetVolume(0.5f);
  ch->Play();
  EXPECT_TRUE(ch->IsPlaying());
  Wait(0.2);
  ch->Pause();
  EXPECT_FALSE(ch->IsPlaying());
  EXPECT_TRUE(Mix_PausedMusic());
  ch->Resume();
  EXPECT_TRUE(ch->IsPlaying());
  ch->Stop();
  EXPECT_FALSE(ch->IsPlaying());
  EXPECT_FALSE(Mix_PlayingMusic());

  ch->SetClip(once.Result());
  ch->SetLoop(true);
  ch->Play();
  Wait(0.9);
  EXPECT_TRUE(ch->IsPlaying()) << "looped music plays on past its end";
  ch->SetLoop(false);
  ch->Play();
  Wait(0.9);
  EXPECT_FALSE(ch->IsPlaying()) << "music played once ends";
}

// One stream plays music: the channel that played music last has it, and the one it took the
// stream from neither sounds nor, when it stops or goes, stops the newer music.
TEST_F(SdlAudioTest, TheLatestMusicHasTheStream) {
  MakeClip("a.mp3", 1.5);
  MakeClip("b.mp3", 1.5);
  auto a = engine->assets().LoadMusic("a.mp3");
  auto b = engine->assets().LoadMusic("b.mp3");
  Finish(a);
  Finish(b);
  ASSERT_TRUE(a.Succeeded() && b.Succeeded());
  auto first = platform->CreateAudioChannel();
  auto second = platform->CreateAudioChannel();
  first->SetClip(a.Result());
  first->Play();
  second->SetClip(b.Result());
  second->Play();
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  first->Stop();
  first->SetVolume(0);
  first.reset();
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  // Let go while it plays: the stream stops with it.
  second->SetClip(nullptr);
  b.Release();
  EXPECT_FALSE(Mix_PlayingMusic());
}

// A reload of music held as such opens it again as music.
TEST_F(SdlAudioTest, MusicReloadedStaysMusic) {
  MakeClip("bgm.mp3", 1.0);
  auto held = engine->assets().LoadMusic("bgm.mp3");
  Finish(held);
  ASSERT_TRUE(held.Succeeded());
  ASSERT_EQ(engine->assets().HeldFrom("bgm.mp3").size(), 1u);
  auto again = engine->assets().LoadAudioAgain("bgm.mp3");
  Finish(again);
  ASSERT_TRUE(again.Succeeded());
  EXPECT_TRUE(Sound(again.Result()).music);
}

// Pictures and clips of the demo content asked for at once, as the game scene does when it is
// built: with both libraries decoding on two threads at once, the MP3s came back now and then
// as "Unrecognized audio format".
TEST_F(SdlAudioTest, PicturesAndClipsLoadedAtOnceAllDecode) {
  engine->assets().SetRoot(GAME_CONTENT_DIR);
  std::vector<rt::AssetHandle<rt::Picture>> pictures;
  std::vector<rt::AssetHandle<rt::AudioClip>> clips;
  for (const char* bg : {"bg_academy", "bg_beach", "bg_cafe", "bg_classroom", "bg_gym", "bg_my_room"})
    pictures.push_back(engine->assets().LoadPicture(std::string("Assets/Images/Background/") + bg + ".jpg"));
  pictures.push_back(engine->assets().LoadPicture("Assets/Images/Letter/letter_hello_3.png"));
  for (const char* clip : {"Bgm/Title", "System/notice_success", "System/notice_fail", "System/notice_normal",
                           "Bgm/sad_bgm_1", "Effect/sound_effect_1"})
    clips.push_back(engine->assets().LoadAudio(std::string("Assets/Sounds/") + clip + ".mp3"));
  for (const char* music : {"Bgm/Title", "Bgm/jiyoo_bgm_1"})
    clips.push_back(engine->assets().LoadMusic(std::string("Assets/Sounds/") + music + ".mp3"));
  // A window's pictures decode when first drawn: asked for at once here, while the clips decode.
  Step();
  for (auto& p : pictures)
    if (p.Succeeded()) engine->assets().DecodeOnNeed(p.Result());
  for (int i = 0; i < 600 && engine->assets().pendingCount() > 0; ++i) {
    Step();
    Wait(0.005);
  }
  for (auto& p : pictures) {
    EXPECT_TRUE(p.Succeeded()) << p.address() << ": " << p.error();
    if (p.Succeeded()) {
      EXPECT_GT(p.Result()->width, 0);
    }
  }
  for (auto& c : clips) {
    EXPECT_TRUE(c.Succeeded()) << c.address() << ": " << c.error();
    if (c.Succeeded()) {
      EXPECT_GT(c.Result()->length, 0.1) << c.address();
    }
  }
  EXPECT_FALSE(log->Contains("에셋을 불러올 수 없습니다"));
}

TEST(SdlSilentAudioTest, ChannelsKeepTheirStateWithoutADevice) {
  const std::string saved = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto dir = testing_support::MakeTempDir("silent");
  const auto path = dir / "tone.mp3";
  ASSERT_EQ(RunCommand("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.3 -c:a libmp3lame '" +
                path.string() + "'"),
            0);
  {
    rt::sdl::SdlPlatform platform;
    auto ch = platform.CreateAudioChannel();  // starts the sound device, which finds none
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(platform.audioOpen());
    auto clip = std::make_shared<rt::AudioClipData>();
    std::string error;
    ASSERT_TRUE(platform.DecodeAudio(path.string(), *clip, error)) << error;
    EXPECT_NEAR(clip->length, 0.3, 0.08);
    ch->SetClip(clip);
    ch->Play();
    EXPECT_TRUE(ch->IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(ch->IsPlaying());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
