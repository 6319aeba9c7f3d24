#include "script/dialogue_manager.h"

#include <cmath>

#include <algorithm>
#include <vector>

#include "choices/choice_manager.h"
#include "choices/fake_choice_panel_controller.h"
#include "choices/gatcha_manager.h"
#include "choices/part_time_job_choice_manager.h"
#include "phone/dialogue_cellphone_manager.h"
#include "phone/wednesday_manager.h"
#include "runtime/guard.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/command_executor.h"
#include "script/log_panel_controller.h"
#include "script/scenario_catalogue.h"
#include "script/setting_panel_manager.h"
#include "script/skip_controller.h"
#include "script/typing_text.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "state/data_manager.h"
#include "state/ending_controller.h"
#include "state/eventcontroller.h"
#include "state/pop_up_exit.h"

// ---- Life cycle ------------------------------------------------------------------------------

void DialogueManager::Awake() {
  rt::Autoplay::Instance().SetTapTarget(object().ref(), [this] { return WaitsForTap(); }, [this] { Click(); });
}

const SettingData& DialogueManager::Settings() const {
  if (const DataManager* data = DataManager::FindInstance()) return data->settingData;
  static const SettingData kNewPlayer;
  return kNewPlayer;
}

bool DialogueManager::WaitsForTap() const {
  if (nowScenarioName.empty() || !b_readyToClick || b_playingLine || !Settings().touchMode) return false;
  // After the last line one more tap reaches the end of the script; after that, nothing.
  const int count = static_cast<int>(dialogue.단위.size());
  if (index < 0 || index > count || (index == count && b_endReached)) return false;
  const SpriteManager* stage = SpriteManager::FindInstance();
  return !stage || !stage->StageBusy();
}

// ---- Loading ---------------------------------------------------------------------------------

void DialogueManager::GetDialogue(const std::string& fileName) { rt::StartRoutine(*this, C_GetDialogue(fileName)); }

void DialogueManager::LoadDialogue(const std::string& fileName, int targetIndex) {
  rt::StartRoutine(*this, C_LoadDialogue(fileName, targetIndex));
}

// Reads and parses the scenario before anything of the old one is given up, so a scenario that
// cannot be read never becomes the saved resume point: the game would come back to it forever.
rt::Routine DialogueManager::C_ReadScenario(std::string name, 스크립트& out, bool& ok) {
  ok = false;
  const rt::FlagGuard reading(*this, b_reading);
  const std::string address = scenario::AddressOf(name);
  if (!scenario::IsPlainName(name)) {
    rt::Debug("시나리오를 불러올 수 없습니다: " + address);
    co_return;
  }
  auto handle = rt::E().assets().LoadText(address);
  co_await handle;
  if (!handle.Succeeded()) {
    rt::Debug("시나리오를 불러올 수 없습니다: " + address);
    co_return;
  }
  std::string error;
  스크립트 parsed;
  const bool parsedOk = scenarios_.Parse(address, handle.Result()->text, parsed, &error);
  handle.Release();
  if (!parsedOk) {
    rt::Debug("시나리오를 읽을 수 없습니다: " + address + " (" + error + ")");
    co_return;
  }
  out = std::move(parsed);
  ok = true;
}

void DialogueManager::SetResumePoint(const std::string& name, int reached) {
  rt::SaveGroup resumePoint;
  rt::Prefs& prefs = rt::PlayerPrefs();
  prefs.SetString(scenario::kScenarioKey, name);
  prefs.SetInt(scenario::kIndexForSkipKey, reached);
  prefs.SetInt(scenario::kIndexKey, 0);
  SaveResumeSnapshots();
}

void DialogueManager::SetSkipButton(const std::string& name) {
  if (rt::Button* b = skipButton.get()) b->interactable = scenario::IsRead(name);
}

rt::Routine DialogueManager::C_GetDialogue(std::string fileName) {
  const int ticket = ++loadTicket_;
  const int reached = index;
  b_readyToClick = false;
  스크립트 loaded;
  bool ok = false;
  co_await C_ReadScenario(fileName, loaded, ok);
  if (ticket != loadTicket_) co_return;
  b_loadFailed = !ok;
  if (!ok) {
    // The story goes on past the line that named it: its next line, or the next day. That line's
    // click routine may still be unwinding from handing the story over.
    co_await rt::WaitWhile([this] { return b_playingLine; });
    if (ticket != loadTicket_) co_return;
    b_readyToClick = true;
    ++index;
    StartClick();
    co_return;
  }

  nowScenarioName = fileName;
  SetResumePoint(fileName, reached);
  index = 0;
  b_endReached = false;
  if (rt::Text* t = dialogueText.get()) t->text.clear();
  dialogue = std::move(loaded);
  shownIndex_ = -1;
  SetSkipButton(fileName);
  rt::Event("scenario").Add("name", fileName);

  co_await C_FadeLoadingCover();
  co_await rt::WaitWhile([this] { return ChoicePanelActive(); });
  co_await rt::Seconds(0.5);
  if (ticket != loadTicket_) co_return;
  ClearSkipPressed();
  b_readyToClick = true;
  StartClick();
}

rt::Routine DialogueManager::C_LoadDialogue(std::string fileName, int targetIndex) {
  const int ticket = ++loadTicket_;
  const int reached = index;
  b_readyToClick = false;
  스크립트 loaded;
  bool ok = false;
  co_await C_ReadScenario(fileName, loaded, ok);
  if (ticket != loadTicket_) co_return;
  b_loadFailed = !ok;
  if (!ok) co_return;

  nowScenarioName = fileName;
  if (targetIndex == 0) SetResumePoint(fileName, reached);
  if (targetIndex < 0) {
    // Only a damaged resume point holds one; the line before the first is the first.
    rt::Debug("줄 번호가 잘못되어 처음부터 시작합니다: " + fileName + " " + std::to_string(targetIndex));
    targetIndex = 0;
  }
  index = targetIndex;
  b_endReached = false;
  if (rt::Text* t = dialogueText.get()) t->text.clear();
  dialogue = std::move(loaded);
  shownIndex_ = -1;
  SetSkipButton(fileName);
  rt::Event("scenario").Add("name", fileName);

  co_await rt::WaitWhile([this] { return ChoicePanelActive(); });
  co_await rt::Seconds(0.5);
  if (ticket != loadTicket_) co_return;
  ClearSkipPressed();
}

// ---- One line --------------------------------------------------------------------------------

void DialogueManager::StartClick() { rt::StartRoutine(*this, C_Click()); }

int DialogueManager::NameTagOf(const std::string& name) {
  if (name.empty()) return -1;
  if (name == "최범" || name == "최 범") return kTagProtagonist;
  if (name == "김지유") return kTagJiyoo;
  if (name == "강한나") return kTagHannah;
  if (name == "이루리") return kTagRuli;
  return kTagOther;
}

void DialogueManager::ShowNameBox(const 단위& line) {
  rt::Object* box = nameBox.get();
  if (!box) return;
  auto* group = box->Get<rt::FadeGroup>();
  if (line.명령어.empty() && line.이름.empty()) {
    if (group) group->alpha = 0;
    return;
  }
  // A command line without a speaker keeps the box as the previous line left it.
  const int tag = NameTagOf(line.이름);
  if (tag >= 0)
    if (auto* image = box->Get<rt::Image>()) nameTagSprite[static_cast<std::size_t>(tag)].ApplyTo(*image);
  if (!line.이름.empty() && group) group->alpha = 1;
}

void DialogueManager::StopVoices() {
  SettingPanelManager* panel = SettingPanelManager::FindInstance();
  if (!panel) return;
  for (rt::AudioSource* voice : {panel->jiyooSpeaker.get(), panel->hannahSpeaker.get(), panel->ruliSpeaker.get()})
    if (voice) voice->Stop();
}

void DialogueManager::ReportCommand(const command::Parsed& command) const {
  rt::Event("command").Add("scenario", nowScenarioName).Add("index", index).Add("word", command.word).Add("args", command.parts);
}

rt::Routine DialogueManager::C_Click() {
  // One line at a time: an overlay that hands the ready flag back while a line is still being
  // typed (the hidden interface reopened, the settings closed) must not start that line again.
  if (!b_readyToClick || b_playingLine) co_return;
  // Lines without text, and flow words whose owner gives control straight back, go on to the
  // next line at once: each turn of this loop is one line, so a long run of them costs no stack.
  for (;; ++index) {
    const int count = static_cast<int>(dialogue.단위.size());
    if (index < 0 || index >= count) {
      b_endReached = true;
      OpenNextDayPanel();
      co_return;
    }
    if (index == count - 2) scenario::MarkRead(nowScenarioName);
    // Only the skip reads it, and a resumed game writes it again with the first line it plays,
    // so a kill may take it back to the last saving moment: it rides with the next commit
    // instead of costing every line a synced write of its own.
    rt::PlayerPrefs().SetIntWithNextCommit(scenario::kIndexForSkipKey, index);
    b_readyToClick = false;
    // Let go at the end of the line however it ends, this routine stopped included.
    rt::FlagGuard playing(*this, b_playingLine);
    AddToBacklog();
    StopVoices();
    // A copy: a command may replace the script while this line is still being played.
    const 단위 line = dialogue.단위[static_cast<std::size_t>(index)];
    ShowNameBox(line);

    bool nextLine = line.대사.empty();
    if (!line.명령어.empty()) {
      command::Call call{command::Parse(line.명령어), index};
      ReportCommand(call.parsed);
      const command::CommandSpec* spec = call.parsed.spec;
      if (call.parsed.problem == command::Problem::NoParentheses) {
        // A malformed line: nothing to run, but the story must not stall on it.
        rt::Debug("명령어에 괄호가 없어 실행하지 않습니다: " + line.명령어);
      } else if (spec && spec->kind == command::Kind::Flow) {
        command::FlowOutcome outcome = command::FlowOutcome::HandedOver;
        co_await spec->flow(*this, call, outcome);
        if (outcome == command::FlowOutcome::HandedOver) co_return;
        if (outcome == command::FlowOutcome::NextLine) nextLine = true;
      } else {
        co_await CommandExecutor::Run(std::move(call));
      }
    }

    if (nextLine) {
      b_readyToClick = true;
      continue;
    }
    if (rt::Text* t = dialogueText.get(); t && !line.대사연결) t->text.clear();
    if (rt::Text* n = nameText.get()) n->text = line.이름;
    const int ticket = loadTicket_;
    co_await C_Typing();
    co_await rt::Seconds(0.25);
    // A scenario loaded meanwhile owns the index and the ready flag now; this line's end is moot.
    if (ticket != loadTicket_) co_return;
    b_readyToClick = true;
    ++index;
    co_return;
  }
}

rt::Routine DialogueManager::C_Command() {
  if (index < 0 || index >= static_cast<int>(dialogue.단위.size())) co_return;
  co_await CommandExecutor::Run(dialogue.단위[static_cast<std::size_t>(index)].명령어, index);
}

// ---- Text presentation -----------------------------------------------------------------------

rt::Routine DialogueManager::C_Typing() {
  단위 line;
  if (index >= 0 && index < static_cast<int>(dialogue.단위.size())) line = dialogue.단위[static_cast<std::size_t>(index)];
  shownIndex_ = index;
  const double delay = typing::DelayFor(Settings().textSpeed);
  for (const std::string& piece : typing::Pieces(line.대사, line.글자색, delay <= 0)) {
    if (rt::Text* t = dialogueText.get()) t->text += piece;
    if (delay > 0) co_await rt::Seconds(delay);
  }
  const rt::Text* box = dialogueText.get();
  rt::Event("line")
      .Add("scenario", nowScenarioName)
      .Add("index", index)
      .Add("speaker", line.이름)
      .Add("text", box ? std::string_view(box->text) : std::string_view());
  if (Settings().touchMode)
    DialogueTail();
  else
    DialogueAuto();
}

// ---- The writers' reload ---------------------------------------------------------------------

void DialogueManager::ReplaceScript(스크립트 script) {
  const int count = static_cast<int>(script.단위.size());
  const bool waitedAfterShown = shownIndex_ >= 0 && index == shownIndex_ + 1;
  const bool hadShown = shownIndex_ >= 0;
  shownIndex_ = std::min(shownIndex_, count - 1);
  index = waitedAfterShown ? shownIndex_ + 1 : std::clamp(index, 0, count);
  dialogue = std::move(script);
  // The line on show is gone with the whole script; so are its text and speaker.
  if (hadShown && shownIndex_ < 0)
    for (const auto& text : {dialogueText, nameText})
      if (rt::Text* t = text.get()) t->text.clear();
}

void DialogueManager::ShowLineAgain() {
  if (shownIndex_ < 0 || shownIndex_ >= static_cast<int>(dialogue.단위.size())) return;
  const auto& lines = dialogue.단위;
  const 단위& line = lines[static_cast<std::size_t>(shownIndex_)];
  // The box as playing up to here would have left it: a continued line follows the lines with
  // text before it, back to the one that cleared the box; lines without text leave it alone.
  std::vector<int> parts;
  for (int j = shownIndex_; j >= 0 && !line.대사.empty(); --j) {
    const 단위& l = lines[static_cast<std::size_t>(j)];
    if (l.대사.empty()) continue;
    parts.insert(parts.begin(), j);
    if (!l.대사연결) break;
  }
  // Pieces as the typing routine makes them at this speed, so the text reads as it was typed.
  const bool instant = typing::DelayFor(Settings().textSpeed) <= 0;
  std::string text;
  for (int j : parts) {
    const 단위& l = lines[static_cast<std::size_t>(j)];
    for (const std::string& piece : typing::Pieces(l.대사, l.글자색, instant)) text += piece;
  }
  if (rt::Text* t = dialogueText.get()) t->text = text;
  ShowNameBox(line);
  if (rt::Text* n = nameText.get()) n->text = line.이름;
  rt::Event("line").Add("scenario", nowScenarioName).Add("index", shownIndex_).Add("speaker", line.이름).Add("text", text);
}

void DialogueManager::DialogueTail() {
  // One marker blinks at a time: a quick tap can start the next line's marker before the
  // previous one has noticed that its line is over.
  rt::StopRoutine(tail_);
  if (rt::Image* tail = dialogueTail.get()) tail->enabled = false;
  tail_ = rt::StartRoutine(*this, C_DialogueTail());
}

namespace {

// The "next" marker's blink over its 1.5-second period, from unseen up to 0.9 and back, as
// steps rather than a fade drawn every frame: on a line waiting for its tap each step is a frame
// the window must present, so it shows unseen, a tenth of a second at half, 0.9, half again,
// unseen: four frames a period, the blink still softened at its edges, its half-way points where
// a straight fade of 0.75 s up and 0.75 s down would have them.
struct TailStep {
  double from;  // seconds into the period
  float alpha;
};
constexpr double kTailPeriod = 1.5;
constexpr TailStep kTailSteps[] = {{0, 0}, {0.325, 0.45f}, {0.425, 0.9f}, {1.075, 0.45f}, {1.175, 0}};

// The step at `phase` seconds into the period, and the seconds until the next one.
float TailAlpha(double phase, double& untilNext) {
  std::size_t i = std::size(kTailSteps) - 1;
  while (i > 0 && phase < kTailSteps[i].from) --i;
  untilNext = (i + 1 < std::size(kTailSteps) ? kTailSteps[i + 1].from : kTailPeriod) - phase;
  return kTailSteps[i].alpha;
}

}  // namespace

rt::Routine DialogueManager::C_DialogueTail() {
  // Sums of frame times round: a step this close counts as come.
  constexpr double kRounding = 1e-6;
  co_await rt::Seconds(0.5);
  if (rt::Image* tail = dialogueTail.get()) tail->enabled = true;
  double phase = 0;
  // The marker's time is the game's: as many seconds as the frames stepped since carried.
  double last = rt::Clock::Instance().gameTime() - rt::DeltaTime();
  for (;;) {
    rt::Image* tail = dialogueTail.get();
    if (!tail) co_return;
    if (!b_readyToClick) {
      tail->enabled = false;
      co_return;
    }
    const double now = rt::Clock::Instance().gameTime();
    phase = std::fmod(phase + (now - last), kTailPeriod);
    last = now;
    double untilNext = 0;
    tail->color = rt::Color::White(TailAlpha(std::fmod(phase + kRounding, kTailPeriod), untilNext));
    // The window sleeps until the next step while the line waits; a tap still hides the marker
    // on its own frame.
    co_await rt::SecondsOrUntil(untilNext + kRounding, [this] { return !b_readyToClick || !dialogueTail.get(); });
  }
}

void DialogueManager::DialogueAuto() { rt::StartRoutine(*this, C_DialogueAuto()); }

rt::Routine DialogueManager::C_DialogueAuto() {
  if (Settings().touchMode) co_return;
  co_await rt::WaitUntil([this] {
    const SoundManager* sound = SoundManager::FindInstance();
    return b_readyToClick && !(sound && sound->b_talking);
  });
  double t = 0;
  while (t <= 1.4) {
    t += rt::DeltaTime();
    if (Settings().touchMode) {
      DialogueTail();
      co_return;
    }
    co_await rt::NextFrame();
  }
  StartClick();
}

void DialogueManager::Click() {
  if (!Settings().touchMode) {
    rt::Debug("오토모드에서 클릭을 함");
    SettingPanelManager::GetInstance().TouchBtn();
    return;
  }
  if (const SpriteManager* stage = SpriteManager::FindInstance(); stage && stage->StageBusy())
    return;
  StartClick();
}

// ---- Weekend events and test hooks -----------------------------------------------------------

bool DialogueManager::FunEventCanBe(int n) { return n >= 1 && n <= kFunEvents && n != 3 && n != 7; }

bool DialogueManager::StudyEventCanBe(int n, bool ruliLikesYou) {
  return n >= 1 && n <= kStudyEvents && n != 2 && n != 6 && n != 7 && !(ruliLikesYou && n == 11);
}

void DialogueManager::GetRandomFunEvent() {
  auto& random = rt::Random::Instance();
  int n = 0;
  do n = random.Range(1, kFunEvents);
  while (!FunEventCanBe(n));
  rt::StartRoutine(*this, C_GetDialogue("FUN_EVENT_" + std::to_string(n)));
}

void DialogueManager::GetRandomStudyEvent() {
  auto& random = rt::Random::Instance();
  const DataManager* data = DataManager::FindInstance();
  const bool ruliLikesYou = data && data->playerData.루리호감도 > 60;
  int n = 0;
  do n = random.Range(1, kStudyEvents);
  while (!StudyEventCanBe(n, ruliLikesYou));
  rt::StartRoutine(*this, C_GetDialogue("STUDY_EVENT_" + std::to_string(n)));
}

void DialogueManager::Test() { rt::StartRoutine(*this, C_GetDialogue("ETC_Test")); }

// ---- Hand-offs -------------------------------------------------------------------------------
// The owners of these operations live in other subsystems. Until one exists its hand-off
// writes a log line and the story goes on as if the owner had given control straight back, so
// a missing panel never stalls the story. Replace the body when the owner arrives.

void DialogueManager::NoteMissing(const std::string& what) {
  // Once per scene: these run on every line or every load.
  if (noted_.insert(what).second) rt::Debug(what + "이(가) 아직 없어 건너뜁니다");
}

void DialogueManager::OpenNextDayPanel() {
  rt::Debug("시나리오가 끝났습니다: " + nowScenarioName);
  Eventcontroller& days = Eventcontroller::GetInstance();
  rt::StartRoutine(days, days.C_OpenNextDayPanel());
}

void DialogueManager::AddToBacklog() { LogPanelController::GetInstance().AddLog(); }

void DialogueManager::SaveResumeSnapshots() {
  DataManager& data = DataManager::GetInstance();
  data.SaveAutoData(false);
  data.SaveAutoCharInfo(false);
}

rt::Routine DialogueManager::C_FadeLoadingCover() {
  rt::Ref<rt::Image> cover = DataManager::GetInstance().fadeBoxForLoading;
  if (!cover || !cover->object().activeSelf()) co_return;
  co_await rt::Fade(0.75, [cover](float t) {
    if (rt::Image* c = cover.get()) c->color = rt::Color::White(rt::Lerp(1, 0, t));
  });
  if (rt::Image* c = cover.get()) c->object().SetActive(false);
}

bool DialogueManager::ChoicePanelActive() {
  const ChoiceManager* choices = ChoiceManager::FindInstance();
  return choices && choices->IsOpen();
}

void DialogueManager::ClearSkipPressed() {
  if (SkipController* skip = SkipController::Find()) skip->b_pressed = false;
}

void DialogueManager::OfferWayBackToTitle() {
  // The story cannot go on; the player is offered the title rather than a screen that waits.
  if (PopUpExit* windows = PopUpExit::Find()) windows->OpenPopTitleWindow();
  else rt::Debug("타이틀로 돌아가는 창이 없어 이야기를 멈춥니다");
}

bool DialogueManager::OpenGatcha(const std::string& pool) {
  GatchaManager* gatcha = GatchaManager::FindInstance();
  if (!gatcha) {
    rt::Debug("가챠 패널이 장면에 없어 다음 줄로 넘어갑니다: " + pool);
    return false;
  }
  return gatcha->OpenGatcha(pool);
}

bool DialogueManager::OpenPartTimeJobPanel() {
  PartTimeJobChoiceManager* board = PartTimeJobChoiceManager::FindInstance();
  if (!board) {
    rt::Debug("알바 선택 패널이 장면에 없어 다음 줄로 넘어갑니다");
    return false;
  }
  return board->OpenPartTimeJobPanel();
}

bool DialogueManager::OpenChoicePanel(const std::string& file) { return ChoiceManager::GetInstance().OpenChoicePanel(file); }

bool DialogueManager::OpenWednesdayCellphone() {
  WednesdayManager* board = WednesdayManager::FindInstance();
  if (!board || !board->wednesDayCellphone) {
    rt::Debug("수요일 게시판이 없어 다음 줄로 넘어갑니다");
    return false;
  }
  rt::StartRoutine(*board, board->C_OpenWednesdayCellphone());
  return true;
}

bool DialogueManager::OpenDialogueCellphone(const std::string& file) {
  DialogueCellphoneManager* messenger = DialogueCellphoneManager::FindInstance();
  if (!messenger) {
    rt::Debug("문자 대화 화면이 없어 다음 줄로 넘어갑니다: " + file);
    return false;
  }
  return messenger->OpenDialogueCellphone(file);
}

bool DialogueManager::PlayEndingCredit() {
  EndingController::GetInstance().PlayEndingCredit();
  return true;
}

void DialogueManager::GameOverClearData() { DataManager::GetInstance().GameOverClearData(); }

rt::Routine DialogueManager::C_OpenFakeChoicePanel(bool& opened) {
  FakeChoicePanelController* fake = FakeChoicePanelController::Find();
  opened = fake && fake->fakeChoicePanel;
  if (!opened) {
    rt::Debug("수능 선택지 패널(FakeChoicePanelController)이 장면에 없어 다음 줄로 넘어갑니다");
    co_return;
  }
  co_await rt::StartRoutine(*fake, fake->C_Open());
}
