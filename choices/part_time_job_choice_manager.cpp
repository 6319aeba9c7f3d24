/*
 * Runs the part-time job board from opening to fade-out. Opening saves the resume point, loads the
 * job list if needed, shuffles it, builds two jobs and an ad button, and fades the panel in. A
 * second announcement replaces those buttons with up to four jobs. Routines remember openTicket_
 * and compare it after waiting, so one left over from an earlier opening stops instead of touching
 * the newer board. b_Clicked, closing_ and announcing_ keep presses, closing and refilling from
 * overlapping.
 */
#include "choices/part_time_job_choice_manager.h"

#include <algorithm>
#include <utility>

#include "choices/on_click_part_time_choice_button.h"
#include "choices/panel_flow.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/rewarded_ad_manager.h"

namespace {

constexpr double kOpenFade = 0.5;
constexpr double kCloseFade = 0.75;
constexpr int kSwaps = 30;

}  // namespace

void PartTimeJobChoiceManager::Awake() {
  rt::Autoplay::Instance().AddPanel(object().ref(), [this] { return AutoplayPress(); });
}

rt::FadeGroup* PartTimeJobChoiceManager::Group() const {
  rt::Object* p = partTimeJobPanel.get();
  return p ? p->Get<rt::FadeGroup>() : nullptr;
}

bool PartTimeJobChoiceManager::IsOpen() const {
  const rt::Object* p = partTimeJobPanel.get();
  return p && p->activeSelf();
}

// Callers must test held() on the result: an empty guard means another press owns the flag, and
// dropping it leaves that flag alone.
rt::FlagGuard PartTimeJobChoiceManager::TakePress() {
  if (b_Clicked) return {};
  return rt::FlagGuard(*this, b_Clicked);
}

// Destroyed buttons can still be children of the area for a while, so they are skipped; otherwise
// a cleared board would still count and report its old jobs.
std::vector<rt::Object*> PartTimeJobChoiceManager::Buttons() const {
  std::vector<rt::Object*> out;
  if (rt::Object* area = partTimejobPaneltransform.get())
    for (const auto& c : area->children())
      if (!c->pendingDestroy()) out.push_back(c.get());
  return out;
}

// Both refusals come before anything is changed, so on false the caller can simply carry on with
// the story.
bool PartTimeJobChoiceManager::OpenPartTimeJobPanel() {
  if (!partTimeJobPanel || !partTimejobPaneltransform || !jobButtonTemplate || !adButtonTemplate || !Group()) {
    rt::Debug("알바 선택 패널이 장면에 없어 다음 줄로 넘어갑니다");
    return false;
  }
  if (IsOpen()) {
    rt::Debug("알바 선택 패널이 이미 열려 있어 다음 줄로 넘어갑니다");
    return false;
  }
  rt::StartRoutine(*this, C_OpenPartTimeJobPanel());
  return true;
}

// The file is parsed into a local list and jobsLoaded_ is set after success, so a failed load
// leaves the entries untouched and is tried again at the next opening. Once loaded, the list is
// kept along with its shuffled order.
rt::Routine PartTimeJobChoiceManager::C_LoadJobs() {
  if (jobsLoaded_ || jobListAddress.empty()) co_return;
  if (handle_.valid()) handle_.Release();
  handle_ = rt::E().assets().LoadText(jobListAddress);
  const auto loading = handle_;
  co_await loading;
  if (!loading.Succeeded()) {
    rt::Debug("알바 목록 파일을 불러올 수 없습니다: " + jobListAddress);
    co_return;
  }
  PartTimeJobList list;
  std::string error;
  if (!rt::ParseRecord(loading.Result()->text, list, &error)) {
    rt::Debug("알바 목록 파일을 읽을 수 없습니다: " + jobListAddress + " (" + error + ")");
    co_return;
  }
  partTimejobButtonInfo = std::move(list.partTimejobButtonInfo);
  jobsLoaded_ = true;
  if (partTimejobButtonInfo.size() < 4)
    rt::Debug("알바 목록이 4개보다 적어 있는 만큼만 보여 줍니다: " + jobListAddress + " (" +
              std::to_string(partTimejobButtonInfo.size()) + "개)");
}

rt::Routine PartTimeJobChoiceManager::C_OpenPartTimeJobPanel() {
  const int ticket = ++openTicket_;
  autoAdPressed_ = false;
  panel_flow::SaveResumePoint(kResumeScenario, 0, false);
  if (DialogueManager* story = DialogueManager::FindInstance()) {
    story->b_readyToClick = false;
    if (rt::Text* t = story->dialogueText.get()) t->text.clear();
    if (rt::Object* box = story->nameBox.get())
      if (auto* g = box->Get<rt::FadeGroup>()) g->alpha = 0;
  }
  if (rt::Object* p = partTimeJobPanel.get()) p->SetActive(true);
  // The panel is active but invisible and unpressable while the list loads; the input is enabled
  // again after the fade-in.
  if (rt::FadeGroup* g = Group()) {
    g->alpha = 0;
    g->interactable = false;
  }
  ClearButtons();

  co_await C_LoadJobs();
  if (ticket != openTicket_) co_return;
  co_await C_GenerateFirstAnnouncement();
  if (ticket != openTicket_) co_return;
  if (Buttons().empty()) {
    // An ad for more jobs out of an empty list would pay for nothing.
    GiveUp("보여 줄 알바가 없어 알바 선택 패널을 닫고 다음 줄로 넘어갑니다");
    co_return;
  }

  if (rt::Object* area = partTimejobPaneltransform.get()) {
    rt::Object& ad = rt::E().Instantiate(*adButtonTemplate, *area);
    ad.Add<OnClickPartTimeJobAds>();
    if (auto* b = ad.Get<rt::Button>()) {
      b->interactable = AdUsable();
      b->AddListener([ref = rt::Ref<OnClickPartTimeJobAds>(ad.Get<OnClickPartTimeJobAds>())] {
        if (auto* a = ref.get()) a->OnClick();
      });
    }
    respawnBtn = ad.ref();
  }
  b_Clicked = false;
  ReportJobs(1);
  // The ad button counts here too, so a board whose two jobs are both locked stays open while the
  // ad can be pressed. The test reads the buttons' own state, not the group's, which is still
  // disabled at this point.
  if (!AnyPressable()) {
    GiveUp("누를 수 있는 알바가 없어 다음 줄로 넘어갑니다");
    co_return;
  }
  co_await rt::Fade(kOpenFade, [this](float t) {
    if (rt::FadeGroup* g = Group()) g->alpha = rt::Lerp(0, 1, t);
  });
  if (ticket != openTicket_) co_return;
  if (rt::FadeGroup* g = Group()) g->interactable = true;
}

rt::Routine PartTimeJobChoiceManager::C_GenerateFirstAnnouncement() {
  Shuffle();
  co_await rt::NextFrame();
  // A list of one entry gives one job, and an empty list gives none, which the opening routine
  // then treats as a reason to give up.
  const std::size_t n = std::min<std::size_t>(2, partTimejobButtonInfo.size());
  for (std::size_t i = 0; i < n; ++i) CreateJob(partTimejobButtonInfo[i], true);
}

void PartTimeJobChoiceManager::Shuffle() {
  const int n = static_cast<int>(partTimejobButtonInfo.size());
  if (n < 2) return;
  auto& random = rt::Random::Instance();
  // The two positions may coincide, in which case that swap changes nothing.
  for (int i = 0; i < kSwaps; ++i) {
    const int a = random.Range(0, n - 1);
    const int b = random.Range(0, n - 1);
    std::swap(partTimejobButtonInfo[static_cast<std::size_t>(a)], partTimejobButtonInfo[static_cast<std::size_t>(b)]);
  }
}

void PartTimeJobChoiceManager::CreateJob(const ButtonInfo& info, bool withMarker) {
  rt::Object* area = partTimejobPaneltransform.get();
  if (!area || !jobButtonTemplate) return;
  rt::Object& o = rt::E().Instantiate(*jobButtonTemplate, *area);
  auto& job = o.Add<OnClickPartTimeChoiceButton>();
  job.buttonInfo = info;
  if (withMarker && info.확률성선택지인가)
    if (rt::Object* marker = o.child(3)) marker->SetActive(true);
  // Prepare needs buttonInfo, so it follows the assignment. Running it now rather than waiting for
  // Start means the lock is already in place when the jobs are reported and tested for
  // pressability.
  job.Prepare();
  if (auto* b = o.Get<rt::Button>())
    b->AddListener([ref = rt::Ref<OnClickPartTimeChoiceButton>(&job)] {
      if (auto* j = ref.get()) j->Click();
    });
}

void PartTimeJobChoiceManager::ClearButtons() {
  for (rt::Object* o : Buttons()) rt::Destroy(*o);
  respawnBtn = {};
}

// Covers the connection and the loaded ad; a missing ad manager counts as no ad. The press,
// closing and announcing flags are checked separately by Update.
bool PartTimeJobChoiceManager::AdUsable() const {
  const RewardedAdManager* ads = RewardedAdManager::FindInstance();
  return rt::E().platform().InternetReachable() && ads && ads->PartTimeAdLoaded();
}

void PartTimeJobChoiceManager::Update() {
  // The ad button follows its ad: a fresh one may load after a video was closed early.
  if (rt::Object* ad = respawnBtn.get())
    if (auto* b = ad->Get<rt::Button>()) b->interactable = !b_Clicked && !closing_ && !announcing_ && AdUsable();
}

void PartTimeJobChoiceManager::OnClickGenerateSecondAnnouncementButton() {
  rt::FlagGuard press = TakePress();
  if (!press.held() || closing_ || announcing_) return;
  RewardedAdManager* ads = RewardedAdManager::FindInstance();
  if (!ads || !ads->PartTimeAdLoaded()) {
    rt::Debug("알바 광고가 아직 준비되지 않았습니다");
    return;
  }
  if (rt::Object* ad = respawnBtn.get())
    if (auto* b = ad->Get<rt::Button>()) b->interactable = false;
  // The guard goes along with the ad, so job presses stay refused for as long as the ad side holds
  // it. On the early returns above it is dropped here and the board is free again.
  ads->ShowPartTimeAd(std::move(press));
}

void PartTimeJobChoiceManager::GenerateSecondAnnouncement() {
  if (!IsOpen() || closing_ || announcing_) {
    rt::Debug("알바 선택 패널이 열려 있지 않아 새 알바를 보여 주지 않습니다");
    return;
  }
  rt::StartRoutine(*this, C_GenerateSecondAnnouncement());
}

rt::Routine PartTimeJobChoiceManager::C_GenerateSecondAnnouncement() {
  const int ticket = openTicket_;
  // Held until the routine ends, this blocks another announcement, the ad button and autoplay.
  rt::FlagGuard announcing(*this, announcing_);
  co_await rt::Seconds(0.5);
  // A job taken meanwhile closes the board; it is not this announcement's to refill.
  if (ticket != openTicket_ || closing_ || !IsOpen()) co_return;
  // Waits for the flag to be free, as the ad's own press may still hold it, then keeps job presses
  // out while the buttons are replaced. The wait can outlast the board, hence the repeated check.
  rt::FlagGuard press = co_await rt::TakeFlag(*this, b_Clicked);
  if (ticket != openTicket_ || closing_ || !IsOpen()) co_return;
  // This removes the ad button as well, and it is not built again, so an opening offers one
  // refill.
  ClearButtons();
  Shuffle();
  co_await rt::NextFrame();
  const std::size_t n = std::min<std::size_t>(4, partTimejobButtonInfo.size());
  for (std::size_t i = 0; i < n; ++i) CreateJob(partTimejobButtonInfo[i], false);
  ReportJobs(2);
  if (!AnyPressable()) {
    // GiveUp resumes the story from inside this routine, so the press is released first and the
    // flag is not still held when the next line runs.
    press.Release();
    GiveUp("누를 수 있는 알바가 없어 다음 줄로 넘어갑니다");
  }
}

void PartTimeJobChoiceManager::ReportJobs(int announcement) const {
  rt::Json buttons = rt::Json::array();
  bool ad = false;
  for (rt::Object* o : Buttons()) {
    const auto* b = o->Get<rt::Button>();
    if (const auto* job = o->Get<OnClickPartTimeChoiceButton>())
      buttons.push_back({{"caption", job->buttonInfo.선택지}, {"enabled", b && b->interactable}});
    else if (o->Get<OnClickPartTimeJobAds>())
      ad = b && b->interactable;
  }
  rt::Report("jobs", rt::Json{{"announcement", announcement}, {"buttons", buttons}, {"ad", ad}});
}

bool PartTimeJobChoiceManager::AnyPressable() const {
  for (rt::Object* o : Buttons())
    if (const auto* b = o->Get<rt::Button>(); b && b->interactable) return true;
  return false;
}

void PartTimeJobChoiceManager::GiveUp(const std::string& why) {
  rt::Debug(why);
  ClearButtons();
  if (rt::FadeGroup* g = Group()) g->interactable = false;
  if (rt::Object* p = partTimeJobPanel.get()) p->SetActive(false);
  // Comes last because the next line may itself open the board, which is refused while the panel
  // is still active.
  panel_flow::GoOnAtNextLine();
}

void PartTimeJobChoiceManager::ClosePartTimeJobPanel(rt::FlagGuard press) {
  rt::StartRoutine(*this, C_ClosePartTimeJobPanel(std::move(press)));
}

// The press is never read; as a parameter it lives as long as the routine, which keeps b_Clicked
// set through the fade-out.
rt::Routine PartTimeJobChoiceManager::C_ClosePartTimeJobPanel([[maybe_unused]] rt::FlagGuard press) {
  const int ticket = openTicket_;
  rt::FlagGuard closing(*this, closing_);
  if (rt::FadeGroup* g = Group()) g->interactable = false;
  co_await rt::Fade(kCloseFade, [this](float t) {
    if (rt::FadeGroup* g = Group()) g->alpha = rt::Lerp(1, 0, t);
  });
  if (ticket != openTicket_) co_return;
  ClearButtons();
  if (rt::Object* p = partTimeJobPanel.get()) p->SetActive(false);
}

// Returns true when a button was pressed. The ad is tried at most once per opening, before the
// jobs, so autoplay also reaches the second announcement.
bool PartTimeJobChoiceManager::AutoplayPress() {
  if (!IsOpen() || b_Clicked || closing_ || announcing_) return false;
  const rt::FadeGroup* g = Group();
  if (!g || !g->interactable) return false;
  if (rt::Object* ad = respawnBtn.get(); ad && !autoAdPressed_)
    if (auto* b = ad->Get<rt::Button>(); b && b->Pressable()) {
      autoAdPressed_ = true;
      b->Press();
      return true;
    }
  std::vector<rt::Button*> jobs;
  std::vector<bool> enabled;
  for (rt::Object* o : Buttons())
    if (o->Get<OnClickPartTimeChoiceButton>()) {
      auto* b = o->Get<rt::Button>();
      // Jobs and enabled grow in step, so the chosen index fits both: with enabled {false, true},
      // a choice of 1 presses the second job. A job without a Button is recorded as disabled to
      // keep the positions aligned.
      jobs.push_back(b);
      enabled.push_back(b && b->Pressable());
    }
  if (std::find(enabled.begin(), enabled.end(), true) == enabled.end()) return false;
  const int k = rt::Autoplay::Instance().Choose(enabled);
  if (k < 0) return false;
  jobs[static_cast<std::size_t>(k)]->Press();
  return true;
}

void PartTimeJobChoiceManager::Test1() { OpenPartTimeJobPanel(); }
