#include "script/authoring/simulation_run.h"

#include <algorithm>
#include <charconv>

#include "runtime/json_reader.h"
#include "state/day_manager.h"
#include "state/player_data_controller.h"

namespace {

// The lines the game writes on every ordinary day: the day's pick, a script's end, the
// scheduler's own diagnostics, a new run's set-up, a trait lost, a tap in auto mode. Anything
// else in the debug log is a fallback the game took or a fault it met.
constexpr std::string_view kRoutinePrefixes[] = {
    "새 날의 시나리오: ", "시나리오가 끝났습니다: ", "오잉 여기서 막히나", "일회성 이벤트 ",
    "새로 시작하는 건데?", "오토모드에서 클릭을 함",
};
constexpr std::string_view kRoutineSuffixes[] = {" 특성을 잃었다."};

constexpr std::pair<std::string_view, std::string_view> kHeroineCodes[] = {
    {"JY_ep", "지유"}, {"HN_ep", "한나"}, {"RL_ep", "루리"}};

// The episode number of a heroine's scenario ("JY_ep12_1" is 지유's 12), or 0.
int EpisodeOf(std::string_view name, std::string_view code) {
  if (name.substr(0, code.size()) != code) return 0;
  name.remove_prefix(code.size());
  int n = 0;
  const auto r = std::from_chars(name.data(), name.data() + name.size(), n);
  return r.ec == std::errc() ? n : 0;
}

// Every transcript line starts with its event: {"event":"NAME", ...
std::string_view EventOf(std::string_view line) {
  constexpr std::string_view kHead = "{\"event\":\"";
  if (line.substr(0, kHead.size()) != kHead) return {};
  line.remove_prefix(kHead.size());
  const auto end = line.find('"');
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end);
}

bool Wanted(std::string_view event) {
  return std::find(TranscriptReader::kEvents.begin(), TranscriptReader::kEvents.end(), event) !=
         TranscriptReader::kEvents.end();
}

// The game writes each event as one flat object of strings, integers and booleans. Such a line
// is read here in one pass, without a JSON tree (the simulator reads thousands a run); false for
// anything else (a nested value, a fraction, a \\u escape, a malformed line), which goes to the
// full parser.
bool ReadFlat(std::string_view line, TranscriptReader::Fields& out) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  const auto readString = [&](std::string& into) {
    if (i >= n || line[i] != '"') return false;
    ++i;
    for (;;) {
      const std::size_t run = line.find_first_of("\\\"", i);
      if (run == std::string_view::npos) return false;
      into.append(line.substr(i, run - i));
      i = run + 1;
      if (line[run] == '"') return true;
      if (i >= n) return false;
      const char plain = rt::detail::ShortEscape(line[i++]);
      if (!plain) return false;  // \u and anything unknown go to the full parser
      into += plain;
    }
  };
  out.count = 0;
  if (n == 0 || line[i++] != '{') return false;
  for (;;) {
    TranscriptReader::Fields::Field& f = out.Add({});
    if (!readString(f.key) || i >= n || line[i++] != ':' || i >= n) return false;
    const char c = line[i];
    if (c == '"') {
      if (!readString(f.text)) return false;
      f.kind = 's';
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const auto r = std::from_chars(line.data() + i, line.data() + n, f.number);
      if (r.ec != std::errc()) return false;
      i = static_cast<std::size_t>(r.ptr - line.data());
      if (i < n && (line[i] == '.' || line[i] == 'e' || line[i] == 'E')) return false;
      f.kind = 'n';
    } else if (line.substr(i, 4) == "true" || line.substr(i, 5) == "false") {
      f.number = c == 't';
      f.kind = 'b';
      i += c == 't' ? 4 : 5;
    } else {
      return false;
    }
    if (i >= n) return false;
    const char next = line[i++];
    if (next == '}') return i == n;
    if (next != ',') return false;
  }
}

// The same fields from a line of any other shape; what is not a plain value is left out.
bool ReadParsed(std::string_view line, TranscriptReader::Fields& out) {
  const rt::Json j = rt::Json::parse(line, nullptr, false);
  out.count = 0;
  if (j.is_discarded() || !j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      auto& f = out.Add(key);
      f.text = value.get<std::string>();
      f.kind = 's';
    } else if (value.is_number_integer()) {
      auto& f = out.Add(key);
      f.number = value.get<long long>();
      f.kind = 'n';
    } else if (value.is_boolean()) {
      auto& f = out.Add(key);
      f.number = value.get<bool>();
      f.kind = 'b';
    }
  }
  return true;
}

int MonthOf(int day) {
  int month = 0, dayOfMonth = 0;
  DayManager::MonthAndDay(day, month, dayOfMonth);
  return month;
}

}  // namespace

void RunSummary::AddProblem(const std::string& what) {
  if (std::find(problems.begin(), problems.end(), what) == problems.end()) problems.push_back(what);
}

TranscriptReader::TranscriptReader(std::uint64_t seed, const std::set<std::string>& endings) : endings_(endings) {
  run_.seed = seed;
  for (const auto& [code, heroine] : kHeroineCodes) run_.furthestEpisode[std::string(heroine)] = 0;
  // A fresh data folder starts a new run on the calendar's first day, with the record's stats.
  EnterDay(DayManager().day);
}

const std::vector<std::string>& TranscriptReader::StatKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    PlayerData d;
    const rt::Json j = d;
    for (const auto& [key, value] : j.items())
      if (PlayerDataController::FindStat(d, key)) out.push_back(key);
    return out;
  }();
  return keys;
}

bool TranscriptReader::IsRoutineLogLine(std::string_view text) {
  for (std::string_view p : kRoutinePrefixes)
    if (text.substr(0, p.size()) == p) return true;
  for (std::string_view s : kRoutineSuffixes)
    if (text.size() >= s.size() && text.substr(text.size() - s.size()) == s) return true;
  return false;
}

void TranscriptReader::EnterDay(int day) {
  run_.lastDay = day;
  const int month = MonthOf(day);
  if (!run_.monthStart.count(month)) run_.monthStart[month] = stats_;
}

void TranscriptReader::Feed(std::string_view chunk) {
  while (!chunk.empty()) {
    const auto nl = chunk.find('\n');
    if (nl == std::string_view::npos) {
      pending_.append(chunk);
      return;
    }
    if (pending_.empty()) {
      Line(chunk.substr(0, nl));
    } else {
      pending_.append(chunk.substr(0, nl));
      Line(pending_);
      pending_.clear();
    }
    chunk.remove_prefix(nl + 1);
  }
}

TranscriptReader::Fields::Field& TranscriptReader::Fields::Add(std::string_view key) {
  if (count == list.size()) list.emplace_back();
  Field& f = list[count++];
  f.key.assign(key);
  f.text.clear();
  f.number = 0;
  f.kind = 0;
  return f;
}

// A key given twice counts as its last value, as a JSON reader takes it.
const TranscriptReader::Fields::Field* TranscriptReader::Fields::Find(std::string_view key, char kind) const {
  for (std::size_t i = count; i-- > 0;)
    if (list[i].key == key) return list[i].kind == kind ? &list[i] : nullptr;
  return nullptr;
}

std::string TranscriptReader::Fields::Text(std::string_view key) const {
  const Field* f = Find(key, 's');
  return f ? f->text : std::string();
}

std::optional<long long> TranscriptReader::Fields::Number(std::string_view key) const {
  const Field* f = Find(key, 'n');
  return f ? std::optional<long long>(f->number) : std::nullopt;
}

bool TranscriptReader::Fields::Flag(std::string_view key) const {
  const Field* f = Find(key, 'b');
  return f && f->number != 0;
}

void TranscriptReader::Line(std::string_view line) {
  const std::string_view event = EventOf(line);
  // Most of a transcript is lines and commands; only the events the report needs are read.
  if (!Wanted(event)) return;
  if (!ReadFlat(line, fields_) && !ReadParsed(line, fields_)) return;
  OnEvent(event, fields_);
}

void TranscriptReader::OnEvent(std::string_view event, const Fields& f) {
  if (event == "scenario") {
    const std::string name = f.Text("name");
    if (name.empty()) return;
    run_.firstDay.emplace(name, run_.lastDay);
    if (run_.ending.empty() && endings_.count(name)) run_.ending = name;
    for (const auto& [code, heroine] : kHeroineCodes) {
      int& furthest = run_.furthestEpisode[std::string(heroine)];
      furthest = std::max(furthest, EpisodeOf(name, code));
    }
  } else if (event == "day") {
    if (const auto day = f.Number("day")) EnterDay(static_cast<int>(*day));
  } else if (event == "stat") {
    const auto value = f.Number("value");
    if (int* field = PlayerDataController::FindStat(stats_, f.Text("name")); field && value)
      *field = static_cast<int>(*value);
  } else if (event == "trait") {
    if (f.Flag("gained")) ++run_.traitsGained[f.Text("name")];
  } else if (event == "log") {
    const std::string text = f.Text("text");
    if (!IsRoutineLogLine(text)) run_.AddProblem(text);
  } else if (event == "end") {
    run_.endWhy = f.Text("why");
    run_.frames = f.Number("frames").value_or(0);
  }
}

RunSummary TranscriptReader::Finish(int exitStatus) {
  if (!pending_.empty()) {
    Line(pending_);
    pending_.clear();
  }
  if (exitStatus != 0)
    run_.AddProblem(exitStatus < 0 ? "game이 신호 " + std::to_string(-exitStatus) + "(으)로 죽었습니다"
                                   : "game이 상태 " + std::to_string(exitStatus) + "(으)로 끝났습니다");
  if (run_.endWhy == "setup") run_.AddProblem("game이 준비하지 못해 이 판을 시작하지 않았습니다");
  if (run_.endWhy == "max-frames") run_.AddProblem("프레임 한도에 닿아 멈췄습니다: 이야기가 끝나지 않습니다");
  if (run_.ending.empty()) run_.AddProblem("엔딩 없이 끝났습니다");
  return std::move(run_);
}
