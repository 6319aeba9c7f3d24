/*
 * Checks a content folder and gathers what it finds in one LintReport, which the Context passed
 * from check to check writes into. LintContent reads scenarios, choices, conversations, the job
 * list and gacha pools first, and their checks fill a Story with where each of them leads. It then
 * collects the scenarios the game starts by itself and walks the Story from them to find files
 * nothing reaches. The order matters: the job board flag and the weekend draws come from the
 * scenarios' leads, and the walk needs the finished Story. Single records go through the same text
 * checks, with address checking switched off.
 */
#include "script/authoring/content_lint.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "choices/part_time_job_choice_manager.h"
#include "phone/wednesday_manager.h"
#include "script/dialogue_manager.h"
#include "runtime/json_record.h"
#include "script/authoring/authoring_files.h"
#include "script/authoring/lint_context.h"
#include "script/scenario_catalogue.h"
#include "state/ending_controller.h"
#include "state/eventcontroller.h"

namespace authoring {

namespace fs = std::filesystem;
using lint::Context;
using lint::Leads;

void LintReport::Error(std::string file, int line, std::string message) {
  errors.push_back({std::move(file), line, std::move(message)});
}
void LintReport::Warning(std::string file, int line, std::string message) {
  warnings.push_back({std::move(file), line, std::move(message)});
}
void LintReport::Sort() {
  const auto order = [](const LintFinding& a, const LintFinding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  };
  std::stable_sort(errors.begin(), errors.end(), order);
  std::stable_sort(warnings.begin(), warnings.end(), order);
}

namespace {

constexpr const char* kCatalogue = "Resources/AllEvent.txt";

// The numbers the weekend draws can give. Eleven of the study draw is left out only while 루리
// likes the player, so it can come too.
std::vector<std::string> WeekendDraws(bool fun, bool study) {
  // A false flag ends its loop before the first number, so the caller can ask for one kind of draw
  // at a time and keep the two lists apart.
  std::vector<std::string> names;
  for (int n = 1; fun && n <= DialogueManager::kFunEvents; ++n)
    if (DialogueManager::FunEventCanBe(n)) names.push_back("FUN_EVENT_" + std::to_string(n));
  for (int n = 1; study && n <= DialogueManager::kStudyEvents; ++n)
    if (DialogueManager::StudyEventCanBe(n, false)) names.push_back("STUDY_EVENT_" + std::to_string(n));
  return names;
}

std::optional<std::string> Read(Context& c, const fs::path& p) {
  std::string why;
  auto text = ReadSource(p, why);
  if (!text) c.report.Error(c.Relative(p), 0, "읽을 수 없습니다: " + why);
  ++c.report.filesChecked;
  return text;
}

// Every ".json" below a folder of the content, sorted so reports come out the same each time.
std::vector<fs::path> JsonFiles(const fs::path& folder, bool recursive) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that does not exist gives an empty list and no finding.
  if (!fs::is_directory(folder, ec)) return files;
  const auto take = [&files](const fs::directory_entry& e) {
    std::error_code ec2;
    if (e.is_regular_file(ec2) && e.path().extension() == ".json") files.push_back(e.path());
  };
  if (recursive)
    for (const auto& e : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec))
      take(e);
  else
    for (const auto& e : fs::directory_iterator(folder, ec)) take(e);
  std::sort(files.begin(), files.end());
  return files;
}

// The scenario file at `p`, also checking that the game would look for it where it lies.
void LintScenarioAt(Context& c, const fs::path& p, Leads& leads) {
  // The expected address is worked out from the file's name alone. A file in the wrong folder gets
  // an error here, and its contents are still checked, so one run shows both kinds of fault.
  const std::string file = c.Relative(p);
  const std::string name = p.stem().string();
  const std::string expected = scenario::AddressOf(name);
  if (file != expected) c.report.Error(file, 0, "게임은 이 시나리오를 " + expected + "에서 찾습니다");
  if (const auto text = Read(c, p)) lint::LintScenarioText(c, file, *text, leads);
}

void LintLabels(Context& c) {
  for (const auto& [label, addresses] : c.Labels()) {
    // A label without pictures is only a warning, and the loop below then has nothing to require.
    if (addresses.empty()) c.report.Warning("labels.json", 0, "그림 묶음 '" + label + "'에 그림이 없습니다");
    for (const std::string& a : addresses) c.Require(a, "그림 묶음 '" + label + "'의 그림", "labels.json", 0);
  }
}

// Walks the story from what the game starts on its own and warns of every scenario file
// nothing leads to.
void LintReach(Context& c, const std::vector<std::string>& roots, const lint::Story& story,
               const std::map<std::string, std::string>& files) {
  std::set<std::string> reached;
  std::deque<std::string> todo(roots.begin(), roots.end());
  Leads board;
  board.conversations = WednesdayManager::BoardConversations();
  for (std::string& s : story.Next(board)) todo.push_back(std::move(s));
  while (!todo.empty()) {
    const std::string s = todo.front();
    todo.pop_front();
    // Stories may loop. With A leading to B and B back to A, the second A fails to insert and is
    // dropped; without this test the walk would not end.
    if (!reached.insert(s).second) continue;
    // A name with no scenario file has no entry here, so the walk simply stops at it.
    if (auto it = story.scenarios.find(s); it != story.scenarios.end())
      for (std::string& next : story.Next(it->second)) todo.push_back(std::move(next));
  }
  for (const auto& [name, file] : files)
    if (!reached.count(name)) c.report.Warning(file, 0, "어떤 규칙이나 스크립트도 이 시나리오로 이끌지 않습니다");
}

}  // namespace

LintReport LintScenarioFile(const fs::path& content, const fs::path& file) {
  LintReport report;
  Context c(content, report);
  Leads leads;
  // A relative path is taken below `content`. The leads are collected only because the check needs
  // somewhere to put them.
  LintScenarioAt(c, file.is_absolute() ? file : content / file, leads);
  report.Sort();
  return report;
}

LintReport LintContent(const fs::path& content) {
  LintReport report;
  Context c(content, report);
  std::error_code ec;
  // Stops after this one error, since the scenario, choice, conversation and pool folders read
  // below all lie inside the data folder.
  if (!fs::is_directory(content / kDataFolder, ec)) {
    report.Error(".", 0, "콘텐츠 폴더에 Assets 폴더가 없습니다: " + content.string());
    return report;
  }
  lint::Story story;
  auto& scenarios = story.scenarios;
  auto& choices = story.choices;
  auto& talks = story.talks;
  std::map<std::string, std::string> scenarioFiles;
  for (const fs::path& p : JsonFiles(content / "Assets/Scenario", true)) {
    const std::string name = p.stem().string();
    // Scenarios are known by bare file name, whatever their subfolder. The paths come sorted, so
    // the first one keeps the name; a later one gets this error and is not read, which keeps its
    // leads from mixing with the first one's.
    if (scenarioFiles.count(name)) {
      c.report.Error(c.Relative(p), 0, "같은 이름의 시나리오가 " + scenarioFiles[name] + "에도 있습니다");
      continue;
    }
    scenarioFiles[name] = c.Relative(p);
    // Indexing creates the entry even when the file cannot be read; the scenario is then known but
    // leads nowhere.
    LintScenarioAt(c, p, scenarios[name]);
  }
  for (const fs::path& p : JsonFiles(content / "Assets/ChoiceData", false))
    if (const auto text = Read(c, p)) lint::LintChoiceText(c, c.Relative(p), *text, choices[p.stem().string()]);
  for (const fs::path& p : JsonFiles(content / "Assets/CellphoneDialogue", false))
    if (const auto text = Read(c, p))
      lint::LintConversationText(c, c.Relative(p), p.stem().string(), *text, talks[p.stem().string()]);
  // Can only be answered once every scenario has been read, because the flag comes from their
  // leads.
  bool jobBoard = false;
  for (const auto& [name, leads] : scenarios) jobBoard = jobBoard || leads.jobBoard;
  const fs::path jobList = content / PartTimeJobChoiceManager::kJobList;
  // A job list that exists is checked whether or not it is used; a missing one is an error only
  // when some scenario opens the job board.
  if (fs::is_regular_file(jobList, ec)) {
    if (const auto text = Read(c, jobList)) lint::LintJobListText(c, PartTimeJobChoiceManager::kJobList, *text, story.jobs);
  } else if (jobBoard) {
    report.Error(PartTimeJobChoiceManager::kJobList, 0, "알바선택지출력이 여는 알바 목록이 없습니다");
  }
  for (const fs::path& p : JsonFiles(content / "Assets/GatchaData", false))
    if (const auto text = Read(c, p))
      lint::LintPoolText(c, c.Relative(p), p.stem().string(), *text, story.pools[p.stem().string()]);
  // These names come from the game's code and not from a content file, so the finding gives a
  // place in brackets instead of a path.
  for (const std::string& board : WednesdayManager::BoardConversations())
    c.Require(lint::ConversationAddress(board), "수요일 게시판의 문자 대화", "(수요일 게시판)", 0);

  Leads catalogue;
  // Kept until the end because LintCalendar needs the finished story as well. It stays empty when
  // the catalogue is missing or unreadable, and the calendar check is then skipped.
  std::optional<std::string> catalogueText;
  if (!fs::is_regular_file(content / kCatalogue, ec)) report.Error(kCatalogue, 0, "이벤트 목록이 없습니다");
  else if ((catalogueText = Read(c, content / kCatalogue))) lint::LintCatalogueText(c, kCatalogue, *catalogueText, catalogue);

  std::vector<std::string> roots = {scenario::kFirstScenario};
  c.Require(scenario::AddressOf(scenario::kFirstScenario), "첫 시나리오", "(새 게임)", 0);
  for (const std::string& s : Eventcontroller::FixedScenarios()) {
    c.Require(scenario::AddressOf(s), "일정이 고르는 시나리오", "(일정)", 0);
    roots.push_back(s);
  }
  // Not asked for by any script: the day nothing else fits, where a job board left at quit
  // resumes, and the heroines' epilogues after the credits.
  roots.emplace_back(Eventcontroller::kFallbackScenario);
  if (jobBoard) roots.emplace_back(PartTimeJobChoiceManager::kResumeScenario);
  for (const char* heroine : {"지유", "루리", "한나"}) roots.push_back(EndingController::EpilogueOf(heroine));
  // The draws count only if some scenario makes one. With no study draw anywhere, `studyDraws`
  // stays empty and no STUDY_EVENT file is required on its account.
  bool fun = false, study = false;
  for (const auto& [name, leads] : scenarios) {
    fun = fun || leads.funDraw;
    study = study || leads.studyDraw;
  }
  // Both lists must be in the story before LintReach walks it.
  story.funDraws = WeekendDraws(fun, false);
  story.studyDraws = WeekendDraws(false, study);
  for (const auto* draws : {&story.funDraws, &story.studyDraws})
    for (const std::string& s : *draws) c.Require(scenario::AddressOf(s), "주말 뽑기가 고를 수 있는 시나리오", "(주말 뽑기)", 0);
  // What the catalogue names is started by the game's calendar, so it needs no script leading to
  // it.
  roots.insert(roots.end(), catalogue.scenarios.begin(), catalogue.scenarios.end());
  c.Require(EndingController::kCreditsClip, "엔딩 크레딧 영상", "(엔딩 크레딧)", 0);
  LintLabels(c);
  LintReach(c, roots, story, scenarioFiles);
  if (catalogueText) lint::LintCalendar(c, *catalogueText, story, scenarioFiles);
  // The checks ran by kind of content, so findings for one file may lie far apart until they are
  // sorted.
  report.Sort();
  return report;
}

namespace {

// A record checked before it joins a content folder: only its own contract.
template <typename Lint>
LintReport CheckAlone(Lint lint) {
  LintReport report;
  Context c(".", report);
  // Must be off before the check runs: the record is not in a folder yet, so the "." above is no
  // place to look for what it names.
  c.checkAddresses = false;
  Leads leads;
  lint(c, leads);
  return report;
}

}  // namespace

// `file` is the name findings are reported under; the record itself comes in as `text` and need
// not be on disk.
LintReport CheckChoiceRecord(const std::string& file, const std::string& text) {
  return CheckAlone([&](Context& c, Leads& leads) { lint::LintChoiceText(c, file, text, leads); });
}

LintReport CheckPoolRecord(const std::string& file, const std::string& name, const std::string& text) {
  return CheckAlone([&](Context& c, Leads& leads) { lint::LintPoolText(c, file, name, text, leads); });
}

LintReport CheckConversationRecord(const std::string& file, const std::string& name, const std::string& text) {
  return CheckAlone([&](Context& c, Leads& leads) { lint::LintConversationText(c, file, name, text, leads); });
}

std::string FormatLintText(const LintReport& report) {
  std::string out;
  const auto put = [&out](const LintFinding& f, const char* kind) {
    // A whole-file finding prints its line as 0, for example "labels.json:0: 경고: " and then the
    // message.
    out += f.file + ":" + std::to_string(f.line) + ": " + kind + f.message + "\n";
  };
  for (const LintFinding& f : report.errors) put(f, "오류: ");
  for (const LintFinding& f : report.warnings) put(f, "경고: ");
  out += "파일 " + std::to_string(report.filesChecked) + "개, 오류 " + std::to_string(report.errors.size()) +
         "개, 경고 " + std::to_string(report.warnings.size()) + "개\n";
  return out;
}

std::string FormatLintJson(const LintReport& report) {
  const auto list = [](const std::vector<LintFinding>& findings) {
    rt::Json a = rt::Json::array();
    for (const LintFinding& f : findings) a.push_back({{"file", f.file}, {"line", f.line}, {"message", f.message}});
    return a;
  };
  const rt::Json j = {{"errors", list(report.errors)}, {"warnings", list(report.warnings)}};
  // The -1 keeps the JSON on one line and `false` leaves Korean text unescaped. Messages can carry
  // bytes from names on disk; with `replace`, invalid UTF-8 becomes a replacement character where
  // the default would throw.
  return j.dump(-1, ' ', false, rt::Json::error_handler_t::replace) + "\n";
}

}  // namespace authoring
