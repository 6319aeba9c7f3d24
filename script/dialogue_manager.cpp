#include "script/dialogue_manager.h"

#include <vector>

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
#include "state/eventcontroller.h"

namespace {

// A command line split at every "(" and ")": the word is part 0, part 1 the text between the
// first parenthesis and the next one.
struct CommandParts {
  std::string word;
  bool hasParen = false;
  std::string part1;
  // part 1 split at "/", as the transcript shows them; none without parentheses.
  std::vector<std::string> args;
};

CommandParts Split(const std::string& command) {
  CommandParts c;
  const std::size_t open = command.find_first_of("()");
  c.word = command.substr(0, open);
  if (open == std::string::npos) return c;
  c.hasParen = true;
  const std::size_t close = command.find_first_of("()", open + 1);
  c.part1 = command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  for (std::size_t start = 0;;) {
    const std::size_t slash = c.part1.find('/', start);
    c.args.push_back(c.part1.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return c;
}

}  // namespace

// ---- Life cycle ------------------------------------------------------------------------------

void DialogueManager::Awake() {
  rt::Autoplay::Instance().SetTapTarget(object().ref(), [this] { return WaitsForTap(); }, [this] { Click(); });
}

SettingData& DialogueManager::Settings() const { return DataManager::GetInstance().settingData; }

bool DialogueManager::WaitsForTap() const {
  if (nowScenarioName.empty() || !b_readyToClick || *playingLine_ != 0 || !Settings().touchMode) return false;
  // After the last line one more tap reaches the end of the script; after that, nothing.
  const int count = static_cast<int>(dialogue.단위.size());
  if (index < 0 || index > count || (index == count && b_endReached)) return false;
  const SpriteManager& stage = SpriteManager::GetInstance();
  return !stage.b_StageBusy && !stage.b_RemovingCharacter;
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
  const bool parsedOk = rt::ParseRecord(handle.Result()->text, parsed, &error);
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
    // The story goes on past the line that named it: its next line, or the next day.
    GoOnToNextLine();
    co_return;
  }

  nowScenarioName = fileName;
  SetResumePoint(fileName, reached);
  index = 0;
  b_endReached = false;
  if (rt::Text* t = dialogueText.get()) t->text.clear();
  dialogue = std::move(loaded);
  SetSkipButton(fileName);
  rt::Report("scenario", rt::Json{{"name", fileName}});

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
  SetSkipButton(fileName);
  rt::Report("scenario", rt::Json{{"name", fileName}});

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
  auto& panel = SettingPanelManager::GetInstance();
  for (rt::AudioSource* voice : {panel.jiyooSpeaker.get(), panel.hannahSpeaker.get(), panel.ruliSpeaker.get()})
    if (voice) voice->Stop();
}

void DialogueManager::GoOnToNextLine() {
  *playingLine_ = 0;
  b_readyToClick = true;
  ++index;
  StartClick();
}

void DialogueManager::ReportCommand(const std::string& command) const {
  const CommandParts parts = Split(command);
  rt::Report("command", rt::Json{{"scenario", nowScenarioName}, {"index", index}, {"word", parts.word}, {"args", parts.args}});
}

DialogueManager::Flow DialogueManager::FlowOf(const std::string& word) {
  static const std::pair<const char*, Flow> kFlow[] = {
      {"시나리오출력", Flow::Scenario},   {"가챠출력", Flow::Gatcha},         {"알바선택지출력", Flow::PartTime},
      {"선택지출력", Flow::Choice},       {"수요일이벤트출력", Flow::Wednesday}, {"문자출력", Flow::Cellphone},
      {"엔딩크레딧출력", Flow::Ending},   {"게임오버", Flow::GameOver},       {"게임오버바로", Flow::GameOverNow},
      {"쉰다스크립트출력", Flow::Fun},    {"공부한다스크립트출력", Flow::Study}, {"수능선택지출력", Flow::FakeChoice},
  };
  for (const auto& [w, flow] : kFlow)
    if (word == w) return flow;
  return Flow::None;
}

rt::Routine DialogueManager::C_Click() {
  // One line at a time: an overlay that hands the ready flag back while a line is still being
  // typed (the hidden interface reopened, the settings closed) must not start that line again.
  if (!b_readyToClick || *playingLine_ != 0) co_return;
  const int count = static_cast<int>(dialogue.단위.size());
  if (index < 0 || index >= count) {
    b_endReached = true;
    OpenNextDayPanel();
    co_return;
  }
  if (index == count - 2) scenario::MarkRead(nowScenarioName);
  rt::PlayerPrefs().SetInt(scenario::kIndexForSkipKey, index);
  b_readyToClick = false;
  // Cleared however this routine ends, stopped included, unless a chained line has taken over.
  // The mark is shared: at a scene change the routine's frame is freed after the manager.
  struct Playing {
    std::shared_ptr<int> mark;
    int mine;
    ~Playing() {
      if (*mark == mine) *mark = 0;
    }
  } playing{playingLine_, ++lineGeneration_};
  *playingLine_ = playing.mine;
  AddToBacklog();
  StopVoices();
  // A copy: a command may replace the script while this line is still being played.
  const 단위 line = dialogue.단위[static_cast<std::size_t>(index)];
  ShowNameBox(line);

  if (!line.명령어.empty()) {
    ReportCommand(line.명령어);
    const CommandParts cmd = Split(line.명령어);
    const Flow flow = FlowOf(cmd.word);
    const bool needsPart1 = flow == Flow::Scenario || flow == Flow::Gatcha || flow == Flow::Choice ||
                            flow == Flow::Cellphone || flow == Flow::None;
    if (needsPart1 && !cmd.hasParen) {
      // A malformed line: nothing to run, but the story must not stall on it.
      rt::Debug("명령어에 괄호가 없어 실행하지 않습니다: " + line.명령어);
    } else {
      switch (flow) {
        case Flow::None:
          co_await C_Command();
          break;
        case Flow::Scenario:
          rt::StartRoutine(*this, C_GetDialogue(cmd.part1));
          co_return;
        case Flow::Gatcha:
          if (!OpenGatcha(cmd.part1)) GoOnToNextLine();
          co_return;
        case Flow::PartTime:
          if (!OpenPartTimeJobPanel()) GoOnToNextLine();
          co_return;
        case Flow::Choice:
          if (!OpenChoicePanel(cmd.part1)) GoOnToNextLine();
          co_return;
        case Flow::Wednesday:
          if (!OpenWednesdayCellphone()) GoOnToNextLine();
          co_return;
        case Flow::Cellphone:
          if (!OpenDialogueCellphone(cmd.part1)) GoOnToNextLine();
          co_return;
        case Flow::Ending:
          if (!PlayEndingCredit()) GoOnToNextLine();
          co_return;
        case Flow::GameOver: {
          SoundManager::GetInstance().StopBgm();
          co_await rt::Seconds(2);
          auto& stage = SpriteManager::GetInstance();
          co_await rt::StartRoutine(stage, stage.C_GameOverFade());
          GameOverClearData();
          break;
        }
        case Flow::GameOverNow:
          GameOverClearData();
          break;
        case Flow::Fun:
          GetRandomFunEvent();
          co_return;
        case Flow::Study:
          GetRandomStudyEvent();
          co_return;
        case Flow::FakeChoice: {
          bool opened = false;
          co_await C_OpenFakeChoicePanel(opened);
          if (!opened) GoOnToNextLine();
          co_return;
        }
      }
    }
  }

  if (line.대사.empty()) {
    GoOnToNextLine();
    co_return;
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
}

rt::Routine DialogueManager::C_Command() {
  if (index < 0 || index >= static_cast<int>(dialogue.단위.size())) co_return;
  co_await CommandExecutor::Run(dialogue.단위[static_cast<std::size_t>(index)].명령어, index);
}

// ---- Text presentation -----------------------------------------------------------------------

rt::Routine DialogueManager::C_Typing() {
  단위 line;
  if (index >= 0 && index < static_cast<int>(dialogue.단위.size())) line = dialogue.단위[static_cast<std::size_t>(index)];
  const double delay = typing::DelayFor(Settings().textSpeed);
  for (const std::string& piece : typing::Pieces(line.대사, line.글자색, delay <= 0)) {
    if (rt::Text* t = dialogueText.get()) t->text += piece;
    if (delay > 0) co_await rt::Seconds(delay);
  }
  const rt::Text* box = dialogueText.get();
  rt::Report("line", rt::Json{{"scenario", nowScenarioName},
                              {"index", index},
                              {"speaker", line.이름},
                              {"text", box ? box->text : std::string()}});
  if (Settings().touchMode)
    DialogueTail();
  else
    DialogueAuto();
}

void DialogueManager::DialogueTail() {
  // One marker blinks at a time: a quick tap can start the next line's marker before the
  // previous one has noticed that its line is over.
  rt::StopRoutine(tail_);
  if (rt::Image* tail = dialogueTail.get()) tail->enabled = false;
  tail_ = rt::StartRoutine(*this, C_DialogueTail());
}

rt::Routine DialogueManager::C_DialogueTail() {
  constexpr float kHalf = 0.75f, kTop = 0.9f;
  co_await rt::Seconds(0.5);
  if (rt::Image* tail = dialogueTail.get()) tail->enabled = true;
  float t = 0;
  bool visible = false;
  for (;;) {
    rt::Image* tail = dialogueTail.get();
    if (!tail) co_return;
    if (!b_readyToClick) {
      tail->enabled = false;
      co_return;
    }
    t += static_cast<float>(rt::DeltaTime());
    if (t >= kHalf) {
      t -= kHalf;
      visible = !visible;
    }
    const float f = t / kHalf;
    tail->color = rt::Color::White(visible ? rt::Lerp(kTop, 0, f) : rt::Lerp(0, kTop, f));
    co_await rt::NextFrame();
  }
}

void DialogueManager::DialogueAuto() { rt::StartRoutine(*this, C_DialogueAuto()); }

rt::Routine DialogueManager::C_DialogueAuto() {
  if (Settings().touchMode) co_return;
  co_await rt::WaitUntil([this] { return b_readyToClick && !SoundManager::GetInstance().b_talking; });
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
  const SpriteManager& stage = SpriteManager::GetInstance();
  if (stage.b_StageBusy || stage.b_RemovingCharacter) return;
  StartClick();
}

// ---- Weekend events and test hooks -----------------------------------------------------------

void DialogueManager::GetRandomFunEvent() {
  auto& random = rt::Random::Instance();
  int n = 0;
  do n = random.Range(1, 10);
  while (n == 3 || n == 7);
  rt::StartRoutine(*this, C_GetDialogue("FUN_EVENT_" + std::to_string(n)));
}

void DialogueManager::GetRandomStudyEvent() {
  auto& random = rt::Random::Instance();
  const bool ruliLikesYou = DataManager::GetInstance().playerData.루리호감도 > 60;
  int n = 0;
  do n = random.Range(1, 13);
  while (n == 2 || n == 6 || n == 7 || (ruliLikesYou && n == 11));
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

bool DialogueManager::ChoicePanelActive() { return false; }

void DialogueManager::ClearSkipPressed() {
  if (SkipController* skip = SkipController::Find()) skip->b_pressed = false;
}

void DialogueManager::OfferWayBackToTitle() {
  rt::Debug("타이틀로 돌아가는 창이 아직 없어 이야기를 멈춥니다");
}

bool DialogueManager::OpenGatcha(const std::string& pool) {
  rt::Debug("가챠 패널이 아직 없어 다음 줄로 넘어갑니다: " + pool);
  return false;
}

bool DialogueManager::OpenPartTimeJobPanel() {
  rt::Debug("알바 선택 패널이 아직 없어 다음 줄로 넘어갑니다");
  return false;
}

bool DialogueManager::OpenChoicePanel(const std::string& file) {
  rt::Debug("선택지 패널이 아직 없어 다음 줄로 넘어갑니다: " + file);
  return false;
}

bool DialogueManager::OpenWednesdayCellphone() {
  rt::Debug("수요일 게시판이 아직 없어 다음 줄로 넘어갑니다");
  return false;
}

bool DialogueManager::OpenDialogueCellphone(const std::string& file) {
  rt::Debug("문자 대화 화면이 아직 없어 다음 줄로 넘어갑니다: " + file);
  return false;
}

bool DialogueManager::PlayEndingCredit() {
  rt::Debug("엔딩 크레딧이 아직 없어 다음 줄로 넘어갑니다");
  return false;
}

void DialogueManager::GameOverClearData() { DataManager::GetInstance().GameOverClearData(); }

rt::Routine DialogueManager::C_OpenFakeChoicePanel(bool& opened) {
  opened = false;
  rt::Debug("수능 선택지 패널(FakeChoicePanelController)이 아직 없어 다음 줄로 넘어갑니다");
  co_return;
}
