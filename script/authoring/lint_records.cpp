// The linter's reading of the files around the scripts: choice files, conversations and the
// event catalogue, each against the contract the game reads it by; and the shared context.
#include <charconv>
#include <set>

#include "choices/choice_info.h"
#include "choices/choice_rules.h"
#include "phone/cellphone_script.h"
#include "script/authoring/authoring_files.h"
#include "script/authoring/lint_context.h"
#include "script/scenario_catalogue.h"
#include "state/player_data_controller.h"

namespace authoring::lint {

namespace fs = std::filesystem;

// The report is held by reference and must outlive the context. The loader gets its root from
// root_, because the parameter has been moved from by then.
Context::Context(fs::path content, LintReport& r) : report(r), root_(std::move(content)) { assets_.SetRoot(root_); }

// The path rule comes first, so an address that leaves the folder is refused even with
// checkAddresses off; with it off, any other address counts as present without a look at the disk.
bool Context::Exists(const std::string& address) {
  if (!rt::IsSafeRelativePath(address)) return false;
  if (!checkAddresses) return true;
  // The inserted false is a placeholder that the first lookup overwrites; later calls for the same
  // address reuse the answer, so a file created in between goes unnoticed.
  auto [it, added] = exists_.try_emplace(address, false);
  if (added) it->second = assets_.Exists(address);
  return it->second;
}

// Exists would refuse an unsafe address too; testing it here first gives the writer the real
// reason instead of "not found".
void Context::Require(const std::string& address, const std::string& what, const std::string& file, int line) {
  if (!rt::IsSafeRelativePath(address)) report.Error(file, line, what + " 주소가 콘텐츠 폴더를 벗어납니다: " + address);
  else if (!Exists(address)) report.Error(file, line, what + "을(를) 찾을 수 없습니다: " + address);
}

const std::map<std::string, std::vector<std::string>>& Context::Labels() {
  if (labelsRead_) return labels_;
  // Set before the read, so a missing or broken file is tried once and its error is not repeated
  // for each label asked about.
  labelsRead_ = true;
  std::string why;
  const auto text = ReadSource(root_ / "labels.json", why);
  // An unreadable labels.json yields no labels and no finding of its own.
  if (!text) return labels_;
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // lands in the same error as a wrong top-level type.
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    report.Error("labels.json", 0, "그림 묶음 목록을 JSON 객체로 읽을 수 없습니다");
    return labels_;
  }
  for (const auto& [label, list] : j.items()) {
    // The label is created before its value is examined, so one whose value is not an array still
    // satisfies HasLabel, with an empty list.
    auto& addresses = labels_[label];
    if (!list.is_array()) continue;
    for (const auto& a : list)
      if (a.is_string()) addresses.push_back(a.get<std::string>());
  }
  return labels_;
}

bool Context::HasLabel(const std::string& label) { return Labels().count(label) > 0; }

// The error_code overload does not throw; on failure the path is returned as given. The generic
// form keeps forward slashes on every platform.
std::string Context::Relative(const fs::path& p) const {
  std::error_code ec;
  const fs::path r = fs::relative(p, root_, ec);
  return (ec || r.empty() ? p : r).generic_string();
}

std::vector<int> ElementLines(std::string_view text, std::string_view key) {
  std::vector<int> lines;
  int line = 1, depth = 0;
  bool inArray = false;  // inside the array under `key` of the top-level object
  std::string_view lastString;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\n') ++line;
    else if (ch == '"') {
      // Strings are consumed whole so that brackets and commas in dialogue text do not disturb the
      // depth. The loop stops on the closing quote, which the outer increment then passes.
      const std::size_t start = ++i;
      while (i < text.size() && text[i] != '"') {
        // Skips the escaped character as well, so \" does not end the string.
        if (text[i] == '\\') ++i;
        else if (text[i] == '\n') ++line;
        ++i;
      }
      lastString = text.substr(start, i - start);
    } else if (ch == '{' || ch == '[') {
      ++depth;
      // The depth already includes this bracket. The last string seen before it is the array's
      // key, compared in its raw, still escaped form.
      if (ch == '[' && depth == 2 && lastString == key) inArray = true;
      else if (ch == '{' && depth == 3 && inArray) lines.push_back(line);
    } else if (ch == '}' || ch == ']') {
      // Tested before the decrement, while the closing bracket still has its array's depth.
      if (ch == ']' && depth == 2) inArray = false;
      --depth;
    } else if (ch == ',') {
      // A comma ends the pair, so a string before it cannot be taken for the key of what follows.
      lastString = {};
    }
  }
  return lines;
}

bool ScenarioNameIsSafe(const std::string& name) { return !name.empty() && scenario::IsPlainName(name); }
std::string ChoiceAddress(const std::string& name) { return "Assets/ChoiceData/" + name + ".json"; }
std::string ConversationAddress(const std::string& name) { return "Assets/CellphoneDialogue/" + name + ".json"; }

namespace {

bool IsTrait(const std::string& t) { return PlayerDataController::FamilyOf(t) >= 0 || PlayerDataController::IsItem(t); }

// Ties findings to one button's place in its file. It keeps references to the context and file
// name, so it must not outlive the call that made it.
struct Entry {
  Context& c;
  const std::string& file;
  int line;
  std::string where;  // "버튼 2" and the like, so the writer finds the field

  void Error(const std::string& m) const { c.report.Error(file, line, where + ": " + m); }
  void Warning(const std::string& m) const { c.report.Warning(file, line, where + ": " + m); }

  // Reports items the game would not act on. "지능_30" splits into name and number; "지능30" has no
  // '_' and stops at the first error, without a lookup of its name. The activation flag selects
  // which stat names are accepted: true for a button's activation condition, false for its
  // branches.
  void Stats(const std::string& field, const std::string& list, bool activation) const {
    for (const std::string& item : choice_rules::SplitList(list)) {
      const choice_rules::StatItem s = choice_rules::ParseStatItem(item);
      // A throwaway player, needed because the lookup works on player data; just whether the stat
      // is found matters, not its value.
      PlayerData probe;
      if (!s.wellFormed) Error(field + "의 '" + item + "'에 '_'가 없습니다 (예: 지능_30)");
      else if (!choice_rules::RequirementStat(probe, s.name, activation))
        Error(field + "의 '" + s.name + "'은(는) 이 칸에서 받지 않는 스탯이라 무시됩니다");
    }
  }

  // With trimmed off the item is looked up exactly as split, so surrounding spaces left in it make
  // the name unknown.
  void Traits(const std::string& field, const std::string& list, bool trimmed) const {
    for (const std::string& item : choice_rules::SplitList(list)) {
      const std::string name = trimmed ? choice_rules::Trim(item) : item;
      if (!IsTrait(name)) Error(field + "의 '" + item + "'은(는) 없는 특성입니다");
    }
  }

  // An unusable name is reported and dropped. A usable one joins the leads even when its file is
  // missing.
  void Target(const std::string& field, const std::string& name, Leads& leads) const {
    if (!ScenarioNameIsSafe(name)) {
      Error(field + "의 시나리오 이름 '" + name + "'이(가) 비었거나 폴더를 벗어납니다");
      return;
    }
    if (!c.Exists(scenario::AddressOf(name))) Error(field + "의 시나리오가 없습니다: " + scenario::AddressOf(name));
    leads.scenarios.push_back(name);
  }
};

void LintButton(Context& c, const std::string& file, int line, std::size_t index, const ButtonInfo& b, Leads& leads) {
  const Entry e{c, file, line, "버튼 " + std::to_string(index + 1) + " '" + b.선택지 + "'"};
  // For an ad button just the ad's own target is read; its conditions, odds and ordinary targets
  // go unchecked.
  if (b.광고인가) {
    e.Target("광고_다음시나리오", b.광고_다음시나리오, leads);
    return;
  }
  const std::size_t n = b.다음시나리오.size();
  if (n == 0) e.Error("다음시나리오가 하나도 없습니다");
  for (const std::string& t : b.다음시나리오) e.Target("다음시나리오", t, leads);
  e.Stats("활성화조건_스탯", b.활성화조건_스탯, true);
  e.Traits("활성화조건_특성", b.활성화조건_특성, true);
  e.Traits("비활성화조건_디버프", b.비활성화조건_디버프, true);
  // Only the branches before the last are drawn or tested; the last one is the fallback.
  const std::size_t read = n > 0 ? n - 1 : 0;
  // An empty list means the button does not draw by odds. With three branches two odds are read:
  // 60 and 30 pass, 70 and 40 sum to 110 and bring the warning, and a lone 60 is an error. A third
  // number is neither checked nor added.
  if (!b.확률.empty()) {
    int sum = 0;
    for (std::size_t i = 0; i < b.확률.size() && i < read; ++i) {
      if (b.확률[i] < 0) e.Error("확률 " + std::to_string(b.확률[i]) + "이(가) 음수입니다");
      sum += b.확률[i];
    }
    if (b.확률.size() < read)
      e.Error("확률이 " + std::to_string(b.확률.size()) + "개뿐입니다 (분기 " + std::to_string(n) + "개에는 " +
              std::to_string(read) + "개 필요)");
    else if (sum > 100)
      e.Warning("앞 분기들의 확률 합이 " + std::to_string(sum) + "(으)로 100을 넘어 마지막 분기는 뽑히지 않습니다");
  }
  // An empty list means this kind of branching is not used, and a longer one than needed passes.
  // With three branches, a list of one entry is reported as needing two.
  for (const auto* branch : {&b.분기_스탯, &b.분기_특성})
    if (!branch->empty() && branch->size() < read)
      e.Error(std::string(branch == &b.분기_스탯 ? "분기_스탯" : "분기_특성") + "이 " + std::to_string(branch->size()) +
              "개뿐입니다 (분기마다 하나, " + std::to_string(read) + "개 필요)");
  // Unlike the odds, every entry is checked, even one past the branches that are tested.
  for (const std::string& s : b.분기_스탯) e.Stats("분기_스탯", s, false);
  for (const std::string& t : b.분기_특성) e.Traits("분기_특성", t, false);
}

// Accepts a cell only when the number fills it. from_chars skips no blanks, hence the trimming,
// and it stops at the first foreign character, hence the end test: " 30 " gives 30 while "30x", an
// empty cell and a value too large for int fail. After a failure the output may already be
// changed, so use it only on true.
bool ReadWhole(std::string_view s, int& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

void LintChoiceText(Context& c, const std::string& file, std::string_view text, Leads& leads) {
  ChoiceInfo info;
  if (!ReadRecord(c, file, text, info, "선택지 파일로")) return;
  if (info.buttonInfo.empty()) c.report.Error(file, 0, "버튼이 하나도 없습니다");
  // Line numbers are matched to buttons by position, with 0 standing in when the scan finds fewer.
  const std::vector<int> lines = ElementLines(text, "buttonInfo");
  for (std::size_t i = 0; i < info.buttonInfo.size(); ++i)
    LintButton(c, file, i < lines.size() ? lines[i] : 0, i, info.buttonInfo[i], leads);
}

void LintConversationText(Context& c, const std::string& file, const std::string& name, std::string_view text,
                          Leads& leads) {
  핸드폰스크립트 talk;
  if (!ReadRecord(c, file, text, talk, "문자 대화로")) return;
  if (talk.fileName != name) c.report.Warning(file, 0, "fileName '" + talk.fileName + "'이(가) 파일 이름과 다릅니다");
  if (talk.mail.empty()) c.report.Warning(file, 0, "메시지가 하나도 없어 열리자마자 닫힙니다");
  const std::vector<int> lines = ElementLines(text, "mail");
  for (std::size_t i = 0; i < talk.mail.size(); ++i) {
    const int line = i < lines.size() ? lines[i] : 0;
    if (talk.mail[i].charName.empty()) c.report.Warning(file, line, "보낸 사람(charName)이 비어 있습니다");
    if (talk.mail[i].sentence.empty()) c.report.Warning(file, line, "메시지(sentence)가 비어 있습니다");
  }
  if (talk.choiceFileName.empty()) return;
  // A safe relative path may still contain a subfolder, so the slash is ruled out separately;
  // conversations name choice files without a folder.
  if (!rt::IsSafeRelativePath(talk.choiceFileName) || talk.choiceFileName.find('/') != std::string::npos) {
    c.report.Error(file, 0, "choiceFileName '" + talk.choiceFileName + "'이(가) 폴더를 벗어납니다");
    return;
  }
  c.Require(ChoiceAddress(talk.choiceFileName), "선택지 파일", file, 0);
  leads.choiceFiles.push_back(talk.choiceFileName);
}

void LintCatalogueText(Context& c, const std::string& file, std::string_view text, Leads& leads) {
  const std::vector<std::string> rows = SplitRows(text);
  std::set<std::string> seen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Skipped blank rows still count, which keeps the number equal to the row's place in the text.
    const int line = static_cast<int>(r + 1);
    if (rows[r].find_first_not_of(" \t") == std::string::npos) continue;
    const std::vector<std::string> col = SplitColumns(rows[r]);
    // The checks below index columns up to 7, so a row of another width must be left here.
    if (col.size() != 8) {
      c.report.Error(file, line, "열이 " + std::to_string(col.size()) + "개입니다 (8개여야 합니다)");
      continue;
    }
    const std::string& name = col[0];
    // A bad name does not end the row: its other columns are still checked, so a writer sees all
    // its errors at once.
    if (!ScenarioNameIsSafe(name)) {
      c.report.Error(file, line, "파일명 '" + name + "'이(가) 비었거나 폴더를 벗어납니다");
    } else {
      c.Require(scenario::AddressOf(name), "시나리오", file, line);
      leads.scenarios.push_back(name);
      if (!seen.insert(name).second) c.report.Warning(file, line, "'" + name + "'이(가) 목록에 두 번 있습니다");
    }
    struct Column {
      std::size_t index;
      const char* label;
      int lo, hi;
    };
    // Both bounds are inclusive, so a 해금일 of 304 passes and 305 is reported. Columns 5 and 6 hold
    // text and may be empty; they are handled after the loop.
    for (const Column k : {Column{1, "타입", 0, 6}, Column{2, "해금일", 0, 304}, Column{3, "만기일", 0, 304},
                           Column{4, "호감도", 0, 100}, Column{7, "반복X", 0, 1}}) {
      int v = 0;
      if (!ReadWhole(col[k.index], v))
        c.report.Error(file, line, std::string(k.label) + " '" + col[k.index] + "'이(가) 정수가 아닙니다");
      else if (v < k.lo || v > k.hi)
        c.report.Error(file, line,
                       std::string(k.label) + " " + std::to_string(v) + "이(가) 범위 밖입니다 (" + std::to_string(k.lo) +
                           "~" + std::to_string(k.hi) + ")");
    }
    if (!col[5].empty()) {
      const choice_rules::StatItem s = choice_rules::ParseStatItem(col[5]);
      PlayerData probe;
      // Only the stat's form and name are tested here; the number's size is not limited.
      if (!s.wellFormed || !PlayerDataController::FindStat(probe, s.name))
        c.report.Error(file, line, "스탯조건 '" + col[5] + "'은(는) 스탯_숫자 꼴이 아닙니다 (예: 지능_30)");
    }
    if (!col[6].empty() && !IsTrait(col[6]))
      c.report.Error(file, line, "특성조건 '" + col[6] + "'은(는) 없는 특성입니다");
  }
}

}  // namespace authoring::lint
