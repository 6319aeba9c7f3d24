/*
 * Runs a player data controller inside a loaded game scene and checks what a stat or trait change
 * leaves behind: the record, the owned trait list, the screen labels and bars, the phone list, the
 * notice box and the sound. The fixture builds a small content folder, then listens to the
 * transcript and sorts its events into lists, taking a snapshot of box and audio source as a
 * notice is announced. Tests that touch the scene call Open first, because it loads the scene and
 * sets the controller pointer that the helpers dereference. Time moves only through the step
 * helpers, so timing checks count simulated seconds, not real ones.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/components.h"
#include "runtime/files.h"
#include "runtime/rich_text.h"
#include "runtime/transcript.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// The clip a case expects to hear; kNone goes with cases that ask for no notice, and Clip turns it
// into null.
enum Sound { kSuccess, kFail, kNormal, kNone };

// A tenth of a second of silence, so the headless backend has a real clip to hand out.
void WriteWav(const fs::path& path) {
  // One byte per sample, so 800 samples at 8000 per second last 0.1 s and the data size in bytes
  // equals the sample count.
  const std::uint32_t rate = 8000, samples = 800;
  // WAV numbers are little-endian; shifting the bytes out one at a time gives that order on any
  // host.
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [](std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus 800 samples gives 836.
  u32(w, 36 + samples);
  w += "WAVEfmt ";
  // Format chunk of 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per frame,
  // bits per sample. With mono 8-bit sound a frame is one byte, so the rate is written twice; a
  // change of channels or depth must change these fields together.
  u32(w, 16);
  u16(w, 1);
  u16(w, 1);
  u32(w, rate);
  u32(w, rate);
  u16(w, 1);
  u16(w, 8);
  w += "data";
  u32(w, samples);
  // 8-bit PCM is unsigned, so silence is the midpoint 0x80 and not zero.
  w += std::string(samples, static_cast<char>(0x80));
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement.
  std::ofstream(path, std::ios::binary) << w;
}

// What a notice looked and sounded like at the moment it was announced. It holds copies because
// the box is destroyed later and the audio source moves on to other clips.
struct Notice {
  std::string text, color;
  double time = 0;
  rt::Color textColor;
  float width = 0, preferredWidth = 0;
  rt::AudioClip clip;
  float volume = 0;
  bool playing = false;
};

// The real game scene on a content folder that holds only the three notice sounds, so no story
// runs under the tests and the clips can be told apart.
class PlayerDataControllerTest : public testing_support::GameTest {
 protected:
  // The sounds are written before the base set-up so that ContentRoot already names a filled
  // folder. The sink goes in afterwards and captures this fixture.
  void SetUp() override {
    content = testing_support::MakeTempDir("content");
    for (const char* f : {"notice_success.mp3", "notice_fail.mp3", "notice_normal.mp3"})
      WriteWav(content / "Assets/Sounds/System" / f);
    GameTest::SetUp();
    rt::Transcript::Instance().SetSink([this](const rt::Json& e) { OnEvent(e); });
  }
  void TearDown() override {
    GameTest::TearDown();
    std::error_code ec;
    // The error_code overload reports a failed delete without throwing, so a leftover temporary
    // folder can't fail a test.
    fs::remove_all(content, ec);
  }
  fs::path ContentRoot() const override { return content; }

  // Loads the game scene, with `saved` as "PlayerData.json" when given, and waits for the fill.
  PlayerDataController& Open(const PlayerData* saved = nullptr, bool waitForFill = true) {
    // The save has to be on disk before the scene loads, since the fill takes its values from it.
    // With no record given, nothing is written and the defaults apply.
    if (saved) rt::Files::WriteTextAtomic(dataDir / "Data" / "PlayerData.json", rt::DumpRecord(*saved), true);
    LoadScene(rt::kSceneGame);
    pdc = &PlayerDataController::GetInstance();
    // The fill comes half a second after the scene starts; 0.6 s gets past it. Tests that look at
    // the time before the fill pass false and step by themselves.
    if (waitForFill) StepSeconds(0.6);
    return *pdc;
  }
  // A reference to the live record, so a test can both read it and overwrite it.
  PlayerData& Record() { return DataManager::GetInstance().playerData; }
  std::vector<std::string>& Traits() { return DataManager::GetInstance().playerAbility; }

  // Called from inside the controller's own call or routine step, so the scene is seen exactly as
  // it stands when the event goes out. A notice needs pdc to be set, which Open does.
  void OnEvent(const rt::Json& e) {
    const std::string kind = e["event"];
    if (kind == "stat") stats.push_back(e);
    if (kind == "trait") traits.push_back(e);
    if (kind != "notice") return;
    Notice n;
    n.text = e["text"];
    n.color = e["color"];
    n.time = rt::Clock::Instance().gameTime();
    // Two boxes can be present while one leaves and the next comes in; the newest is the last
    // child, so that is the one measured.
    if (rt::Object* parent = pdc->systemTransform.get(); parent && parent->childCount() > 0) {
      rt::Object* box = parent->child(parent->childCount() - 1);
      const rt::Text* t = box->child(0)->Get<rt::Text>();
      n.textColor = t->color;
      n.width = box->size.x;
      n.preferredWidth = t->PreferredWidth();
    }
    if (rt::AudioSource* a = pdc->audioSource.get()) {
      n.clip = a->clip();
      n.volume = a->volume();
      n.playing = a->isPlaying();
    }
    notices.push_back(n);
  }
  // Gives the controller's own loaded clip, so a comparison tells which of the three was played.
  rt::AudioClip Clip(Sound s) {
    switch (s) {
      case kSuccess: return pdc->successEffectClip.Result();
      case kFail: return pdc->failEffectClip.Result();
      case kNormal: return pdc->normalEffectClip.Result();
      default: return nullptr;
    }
  }
  void ClearEvents() {
    stats.clear();
    traits.clear();
    notices.clear();
  }
  // Slide in, rest, slide out and the last wait of one notice, with a frame to spare.
  void StepPastNotice() { StepSeconds(2.6); }

  // Reads the labels in child order, which is the order the phone list shows; the tests compare
  // order as well as content.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& c : pdc->cellphoneScreen->children()) out.push_back(c->child(0)->Get<rt::Text>()->text);
    return out;
  }
  std::vector<std::string> BoxNames() {
    std::vector<std::string> out;
    for (const auto& c : pdc->cellphoneScreen->children()) out.push_back(c->name);
    return out;
  }

  fs::path content;
  // Null until Open has loaded the scene.
  PlayerDataController* pdc = nullptr;
  std::vector<rt::Json> stats, traits;
  std::vector<Notice> notices;
};

using Strings = std::vector<std::string>;

TEST_F(PlayerDataControllerTest, StatChangesStayInTheirRangesAndAnnounceWhatWasAsked) {
  struct Case {
    const char* stat;
    int before, amount;
    bool notifying;
    int after;
    const char* sentence;  // "" when no notice is asked for
    const char* color;
    Sound sound;
  };
  // The notice repeats the amount asked for, not the amount applied: 90 + 30 stops at 100 but the
  // sentence still says 30. The limit is 200 for 지능 and INT_MAX for 돈, where 2,000,000,000 twice
  // would overflow an int. A rise in 업보 counts as bad news, hence the fail clip.
  const Case cases[] = {
      {"체력", 90, 30, true, 100, "체력이 30 올랐다!", "#C2FF59", kSuccess},
      {"지능", 180, 50, false, 200, "", "", kNone},
      {"업보", 95, 20, true, 100, "업보가 20 올랐다!", "#FF0000", kFail},
      {"돈", 500, -800, true, 0, "돈이 -800 떨어졌다!", "#FF4E47", kFail},
      {"돈", 2'000'000'000, 2'000'000'000, false, INT_MAX, "", "", kNone},
      {"지유호감도", 10, 5, true, 15, "지유 호감도가 5 올랐다!", "#FF86B4", kSuccess},
      {"루리호감도", 3, -10, true, 0, "루리 호감도가 -10 떨어졌다!", "#FF86B4", kFail},
      {"정신력", 5, -20, true, 0, "정신력이 -20 떨어졌다!", "#FF4E47", kFail},
  };
  Open();
  DataManager::GetInstance().settingData.effectVolume = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stat) + " " + std::to_string(c.amount));
    // A fresh record for each case keeps the last one's change out of the full comparison below.
    Record() = PlayerData{};
    *PlayerDataController::FindStat(Record(), c.stat) = c.before;
    // The expected record: a copy that differs only in the named stat. Comparing whole dumps also
    // catches a change to a stat the case doesn't mention.
    PlayerData others = Record();
    *PlayerDataController::FindStat(others, c.stat) = c.after;
    const std::string hpBefore = pdc->hpText->text, mpBefore = pdc->mpText->text;
    ClearEvents();

    pdc->ChangeStat(c.stat, c.amount, c.notifying);
    // Stepped even when no notice is due, because the money counter needs half a second to reach
    // its final text.
    StepPastNotice();

    EXPECT_EQ(rt::DumpRecord(Record()), rt::DumpRecord(others)) << "only the named stat changes";
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0], (rt::Json{{"event", "stat"}, {"name", c.stat}, {"value", c.after}}));
    const std::string stat = c.stat, label = std::to_string(c.after) + " / 100";
    EXPECT_EQ(pdc->hpText->text, stat == "체력" ? label : hpBefore);
    EXPECT_EQ(pdc->mpText->text, stat == "정신력" ? label : mpBefore);
    // The formatter gives an empty string for zero while the label must read "0", so zero is
    // handled apart.
    if (stat == "돈") {
      EXPECT_EQ(pdc->moneyText->text, c.after == 0 ? "0" : PlayerDataController::GetThousandCommaText(c.after));
    }

    if (!c.notifying) {
      EXPECT_TRUE(notices.empty());
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, c.sentence);
    EXPECT_EQ(notices[0].color, c.color);
    rt::Color want;
    ASSERT_TRUE(rt::ParseColorName(c.color, want));
    EXPECT_EQ(notices[0].textColor, want);
    // Without this check a clip that failed to load would make both sides null and the next
    // comparison would pass.
    ASSERT_NE(Clip(c.sound), nullptr);
    EXPECT_EQ(notices[0].clip, Clip(c.sound));
    EXPECT_TRUE(notices[0].playing);
    EXPECT_FLOAT_EQ(notices[0].volume, 0.3f);
  }
  EXPECT_EQ(pdc->systemTransform->childCount(), 0u) << "every box is gone after its notice";
}

TEST_F(PlayerDataControllerTest, AChangeByZeroDoesNothingAtAll) {
  Open();
  const std::string record = rt::DumpRecord(Record());
  pdc->ChangeStat("체력", 0, true);
  pdc->ChangeStat("돈", 0, true);
  // Two frames give a delayed event or notice the chance to show up before the lists are checked.
  Step(2);
  EXPECT_EQ(rt::DumpRecord(Record()), record);
  EXPECT_TRUE(stats.empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(pdc->b_noticeLock);
  EXPECT_EQ(pdc->systemTransform->childCount(), 0u);
}

TEST_F(PlayerDataControllerTest, AnUnknownStatChangesNothingButIsStillAnnounced) {
  Open();
  const std::string record = rt::DumpRecord(Record());
  pdc->ChangeStat("행운", 3, true);
  // The name has a space inside, so it must not be matched to 체력; the amount isn't zero, so only
  // the name can stop the change.
  pdc->ChangeStat("체 력", -3, false);
  StepPastNotice();
  EXPECT_EQ(rt::DumpRecord(Record()), record);
  EXPECT_TRUE(stats.empty());
  EXPECT_TRUE(log->Contains("알 수 없는 스탯 이름이라 바꾸지 않습니다: 행운"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, "행운가 3 올랐다!");
}

TEST_F(PlayerDataControllerTest, TheBarsAndTheCounterRunToTheNewValueInHalfASecond) {
  PlayerData saved;
  saved.체력 = 90;
  saved.정신력 = 40;
  saved.돈 = 5000;
  Open(&saved);
  EXPECT_EQ(pdc->hpText->text, "90 / 100");
  // The bar moves 3 units per point and sits at 0 when full: (90 - 100) * 3 = -30, and an empty
  // bar is at -300.
  EXPECT_FLOAT_EQ(pdc->hpBar->position.x, -30);
  EXPECT_EQ(pdc->moneyText->text, "5,000");

  pdc->ChangeStat("체력", 30, false);
  pdc->ChangeStat("정신력", -100, false);
  pdc->ChangeStat("돈", 1'234'567, false);
  std::vector<float> hpX, mpX;
  std::vector<std::string> money;
  // Each pass samples before it steps, and the change itself has already run the first step. Index
  // i therefore holds step i + 1, and index 29 is the thirtieth step, at half a second.
  for (int i = 0; i < 40; ++i) {
    hpX.push_back(pdc->hpBar->position.x);
    mpX.push_back(pdc->mpBar->position.x);
    money.push_back(pdc->moneyText->text);
    Step();
  }
  // The first step runs at once; the last one, at half a second, lands exactly on the value.
  EXPECT_GT(hpX.front(), -30);
  EXPECT_LT(hpX.front(), 0);
  for (std::size_t i = 1; i < hpX.size(); ++i) {
    EXPECT_GE(hpX[i], hpX[i - 1]);
    EXPECT_LE(mpX[i], mpX[i - 1]);
  }
  EXPECT_LT(hpX[28], 0) << "still on its way before half a second";
  EXPECT_FLOAT_EQ(hpX[29], 0);
  EXPECT_FLOAT_EQ(mpX[29], -300);
  EXPECT_EQ(pdc->hpText->text, "100 / 100");
  EXPECT_EQ(pdc->mpText->text, "0 / 100");
  // Step 15 of 30: 5,000 + 1,234,567 / 2 = 622,283.5, shown without the fraction.
  EXPECT_EQ(money[14], "622,283") << "halfway";
  EXPECT_EQ(money[29], "1,239,567");
  EXPECT_EQ(pdc->moneyText->text, "1,239,567");

  // Down to nothing the counter reads "0", never a blank.
  pdc->ChangeStat("돈", -2'000'000, false);
  for (int i = 0; i < 40; ++i) {
    EXPECT_NE(pdc->moneyText->text, "");
    Step();
  }
  EXPECT_EQ(pdc->moneyText->text, "0");
  EXPECT_EQ(Record().돈, 0);
}

TEST_F(PlayerDataControllerTest, MoneyIsWrittenWithThousandsSeparators) {
  // Zero gives an empty string here, so callers that show a zero must supply it. INT_MIN is listed
  // because its positive counterpart doesn't fit in an int, so code that just negates the value
  // would break on it.
  const std::pair<int, const char*> cases[] = {
      {0, ""},       {7, "7"},          {999, "999"},           {1000, "1,000"},
      {5000, "5,000"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
      {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(PlayerDataController::GetThousandCommaText(v), text) << v;
}

TEST_F(PlayerDataControllerTest, TraitNoticesNameItemsApartAndTakeTheColdAsBadNews) {
  struct Case {
    const char* trait;
    bool gained;
    const char* sentence;
    const char* color;
    Sound sound;
  };
  // Each gain is followed by the loss of the same trait, so the loss finds it owned and the list
  // ends empty. 감기 swaps colour and clip, while 콜드브루 takes the item wording but keeps the usual
  // colours.
  const Case cases[] = {
      {"감기", true, "[감기] 특성을 획득했다!", "#FF4E47", kFail},
      {"감기", false, "[감기] 특성을 잃었다!", "#C2FF59", kSuccess},
      {"콜드브루", true, "[콜드브루] 을(를) 획득했다!", "#C2FF59", kSuccess},
      {"콜드브루", false, "[콜드브루] 을(를) 잃었다!", "#FF4E47", kFail},
      {"천재", true, "[천재] 특성을 획득했다!", "#C2FF59", kSuccess},
      {"천재", false, "[천재] 특성을 잃었다!", "#FF4E47", kFail},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    ClearEvents();
    pdc->ChangeAbility(c.trait, c.gained, true);
    StepPastNotice();
    ASSERT_EQ(traits.size(), 1u);
    EXPECT_EQ(traits[0], (rt::Json{{"event", "trait"}, {"name", c.trait}, {"gained", c.gained}}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, c.sentence);
    EXPECT_EQ(notices[0].color, c.color);
    EXPECT_EQ(notices[0].clip, Clip(c.sound));
  }
  EXPECT_TRUE(Traits().empty());
}

TEST_F(PlayerDataControllerTest, APlainSentenceKeepsTheBoxColourAndSoundsTheNormalClip) {
  Open();
  const rt::Color own = pdc->systemBoxTemplate->child(0)->Get<rt::Text>()->color;
  pdc->resultString = "지유와는 현재 대화를 할 수 없습니다만?";
  pdc->Test3();
  // No step is needed: with no other notice showing, the box is made and announced within the
  // call.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].color, "");
  EXPECT_EQ(notices[0].textColor, own);
  EXPECT_EQ(notices[0].clip, Clip(kNormal));
  // The box is as wide as its text plus 60. The check that follows makes sure the text was really
  // measured, since a width of zero would also satisfy this sum.
  EXPECT_FLOAT_EQ(notices[0].width, notices[0].preferredWidth + 60);
  EXPECT_GT(notices[0].preferredWidth, 300);
}

TEST_F(PlayerDataControllerTest, ANoticeBoxSlidesInRestsAndLeaves) {
  Open();
  pdc->OutputSystem("체력이 10 올랐다!");
  rt::Object* box = pdc->systemTransform->child(0);
  ASSERT_NE(box, nullptr);
  // The reference turns false once the object is destroyed, which the last check relies on; the
  // raw pointer would dangle by then.
  const rt::ObjectRef ref = box->ref();
  auto y = [&] { return ref->position.y; };
  auto alpha = [&] { return ref->Get<rt::FadeGroup>()->alpha; };
  // The first frame of the slide has already run, so the box is just above its start at -100.
  EXPECT_GT(y(), -100);
  EXPECT_LT(y(), -90);
  EXPECT_TRUE(pdc->b_noticeLock);

  // Time since the call after each step: 0.31 s resting, 1.91 s still resting, 2.16 s leaving with
  // the lock open, 2.36 s out of sight but alive, 2.61 s destroyed.
  StepSeconds(0.31);
  EXPECT_FLOAT_EQ(y(), 0);
  EXPECT_FLOAT_EQ(alpha(), 1);
  StepSeconds(1.6);
  EXPECT_FLOAT_EQ(y(), 0) << "resting";
  EXPECT_TRUE(pdc->b_noticeLock);
  StepSeconds(0.25);
  EXPECT_FALSE(pdc->b_noticeLock) << "the lock opens once the box has rested";
  EXPECT_GT(y(), 0);
  EXPECT_LT(alpha(), 1);
  StepSeconds(0.2);
  // Stops the test here if the box is already gone, because the two checks below read through the
  // reference.
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(y(), 100);
  EXPECT_FLOAT_EQ(alpha(), 0);
  StepSeconds(0.25);
  EXPECT_FALSE(ref) << "the box is destroyed after it has left";
}

TEST_F(PlayerDataControllerTest, ThreeNoticesInOneFrameAppearOneAfterAnother) {
  Open();
  pdc->ChangeStat("체력", -10, true);
  pdc->ChangeStat("지능", 5, true);
  pdc->ChangeAbility("감기", true, true);
  // Only the first notice appears at once; the other two wait for the lock.
  ASSERT_EQ(notices.size(), 1u);
  std::size_t boxesWhenSecondAppeared = 0;
  ASSERT_TRUE(StepUntil([&] {
    // Recorded once, in the frame where the second notice is first seen, as the count changes
    // again when the first box is destroyed.
    if (notices.size() == 2 && boxesWhenSecondAppeared == 0) boxesWhenSecondAppeared = pdc->systemTransform->childCount();
    return notices.size() == 3;
  }, 10));
  EXPECT_EQ(notices[0].text, "체력이 -10 떨어졌다!");
  EXPECT_EQ(notices[1].text, "지능이 5 올랐다!");
  EXPECT_EQ(notices[2].text, "[감기] 특성을 획득했다!");
  // Each starts when the one before has slid in (0.3 s) and rested (1.7 s).
  for (int i = 1; i < 3; ++i) {
    // 0.3 + 1.7 = 2.0 s. The small slack below absorbs rounding in the summed clock, and the three
    // frames above allow for the frames on which waits end and the lock is seen open.
    EXPECT_GT(notices[i].time - notices[i - 1].time, 2.0 - 1e-6);
    EXPECT_LT(notices[i].time - notices[i - 1].time, 2.0 + 3 * kFrame);
  }
  EXPECT_EQ(boxesWhenSecondAppeared, 2u) << "the first box leaves while the second comes in";
  StepPastNotice();
  EXPECT_FALSE(pdc->b_noticeLock);
  EXPECT_EQ(pdc->systemTransform->childCount(), 0u);
}

TEST_F(PlayerDataControllerTest, ANoticeStoppedPartWayLetsTheNextOneIn) {
  Open();
  // A notice started by a routine that is then stopped (a skip, a scene change) while it rests.
  rt::Object& owner = engine->activeScene()->CreateObject("Owner");
  rt::StartRoutine(owner, pdc->C_OutputSystem("체력이 10 올랐다!"));
  StepSeconds(1);
  ASSERT_TRUE(pdc->b_noticeLock);
  // The routine belongs to this object, so destroying it ends the notice without its remaining
  // steps. The lock must open all the same, or later notices would wait forever.
  rt::Destroy(owner);
  Step();
  EXPECT_FALSE(pdc->b_noticeLock);
  pdc->OutputSystem("지능이 5 올랐다!");
  // Checked without a step: a lock still held would have kept the second notice waiting and left
  // the count at one.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "지능이 5 올랐다!");
}

TEST_F(PlayerDataControllerTest, OwnedTraitsAreGainedOnceAndLostOnlyWhenOwned) {
  Open();
  // Four calls, one effect. The repeated gain, the loss of a trait not owned and the empty name
  // each leave a log line but no event, no notice and no entry in the list.
  pdc->ChangeAbility("천재", true, true);
  pdc->ChangeAbility("천재", true, true);
  pdc->ChangeAbility("싸움신", false, true);
  pdc->ChangeAbility("", true, true);
  StepPastNotice();
  EXPECT_EQ(Traits(), Strings{"천재"});
  EXPECT_TRUE(log->Contains("천재 특성을 이미 갖고 있다."));
  EXPECT_TRUE(log->Contains("싸움신 특성을 가지고 있지 않다."));
  EXPECT_TRUE(log->Contains("특성 이름이 비어 있어 특성을 바꾸지 않습니다."));
  EXPECT_EQ(traits.size(), 1u);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(BoxTexts(), Strings{"천재"});

  pdc->ChangeAbility("천재", false, false);
  Step();
  EXPECT_TRUE(Traits().empty());
  EXPECT_TRUE(log->Contains("천재 특성을 잃었다."));
  // The event goes out even though no notice was asked for; the flag silences only the box.
  EXPECT_EQ(traits.back(), (rt::Json{{"event", "trait"}, {"name", "천재"}, {"gained", false}}));
  EXPECT_EQ(notices.size(), 1u) << "asked for no notice";
  EXPECT_TRUE(BoxTexts().empty());

  // What is saved is the live list, in order of gain.
  pdc->ChangeAbility("콜드브루", true, false);
  pdc->ChangeAbility("감기", true, false);
  DataManager::GetInstance().SavePlayerData();
  PlayerData reread;
  ASSERT_TRUE(rt::ParseRecord(*rt::Files::ReadText(dataDir / "Data" / "PlayerData.json"), reread));
  EXPECT_EQ(reread.특성, (Strings{"콜드브루", "감기"}));
}

TEST_F(PlayerDataControllerTest, ThePhoneListGroupsTraitsByFamilyAndGrowsOnGainsOnly) {
  Open();
  for (const char* t : {"감기", "용감한", "천재", "싸움신", "콜드브루"}) pdc->ChangeAbility(t, true, false);
  Step();
  // Families come in the order 2, 1, 0, 3, and within a family the order of gain holds: 용감한 was
  // gained before 콜드브루, both of family 0. The number in a box's name is its family.
  EXPECT_EQ(BoxTexts(), (Strings{"천재", "싸움신", "용감한", "콜드브루", "감기"}));
  EXPECT_EQ(BoxNames(), (Strings{"AbilityBox2", "AbilityBox1", "AbilityBox0", "AbilityBox0", "AbilityBox3"}));
  EXPECT_FLOAT_EQ(pdc->cellphoneScreen->size.x, 653.9f);
  EXPECT_FLOAT_EQ(pdc->cellphoneScreen->size.y, 320);

  // A trait of no family is owned and counted, but gets no box.
  pdc->ChangeAbility("마법사", true, false);
  Step();
  EXPECT_EQ(Traits().size(), 6u);
  EXPECT_EQ(BoxTexts().size(), 5u);
  // Five traits gave 320 and the sixth gives 420, although it has no box: the height follows the
  // number owned, not the number shown.
  EXPECT_FLOAT_EQ(pdc->cellphoneScreen->size.y, 420);

  pdc->ChangeAbility("용감한", false, false);
  Step();
  EXPECT_EQ(BoxTexts(), (Strings{"천재", "싸움신", "콜드브루", "감기"}));
  EXPECT_FLOAT_EQ(pdc->cellphoneScreen->size.y, 420) << "a loss does not resize";

  // Opened from the phone, the list is in order of gain.
  pdc->InitPlayerAbility();
  Step();
  EXPECT_EQ(BoxTexts(), (Strings{"감기", "천재", "싸움신", "콜드브루"}));
  EXPECT_EQ(BoxNames(), (Strings{"AbilityBox3", "AbilityBox2", "AbilityBox1", "AbilityBox0"}));

  // -1 stands for no family, and an empty name gets it too.
  const std::pair<const char*, int> families[] = {{"일회용우산", 0}, {"영화관티켓", 0}, {"착한", 0},
                                                  {"모범생", 1},     {"초인", 2},       {"불량아", 3},
                                                  {"마법사", -1},   {"", -1}};
  for (auto [t, f] : families) EXPECT_EQ(PlayerDataController::FamilyOf(t), f) << t;
}

TEST_F(PlayerDataControllerTest, TheStatusAndTraitsAreFilledHalfASecondAfterTheSceneStarts) {
  PlayerData saved;
  saved.체력 = 40;
  saved.정신력 = 75;
  saved.돈 = 0;
  // Names are trimmed, blank ones dropped and repeats skipped: six entries leave 천재, 감기 and 싸움신.
  // Trimming comes before the comparison, or " 천재 " and "천재" would both stay.
  saved.특성 = {" 천재 ", "", "감기", "  ", "싸움신", "천재"};
  Open(&saved, false);
  // 0.45 s is just short of the fill and the next 0.1 s carries the clock past it, which pins the
  // delay from both sides.
  StepSeconds(0.45);
  EXPECT_TRUE(Traits().empty()) << "conditions see no traits in the first half second";
  EXPECT_EQ(pdc->hpText->text, "");
  StepSeconds(0.1);
  EXPECT_EQ(Traits(), (Strings{"천재", "감기", "싸움신"}));
  EXPECT_TRUE(log->Contains("저장된 특성이 겹쳐 한 번만 넣습니다: 천재"));
  EXPECT_EQ(pdc->hpText->text, "40 / 100");
  EXPECT_FLOAT_EQ(pdc->hpBar->position.x, -180);
  EXPECT_EQ(pdc->mpText->text, "75 / 100");
  EXPECT_FLOAT_EQ(pdc->mpBar->position.x, -75);
  EXPECT_EQ(pdc->moneyText->text, "0");
  EXPECT_EQ(BoxTexts(), (Strings{"천재", "싸움신", "감기"}));
  EXPECT_FLOAT_EQ(pdc->cellphoneScreen->size.y, 120) << "the fill does not resize";
  EXPECT_TRUE(stats.empty() && traits.empty() && notices.empty()) << "filling is not a change";

  // A second run would show up as a longer list.
  StepSeconds(1);
  EXPECT_EQ(Traits().size(), 3u) << "it runs once";
}

TEST_F(PlayerDataControllerTest, ANewGameRecordFillsFullBarsAndNoTraits) {
  // No save is written, so these are the values of a default record: both bars full and 5,000 in
  // money.
  Open();
  EXPECT_TRUE(Traits().empty());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(pdc->hpText->text, "100 / 100");
  EXPECT_FLOAT_EQ(pdc->hpBar->position.x, 0);
  EXPECT_EQ(pdc->mpText->text, "100 / 100");
  EXPECT_EQ(pdc->moneyText->text, "5,000");
}

TEST_F(PlayerDataControllerTest, TheTestEntriesUseTheirInputs) {
  Open();
  // The entry needs both a stat name and an amount other than zero; the first two calls lack one
  // or the other and leave no event.
  pdc->Test();  // no stat named
  pdc->testStat = "지능";
  pdc->Test();  // no amount
  EXPECT_TRUE(stats.empty());
  pdc->testAmount = 7;
  pdc->Test();
  EXPECT_EQ(Record().지능, 7);
  pdc->testAbility = "금손";
  pdc->특성테스트();
  EXPECT_EQ(Traits(), Strings{"금손"});
  // The trait notice waits 2 s for the stat notice to rest and then takes about 2.6 s itself, so 5
  // s covers both.
  StepSeconds(5);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "[금손] 특성을 획득했다!");
}

}  // namespace
