// The flow words of the command table: the interpreter hands the story to a panel's owner and
// ends the line, or goes on at once when the owner gave control straight back.
#include "runtime/engine.h"
#include "script/command_handlers.h"
#include "script/dialogue_manager.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"

namespace command {
namespace {

FlowOutcome OpenedOrNext(bool opened) { return opened ? FlowOutcome::HandedOver : FlowOutcome::NextLine; }

}  // namespace

rt::Routine FlowWords::Scenario(DialogueManager& d, const Call& c, FlowOutcome& out) {
  rt::StartRoutine(d, d.C_GetDialogue(c.parsed.argumentString));
  out = FlowOutcome::HandedOver;
  co_return;
}

rt::Routine FlowWords::Gatcha(DialogueManager& d, const Call& c, FlowOutcome& out) {
  out = OpenedOrNext(d.OpenGatcha(c.parsed.argumentString));
  co_return;
}

rt::Routine FlowWords::PartTime(DialogueManager& d, const Call&, FlowOutcome& out) {
  out = OpenedOrNext(d.OpenPartTimeJobPanel());
  co_return;
}

rt::Routine FlowWords::Choice(DialogueManager& d, const Call& c, FlowOutcome& out) {
  out = OpenedOrNext(d.OpenChoicePanel(c.parsed.argumentString));
  co_return;
}

rt::Routine FlowWords::Wednesday(DialogueManager& d, const Call&, FlowOutcome& out) {
  out = OpenedOrNext(d.OpenWednesdayCellphone());
  co_return;
}

rt::Routine FlowWords::Cellphone(DialogueManager& d, const Call& c, FlowOutcome& out) {
  out = OpenedOrNext(d.OpenDialogueCellphone(c.parsed.argumentString));
  co_return;
}

rt::Routine FlowWords::Ending(DialogueManager& d, const Call&, FlowOutcome& out) {
  out = OpenedOrNext(d.PlayEndingCredit());
  co_return;
}

// The music stops, two seconds pass, the picture goes dark, then the run is wiped; the line's
// text would show if the wipe left the scene standing.
rt::Routine FlowWords::GameOver(DialogueManager& d, const Call&, FlowOutcome& out) {
  SoundManager::GetInstance().StopBgm();
  co_await rt::Seconds(2);
  SpriteManager& stage = SpriteManager::GetInstance();
  co_await rt::StartRoutine(stage, stage.C_GameOverFade());
  d.GameOverClearData();
  out = FlowOutcome::ShowText;
}

rt::Routine FlowWords::GameOverNow(DialogueManager& d, const Call&, FlowOutcome& out) {
  d.GameOverClearData();
  out = FlowOutcome::ShowText;
  co_return;
}

rt::Routine FlowWords::FunEvent(DialogueManager& d, const Call&, FlowOutcome& out) {
  d.GetRandomFunEvent();
  out = FlowOutcome::HandedOver;
  co_return;
}

rt::Routine FlowWords::StudyEvent(DialogueManager& d, const Call&, FlowOutcome& out) {
  d.GetRandomStudyEvent();
  out = FlowOutcome::HandedOver;
  co_return;
}

// The panel resumes the story itself when it closes.
rt::Routine FlowWords::FakeChoice(DialogueManager& d, const Call&, FlowOutcome& out) {
  bool opened = false;
  co_await d.C_OpenFakeChoicePanel(opened);
  out = OpenedOrNext(opened);
}

}  // namespace command
