#include "script/command_executor.h"

#include "runtime/random.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"

#include <charconv>
#include <cmath>

#include "runtime/log.h"
#include "script/dialogue_manager.h"
#include "stage/camera_shaker.h"
#include "stage/emoticon_controller.h"
#include "stage/letter_anim_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/transition_controller.h"
#include "stage/weather_controller.h"
#include "state/eventcontroller.h"

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The number text as from_chars wants it: blanks trimmed, a leading "+" dropped.
std::string NumberText(const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  return t;
}

// A duration argument; a negative one would skip its fade entirely and leave the picture
// half-changed, so it reads as "at once".
float Duration(const std::string& text, const std::string& command) {
  const float t = CommandExecutor::Decimal(text);
  if (t < 0) {
    rt::Debug("시간이 음수라 0초로 실행합니다: " + command);
    return 0;
  }
  return t;
}

void WrongCount(const std::string& command) { rt::Debug("명령어의 인수 개수가 맞지 않아 실행하지 않습니다: " + command); }

rt::Object& Interpreter() { return DialogueManager::GetInstance().object(); }

}  // namespace

CommandExecutor::Parsed CommandExecutor::Parse(const std::string& command) {
  Parsed p;
  const auto open = command.find_first_of("()");
  p.word = command.substr(0, open);
  if (open == std::string::npos) return p;
  const auto close = command.find_first_of("()", open + 1);
  const std::string args =
      command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  std::size_t start = 0;
  for (;;) {
    const auto slash = args.find('/', start);
    p.arguments.push_back(args.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  p.wellFormed = true;
  return p;
}

int CommandExecutor::Whole(const std::string& text) {
  const std::string t = NumberText(text);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : 0;
}

float CommandExecutor::Decimal(const std::string& text) {
  const std::string t = NumberText(text);
  float v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  // "nan" and "inf" would make a fade that never ends.
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() && std::isfinite(v) ? v : 0;
}

// Stat and trait changes move the resume point past their line first, so a game resumed after
// the change restarts at the next line and never applies it twice; then the three saves.
void CommandExecutor::SaveAfterChange() {
  DataManager& data = DataManager::GetInstance();
  data.SaveAutoCharInfo(false);
  data.SaveAutoData(false);
  data.SavePlayerData();
}

int CommandExecutor::StatAmount(const std::string& amountText) {
  const auto tilde = amountText.find('~');
  if (tilde == std::string::npos || amountText.find('~', tilde + 1) != std::string::npos) return Whole(amountText);
  int lo = Whole(amountText.substr(0, tilde)), hi = Whole(amountText.substr(tilde + 1));
  if (lo > hi) {
    rt::Debug("스탯변화 범위의 앞뒤가 바뀌어 있어 바로잡습니다: " + amountText);
    std::swap(lo, hi);
  }
  return rt::Random::Instance().Range(lo, hi);
}

void CommandExecutor::ChangeStat(const std::string& stat, const std::string& amountText, int index) {
  rt::SaveGroup change;
  rt::PlayerPrefs().SetInt("Index", index + 1);
  PlayerDataController::GetInstance().ChangeStat(stat, StatAmount(amountText), true);
  SaveAfterChange();
}

void CommandExecutor::ChangeTrait(const std::string& trait, const std::string& flag, int index) {
  rt::SaveGroup change;
  rt::PlayerPrefs().SetInt("Index", index + 1);
  PlayerDataController::GetInstance().ChangeAbility(trait, Whole(flag) == 1, true);
  SaveAfterChange();
}

// The interpreter has already put the command in the transcript, split the same way.
rt::Routine CommandExecutor::Run(std::string command, int index) {
  const Parsed p = Parse(command);
  const std::vector<std::string>& a = p.arguments;
  const std::size_t n = a.size();
  const std::string& w = p.word;
  if (!p.wellFormed) {
    rt::Debug("명령어에 괄호가 없어 실행하지 않습니다: " + command);
    co_await rt::NextFrame();
    co_return;
  }
  // Rows that read fixed positions need that many arguments; fewer is a malformed line.
  auto needs = [&](std::size_t count) {
    if (n >= count) return true;
    rt::Debug("명령어의 인수가 모자라 실행하지 않습니다: " + command);
    return false;
  };
  SpriteManager& stage = SpriteManager::GetInstance();

  if (w == "배경출력") {
    if (n == 1) co_await stage.C_DrawBackground(a[0], 0.5f);
    else if (n == 2) co_await stage.C_DrawBackground(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "배경제거") {
    const std::string time = Trim(a[0]);
    if (n == 1) {
      co_await stage.C_RemoveBackground(time.empty() ? 0.5f : Duration(time, command), false);
    } else if (n == 2) {
      if (a[1] == "0") co_await stage.C_RemoveBackground(Duration(time, command), false);
      else if (a[1] == "1") co_await stage.C_RemoveBackground(Duration(time, command), true);
      else rt::Debug("배경제거의 두 번째 인수는 0 또는 1입니다: " + command);
    } else {
      WrongCount(command);
    }
  } else if (w == "이벤트씬출력") {
    if (n == 1) co_await stage.C_DrawEvScene(a[0], 0.75f);
    else if (n == 2) co_await stage.C_DrawEvScene(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "이벤트씬제거") {
    co_await stage.C_DeleteEvScene(a[0].empty() ? 0.75f : Duration(a[0], command));
  } else if (w == "SD출력") {
    if (n == 1) co_await stage.C_DrawSdScene(a[0], 0.75f);
    else if (n == 2) co_await stage.C_DrawSdScene(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "SD제거") {
    co_await stage.C_DeleteSdScene(a[0].empty() ? 0.75f : Duration(a[0], command));
  } else if (w == "오브젝트출력") {
    co_await stage.C_DrawObject(a[0], 0.75f);
  } else if (w == "오브젝트제거") {
    co_await stage.C_DeleteObject(0.75f);
  } else if (w == "캐릭터출력") {
    if (n == 4 || n == 5)
      co_await stage.C_DrawCharacter(a[0], Whole(a[1]), Whole(a[2]), Whole(a[3]),
                                     n == 5 ? Duration(a[4], command) : 0.5f);
    else WrongCount(command);
  } else if (w == "엑스트라출력") {
    if (n == 1) co_await stage.C_DrawExtraCharacter(a[0], 0.5f);
    else if (n == 2) co_await stage.C_DrawExtraCharacter(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "캐릭터제거") {
    if (n == 1) co_await stage.C_DeleteCharacter(a[0], 0.75f);
    else if (n == 2) co_await stage.C_DeleteCharacter(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "캐릭터모두제거") {
    co_await stage.C_DeleteAllCharacter(0.5f);
  } else if (w == "캐릭터이동") {
    // With a fourth argument the character fades out on the way, whatever that argument says.
    if (n == 3 || n == 4) co_await stage.C_MoveCharacter(a[0], Decimal(a[1]), Decimal(a[2]), n == 4 ? "1" : "0");
    else WrongCount(command);
  } else if (w == "캐릭터끄덕") {
    co_await stage.C_NodCharacter(a[0]);
  } else if (w == "위치") {
    stage.posX = Decimal(a[0]);
  } else if (w == "거리") {
    stage.distance = Whole(a[0]);
  } else if (w == "트랜지션출력") {
    if (n == 1) co_await TransitionController::GetInstance().C_Transition(a[0], 0.45f);
    else if (n == 2) co_await TransitionController::GetInstance().C_Transition(a[0], Duration(a[1], command));
    else WrongCount(command);
  } else if (w == "진동출력" || w == "좌우진동출력") {
    if (needs(3)) {
      CameraShaker& shaker = CameraShaker::GetInstance();
      const float arrange = Decimal(a[0]), speed = Decimal(a[1]);
      const auto swings = static_cast<float>(Whole(a[2]));
      rt::StartRoutine(Interpreter(), w == "진동출력" ? shaker.C_ShakeTest(arrange, speed, swings)
                                                      : shaker.C_ShakeTest_Side(arrange, speed, swings));
    }
  } else if (w == "이의있소") {
    co_await CameraShaker::GetInstance().C_Flash();
  } else if (w == "배경음출력") {
    SoundManager::GetInstance().PlayBgm(Whole(a[0]));
  } else if (w == "배경음제거") {
    SoundManager::GetInstance().StopBgm();
  } else if (w == "효과음출력") {
    SoundManager::GetInstance().PlayEffect(Whole(a[0]));
  } else if (w == "효과음제거") {
    co_await SoundManager::GetInstance().C_StopEffect();
  } else if (w == "대사출력") {
    if (n == 1) SoundManager::GetInstance().PlayVoice(a[0], "");
    else if (n == 2) SoundManager::GetInstance().PlayVoice(a[0], a[1]);
    else WrongCount(command);
  } else if (w == "날씨출력" || w == "날씨제거") {
    if (WeatherController* weather = WeatherController::Find()) {
      if (w == "날씨출력") weather->TurnOnWeather(a[0]);
      else weather->TurnOffWeather();
    } else {
      rt::Debug("날씨를 바꿀 WeatherController가 장면에 없습니다: " + command);
    }
  } else if (w == "이모티콘출력") {
    if (needs(2)) rt::StartRoutine(Interpreter(), EmoticonController::GetInstance().C_Emoticon(a[0], a[1]));
  } else if (w == "글씨효과출력") {
    if (needs(3))
      rt::StartRoutine(Interpreter(),
                       LetterAnimController::GetInstance().C_DrawingLetter(a[0], Decimal(a[1]), Decimal(a[2])));
  } else if (w == "스탯변화") {
    if (needs(2)) ChangeStat(a[0], a[1], index);
  } else if (w == "특성변화") {
    if (needs(2)) ChangeTrait(a[0], a[1], index);
  } else if (w == "시스템출력") {
    // The message is the whole argument string: a "/" in it is part of the sentence.
    std::string message = a[0];
    for (std::size_t i = 1; i < n; ++i) message += "/" + a[i];
    PlayerDataController& pdc = PlayerDataController::GetInstance();
    rt::StartRoutine(pdc, pdc.C_OutputSystem(message));
  } else if (w == "이어하기차감") {
    --DataManager::GetInstance().playerData.이어하기;
  } else if (w == "인덱스증가") {
    Eventcontroller::GetInstance().SetIndex(a[0]);
  } else {
    rt::Debug("알 수 없는 명령어라 실행하지 않습니다: " + command);
  }
  co_await rt::NextFrame();
}
