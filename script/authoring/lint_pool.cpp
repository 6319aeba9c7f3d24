// The linter's reading of gacha pools and the part-time job list, and the story graph that the
// reach and calendar passes walk: where each file hands the story on the same day.
#include <algorithm>

#include "choices/gatcha_pool.h"
#include "choices/on_click_part_time_choice_button.h"
#include "choices/part_time_job_choice_manager.h"
#include "script/authoring/lint_context.h"
#include "script/scenario_catalogue.h"
#include "state/player_data_controller.h"

namespace authoring::lint {

std::string PoolAddress(const std::string& name) { return "Assets/GatchaData/" + name + ".json"; }

int LineOfString(std::string_view text, std::string_view needle) {
  const std::string quoted = "\"" + std::string(needle) + "\"";
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Goes one step, not the whole way: a caller that walks the graph repeats it and must keep its own
// set of visited names, because duplicates stay in the result and stories can loop. Names absent
// from the maps add nothing.
std::vector<std::string> Story::Next(const Leads& l) const {
  std::vector<std::string> out = l.scenarios;
  const auto choice = [&](const std::string& name) {
    if (auto it = choices.find(name); it != choices.end())
      out.insert(out.end(), it->second.scenarios.begin(), it->second.scenarios.end());
  };
  for (const std::string& ch : l.choiceFiles) choice(ch);
  // A conversation is followed through its choice files alone, so this takes two lookups: the talk
  // by name, then each choice file it leads to.
  for (const std::string& t : l.conversations)
    if (auto it = talks.find(t); it != talks.end())
      for (const std::string& ch : it->second.choiceFiles) choice(ch);
  for (const std::string& p : l.pools)
    if (auto it = pools.find(p); it != pools.end())
      out.insert(out.end(), it->second.scenarios.begin(), it->second.scenarios.end());
  if (l.funDraw) out.insert(out.end(), funDraws.begin(), funDraws.end());
  if (l.studyDraw) out.insert(out.end(), studyDraws.begin(), studyDraws.end());
  if (l.jobBoard) out.insert(out.end(), jobs.scenarios.begin(), jobs.scenarios.end());
  return out;
}

namespace {

bool IsTrait(const std::string& t) { return PlayerDataController::FamilyOf(t) >= 0 || PlayerDataController::IsItem(t); }

// The entry the game reads a trait's scenario from: the last that holds the name anywhere.
const std::string* DecidingEntry(const GatchaPool& pool, const std::string& trait) {
  // The loop has no early exit, so a later match replaces an earlier one. For trait "A" and
  // entries "A(x)", "AB(y)" the result is the second. The pointer refers into the pool's own
  // vector and holds only while that vector is unchanged.
  const std::string* found = nullptr;
  for (const std::string& e : pool.scenario)
    if (e.find(trait) != std::string::npos) found = &e;
  return found;
}

}  // namespace

void LintPoolText(Context& c, const std::string& file, const std::string& name, std::string_view text, Leads& leads) {
  GatchaPool pool;
  if (!ReadRecord(c, file, text, pool, "가챠 풀로")) return;
  // A differing name is just a warning; the rest of the pool is still read.
  if (pool.gatchaPoolName != name)
    c.report.Warning(file, LineOfString(text, pool.gatchaPoolName),
                     "gatchaPoolName '" + pool.gatchaPoolName + "'이(가) 파일 이름과 다릅니다");
  int traits = 0;
  std::vector<bool> entryUsed(pool.scenario.size(), false);
  for (const auto* list : {&pool._1star, &pool._2star, &pool._3star}) {
    for (const std::string& trait : *list) {
      const int line = LineOfString(text, trait);
      if (trait.empty()) {
        c.report.Warning(file, line, "빈 특성 이름은 게임이 빼고 읽습니다");
        continue;
      }
      // Counted before the name is tested, so unknown and repeated traits count towards the
      // minimum of three, while empty names do not.
      ++traits;
      if (!IsTrait(trait)) c.report.Error(file, line, "'" + trait + "'은(는) 없는 특성입니다");
      const std::string* entry = DecidingEntry(pool, trait);
      const std::string scenario = gatcha::ScenarioOf(pool, trait);
      // Without a deciding entry there is nothing to point at below, so this test has to come
      // before the entry is dereferenced.
      if (!entry || scenario.empty()) {
        c.report.Error(file, line, "특성 '" + trait + "'의 시나리오가 scenario에 없습니다 (" + trait + "(시나리오) 꼴)");
        continue;
      }
      // Subtracting the vector's start from the entry pointer gives its index, which marks the
      // entry as read for the last loop.
      entryUsed[static_cast<std::size_t>(entry - pool.scenario.data())] = true;
      // Compares the part before the bracket with the trait: "AB(y)" deciding for "A" gives "AB"
      // and a warning. An entry with no bracket is compared whole, since substr takes npos as the
      // rest of the string.
      if (entry->substr(0, entry->find('(')) != trait)
        c.report.Warning(file, LineOfString(text, *entry),
                         "특성 '" + trait + "'의 시나리오는 이름을 품은 마지막 항목 '" + *entry + "'이(가) 정합니다");
      // An unusable name is dropped here, before an address is built from it, and never reaches
      // the leads.
      if (!ScenarioNameIsSafe(scenario)) {
        c.report.Error(file, LineOfString(text, *entry), "시나리오 이름 '" + scenario + "'이(가) 폴더를 벗어납니다");
        continue;
      }
      if (!c.Exists(scenario::AddressOf(scenario)))
        c.report.Error(file, LineOfString(text, *entry), "특성 '" + trait + "'의 시나리오가 없습니다: " +
                                                             scenario::AddressOf(scenario));
      // A scenario whose file is missing is still recorded, so the leads show what the pool names,
      // not what was found.
      leads.scenarios.push_back(scenario);
    }
  }
  if (traits < 3)
    c.report.Error(file, 0, "특성이 " + std::to_string(traits) + "개뿐입니다 (3개 이상이어야 릴이 제자리에 멈춥니다)");
  // Runs after all three star lists, because an entry counts as unread only once no trait has
  // picked it.
  for (std::size_t i = 0; i < pool.scenario.size(); ++i)
    if (!entryUsed[i])
      c.report.Warning(file, LineOfString(text, pool.scenario[i]),
                       "'" + pool.scenario[i] + "'은(는) 어느 특성의 시나리오로도 읽히지 않습니다");
}

void LintJobListText(Context& c, const std::string& file, std::string_view text, Leads& leads) {
  PartTimeJobList list;
  if (!ReadRecord(c, file, text, list, "알바 목록으로")) return;
  // The ad's second announcement shows four jobs.
  if (list.partTimejobButtonInfo.size() < 4)
    c.report.Warning(file, 0, "알바가 " + std::to_string(list.partTimejobButtonInfo.size()) +
                                  "개뿐이라 두 번째 공고에 네 개를 다 채우지 못합니다");
  const std::vector<int> lines = ElementLines(text, "partTimejobButtonInfo");
  for (std::size_t i = 0; i < list.partTimejobButtonInfo.size(); ++i) {
    const ButtonInfo& job = list.partTimejobButtonInfo[i];
    const int line = i < lines.size() ? lines[i] : 0;
    const std::string where = "알바 " + std::to_string(i + 1) + " '" + job.선택지 + "': ";
    if (job.다음시나리오.empty()) c.report.Error(file, line, where + "다음시나리오가 없어 누를 수 없습니다");
    // Just the first trait of the list is looked up; further ones are not checked.
    if (!job.분기_특성.empty() && !IsTrait(job.분기_특성[0]))
      c.report.Error(file, line, where + "분기_특성 '" + job.분기_특성[0] + "'은(는) 없는 특성입니다");
    if (!job.분기_특성.empty() && job.다음시나리오.size() < 2)
      c.report.Warning(file, line, where + "특성이 없을 때의 시나리오(다음시나리오 두 번째)가 없어 첫 시나리오로 갑니다");
    for (const std::string& first : job.다음시나리오) {
      if (!ScenarioNameIsSafe(first)) {
        c.report.Error(file, line, where + "시나리오 이름 '" + first + "'이(가) 비었거나 폴더를 벗어납니다");
        continue;
      }
      // A job taken before plays its second visit.
      for (const std::string& s : {first, OnClickPartTimeChoiceButton::SecondVisitOf(first)}) {
        // The leads double as the list of names already checked, so a scenario shared by two jobs
        // is looked up once and its error carries the first job's name and line.
        if (std::find(leads.scenarios.begin(), leads.scenarios.end(), s) != leads.scenarios.end()) continue;
        c.Require(scenario::AddressOf(s), where + (s == first ? "시나리오" : "두 번째 방문 시나리오"), file, line);
        leads.scenarios.push_back(s);
      }
    }
  }
}

}  // namespace authoring::lint
