// The handlers the command table binds its words to. The executor's words run the operations of
// the stage, the sound and the player's state; the flow words hand the story to a panel's owner
// through the interpreter's hand-offs.
#pragma once

#include "runtime/routine.h"
#include "script/command_table.h"

namespace command {

// The handlers share one signature, so a table row can hold any of them as its run entry and
// CommandExecutor::Run can await it without knowing the word. They keep no state of their own. The
// Call comes by reference, so whoever awaits a handler must keep it alive until the routine ends.
struct ExecutorWords {
  static rt::Routine DrawBackground(const Call& c);
  static rt::Routine RemoveBackground(const Call& c);
  static rt::Routine DrawEvScene(const Call& c);
  static rt::Routine DeleteEvScene(const Call& c);
  static rt::Routine DrawSdScene(const Call& c);
  static rt::Routine DeleteSdScene(const Call& c);
  static rt::Routine DrawObject(const Call& c);
  static rt::Routine DeleteObject(const Call& c);
  static rt::Routine DrawCharacter(const Call& c);
  static rt::Routine DrawExtraCharacter(const Call& c);
  static rt::Routine DeleteCharacter(const Call& c);
  static rt::Routine DeleteAllCharacter(const Call& c);
  static rt::Routine MoveCharacter(const Call& c);
  static rt::Routine NodCharacter(const Call& c);
  static rt::Routine Position(const Call& c);
  static rt::Routine Distance(const Call& c);
  static rt::Routine Transition(const Call& c);
  // Returns before the shaking ends, as do ShakeSide, Emoticon, DrawingLetter and OutputSystem; a
  // caller that awaits one of these has not waited for its effect.
  static rt::Routine Shake(const Call& c);
  static rt::Routine ShakeSide(const Call& c);
  static rt::Routine Objection(const Call& c);
  static rt::Routine PlayBgm(const Call& c);
  static rt::Routine StopBgm(const Call& c);
  static rt::Routine PlayEffect(const Call& c);
  static rt::Routine StopEffect(const Call& c);
  static rt::Routine PlayVoice(const Call& c);
  static rt::Routine TurnOnWeather(const Call& c);
  static rt::Routine TurnOffWeather(const Call& c);
  static rt::Routine Emoticon(const Call& c);
  static rt::Routine DrawingLetter(const Call& c);
  // Needs the Call's line index as well as its arguments, as ChangeTrait does, to move the resume
  // point.
  static rt::Routine ChangeStat(const Call& c);
  static rt::Routine ChangeTrait(const Call& c);
  static rt::Routine OutputSystem(const Call& c);
  static rt::Routine SpendContinue(const Call& c);
  static rt::Routine RaiseIndex(const Call& c);
};

// These also take the interpreter and an outcome to fill in, so they do not fit the one-argument
// call CommandExecutor::Run makes. `out` is a reference, like the Call: both must outlive the
// routine, and the outcome should be read only once the routine has finished.
struct FlowWords {
  static rt::Routine Scenario(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine Gatcha(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine PartTime(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine Choice(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine Wednesday(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine Cellphone(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine Ending(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine GameOver(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine GameOverNow(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine FunEvent(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine StudyEvent(DialogueManager& d, const Call& c, FlowOutcome& out);
  static rt::Routine FakeChoice(DialogueManager& d, const Call& c, FlowOutcome& out);
};

}  // namespace command
