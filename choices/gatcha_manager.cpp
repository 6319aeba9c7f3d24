/*
 * Runs the trait gacha as a chain of coroutines on one panel. OpenGatcha checks the scene and
 * notes the story's place; C_OpenGatcha resets the panel and awaits C_SetGatcha, which loads the
 * pool, settles and saves the result and builds the reel. C_DrawLot then acts that result out and
 * C_OutputButton shows the buttons. OK leads through C_CloseGatcha back to the story, while a
 * watched ad leads through C_OnClickReRoll into C_OpenGatcha again. The steps share targetIndex,
 * stopTriggerIndex and b_stop for the reel, resultsShown_ as the gate for presses, and
 * openTicket_, which makes a coroutine of an earlier opening give up.
 */
#include "choices/gatcha_manager.h"

#include <algorithm>
#include <utility>

#include "choices/panel_flow.h"
#include "runtime/log.h"
#include "runtime/prefs.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"
#include "script/setting_panel_manager.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"
#include "state/reroll_ad_manager.h"

namespace {

constexpr double kPanelFade = 0.75;
constexpr double kButtonFade = 0.65;
// A reel item falls from 0. At -100 the next item starts to follow it, and at -200 it goes back to
// 0 and hands over, so the two moving items stay about 100 apart.
constexpr float kWindow = -100, kGone = -200;
// Far beyond any pool's need: a redraw only fails this often when every list is empty, and that
// case never reaches the draw.
constexpr int kMaxDraws = 1000;

const std::vector<std::string>* GradeList(const GatchaPool& p, int grade) {
  return grade == 1 ? &p._1star : grade == 2 ? &p._2star : &p._3star;
}

// Without a DataManager nothing counts as owned, so C_SetGatcha then treats the drawn trait as
// newly given.
bool Owns(const std::string& trait) {
  const DataManager* data = DataManager::FindInstance();
  return data && std::find(data->playerAbility.begin(), data->playerAbility.end(), trait) != data->playerAbility.end();
}

}  // namespace

namespace gatcha {

// "brave(s12)" gives "s12": open is 5, close is 9, so three characters from 6 are taken. With the
// ")" left out, the rest of the entry is the name.
std::string ScenarioOfEntry(const std::string& entry) {
  const auto open = entry.find('(');
  if (open == std::string::npos) return {};
  const auto close = entry.find(')', open + 1);
  return entry.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

std::string ScenarioOf(const GatchaPool& pool, const std::string& trait) {
  std::string found;
  // find("") matches at 0 in every entry, so a blank trait would otherwise be given the last
  // entry's scenario.
  if (trait.empty()) return found;
  for (const std::string& e : pool.scenario)
    if (e.find(trait) != std::string::npos) found = ScenarioOfEntry(e);
  return found;
}

// The bounds are inclusive: with odds of 85, 10 and 5, draws 0 to 85 give grade 1, 86 to 95 grade
// 2 and 96 to 100 grade 3. odds[2] is not read; grade 3 takes what is left.
int GradeOf(int r, const float (&odds)[3]) {
  if (static_cast<float>(r) <= odds[0]) return 1;
  if (static_cast<float>(r) <= odds[0] + odds[1]) return 2;
  return 3;
}

// For target 1 of 5 items, (1 - 3) % 5 is -2 in C++, and adding 5 brings it to index 3, from where
// the reel passes 4 and 0 before it reaches 1.
int StopTriggerOf(int target, int count) {
  if (count <= 0) return 0;
  // The same as "i - 3, or i + count - 3 near the start" for reels of three or more; the modulo
  // keeps shorter reels on a position that exists, so braking always begins.
  return ((target - 3) % count + count) % count;
}

}  // namespace gatcha

void GatchaManager::Awake() {
  rt::Autoplay::Instance().AddPanel(object().ref(), [this] { return AutoplayPress(); });
}

rt::FadeGroup* GatchaManager::PanelGroup() const {
  rt::Object* p = gatchaPanel.get();
  return p ? p->Get<rt::FadeGroup>() : nullptr;
}

rt::FadeGroup* GatchaManager::ResultGroup() const {
  rt::Object* r = resultGroup.get();
  return r ? r->Get<rt::FadeGroup>() : nullptr;
}

// The button is found by its place under the result group, so the order of the children in the
// layout matters: OK must stay the second.
rt::Button* GatchaManager::OkButton() const {
  rt::Object* r = resultGroup.get();
  rt::Object* ok = r ? r->child(1) : nullptr;
  return ok ? ok->Get<rt::Button>() : nullptr;
}

bool GatchaManager::IsOpen() const {
  const rt::Object* p = gatchaPanel.get();
  return p && p->activeSelf();
}

// Items marked for destruction can still be among the children. Leaving them out makes the indexes
// of a freshly built reel start at 0 right after the old one was cleared.
std::vector<rt::Object*> GatchaManager::Reel() const {
  std::vector<rt::Object*> out;
  if (rt::Object* reel = dummyTransform.get())
    for (const auto& c : reel->children())
      if (!c->pendingDestroy()) out.push_back(c.get());
  return out;
}

// Every check comes before the routine starts: once this returns true, the caller leaves the story
// to the panel, and the coroutines must bring it back.
bool GatchaManager::OpenGatcha(const std::string& fileName) {
  if (!gatchaPanel || !dummyTransform || !dummyTemplate || !PanelGroup() || !ResultGroup()) {
    rt::Debug("가챠 패널이 장면에 없어 다음 줄로 넘어갑니다: " + fileName);
    return false;
  }
  if (!scenario::IsPlainName(fileName)) {
    rt::Debug("가챠 풀 이름이 잘못되어 다음 줄로 넘어갑니다: " + fileName);
    return false;
  }
  if (IsOpen()) {
    rt::Debug("가챠가 이미 열려 있어 다음 줄로 넘어갑니다: " + fileName);
    return false;
  }
  if (const DialogueManager* story = DialogueManager::FindInstance()) {
    // Noted here and not in C_OpenGatcha, so a reroll, which enters there, keeps the place of the
    // first opening.
    openedIn_ = story->nowScenarioName;
    openedAt_ = story->index;
  }
  rt::StartRoutine(*this, C_OpenGatcha(fileName));
  return true;
}

void GatchaManager::PlayEffect(const rt::AudioClip& clip) {
  SettingPanelManager* settings = SettingPanelManager::FindInstance();
  rt::AudioSource* speaker = settings ? settings->effectSpeaker.get() : nullptr;
  if (!speaker || !clip) return;
  speaker->SetClip(clip);
  speaker->Play();
}

rt::Routine GatchaManager::C_OpenGatcha(std::string _fileName) {
  // Each opening takes a new number. A coroutine keeps the number it started with and stops after
  // a wait if openTicket_ has moved on, so two openings never drive the same reel.
  const int ticket = ++openTicket_;
  if (DialogueManager* story = DialogueManager::FindInstance()) story->b_readyToClick = false;
  if (rt::Object* p = gatchaPanel.get()) p->SetActive(true);
  if (rt::FadeGroup* g = PanelGroup()) {
    g->alpha = 0;
    g->interactable = true;
  }
  for (rt::Object* item : Reel()) rt::Destroy(*item);

  gatchaFileName = _fileName;
  if (SettingPanelManager* settings = SettingPanelManager::FindInstance())
    if (rt::AudioSource* speaker = settings->effectSpeaker.get(); speaker && gatchaSound) speaker->SetClip(gatchaSound);
  if (rt::Image* m = machineImage.get()) m->picture = machineSprite[0];
  if (rt::Image* e = effectImage.get()) {
    e->picture = effectSprite[0];
    e->enabled = false;
  }
  speed = 2000;
  targetGrade = 0;
  b_stop = false;
  targetAbility.clear();
  targetIndex = 0;
  stopTriggerIndex = 0;
  if (rt::Button* b = gatchaReRollBtn.get()) {
    const RerollAdManager* ads = RerollAdManager::FindInstance();
    b->interactable = rt::E().platform().InternetReachable() && ads && ads->IsLoaded();
  }

  // C_SetGatcha writes this local through a reference. That works because this coroutine's frame
  // stays alive while it awaits the call.
  bool ok = false;
  co_await C_SetGatcha(_fileName, ok);
  if (ticket != openTicket_) co_return;
  if (!ok) {
    HidePanel();
    ContinueStory();
    co_return;
  }
  co_await rt::Fade(kPanelFade, [this](float t) {
    if (rt::FadeGroup* g = PanelGroup()) g->alpha = rt::Lerp(0, 1, t);
  });
  co_await rt::Seconds(0.25);
  if (ticket != openTicket_) co_return;
  rt::StartRoutine(*this, C_DrawLot());
}

// The text is parsed into a local and moved out at the end, so a failed parse leaves the caller's
// pool as it was.
bool GatchaManager::LoadPool(const std::string& text, GatchaPool& out, std::string& error) {
  GatchaPool parsed;
  if (!rt::ParseRecord(text, parsed, &error)) return false;
  // A blank name would be granted as nothing and match every scenario entry.
  for (auto* list : {&parsed._1star, &parsed._2star, &parsed._3star})
    std::erase_if(*list, [](const std::string& s) { return s.empty(); });
  out = std::move(parsed);
  return true;
}

rt::Routine GatchaManager::C_SetGatcha(std::string _fileName, bool& ok) {
  ok = false;
  const std::string address = kFolder + _fileName + ".json";
  bool arrived = false;
  co_await panel_flow::C_LoadPanelFile(handle, address, arrived);
  if (!arrived) {
    rt::Debug("가챠 풀 파일을 불러올 수 없어 가챠를 닫고 다음 줄로 넘어갑니다: " + address);
    co_return;
  }
  const auto loading = handle;
  std::string error;
  if (!LoadPool(loading.Result()->text, gatchaPool, error)) {
    rt::Debug("가챠 풀 파일을 읽을 수 없어 가챠를 닫고 다음 줄로 넘어갑니다: " + address + " (" + error + ")");
    co_return;
  }
  const std::size_t total = gatchaPool._1star.size() + gatchaPool._2star.size() + gatchaPool._3star.size();
  if (total == 0) {
    rt::Debug("가챠 풀에 특성이 하나도 없어 가챠를 닫고 다음 줄로 넘어갑니다: " + address);
    co_return;
  }
  if (total < 3) rt::Debug("가챠 풀의 특성이 3개보다 적습니다: " + address);

  int r = 0;
  // The result needs no check: total is above zero here, so at least one list is filled and
  // DrawTrait finds a trait.
  DrawTrait(r);
  {
    // The trait, the resume point in its scenario and the player's record are one saving moment:
    // a kill during the reel resumes in the scenario with the trait it belongs to.
    rt::SaveGroup drawn;
    // Ownership must be read before ChangeAbility adds the trait; afterwards Owns would report it
    // as owned already and a reroll would not take it back.
    granted_ = !Owns(targetAbility);
    PlayerDataController::GetInstance().ChangeAbility(targetAbility, true, false);

    nextScenario_ = gatcha::ScenarioOf(gatchaPool, targetAbility);
    if (nextScenario_.empty()) {
      rt::Debug("특성 " + targetAbility + "의 시나리오가 가챠 풀에 없어 가챠 뒤에는 다음 줄로 이어집니다: " + address);
      // openedAt_ is the line that opened the gacha; the point after it is saved, so that resuming
      // does not open the gacha again.
      panel_flow::SaveResumePoint(openedIn_, openedAt_ + 1, true);
    } else {
      panel_flow::SaveResumePoint(nextScenario_, 0, true);
    }
    DataManager::GetInstance().SavePlayerData();
  }

  for (const auto* list : {&gatchaPool._1star, &gatchaPool._2star, &gatchaPool._3star})
    for (const std::string& t : *list) GenerateDummy(t);
  const std::vector<rt::Object*> reel = Reel();
  const int n = static_cast<int>(reel.size());
  // The loop runs to the end, so a trait listed twice stops the reel at its last place. Both
  // indexes refer to the order in which the items were just made: grade 1, then 2, then 3.
  for (int i = 0; i < n; ++i) {
    rt::Object* label = reel[static_cast<std::size_t>(i)]->child(0);
    const rt::Text* t = label ? label->Get<rt::Text>() : nullptr;
    if (t && t->text == targetAbility) {
      targetIndex = i;
      stopTriggerIndex = gatcha::StopTriggerOf(i, n);
    }
  }
  // The first item starts one unit above the -100 mark, so the second follows almost at once
  // instead of after a fall of nearly 100 units.
  if (!reel.empty()) reel.front()->position = {0, -99, 0};
  Report(r);
  ok = true;
}

// An empty grade is drawn again, which shares its odds among the filled ones: with no grade 2
// traits and the default odds, grade 1 gets 86 of the 91 draws that count and grade 3 gets 5.
bool GatchaManager::DrawTrait(int& r) {
  for (int tries = 0; tries < kMaxDraws; ++tries) {
    const int grade = GetTargetGrade(r);
    const auto& list = *GradeList(gatchaPool, grade);
    if (list.empty()) continue;
    targetGrade = grade;
    targetAbility = list[static_cast<std::size_t>(rt::Random::Instance().Range(0, static_cast<int>(list.size()) - 1))];
    return true;
  }
  // Only a pool whose one filled grade is very rare gets here; its first trait is given.
  for (int grade = 1; grade <= 3; ++grade)
    if (const auto& list = *GradeList(gatchaPool, grade); !list.empty()) {
      targetGrade = grade;
      targetAbility = list.front();
      return true;
    }
  return false;
}

int GatchaManager::GetTargetGrade() {
  int r = 0;
  return GetTargetGrade(r);
}

int GatchaManager::GetTargetGrade(int& r) {
  r = rt::Random::Instance().Range(0, 100);
  return GradeFor(r);
}

int GatchaManager::GradeFor(int r) {
  const int grade = gatcha::GradeOf(r, possibility);
  rt::Debug("뽑힌 랜덤숫자 : " + std::to_string(r) + " 따라서 " + std::to_string(grade) + "성입니다");
  return grade;
}

void GatchaManager::GenerateDummy(const std::string& _dummyAbility) {
  rt::Object* reel = dummyTransform.get();
  if (!reel || !dummyTemplate) return;
  rt::Object& item = rt::E().Instantiate(*dummyTemplate, *reel);
  item.position = {0, 0, 0};
  if (rt::Object* label = item.child(0))
    if (auto* t = label->Get<rt::Text>()) t->text = _dummyAbility;
}

void GatchaManager::Report(int r) const {
  rt::Json reel = rt::Json::array();
  for (rt::Object* item : Reel()) {
    const rt::Object* label = item->child(0);
    const rt::Text* t = label ? label->Get<rt::Text>() : nullptr;
    reel.push_back(t ? t->text : std::string());
  }
  rt::Report("gacha", rt::Json{{"pool", gatchaFileName},
                               {"draw", r},
                               {"grade", targetGrade},
                               {"trait", targetAbility},
                               {"scenario", nextScenario_},
                               {"reel", reel},
                               {"target", targetIndex},
                               {"stopTrigger", stopTriggerIndex},
                               {"reroll", b_reroll}});
}

// Moves the reel in two phases: full speed for the grade's rolling time, then slowing until the
// drawn item reaches the window. Nothing is drawn here; the reel turns until current equals
// targetIndex, so the time it takes varies a little.
rt::Routine GatchaManager::C_DrawLot() {
  rt::Debug("획득한 특성은 " + std::to_string(targetGrade) + "성, " + targetAbility + "입니다");
  const int ticket = openTicket_;
  // References instead of raw pointers, because an item can be destroyed while the routine waits
  // for a frame. alive() has to pass after each such wait before at() is used.
  std::vector<rt::ObjectRef> items;
  for (rt::Object* o : Reel()) items.push_back(o->ref());
  const int n = static_cast<int>(items.size());
  if (n == 0) co_return;
  // Grade 1 stops rolling at 4 s, before the first upgrade at 4.5 s; grade 2 gets that one and
  // ends at 6 s; grade 3 lasts 8 s and also gets the second at 6.5 s.
  const double rolling = kRollSeconds[std::clamp(targetGrade, 1, 3) - 1];
  int current = 0;
  auto at = [&](int i) { return items[static_cast<std::size_t>(i)].get(); };
  auto alive = [&] {
    if (ticket != openTicket_) return false;
    for (const auto& r : items)
      if (!r) return false;
    return true;
  };
  auto moveNext = [&](float amount) { at((current + 1) % n)->position.y -= amount; };

  double elapsed = 0;
  bool upgraded = false, upgraded2 = false;
  while (!(elapsed > rolling)) {
    if (!alive()) co_return;
    const double dt = rt::DeltaTime();
    elapsed += dt;
    if (!upgraded && elapsed > 4.5) {
      upgraded = true;
      PlayEffect(upgrade);
      if (rt::Image* e = effectImage.get()) {
        e->enabled = true;
        e->picture = effectSprite[0];
      }
      if (rt::Image* m = machineImage.get()) m->picture = machineSprite[1];
    }
    if (!upgraded2 && elapsed > 6.5) {
      upgraded2 = true;
      PlayEffect(upgrade2);
      if (rt::Image* e = effectImage.get()) e->picture = effectSprite[1];
      if (rt::Image* m = machineImage.get()) m->picture = machineSprite[2];
    }
    const float step = speed * static_cast<float>(dt);
    rt::Object* item = at(current);
    item->position.y -= step;
    if (item->position.y < kWindow) moveNext(step);
    if (item->position.y < kGone) {
      item->position = {0, 0, 0};
      // The next item has been falling since this one passed -100, so it takes over at about -100
      // and the one behind it starts to move without a gap.
      current = (current + 1) % n;
    }
    co_await rt::NextFrame();
  }

  double distance = 0;
  for (;;) {
    if (!alive()) co_return;
    const double dt = rt::DeltaTime();
    if (b_stop) {
      // The speed depends on the distance covered, not on time: 800 at first, 425 at 137.5 units
      // and 50 from 275 on. In a reel of four or more items the three places up to the target are
      // about 300 units, so the target arrives at the lowest speed.
      speed = rt::Lerp(800, 50, static_cast<float>(std::clamp(distance / 275.0, 0.0, 1.0)));
      distance += dt * speed;
    } else if (speed > 800) {
      // Applied once a frame: from 2000 it takes 46 frames to fall below 800, the speed at which
      // braking begins.
      speed *= 0.98f;
    }
    const float step = speed * static_cast<float>(dt);
    rt::Object* item = at(current);
    item->position.y -= step;
    if (item->position.y <= kWindow) {
      if (b_stop && current == targetIndex) {
        // A frame's step can carry the item past the mark, so it is set exactly on it.
        item->position = {0, kWindow, 0};
        PlayEffect(finish[static_cast<std::size_t>(std::clamp(targetGrade, 1, 3) - 1)]);
        rt::Report("reel", rt::Json{{"grade", targetGrade}, {"stoppedAt", current}});
        co_await rt::Seconds(1);
        if (ticket != openTicket_) co_return;
        rt::StartRoutine(*this, C_OutputButton());
        co_return;
      }
      moveNext(step);
    }
    if (item->position.y <= kGone) {
      item->position = {0, 0, 0};
      current = (current + 1) % n;
      // Tested only when an item takes over. If the trigger item is already current as this phase
      // begins, the reel goes round once more before it brakes.
      if (current == stopTriggerIndex) b_stop = true;
    }
    co_await rt::NextFrame();
  }
}

rt::Routine GatchaManager::C_OutputButton() {
  rt::Object* group = resultGroup.get();
  if (!group) co_return;
  group->SetActive(true);
  if (rt::Button* b = gatchaReRollBtn.get()) {
    // An ad that is not there could not be watched; the button says so rather than refusing.
    const RerollAdManager* ads = RerollAdManager::FindInstance();
    // Judged again although C_OpenGatcha set it, since an ad can finish loading or the network can
    // drop while the reel turns. After a reroll it stays off.
    b->interactable = !b_reroll && rt::E().platform().InternetReachable() && ads && ads->IsLoaded();
  }
  co_await rt::Fade(kButtonFade, [this](float t) {
    if (rt::FadeGroup* g = ResultGroup()) g->alpha = rt::Lerp(0, 1, t);
  });
  co_await rt::NextFrame();
  // OK, reroll and autoplay all test this flag, so no press counts before the buttons have fully
  // faded in.
  resultsShown_ = true;
}

void GatchaManager::OnClickOkButton() {
  if (b_pressOK || !resultsShown_ || b_pressReRoll || rerollAdPlaying) return;
  // The guard travels into the coroutine and keeps b_pressOK set during the fade; a second tap
  // meanwhile is turned away above.
  rt::StartRoutine(*this, C_CloseGatcha(rt::FlagGuard(*this, b_pressOK)));
}

rt::Routine GatchaManager::C_CloseGatcha(rt::FlagGuard press) {
  resultsShown_ = false;
  co_await rt::Fade(kPanelFade, [this](float t) {
    if (rt::FadeGroup* g = PanelGroup()) g->alpha = rt::Lerp(1, 0, t);
  });
  press.Release();
  // These are cleared on leaving, not in C_OpenGatcha, because a reroll passes through there too
  // and would otherwise be offered again.
  b_reroll = false;
  b_pressReRoll = false;
  autoRerolled_ = false;
  HidePanel();
  co_await rt::Seconds(0.8);
  if (nextScenario_.empty()) {
    ContinueStory();
    co_return;
  }
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) co_return;
  // Undoes the lock that C_OpenGatcha put on story clicks.
  story->b_readyToClick = true;
  story->GetDialogue(nextScenario_);
}

void GatchaManager::OnClickReRoll() {
  if (b_reroll || b_pressReRoll || rerollAdPlaying || !resultsShown_) return;
  RerollAdManager* ads = RerollAdManager::FindInstance();
  if (!ads) {
    rt::Debug("다시 뽑기 광고가 없어 다시 뽑을 수 없습니다");
    return;
  }
  // Set before the ad is asked for: C_OnClickReRoll pays only while this is true, and OK is
  // refused for as long as the video runs.
  rerollAdPlaying = true;
  if (rt::Button* b = gatchaReRollBtn.get()) b->interactable = false;
  if (!ads->PlayRewardedAds()) RerollRefused();
}

void GatchaManager::RerollRefused() {
  rerollAdPlaying = false;
  if (rt::Button* b = gatchaReRollBtn.get()) b->interactable = !b_reroll && resultsShown_;
}

rt::Routine GatchaManager::C_OnClickReRoll() {
  // Only a video this gacha asked for pays.
  const bool asked = std::exchange(rerollAdPlaying, false);
  if (!asked || b_pressReRoll || b_reroll || !resultsShown_) co_return;
  // Held until C_OpenGatcha returns, so b_pressReRoll covers the fade out, the new draw and the
  // fade in.
  rt::FlagGuard press(*this, b_pressReRoll);
  resultsShown_ = false;
  co_await rt::Fade(kPanelFade, [this](float t) {
    if (rt::FadeGroup* g = PanelGroup()) g->alpha = rt::Lerp(1, 0, t);
  });
  if (rt::FadeGroup* g = ResultGroup()) g->alpha = 0;
  if (rt::Object* r = resultGroup.get()) r->SetActive(false);
  // Only what this draw gave is taken back: a trait owned before the gacha stays.
  if (granted_) PlayerDataController::GetInstance().ChangeAbility(targetAbility, false, false);
  granted_ = false;
  b_reroll = true;
  const std::string pool = gatchaFileName;
  // Called directly, not through OpenGatcha, which would refuse because the panel object is still
  // active.
  co_await C_OpenGatcha(pool);
}

// The result group's alpha goes back to 0 as well, so that when C_OutputButton activates it next
// time it starts unseen and fades in.
void GatchaManager::HidePanel() {
  resultsShown_ = false;
  if (rt::FadeGroup* g = ResultGroup()) g->alpha = 0;
  if (rt::Object* r = resultGroup.get()) r->SetActive(false);
  if (rt::Object* p = gatchaPanel.get()) p->SetActive(false);
}

void GatchaManager::ContinueStory() {
  b_reroll = false;
  autoRerolled_ = false;
  panel_flow::GoOnAtNextLine();
}

bool GatchaManager::AutoplayPress() {
  if (!IsOpen() || !resultsShown_ || b_pressOK || b_pressReRoll || rerollAdPlaying) return false;
  rt::Button* reroll = gatchaReRollBtn.get();
  // Autoplay tries the reroll once per gacha. If the ad is refused the button becomes free again,
  // but autoRerolled_ makes the next press go to OK instead of asking forever.
  if (!autoRerolled_ && reroll && reroll->Pressable()) {
    autoRerolled_ = true;
    reroll->Press();
    return true;
  }
  rt::Button* ok = OkButton();
  if (!ok || !ok->Pressable()) return false;
  ok->Press();
  return true;
}

void GatchaManager::TEST() { OpenGatcha(testFileName); }
