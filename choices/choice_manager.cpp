/*
 * Shows a choice file as a panel of buttons and holds the story while it is up. OpenChoicePanel
 * checks the scene and the name, then starts a routine that blocks story clicks, loads and parses
 * the file, builds and reports the buttons, and fades the panel in. When the file fails or leaves
 * nothing to press, the panel is emptied and the story moves on by one line. Each opening raises
 * openTicket_, and the open and close routines compare it after their waits so that a stale one
 * stops touching the panel. The autoplay hook presses through the same buttons as a player.
 */
#include "choices/choice_manager.h"

#include <optional>

#include "choices/on_click_ads_choice_button.h"
#include "choices/on_click_choice_button.h"
#include "choices/panel_flow.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"
#include "state/data_manager.h"
#include "state/rewarded_ad_manager.h"

namespace {

constexpr double kFadeSeconds = 0.75;

// Reads as 0 when there is no data manager, which leaves the ad buttons of a continue choice
// locked.
int ContinueTickets() {
  const DataManager* data = DataManager::FindInstance();
  return data ? data->playerData.이어하기 : 0;
}

// Live children of the button frame; those destroyed at the end of this frame are gone already.
std::vector<rt::Object*> Buttons(const rt::ObjectRef& frame) {
  std::vector<rt::Object*> out;
  if (rt::Object* f = frame.get())
    for (const auto& c : f->children())
      if (!c->pendingDestroy()) out.push_back(c.get());
  return out;
}

}  // namespace

void ChoiceManager::Awake() {
  rt::Autoplay::Instance().AddPanel(object().ref(), [this] { return AutoplayPress(); });
}

void ChoiceManager::Start() {
  // The choice ad should be loaded by the time a choice offers it.
  RewardedAdManager::GetInstance();
}

// Looked up afresh on each call, because the panel can vanish while a routine waits; callers must
// handle null.
rt::FadeGroup* ChoiceManager::Group() const {
  rt::Object* p = panel.get();
  return p ? p->Get<rt::FadeGroup>() : nullptr;
}

bool ChoiceManager::IsOpen() const {
  const rt::Object* p = panel.get();
  return p && p->activeSelf();
}

// An empty guard tells the caller that another press holds the panel and this one must be dropped.
rt::FlagGuard ChoiceManager::TakePress() {
  if (b_Clicked) return {};
  return rt::FlagGuard(*this, b_Clicked);
}

bool ChoiceManager::OpenChoicePanel(const std::string& fileName) {
  // These checks run before the routine starts, since false means the caller still owns the story.
  // After true, failures go through ContinueStory instead, so the story is moved on by one side
  // only.
  if (!panel || !frameTransform || !normalButtonTemplate || !adButtonTemplate || !Group()) {
    rt::Debug("선택지 패널이 장면에 없어 다음 줄로 넘어갑니다: " + fileName);
    return false;
  }
  if (!scenario::IsPlainName(fileName)) {
    rt::Debug("선택지 파일 이름이 잘못되어 다음 줄로 넘어갑니다: " + fileName);
    return false;
  }
  rt::StartRoutine(*this, C_OpenChoicePanel(fileName));
  return true;
}

// `ok` refers to a local of the awaiting routine, so that routine must outlive this one. It is set
// only at the very end, so each early return counts as a failure.
rt::Routine ChoiceManager::C_LoadChoiceData(std::string _fileName, bool& ok) {
  ok = false;
  const std::string address = kFolder + _fileName + ".json";
  bool arrived = false;
  co_await panel_flow::C_LoadPanelFile(handle, address, arrived);
  if (!arrived) {
    rt::Debug("선택지 파일을 불러올 수 없습니다: " + address);
    co_return;
  }
  const auto loading = handle;
  ChoiceInfo parsed;
  std::string error;
  if (!parsedChoices_.Parse(address, loading.Result()->text, parsed, &error)) {
    rt::Debug("선택지 파일을 읽을 수 없습니다: " + address + " (" + error + ")");
    co_return;
  }
  // Replaced only after a full parse; a broken file leaves the previous choice's data untouched.
  choiceInfo = std::move(parsed);
  ok = true;
}

rt::Routine ChoiceManager::C_OpenChoicePanel(std::string _fileName) {
  // If a second opening makes the ticket 2 while the first still loads, the first wakes with 1,
  // sees the mismatch and leaves the panel alone.
  const int ticket = ++openTicket_;
  fileName_ = _fileName;
  if (DialogueManager* story = DialogueManager::FindInstance()) {
    story->b_readyToClick = false;
    if (rt::Text* t = story->dialogueText.get()) t->text.clear();
    if (rt::Object* box = story->nameBox.get())
      if (auto* g = box->Get<rt::FadeGroup>()) g->alpha = 0;
  }
  b_Clicked = false;
  if (rt::Object* p = panel.get()) p->SetActive(true);
  // Transparent and locked before the first wait, so no half-built panel is seen or pressed during
  // loading.
  if (rt::FadeGroup* g = Group()) {
    g->alpha = 0;
    g->interactable = false;
  }

  bool ok = false;
  co_await C_LoadChoiceData(_fileName, ok);
  if (ticket != openTicket_) co_return;
  if (!ok) {
    Empty();
    ContinueStory();
    co_return;
  }

  std::string question = choiceInfo.questionSting;
  // "END" anywhere in the name counts, in capitals only. Such a choice shows the ticket count, and
  // its ad buttons depend on tickets instead of a loaded ad.
  const bool continueChoice = _fileName.find("END") != std::string::npos;
  if (continueChoice)
    question += " <color=#ffb8c6><size=50>메모리얼 티켓 (" + std::to_string(ContinueTickets()) + "/1)</size></color>";
  if (rt::Text* t = questionText.get()) t->text = question;

  BuildButtons(continueChoice);
  const std::vector<rt::Object*> buttons = Buttons(frameTransform);
  // Sized after building, with one entry per live button, so an ad button may be tried again in
  // each new opening.
  autoPressed_.assign(buttons.size(), false);
  ReportChoice();
  if (!AnyPressable()) {
    // A panel nobody can press would hold the story for good.
    rt::Debug("누를 수 있는 선택지가 없어 다음 줄로 넘어갑니다: " + _fileName);
    Empty();
    ContinueStory();
    co_return;
  }

  // Indexed by button count less one: three buttons get 75, five get 10. With more than five the
  // grid keeps the spacing it had.
  static const float kSpacing[] = {100, 100, 75, 30, 10};
  if (rt::Object* f = frameTransform.get())
    if (auto* grid = f->Get<rt::GridLayout>(); grid && !buttons.empty() && buttons.size() <= 5)
      grid->spacing = {0, kSpacing[buttons.size() - 1]};

  co_await rt::Fade(kFadeSeconds, [this](float t) {
    if (rt::FadeGroup* g = Group()) g->alpha = rt::Lerp(0, 1, t);
  });
  // Checked again after the fade; otherwise an outdated opening would unlock the newer one before
  // its own fade is done.
  if (ticket != openTicket_) co_return;
  if (rt::FadeGroup* g = Group()) g->interactable = true;
}

void ChoiceManager::BuildButtons(bool continueChoice) {
  rt::Object* frame = frameTransform.get();
  if (!frame) return;
  const bool online = rt::E().platform().InternetReachable();
  // Asked only of a choice that offers an ad: a look-up that finds nothing in the game scene
  // walks all of it.
  std::optional<bool> adLoaded;
  for (const ButtonInfo& info : choiceInfo.buttonInfo) {
    if (info.광고인가) {
      if (!adLoaded) {
        const RewardedAdManager* ads = RewardedAdManager::FindInstance();
        adLoaded = ads && ads->ChoiceAdLoaded();
      }
      rt::Object& o = rt::E().Instantiate(*adButtonTemplate, *frame);
      auto& ad = o.Add<OnClickAdsChoiceButton>();
      // The entry is copied into the button, because the next file loaded replaces choiceInfo.
      ad.buttonInfo = info;
      ad.fileName = fileName_;
      ad.Prepare();
      // The tests override each other in order. Offline with one ticket, a continue choice is
      // still usable, but an entry without a next scenario is locked whatever the earlier tests
      // said.
      bool usable = online && *adLoaded;
      if (continueChoice) usable = ContinueTickets() > 0;
      if (info.광고_다음시나리오.empty()) {
        rt::Debug("광고 선택지에 다음 시나리오가 없어 누를 수 없습니다: " + fileName_ + " / " + info.선택지);
        usable = false;
      }
      if (auto* b = o.Get<rt::Button>()) {
        b->interactable = usable;
        // The listener holds a checked reference, not a raw pointer, so a press after the
        // component is gone does nothing.
        b->AddListener([ref = rt::Ref<OnClickAdsChoiceButton>(&ad)] {
          if (auto* a = ref.get()) a->Click();
        });
      }
    } else {
      rt::Object& o = rt::E().Instantiate(*normalButtonTemplate, *frame);
      auto& button = o.Add<OnClickChoiceButton>();
      button.buttonInfo = info;
      button.fileName = fileName_;
      if (info.확률성선택지인가)
        if (rt::Object* marker = o.child(2)) marker->SetActive(true);
      button.Prepare();
      if (auto* b = o.Get<rt::Button>())
        b->AddListener([ref = rt::Ref<OnClickChoiceButton>(&button)] {
          if (auto* c = ref.get()) c->Click();
        });
    }
  }
}

// Reads the built buttons rather than choiceInfo, so the report carries the state they ended up
// with. It must therefore run after BuildButtons and before Empty.
void ChoiceManager::ReportChoice() const {
  rt::Json buttons = rt::Json::array();
  for (rt::Object* o : Buttons(frameTransform)) {
    if (const auto* c = o->Get<OnClickChoiceButton>()) {
      buttons.push_back({{"caption", c->buttonInfo.선택지},
                         {"enabled", c->usable()},
                         {"condition", c->condition},
                         {"random", c->buttonInfo.확률성선택지인가},
                         {"ad", false}});
    } else if (const auto* a = o->Get<OnClickAdsChoiceButton>()) {
      const auto* b = o->Get<rt::Button>();
      buttons.push_back({{"caption", a->buttonInfo.선택지},
                         {"enabled", b && b->interactable},
                         {"condition", ""},
                         {"random", false},
                         {"ad", true},
                         {"reward", a->buttonInfo.광고_보상}});
    }
  }
  const rt::Text* q = questionText.get();
  rt::Report("choice", rt::Json{{"file", fileName_}, {"question", q ? q->text : std::string()}, {"buttons", buttons}});
}

bool ChoiceManager::AnyPressable() const {
  // Looks at each button's own flag, as the whole group is still locked when this is asked.
  for (rt::Object* o : Buttons(frameTransform))
    if (const auto* b = o->Get<rt::Button>(); b && b->interactable) return true;
  return false;
}

void ChoiceManager::CloseChoicePanel(rt::FlagGuard press) { rt::StartRoutine(*this, C_CloseChoicePanel(std::move(press))); }

// The press lives in this routine's frame: it is let go once the panel has closed, or when
// the routine is stopped.
rt::Routine ChoiceManager::C_CloseChoicePanel([[maybe_unused]] rt::FlagGuard press) {
  // Closing takes the current ticket without raising it, so only a new opening can make it stale.
  const int ticket = openTicket_;
  if (rt::FadeGroup* g = Group()) g->interactable = false;
  co_await rt::Fade(kFadeSeconds, [this](float t) {
    if (rt::FadeGroup* g = Group()) g->alpha = rt::Lerp(1, 0, t);
  });
  // A panel opened again meanwhile is the new choice's; it is not this close's to empty.
  if (ticket != openTicket_) co_return;
  Empty();
}

// Buttons() skips objects already marked for destruction, so a panel refilled in the same frame
// does not count the old ones. Each part is checked, so a partly missing panel is fine.
void ChoiceManager::Empty() {
  for (rt::Object* o : Buttons(frameTransform)) rt::Destroy(*o);
  if (rt::Text* t = questionText.get()) t->text.clear();
  if (rt::FadeGroup* g = Group()) g->interactable = false;
  if (rt::Object* p = panel.get()) p->SetActive(false);
}

void ChoiceManager::ContinueStory() {
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) return;
  // Undoes the block set on opening. The index moves before StartClick, from 7 to 8 for example,
  // so that the story does not resume on the line that opened the panel.
  story->b_readyToClick = true;
  ++story->index;
  story->StartClick();
}

// Returns true only when a button was really pressed; during fades the locked group makes it
// return false.
bool ChoiceManager::AutoplayPress() {
  if (!IsOpen() || b_Clicked) return false;
  const rt::FadeGroup* g = Group();
  if (!g || !g->interactable) return false;
  const std::vector<rt::Object*> buttons = Buttons(frameTransform);
  if (autoPressed_.size() != buttons.size()) autoPressed_.assign(buttons.size(), false);
  std::vector<bool> enabled(buttons.size(), false);
  bool any = false;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto* b = buttons[i]->Get<rt::Button>();
    // Kept index for index with `buttons`, so the number Choose returns points straight at the
    // button to press.
    enabled[i] = b && b->Pressable() && !autoPressed_[i];
    any = any || enabled[i];
  }
  if (!any) return false;
  const int k = rt::Autoplay::Instance().Choose(enabled);
  if (k < 0) return false;
  const auto i = static_cast<std::size_t>(k);
  // An ad-backed button is tried once: a refused press would otherwise be tried every frame.
  if (buttons[i]->Get<OnClickAdsChoiceButton>()) autoPressed_[i] = true;
  buttons[i]->Get<rt::Button>()->Press();
  return true;
}

void ChoiceManager::TEST() { OpenChoicePanel(fileNameForTest); }

void ChoiceManager::TEST2() { CloseChoicePanel(); }
