/*
 * Builds the table of command words and turns one script line into a checked, typed value. Parse
 * cuts the word off at the first parenthesis, looks its row up through Find, splits the argument
 * string at "/" and passes the pieces through Typed, which records problems instead of stopping.
 * C_Click wraps the result in a Call, whose readers go back to the raw pieces in parts rather than
 * to the typed arguments, so both routes share TryWhole and TryDecimal to agree on what a number
 * is. The rows are built on first use and stay put afterwards, which lets parsed lines keep plain
 * pointers to them.
 */
#include "script/command_table.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <unordered_map>

#include "runtime/log.h"
#include "script/command_handlers.h"

namespace command {
namespace {

using K = ArgKind;
using E = ExecutorWords;
using F = FlowWords;

constexpr ArgSpec A(ArgKind kind, std::string_view label) { return {kind, label, false, false}; }
// An argument that may be left empty for its default: 이벤트씬제거().
constexpr ArgSpec Blank(ArgKind kind, std::string_view label) { return {kind, label, true, false}; }
// The whole argument string, "/" included.
constexpr ArgSpec Rest(ArgKind kind, std::string_view label) { return {kind, label, false, true}; }

CommandSpec Row(std::string_view word, Kind kind, std::initializer_list<ArgSpec> args, std::size_t minArgs,
                bool variants, Replay replay) {
  // Leaves run and flow null; the three builders below each set the one that fits their kind.
  CommandSpec s;
  s.word = word;
  s.kind = kind;
  std::size_t i = 0;
  // Nothing checks i against kMaxArgs, so a row may name at most five arguments; 캐릭터출력 already
  // uses all five. Raise kMaxArgs before adding a longer row.
  for (const ArgSpec& a : args) s.argSpecs[i++] = a;
  s.minArgs = static_cast<std::uint8_t>(minArgs);
  s.maxArgs = static_cast<std::uint8_t>(args.size());
  s.variants = variants;
  s.replay = replay;
  return s;
}

// A row that reads every argument it names and ignores any further ones.
CommandSpec Fixed(std::string_view word, std::initializer_list<ArgSpec> args, RunHandler run,
                  Replay replay = Replay::None) {
  // minArgs equals the number of named arguments, so a shorter line is TooFew, while surplus
  // arguments are only counted in extra.
  CommandSpec s = Row(word, Kind::Executor, args, args.size(), false, replay);
  s.run = run;
  return s;
}

// A row whose trailing arguments are optional; a count outside minArgs..the named ones does nothing.
CommandSpec Variants(std::string_view word, std::initializer_list<ArgSpec> args, std::size_t minArgs, RunHandler run,
                     Replay replay = Replay::None) {
  CommandSpec s = Row(word, Kind::Executor, args, minArgs, true, replay);
  s.run = run;
  return s;
}

// A flow word that takes no argument is recognised with or without its parentheses.
CommandSpec Flow(std::string_view word, std::initializer_list<ArgSpec> args, FlowHandler flow) {
  CommandSpec s = Row(word, Kind::Flow, args, args.size(), false, Replay::None);
  // A flow word with an argument has to be written with parentheses, or Parse reports
  // NoParentheses. 게임오버 names none, so it passes bare.
  s.needsParentheses = args.size() > 0;
  s.flow = flow;
  return s;
}

const std::vector<CommandSpec>& Rows() {
  // Built once, on the first call. Find hands out pointers to these elements and Table a span over
  // them, so the vector must never grow or be reordered after this.
  static const std::vector<CommandSpec> rows = {
      Flow("시나리오출력", {Rest(K::Name, "scenario")}, &F::Scenario),
      Flow("가챠출력", {Rest(K::Name, "pool")}, &F::Gatcha),
      Flow("알바선택지출력", {}, &F::PartTime),
      Flow("선택지출력", {Rest(K::Name, "choice file")}, &F::Choice),
      Flow("수요일이벤트출력", {}, &F::Wednesday),
      Flow("문자출력", {Rest(K::Name, "conversation")}, &F::Cellphone),
      Flow("엔딩크레딧출력", {}, &F::Ending),
      Flow("게임오버", {}, &F::GameOver),
      Flow("게임오버바로", {}, &F::GameOverNow),
      Flow("쉰다스크립트출력", {}, &F::FunEvent),
      Flow("공부한다스크립트출력", {}, &F::StudyEvent),
      Flow("수능선택지출력", {}, &F::FakeChoice),

      Variants("배경출력", {A(K::Name, "file"), A(K::Seconds, "time")}, 1, &E::DrawBackground, Replay::Background),
      Variants("배경제거", {Blank(K::Seconds, "time"), A(K::Flag, "full")}, 1, &E::RemoveBackground,
               Replay::RemoveBackground),
      Variants("이벤트씬출력", {A(K::Name, "file"), A(K::Seconds, "time")}, 1, &E::DrawEvScene, Replay::Event),
      Fixed("이벤트씬제거", {Blank(K::Seconds, "time")}, &E::DeleteEvScene, Replay::RemoveEvent),
      Variants("SD출력", {A(K::Name, "file"), A(K::Seconds, "time")}, 1, &E::DrawSdScene, Replay::Sd),
      Fixed("SD제거", {Blank(K::Seconds, "time")}, &E::DeleteSdScene, Replay::RemoveSd),
      Fixed("오브젝트출력", {A(K::Name, "file")}, &E::DrawObject, Replay::Object),
      Fixed("오브젝트제거", {}, &E::DeleteObject, Replay::RemoveObject),
      Variants("캐릭터출력",
               {A(K::Character, "name"), A(K::Whole, "pose"), A(K::Whole, "clothe"), A(K::Whole, "expression"),
                A(K::Seconds, "time")},
               4, &E::DrawCharacter, Replay::Character),
      Variants("엑스트라출력", {A(K::Character, "name"), A(K::Seconds, "time")}, 1, &E::DrawExtraCharacter,
               Replay::Extra),
      Variants("캐릭터제거", {A(K::Character, "name"), A(K::Seconds, "time")}, 1, &E::DeleteCharacter,
               Replay::RemoveCharacter),
      Fixed("캐릭터모두제거", {}, &E::DeleteAllCharacter, Replay::RemoveAllCharacters),
      Variants("캐릭터이동",
               {A(K::Character, "name"), A(K::Decimal, "x"), A(K::Decimal, "speed"), A(K::Unread, "leaves")}, 3,
               &E::MoveCharacter, Replay::MoveCharacter),
      Fixed("캐릭터끄덕", {A(K::Character, "name")}, &E::NodCharacter),
      Fixed("위치", {A(K::Decimal, "x")}, &E::Position, Replay::Position),
      Fixed("거리", {A(K::Whole, "distance")}, &E::Distance, Replay::Distance),
      Variants("트랜지션출력", {A(K::Name, "file"), A(K::Seconds, "time")}, 1, &E::Transition, Replay::Transition),
      Fixed("진동출력", {A(K::Decimal, "arrange"), A(K::Decimal, "speed"), A(K::Whole, "shakeTime")}, &E::Shake),
      Fixed("좌우진동출력", {A(K::Decimal, "arrange"), A(K::Decimal, "speed"), A(K::Whole, "shakeTime")},
            &E::ShakeSide),
      Fixed("이의있소", {}, &E::Objection),
      Fixed("배경음출력", {A(K::Music, "number")}, &E::PlayBgm, Replay::Music),
      Fixed("배경음제거", {}, &E::StopBgm, Replay::StopMusic),
      Fixed("효과음출력", {A(K::Effect, "number")}, &E::PlayEffect),
      Fixed("효과음제거", {}, &E::StopEffect),
      Variants("대사출력", {A(K::Name, "file"), A(K::Character, "talker")}, 1, &E::PlayVoice),
      Fixed("날씨출력", {A(K::Weather, "weather")}, &E::TurnOnWeather, Replay::Weather),
      Fixed("날씨제거", {}, &E::TurnOffWeather, Replay::StopWeather),
      Fixed("이모티콘출력", {A(K::Character, "name"), A(K::Name, "emoticon")}, &E::Emoticon),
      Fixed("글씨효과출력", {A(K::Name, "letter"), A(K::Decimal, "x"), A(K::Decimal, "y")}, &E::DrawingLetter),
      Fixed("스탯변화", {A(K::Stat, "stat"), A(K::Amount, "amount")}, &E::ChangeStat, Replay::Stat),
      Fixed("특성변화", {A(K::Trait, "trait"), A(K::Flag, "gained")}, &E::ChangeTrait, Replay::Trait),
      Fixed("시스템출력", {Rest(K::Text, "message")}, &E::OutputSystem),
      Fixed("이어하기차감", {}, &E::SpendContinue),
      Fixed("인덱스증가", {A(K::Character, "name")}, &E::RaiseIndex),
  };
  return rows;
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A blank text has no last character to look for, so it returns here before the subtraction
  // below could work on npos.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The number text as from_chars wants it: blanks trimmed, a leading "+" dropped.
std::string_view NumberText(std::string_view text) {
  std::string_view t = Trimmed(text);
  // from_chars accepts a leading "-" but not a "+". Only one sign is dropped, so "+5" reads as 5
  // and "++5" is still refused.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  return t;
}

bool TryWhole(std::string_view text, int& out) {
  const std::string_view t = NumberText(text);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text has to be used up: "12" passes, while "12a" and "3.5" stop early and fail, as
  // does a value too large for int. On failure out keeps what it held.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return false;
  out = v;
  return true;
}

bool TryDecimal(std::string_view text, float& out) {
  const std::string_view t = NumberText(text);
  float v = 0;
  // Fixed format takes no exponent, so "1e3" stops at the "e" and is refused by the end check
  // below.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  // "nan" and "inf" would make a fade that never ends.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

Argument Typed(const ArgSpec& spec, std::string text) {
  Argument a;
  a.kind = spec.kind;
  a.text = std::move(text);
  // Reads a.text because the text parameter has already been moved from. On failure a.whole stays
  // 0, matching what ReadWhole gives the handlers.
  auto whole = [&a] {
    if (!TryWhole(a.text, a.whole)) a.problem = ArgProblem::NotANumber;
  };
  switch (spec.kind) {
    case K::Whole:
    case K::Flag:
    case K::Music:
    case K::Effect:
      whole();
      break;
    case K::Decimal:
      if (!TryDecimal(a.text, a.number)) a.problem = ArgProblem::NotANumber;
      break;
    case K::Seconds:
      // An empty duration in a Blank position is no slip: number stays 0 and no problem is noted.
      // In a position made with A the same text falls through and becomes NotANumber.
      if (spec.emptyAllowed && Trimmed(a.text).empty()) break;
      if (!TryDecimal(a.text, a.number)) {
        a.problem = ArgProblem::NotANumber;
      } else if (a.number < 0) {
        a.problem = ArgProblem::Negative;
        a.number = 0;
      } else if (a.number > static_cast<float>(kMaxSeconds)) {
        a.problem = ArgProblem::TooLong;
        a.number = static_cast<float>(kMaxSeconds);
      }
      break;
    case K::Amount: {
      const auto tilde = a.text.find('~');
      // Only a text with exactly one "~" is a range. "5" goes to whole() and is stored, and
      // "1~2~3" goes there too and fails at its first "~".
      if (tilde == std::string::npos || a.text.find('~', tilde + 1) != std::string::npos) {
        whole();
      } else {
        int lo = 0, hi = 0;
        // The two ends are only checked, not kept: "-3~-1" parses as -3 and -1, yet a.whole stays
        // 0. Whoever draws the amount has to read the text again.
        if (!TryWhole(std::string_view(a.text).substr(0, tilde), lo) ||
            !TryWhole(std::string_view(a.text).substr(tilde + 1), hi))
          a.problem = ArgProblem::NotANumber;
      }
      break;
    }
    default:
      break;
  }
  return a;
}

}  // namespace

std::span<const CommandSpec> Table() { return Rows(); }

const CommandSpec* Find(std::string_view word) {
  static const auto index = [] {
    std::unordered_map<std::string_view, const CommandSpec*> m;
    // The keys view the string literals in the rows, so they outlive the map. emplace keeps the
    // first row if a word were listed twice.
    for (const CommandSpec& s : Rows()) m.emplace(s.word, &s);
    return m;
  }();
  const auto it = index.find(word);
  return it == index.end() ? nullptr : it->second;
}

int ReadWhole(std::string_view text) {
  int v = 0;
  // A 0 can mean "0" or a text that did not parse; Typed is where the two are told apart.
  return TryWhole(text, v) ? v : 0;
}

float ReadDecimal(std::string_view text) {
  float v = 0;
  return TryDecimal(text, v) ? v : 0;
}

Parsed Parse(std::string_view command) {
  Parsed p;
  p.command = std::string(command);
  const auto open = command.find_first_of("()");
  // With no parenthesis open is npos, and substr then takes the whole line as the word.
  p.word = std::string(command.substr(0, open));
  p.spec = Find(p.word);
  if (open != std::string_view::npos) {
    p.hasParentheses = true;
    // Either parenthesis ends the argument string, and text after it is dropped. If none follows,
    // the string runs to the end of the line, so "위치(3" still gives "3".
    const auto close = command.find_first_of("()", open + 1);
    p.argumentString = std::string(
        command.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    // Pushes before testing for the end, so there is at least one part: "" gives one empty part
    // and "a//b" gives "a", "" and "b".
    for (std::size_t start = 0;;) {
      const auto slash = p.argumentString.find('/', start);
      p.parts.push_back(p.argumentString.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  if (!p.hasParentheses) {
    // This comes before the UnknownWord test, so an unknown word without parentheses is reported
    // as NoParentheses, which C_Click logs and skips.
    if (!p.spec || p.spec->needsParentheses) p.problem = Problem::NoParentheses;
    return p;
  }
  if (!p.spec) {
    p.problem = Problem::UnknownWord;
    return p;
  }
  const CommandSpec& s = *p.spec;
  const std::size_t n = p.count();
  const bool restAtEnd = s.maxArgs > 0 && s.argSpecs[s.maxArgs - 1].rest;
  // "오브젝트제거()" counts one empty part against a maxArgs of 0, and the last condition keeps that
  // from being an extra. "오브젝트제거(a)" does give an extra of 1.
  if (!restAtEnd && n > s.maxArgs && !(s.maxArgs == 0 && p.argumentString.empty())) p.extra = n - s.maxArgs;
  if (s.variants && (n < s.minArgs || n > s.maxArgs)) p.problem = Problem::WrongCount;
  else if (!s.variants && n < s.minArgs) p.problem = Problem::TooFew;

  // Arguments are typed even when the count was wrong, so one line can carry both a Problem and
  // argument problems.
  for (std::size_t i = 0; i < n && i < s.maxArgs; ++i) {
    const ArgSpec& spec = s.argSpecs[i];
    std::string text = p.parts[i];
    // Puts back the slashes the split removed: "a/b/c" becomes one argument again. parts stays
    // split, so Call::Text(0) on that line still gives only "a".
    if (spec.rest)
      for (std::size_t j = i + 1; j < n; ++j) text += "/" + p.parts[j];
    p.arguments.push_back(Typed(spec, std::move(text)));
    if (spec.rest) break;
  }
  return p;
}

const std::string& Call::Text(std::size_t i) const {
  // The result is a reference, so a missing position needs an empty string that outlives the call.
  static const std::string kNone;
  return i < parsed.parts.size() ? parsed.parts[i] : kNone;
}

float Call::Seconds(std::size_t i, float absent) const {
  // absent is returned as given, without the range check, and only for a missing position. An
  // argument that is present but empty reads as 0 instead.
  if (i >= count()) return absent;
  const float t = Decimal(i);
  // A negative time would skip its fade entirely and leave the picture half-changed.
  if (t < 0) {
    rt::Debug("시간이 음수라 0초로 실행합니다: " + command());
    return 0;
  }
  // The limits match those in Typed and must change together with them, or the problem noted on an
  // argument would differ from the time its handler gets.
  if (t > static_cast<float>(kMaxSeconds)) {
    rt::Debug("시간이 너무 길어 " + std::to_string(kMaxSeconds) + "초로 줄여 실행합니다: " + command());
    return static_cast<float>(kMaxSeconds);
  }
  return t;
}

}  // namespace command
