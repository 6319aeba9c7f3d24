/*
 * Turns one parsed script command into its effect. Run logs and skips a command whose parse
 * reports a problem; otherwise it awaits the handler named by the command's table row, and in both
 * cases it then yields a frame. Handlers read their arguments through the Call. Some await a stage
 * routine and so hold the script, some start a routine on a longer-lived object and return at
 * once, and the rest act immediately. Stat and trait changes also move the resume point and save.
 */
#include "script/command_executor.h"

#include "runtime/log.h"
#include "runtime/random.h"
#include "script/command_handlers.h"
#include "script/dialogue_manager.h"
#include "stage/camera_shaker.h"
#include "stage/emoticon_controller.h"
#include "stage/letter_anim_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/transition_controller.h"
#include "stage/weather_controller.h"
#include "state/data_manager.h"
#include "state/eventcontroller.h"
#include "state/player_data_controller.h"

namespace {

using command::Call;

SpriteManager& Stage() { return SpriteManager::GetInstance(); }
// Owner of the shakes, emoticons and letters that handlers start without awaiting: they are tied
// to the dialogue manager's object, not to the command that began them.
rt::Object& Interpreter() { return DialogueManager::GetInstance().object(); }

// True for an empty string too, since the search then finds nothing. Only these four characters
// count as blank.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// ---- Running one command ---------------------------------------------------------------------

rt::Routine CommandExecutor::Run(std::string command, int index) {
  // A named call: g++ 12 destroys a class temporary built inside a co_await operand twice.
  Call call{command::Parse(command), index};
  co_await Run(std::move(call));
}

// The interpreter has already put the command in the transcript, split the same way.
rt::Routine CommandExecutor::Run(Call call) {
  // The Call is taken by value, so it lives in this coroutine's frame and the reference handed to
  // the handler stays valid through every await.
  const std::string& command = call.command();
  // Even a flow word, which the interpreter takes without them, is malformed here without them.
  const command::Problem problem =
      call.parsed.hasParentheses ? call.parsed.problem : command::Problem::NoParentheses;
  // A refused command is only logged, never thrown, so the script carries on with its next line.
  switch (problem) {
    case command::Problem::NoParentheses:
      rt::Debug("명령어에 괄호가 없어 실행하지 않습니다: " + command);
      break;
    case command::Problem::UnknownWord:
      rt::Debug("알 수 없는 명령어라 실행하지 않습니다: " + command);
      break;
    case command::Problem::WrongCount:
      rt::Debug("명령어의 인수 개수가 맞지 않아 실행하지 않습니다: " + command);
      break;
    case command::Problem::TooFew:
      rt::Debug("명령어의 인수가 모자라 실행하지 않습니다: " + command);
      break;
    // A clean parse is not enough: the word also needs a row with a run handler, or it ends in the
    // same message as an unknown word.
    case command::Problem::None:
      if (const command::CommandSpec* spec = call.parsed.spec; spec && spec->run)
        co_await spec->run(call);
      else
        rt::Debug("알 수 없는 명령어라 실행하지 않습니다: " + command);
      break;
  }
  // Refused commands reach this too, so even a malformed line or a handler that acts at once takes
  // a frame.
  co_await rt::NextFrame();
}

// The braces fill word, arguments and wellFormed in declaration order. wellFormed speaks of the
// parentheses alone: a wrong argument count or an unknown word can still give true.
CommandExecutor::Parsed CommandExecutor::Parse(const std::string& command) {
  command::Parsed p = command::Parse(command);
  return {std::move(p.word), std::move(p.parts), p.hasParentheses};
}

int CommandExecutor::StatAmount(const std::string& amountText) {
  const auto tilde = amountText.find('~');
  // Exactly one "~" makes a range. "3" has none and "1~2~3" has two, so each goes to ReadWhole as
  // a whole.
  if (tilde == std::string::npos || amountText.find('~', tilde + 1) != std::string::npos)
    return command::ReadWhole(amountText);
  int lo = command::ReadWhole(amountText.substr(0, tilde)), hi = command::ReadWhole(amountText.substr(tilde + 1));
  // "5~2" reads as lo 5 and hi 2; the swap gives Range its bounds in ascending order, 2 and 5. The
  // log line lets the writer find the slip.
  if (lo > hi) {
    rt::Debug("스탯변화 범위의 앞뒤가 바뀌어 있어 바로잡습니다: " + amountText);
    std::swap(lo, hi);
  }
  return rt::Random::Instance().Range(lo, hi);
}

// For the line at index 7 this stores 8.
void CommandExecutor::MoveResumePointPast(int index) { rt::PlayerPrefs().SetInt("Index", index + 1); }

// Call it after the change, as both handlers do; called earlier, the records would be written with
// the old value.
void CommandExecutor::SaveAfterChange() {
  DataManager& data = DataManager::GetInstance();
  data.SaveAutoCharInfo(false);
  data.SaveAutoData(false);
  data.SavePlayerData();
}

// ---- The executor's words --------------------------------------------------------------------
// Each runs with its row's argument count already checked.

namespace command {

rt::Routine ExecutorWords::DrawBackground(const Call& c) {
  co_await Stage().C_DrawBackground(c.Text(0), c.Seconds(1, 0.5f));
}

rt::Routine ExecutorWords::RemoveBackground(const Call& c) {
  // Empty parentheses still count as one argument, "", which is why a blank text is tested here
  // and given 0.5 seconds directly.
  if (c.count() == 1) {
    co_await Stage().C_RemoveBackground(Blank(c.Text(0)) ? 0.5f : c.Seconds(0, 0.5f), false);
  } else if (c.Text(1) == "0" || c.Text(1) == "1") {
    // Only the exact texts "0" and "1" get here. Something like "01" is logged instead and the
    // background stays.
    co_await Stage().C_RemoveBackground(c.Seconds(0, 0.5f), c.Text(1) == "1");
  } else {
    rt::Debug("배경제거의 두 번째 인수는 0 또는 1입니다: " + c.command());
  }
}

rt::Routine ExecutorWords::DrawEvScene(const Call& c) {
  co_await Stage().C_DrawEvScene(c.Text(0), c.Seconds(1, 0.75f));
}

rt::Routine ExecutorWords::DeleteEvScene(const Call& c) {
  // Tests for an exactly empty text, unlike RemoveBackground: a lone space goes on to Seconds.
  co_await Stage().C_DeleteEvScene(c.Text(0).empty() ? 0.75f : c.Seconds(0, 0.75f));
}

rt::Routine ExecutorWords::DrawSdScene(const Call& c) { co_await Stage().C_DrawSdScene(c.Text(0), c.Seconds(1, 0.75f)); }

rt::Routine ExecutorWords::DeleteSdScene(const Call& c) {
  co_await Stage().C_DeleteSdScene(c.Text(0).empty() ? 0.75f : c.Seconds(0, 0.75f));
}

// The time is fixed at 0.75 seconds; the script has no argument for it.
rt::Routine ExecutorWords::DrawObject(const Call& c) { co_await Stage().C_DrawObject(c.Text(0), 0.75f); }

rt::Routine ExecutorWords::DeleteObject(const Call&) { co_await Stage().C_DeleteObject(0.75f); }

rt::Routine ExecutorWords::DrawCharacter(const Call& c) {
  co_await Stage().C_DrawCharacter(c.Text(0), c.Whole(1), c.Whole(2), c.Whole(3), c.Seconds(4, 0.5f));
}

rt::Routine ExecutorWords::DrawExtraCharacter(const Call& c) {
  co_await Stage().C_DrawExtraCharacter(c.Text(0), c.Seconds(1, 0.5f));
}

rt::Routine ExecutorWords::DeleteCharacter(const Call& c) {
  co_await Stage().C_DeleteCharacter(c.Text(0), c.Seconds(1, 0.75f));
}

rt::Routine ExecutorWords::DeleteAllCharacter(const Call&) { co_await Stage().C_DeleteAllCharacter(0.5f); }

// With a fourth argument the character fades out on the way, whatever that argument says.
rt::Routine ExecutorWords::MoveCharacter(const Call& c) {
  co_await Stage().C_MoveCharacter(c.Text(0), c.Decimal(1), c.Decimal(2), c.count() == 4 ? "1" : "0");
}

rt::Routine ExecutorWords::NodCharacter(const Call& c) { co_await Stage().C_NodCharacter(c.Text(0)); }

rt::Routine ExecutorWords::Position(const Call& c) {
  // Sets a value the stage keeps after this command ends; nothing is drawn or awaited here.
  Stage().posX = c.Decimal(0);
  co_return;
}

rt::Routine ExecutorWords::Distance(const Call& c) {
  Stage().distance = c.Whole(0);
  co_return;
}

rt::Routine ExecutorWords::Transition(const Call& c) {
  co_await TransitionController::GetInstance().C_Transition(c.Text(0), c.Seconds(1, 0.45f));
}

rt::Routine ExecutorWords::Shake(const Call& c) {
  CameraShaker& shaker = CameraShaker::GetInstance();
  // Started, not awaited, so the script moves on while the camera still shakes. The third argument
  // is read as a whole number and then widened to float.
  rt::StartRoutine(Interpreter(), shaker.C_ShakeTest(c.Decimal(0), c.Decimal(1), static_cast<float>(c.Whole(2))));
  co_return;
}

rt::Routine ExecutorWords::ShakeSide(const Call& c) {
  CameraShaker& shaker = CameraShaker::GetInstance();
  rt::StartRoutine(Interpreter(),
                   shaker.C_ShakeTest_Side(c.Decimal(0), c.Decimal(1), static_cast<float>(c.Whole(2))));
  co_return;
}

// Awaited, unlike the two shakes: the script holds until the flash is over.
rt::Routine ExecutorWords::Objection(const Call&) { co_await CameraShaker::GetInstance().C_Flash(); }

rt::Routine ExecutorWords::PlayBgm(const Call& c) {
  SoundManager::GetInstance().PlayBgm(c.Whole(0));
  co_return;
}

rt::Routine ExecutorWords::StopBgm(const Call&) {
  SoundManager::GetInstance().StopBgm();
  co_return;
}

rt::Routine ExecutorWords::PlayEffect(const Call& c) {
  SoundManager::GetInstance().PlayEffect(c.Whole(0));
  co_return;
}

// Stopping an effect is a routine and is waited for, while StopBgm is a plain call.
rt::Routine ExecutorWords::StopEffect(const Call&) { co_await SoundManager::GetInstance().C_StopEffect(); }

rt::Routine ExecutorWords::PlayVoice(const Call& c) {
  SoundManager::GetInstance().PlayVoice(c.Text(0), c.Text(1));
  co_return;
}

rt::Routine ExecutorWords::TurnOnWeather(const Call& c) {
  // Find may give null when the scene has no weather controller; the command is then logged and
  // the script goes on.
  if (WeatherController* weather = WeatherController::Find())
    weather->TurnOnWeather(c.Text(0));
  else
    rt::Debug("날씨를 바꿀 WeatherController가 장면에 없습니다: " + c.command());
  co_return;
}

rt::Routine ExecutorWords::TurnOffWeather(const Call& c) {
  if (WeatherController* weather = WeatherController::Find())
    weather->TurnOffWeather();
  else
    rt::Debug("날씨를 바꿀 WeatherController가 장면에 없습니다: " + c.command());
  co_return;
}

rt::Routine ExecutorWords::Emoticon(const Call& c) {
  rt::StartRoutine(Interpreter(), EmoticonController::GetInstance().C_Emoticon(c.Text(0), c.Text(1)));
  co_return;
}

rt::Routine ExecutorWords::DrawingLetter(const Call& c) {
  rt::StartRoutine(Interpreter(),
                   LetterAnimController::GetInstance().C_DrawingLetter(c.Text(0), c.Decimal(1), c.Decimal(2)));
  co_return;
}

rt::Routine ExecutorWords::ChangeStat(const Call& c) {
  // The change, the resume point past its line and the records are one saving moment.
  rt::SaveGroup change;
  CommandExecutor::MoveResumePointPast(c.index);
  // A range such as "2~5" is drawn once, here, and the drawn number is what gets applied.
  PlayerDataController::GetInstance().ChangeStat(c.Text(0), CommandExecutor::StatAmount(c.Text(1)), true);
  CommandExecutor::SaveAfterChange();
  // Leaving the body destroys the save group. No await comes before this, so the group opens and
  // closes within one step; an await added above would keep it open across frames.
  co_return;
}

rt::Routine ExecutorWords::ChangeTrait(const Call& c) {
  // The change, the resume point past its line and the records are one saving moment.
  rt::SaveGroup change;
  CommandExecutor::MoveResumePointPast(c.index);
  // Only 1 passes true; 0, 2 or -1 all pass false.
  PlayerDataController::GetInstance().ChangeAbility(c.Text(0), c.Whole(1) == 1, true);
  CommandExecutor::SaveAfterChange();
  co_return;
}

// The message is the whole argument string: a "/" in it is part of the sentence.
rt::Routine ExecutorWords::OutputSystem(const Call& c) {
  PlayerDataController& pdc = PlayerDataController::GetInstance();
  // Runs on the player data controller's own object instead of the interpreter's, and is not
  // awaited, so the script continues while the message shows.
  rt::StartRoutine(pdc, pdc.C_OutputSystem(c.parsed.argumentString));
  co_return;
}

rt::Routine ExecutorWords::SpendContinue(const Call&) {
  // Changes the loaded player data only; no save is made here, unlike after a stat change.
  --DataManager::GetInstance().playerData.이어하기;
  co_return;
}

rt::Routine ExecutorWords::RaiseIndex(const Call& c) {
  // The argument is handed on as text, without being read as a number here.
  Eventcontroller::GetInstance().SetIndex(c.Text(0));
  co_return;
}

}  // namespace command
