// The linter's reading of one scenario script: the record, each line's command against the one
// command table, the kinds of its arguments, and every address the command will load.
#include <string>

#include "app/scenes/game_layout.h"
#include "runtime/rich_text.h"
#include "script/authoring/authoring_files.h"
#include "script/authoring/lint_context.h"
#include "script/command_table.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "script/typing_text.h"
#include "stage/emoticon_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/weather_controller.h"
#include "state/player_data.h"
#include "state/player_data_controller.h"

namespace authoring::lint {
namespace {

using command::ArgKind;


// Either reading makes a word a trait: a family index of 0 or more, or membership among the items.
// A negative index from FamilyOf means the word belongs to no family.
bool IsTrait(const std::string& t) { return PlayerDataController::FamilyOf(t) >= 0 || PlayerDataController::IsItem(t); }

// The checks for one command. Everything but the line number is a reference, so a LineCheck must
// not outlive the parse it was built on; LintScenarioText makes a new one for each command. Its
// methods are const yet still write, through the references, to the report and to the leads. Shape
// has to run first, because Argument and Addresses rely on what it establishes.
struct LineCheck {
  Context& c;
  const std::string& file;
  int line;
  const command::Parsed& p;
  Leads& leads;

  // The whole command is appended to the message, so the writer can find it even where the line
  // number is 0.
  void Error(const std::string& m) const { c.report.Error(file, line, m + ": " + p.command); }
  void Warning(const std::string& m) const { c.report.Warning(file, line, m + ": " + p.command); }

  // The gate for the other checks: false means the command does not run as written or lacks
  // arguments, and that its arguments must not be looked at. Each false return has already
  // reported its own error, so the caller adds nothing.
  bool Shape() const {
    using command::Problem;
    const command::CommandSpec* s = p.spec;
    switch (p.problem) {
      // Missing parentheses can go with a known or an unknown word, so the spec pointer is tested
      // here to choose between the two messages. The count cases below read the spec's limits
      // directly.
      case Problem::NoParentheses:
        Error(s ? "명령어에 괄호가 없어 실행되지 않습니다" : "알 수 없는 명령어입니다 (괄호도 없습니다)");
        return false;
      case Problem::UnknownWord:
        Error("알 수 없는 명령어입니다 '" + p.word + "'");
        return false;
      case Problem::WrongCount:
        Error("인자가 " + std::to_string(p.count()) + "개라 실행되지 않습니다 (" + std::to_string(s->minArgs) + "~" +
              std::to_string(s->maxArgs) + "개)");
        return false;
      case Problem::TooFew:
        Error("인자가 " + std::to_string(p.count()) + "개뿐입니다 (" + std::to_string(s->minArgs) + "개 필요)");
        return false;
      case Problem::None:
        break;
    }
    // Surplus arguments do not stop the command, so they earn a warning and the result stays true:
    // the arguments that are read still get their own checks.
    if (p.extra > 0) Warning("뒤의 인자 " + std::to_string(p.extra) + "개는 읽히지 않습니다");
    return true;
  }

  // Needs a true Shape and an index below the number of parsed arguments, since the same index
  // picks both the argument and its spec.
  void Argument(std::size_t i) const {
    const command::ArgSpec& spec = p.spec->argSpecs[i];
    const command::Argument& a = p.arguments[i];
    const std::string label = "'" + std::string(spec.label) + "' ";
    // A problem found by the parser ends the check here. A word read as 0, for instance, would
    // otherwise go on to be judged as number 0 and hide the real mistake.
    switch (a.problem) {
      case command::ArgProblem::NotANumber:
        Error(label + "자리에 숫자가 아닌 '" + a.text + "'이(가) 있어 0으로 읽힙니다");
        return;
      case command::ArgProblem::Negative:
        Error(label + "시간이 음수라 0초로 실행됩니다");
        return;
      case command::ArgProblem::TooLong:
        Warning(label + "시간이 " + std::to_string(command::kMaxSeconds) + "초보다 길어 줄여 실행됩니다");
        return;
      case command::ArgProblem::None:
        break;
    }
    // The size is worked out before the switch because music and effects share one case. It is
    // that of the effect table for each kind other than music, but the sound case alone reads it.
    const std::size_t tableSize = a.kind == ArgKind::Music ? authoring::SoundTables().bgmFileName.size()
                                                            : authoring::SoundTables().effectFileName.size();
    switch (a.kind) {
      case ArgKind::Character:
        // Here a heroine or an extra will do. Body and the extra command's branch in Addresses are
        // narrower, and each takes one of the two groups.
        if (!SpriteManager::IsHeroine(a.text) && SpriteManager::ExtraIndex(a.text) < 0)
          Error(label + "'" + a.text + "'은(는) 없는 캐릭터입니다");
        break;
      case ArgKind::Stat: {
        // FindStat looks a name up inside a PlayerData, so an untouched one serves: what matters
        // is whether the name is found, not the value it holds.
        PlayerData probe;
        if (!PlayerDataController::FindStat(probe, a.text)) Error("'" + a.text + "'은(는) 없는 스탯입니다");
        break;
      }
      case ArgKind::Trait:
        if (!IsTrait(a.text)) Error("'" + a.text + "'은(는) 없는 특성입니다");
        break;
      case ArgKind::Weather:
        if (!WeatherController::IsWeatherWord(a.text)) Error("'" + a.text + "'은(는) 없는 날씨입니다");
        break;
      case ArgKind::Music:
      case ArgKind::Effect:
        // Sounds are named by their position in the table, so with 12 entries 0 to 11 pass and 12
        // is an error.
        if (a.whole < 0 || static_cast<std::size_t>(a.whole) >= tableSize)
          Error(label + "번호 " + std::to_string(a.whole) + "은(는) 없습니다 (0~" + std::to_string(tableSize - 1) + ")");
        break;
      case ArgKind::Name:
        // Whether a blank name is a mistake depends on the argument, so the command table's
        // emptyAllowed decides it.
        if (!spec.emptyAllowed && a.text.empty()) Error(label + "이름이 비어 있습니다");
        break;
      default:
        break;
    }
  }

  // Builds the address as folder, first argument, extension: "x" with the background folder
  // becomes "Assets/Images/Background/x.jpg". An empty name asks for no picture, so nothing is
  // required for it.
  void Picture(const char* folder, const char* extension) const {
    const std::string& name = p.arguments.at(0).text;
    if (!name.empty()) c.Require(std::string(folder) + name + extension, "그림", file, line);
  }

  // Reads name, pose and clothes from the first three arguments. Name and clothes are tested
  // before any address is built; the pose has no range of its own here and simply becomes part of
  // the address handed to Require.
  void Body() const {
    const std::string& name = p.arguments.at(0).text;
    if (!SpriteManager::IsHeroine(name)) {
      Error("캐릭터출력은 지유, 한나, 루리만 그립니다 (엑스트라는 엑스트라출력)");
      return;
    }
    const int pose = p.arguments.at(1).whole, clothe = p.arguments.at(2).whole;
    if (clothe < 0 || clothe > 4) {
      Error("옷 번호 " + std::to_string(clothe) + "은(는) 없습니다 (0~4)");
      return;
    }
    // Clothes 4 are the season's uniform: either of the first two, by the day.
    const int first = clothe == 4 ? 0 : clothe, last = clothe == 4 ? 1 : clothe;
    // Clothes 4 require two pictures, k = 0 and k = 1, while clothes 2 run the loop once with k =
    // 2. Both uniforms are required because the script alone does not tell the day.
    for (int k = first; k <= last; ++k) c.Require(SpriteManager::BodyAddress(name, pose, k), "캐릭터 그림", file, line);
  }

  // Chooses the check by the command's word. Several branches join the word with a failed test, so
  // a good argument falls through the rest of the chain; that is harmless, because no later branch
  // compares with the same word. A word with no branch needs nothing more. The arguments read by
  // position are there because Shape has passed.
  void Addresses() const {
    const std::string_view w = p.word;
    const auto& args = p.arguments;
    if (w == "배경출력" || w == "트랜지션출력") Picture("Assets/Images/Background/", ".jpg");
    else if (w == "이벤트씬출력") Picture("Assets/Images/EventScene/", ".png");
    else if (w == "SD출력") Picture("Assets/Images/SD_Scene/", ".png");
    else if (w == "오브젝트출력") Picture("Assets/Images/Object/", ".png");
    else if (w == "캐릭터출력") Body();
    else if (w == "엑스트라출력" && SpriteManager::ExtraIndex(args.at(0).text) < 0)
      Error("엑스트라출력의 '" + args.at(0).text + "'은(는) 엑스트라가 아닙니다");
    else if (w == "대사출력") {
      // An empty address means the name did not say whose voice it is, so there is no file to
      // require and the name itself is reported.
      const std::string address = SoundManager::VoiceAddress(args.at(0).text);
      if (address.empty()) Error("음성 파일 이름에 J, L, H가 없어 어느 목소리인지 알 수 없습니다");
      else c.Require(address, "음성", file, line);
    } else if (w == "이모티콘출력" && !EmoticonController::IsWord(args.at(1).text)) {
      Error("'" + args.at(1).text + "'은(는) 없는 이모티콘입니다");
    } else if (w == "글씨효과출력" && !args.at(0).text.empty() && !c.HasLabel(args.at(0).text)) {
      Error("글씨 그림 묶음 '" + args.at(0).text + "'이(가) labels.json에 없습니다");
    } else if (w == "인덱스증가" && !SpriteManager::IsHeroine(args.at(0).text)) {
      Warning("인덱스증가는 지유, 한나, 루리에게만 듣습니다");
    } else if (w == "쉰다스크립트출력") {
      // This draw and the study draw name no file in the script. They leave a flag in the leads
      // instead, as the job board does further down.
      leads.funDraw = true;
    } else if (w == "공부한다스크립트출력") {
      leads.studyDraw = true;
    } else if (w == "시나리오출력") {
      Scenario(args.at(0).text);
    } else if (w == "선택지출력") {
      // The address is built before Reference has tested the name, but it is just text at that
      // point: Require sees it after the test has passed.
      Reference(args.at(0).text, ChoiceAddress(args.at(0).text), "선택지 파일", leads.choiceFiles);
    } else if (w == "문자출력") {
      Reference(args.at(0).text, ConversationAddress(args.at(0).text), "문자 대화", leads.conversations);
    } else if (w == "알바선택지출력") {
      leads.jobBoard = true;
    } else if (w == "가챠출력") {
      Pool(p.argumentString);
    }
  }

  // The gacha opens the whole text between the parentheses as the pool's name.
  void Pool(const std::string& name) const {
    // The name becomes part of a path, so it is tested before the address is made, and a refused
    // name never reaches the leads.
    if (!scenario::IsPlainName(name)) {
      Error("가챠 풀 이름 '" + name + "'이(가) 비었거나 폴더를 벗어납니다");
      return;
    }
    c.Require(PoolAddress(name), "가챠 풀", file, line);
    leads.pools.push_back(name);
  }

  void Scenario(const std::string& name) const {
    if (!ScenarioNameIsSafe(name)) {
      Error("시나리오 이름 '" + name + "'은(는) 폴더를 벗어납니다");
      return;
    }
    // The name joins the leads whatever Require finds, and a scenario named on two lines is listed
    // twice.
    c.Require(scenario::AddressOf(name), "시나리오", file, line);
    leads.scenarios.push_back(name);
  }

  // The shared path for choice files and conversations: the caller supplies the address, the word
  // for messages and the list in the leads that receives the name.
  void Reference(const std::string& name, const std::string& address, const char* what,
                 std::vector<std::string>& into) const {
    if (name.empty()) return;
    // A slash is refused even where the relative path would be acceptable, so the name stands for
    // a file directly in its folder: "a/b" is an error, "b" is not.
    if (!rt::IsSafeRelativePath(name) || name.find('/') != std::string::npos) {
      Error(std::string(what) + " 이름 '" + name + "'은(는) 폴더를 벗어납니다");
      return;
    }
    c.Require(address, what, file, line);
    into.push_back(name);
  }
};

// No word here is the beginning of another, so the order of the search does not matter. In UTF-8
// each takes nine bytes, three for each syllable.
constexpr std::string_view kWeekdays[] = {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"};

// Moves the start of the view and copies nothing, so the result is valid as long as the text
// behind it.
std::string_view TrimFront(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// A weekday word at the start of `s`, unless it is followed by "에": "토요일에 보자" speaks of
// another day, "토요일 아침" and "토요일인데" of the day itself.
std::string_view OpeningWeekday(std::string_view s) {
  // The second substr is reached after the first has matched, so its start is never past the end.
  // A text that ends with the weekday gives an empty piece there and is accepted. The 3 is the
  // length in bytes of "에" in UTF-8.
  for (std::string_view w : kWeekdays)
    if (s.substr(0, w.size()) == w && s.substr(w.size(), 3) != "에") return w;
  return {};
}

// "M월 D일" at the start of `s`, with its length.
std::size_t OpeningDate(std::string_view s) {
  // The cursor shared by both helpers: each moves it past what it matched, so at the end it is the
  // length of the date.
  std::size_t i = 0;
  const auto digits = [&] {
    // Takes two digits at most and needs at least one. In "123월" it stops after 12, and the month
    // word then fails on the 3.
    const std::size_t from = i;
    while (i < s.size() && i - from < 2 && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  const auto word = [&](std::string_view w) {
    if (s.substr(i, w.size()) != w) return false;
    i += w.size();
    return true;
  };
  // 0 stands for no date, which no real match can return. Spaces are allowed after the month word
  // but not between a number and its word.
  if (!digits() || !word("월")) return 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (!digits() || !word("일")) return 0;
  // For "3월 5일" this is 9: one byte for each digit and for the space, three for each syllable.
  return i;
}

// Narration (no speaker) that opens with a date, a weekday, or both: what tells the player the
// day. What a character says about a day may well be another day, and is not read.
void ReadDayClaim(const 단위& u, int line, Leads& leads) {
  // A filled speaker name marks dialogue, which makes no claim about the day.
  if (!u.이름.empty()) return;
  std::string_view text = TrimFront(u.대사);
  DayClaim claim;
  claim.line = line;
  // A date followed by "에" is left in place, so the weekday test below meets a digit and finds
  // nothing: "3월 5일에" makes no claim at all.
  if (const std::size_t n = OpeningDate(text); n > 0 && text.substr(n, 3) != "에") {
    claim.date = std::string(text.substr(0, n));
    // With the date and the separators after it removed, "3월 5일, 토요일" yields both a date and a
    // weekday. Other signs, such as a bracket, are not skipped and hide the weekday.
    text.remove_prefix(n);
    while (!text.empty() && (text.front() == ',' || text.front() == '.' || text.front() == ' ')) text.remove_prefix(1);
  }
  claim.weekday = std::string(OpeningWeekday(text));
  if (!claim.date.empty() || !claim.weekday.empty()) leads.dayClaims.push_back(std::move(claim));
}

// The dialogue box's text as it stands once this line is typed out (a continued line adds to the
// one before), and whether it fits the box even at the smallest size the box shrinks to. The
// measure is the fixed one a headless run uses, a little wider than the font, so a warning
// may come a few syllables early but never late.
class BoxFit {
 public:
  // Depends on earlier calls: lines must be passed in script order, since a continued line is
  // measured together with what the box already holds. After "안녕", a continued "하세요" is measured
  // as "안녕하세요".
  bool Fits(const 단위& u) {
    std::string pieces;
    for (const std::string& piece : typing::Pieces(u.대사, u.글자색, true)) pieces += piece;
    box_ = u.대사연결 ? box_ + pieces : pieces;
    const rt::TextLayout layout = rt::LayoutText(rt::ParseRichText(box_, scenes::kDialogueFontFloor),
                                                 scenes::kDialogueTextW, rt::CurrentFontMetrics(), false,
                                                 scenes::kDialogueLineSpacing);
    return layout.height <= scenes::kDialogueTextH;
  }

 private:
  // The raw text, markup included, of the box so far. It starts empty, so a first line marked as
  // continued is measured by itself.
  std::string box_;
};

}  // namespace

void LintScenarioText(Context& c, const std::string& file, std::string_view text, Leads& leads) {
  스크립트 script;
  // A text that cannot be read as a record ends the lint of this file before anything is added to
  // the leads.
  if (!ReadRecord(c, file, text, script, "시나리오 스크립트로")) return;
  if (script.단위.empty()) c.report.Warning(file, 0, "대사가 한 줄도 없습니다");
  const std::vector<int> lines = ElementLines(text, "단위");
  BoxFit box;
  for (std::size_t i = 0; i < script.단위.size(); ++i) {
    const 단위& u = script.단위[i];
    const int line = i < lines.size() ? lines[i] : 0;
    const int colour = static_cast<int>(u.글자색);
    if (colour < 0 || colour > 2)
      c.report.Error(file, line, "글자색 " + std::to_string(colour) + "은(는) 없는 색이라 대사가 보이지 않습니다");
    ReadDayClaim(u, line, leads);
    // A line without text is not passed to the box, so the text held there stays for the next
    // continued line.
    if (!u.대사.empty() && !box.Fits(u))
      c.report.Warning(file, line,
                       "대사가 가장 작은 글자 크기(" + std::to_string(scenes::kDialogueFontFloor) +
                           ")로도 대화창에 다 들어가지 않습니다: 줄이거나 나누세요");
    // Colour, day claim and fit are checked above this point because they apply to lines without a
    // command as well.
    if (u.명령어.empty()) continue;
    const command::Parsed p = command::Parse(u.명령어);
    const LineCheck check{c, file, line, p, leads};
    // Skips the rest of this command alone: the loop goes on, so one bad line does not hide
    // mistakes further down.
    if (!check.Shape()) continue;
    for (std::size_t a = 0; a < p.arguments.size(); ++a) check.Argument(a);
    check.Addresses();
  }
}

}  // namespace authoring::lint
