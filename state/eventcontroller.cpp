// The scheduler's rules: which scenario a new day plays. The first rule that yields a name wins.
#include "state/eventcontroller.h"

#include <algorithm>
#include <charconv>

#include "runtime/log.h"
#include "runtime/random.h"
#include "state/data_manager.h"
#include "state/day_manager.h"
#include "state/player_data_controller.h"

namespace {

constexpr int kMaxAffection = 100;
// Written to a heroine's cooldown when one of her listed episodes is chosen; HeroineEpisode passes
// her over while the value is above 0.
constexpr int kCooldown = 5;
// Heroine counters below this are moved by the fixed events ep1 … ep3; from it on the counter
// points at entry (counter - kFirstListed) of her episode list.
constexpr int kFirstListed = 3;
constexpr int kOneTimeDraws = 15;

// Reads the threshold part of a stat condition. Only spaces are trimmed, and text that is not
// wholly a number gives 0.
int Number(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  int v = 0;
  const char* b = text.data() + first;
  const char* e = text.data() + last + 1;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e ? v : 0;
}

bool Owned(const std::string& trait) {
  const auto& traits = DataManager::GetInstance().playerAbility;
  return std::find(traits.begin(), traits.end(), trait) != traits.end();
}

}  // namespace

// ---- The lists -------------------------------------------------------------------------------

void Eventcontroller::SetScenario() {
  // The lists are only appended to, so a second pass would enter every event twice.
  if (b_set) return;
  b_set = true;
  // The position in this array is the numeric value of ScenarioType, so both must keep the same
  // order: type 3, 루리이벤트, lands in rlEvent. The bounds check below drops types that have no list.
  std::vector<EventInfo>* lists[] = {&endingEvent, &essentialEvent, &jyEvent,     &rlEvent,
                                     &hnEvent,     &oneTimeEvent,   &repeatEvent};
  for (const EventInfo& e : DataManager::GetInstance().myEvent.eventinfo) {
    const int type = static_cast<int>(e.타입);
    if (type >= 0 && type < static_cast<int>(std::size(lists))) lists[type]->push_back(e);
  }
  rt::Debug("일회성 이벤트 " + std::to_string(oneTimeEvent.size()) + "개");
}

// Moves a heroine's index on by one; a name other than these three changes nothing.
void Eventcontroller::SetIndex(const std::string& _charName) {
  MyEvent& progress = DataManager::GetInstance().myEvent;
  if (_charName == "지유") ++progress.jyIndex;
  else if (_charName == "루리") ++progress.rlIndex;
  else if (_charName == "한나") ++progress.hnIndex;
}

// Builds a fresh view of the three heroines on each call. Counter and cooldown point into myEvent,
// so writing through them changes the record that gets saved, while affection is a value read at
// the time of the call. The order matters: HeroineEpisode offers the day to the first one who
// qualifies.
std::vector<Eventcontroller::Heroine> Eventcontroller::Heroines() {
  DataManager& data = DataManager::GetInstance();
  MyEvent& p = data.myEvent;
  const PlayerData& s = data.playerData;
  return {{"지유", "JY", &jyEvent, &p.jyIndex, &p.jycounting, s.지유호감도},
          {"루리", "RL", &rlEvent, &p.rlIndex, &p.rlcounting, s.루리호감도},
          {"한나", "HN", &hnEvent, &p.hnIndex, &p.hncounting, s.한나호감도}};
}

// The text on the label wins over the day number, so the label has to be refreshed with SetDate
// after the day changes and before a scenario is chosen. Otherwise the date rules would still see
// the previous day.
std::string Eventcontroller::DateLabel() const {
  const DayManager& calendar = DayManager::GetInstance();
  if (const rt::Text* t = calendar.dateText.get()) return t->text;
  return DayManager::MakeDateString(calendar.day);
}

std::string Eventcontroller::WeekdayLabel() const {
  const DayManager& calendar = DayManager::GetInstance();
  if (const rt::Text* t = calendar.yoilText.get()) return t->text;
  return DayManager::MakeYoilString(calendar.day);
}

// insert reports true only for a line not yet in the set, so a condition that is met again every
// day is logged once.
void Eventcontroller::NoteOnce(const std::string& line) {
  if (noted_.insert(line).second) rt::Debug(line);
}

void Eventcontroller::HideUpperUi() {
  rt::Object* bar = rt::FindObject("UpperUI");
  if (auto* group = bar ? bar->Get<rt::FadeGroup>() : nullptr) {
    group->alpha = 0;
    group->interactable = false;
  }
}

// Gathers the names held in the rule tables, each once and in order of first appearance. Null
// entries are skipped, since a dated row may have no scenario for the case where no heroine is at
// her maximum.
std::vector<std::string> Eventcontroller::FixedScenarios() {
  std::vector<std::string> names;
  const auto add = [&names](const char* name) {
    if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  };
  for (const char* n : kRunEndings) add(n);
  for (const char* n : kExamEndings) add(n);
  for (const auto& heroine : kFinales)
    for (const char* n : heroine) add(n);
  for (const DatedEpisodes& d : kHeroineDates)
    for (int i = 0; i < 3; ++i) {
      add(d.atMaximum[i]);
      add(d.otherwise[i]);
    }
  for (const DatedScenario& d : kSchoolDates) add(d.name);
  for (const WeekdayScenario& w : kWeekdayOpenings) add(w.name);
  for (const char* n : kColdEvents) add(n);
  for (const char* n : kKarmaEvents) add(n);
  return names;
}

// ---- GetScenario -----------------------------------------------------------------------------

std::string Eventcontroller::GetScenario() {
  // A later rule runs only while the name is still empty, and that order matters beyond priority:
  // several rules record their choice at once, as a karma mark, a cooldown or a one-time mark.
  // Calling this just to preview the day would use events up.
  std::string name = CalendarScenario();
  if (name.empty()) name = Cold();
  if (name.empty()) name = Karma();
  const int day = DayManager::GetInstance().day;
  if (name.empty()) name = HeroineEpisode(day);
  if (name.empty()) name = OneTimeEvent(day);
  if (name.empty()) name = RepeatEvent(day);
  if (name.empty()) {
    rt::Debug("고를 수 있는 반복 이벤트가 없어 " + std::string(kFallbackScenario) + "을(를) 재생합니다");
    name = kFallbackScenario;
  }
  return name;
}

// Leaves out the random, karma and heroine episode rules, so asking again for the same day does
// not use up an event. The restore of a saved game relies on this when its scenario cannot be
// loaded.
std::string Eventcontroller::DayScenario() {
  const std::string name = CalendarScenario();
  return name.empty() ? kFallbackScenario : name;
}

std::string Eventcontroller::CalendarScenario() {
  // The next-day flow has built the lists already; a direct caller gets them built here.
  SetScenario();
  const int day = DayManager::GetInstance().day;
  const std::string date = DateLabel();
  const std::string weekday = WeekdayLabel();

  // An exhausted player ends the run before any date is looked at, even on the finale day.
  std::string name = RunEnding();
  if (name.empty() && (date == kFinaleDate || day == kFinaleDay)) name = Finale();
  if (name.empty() && day > kLastDay) {
    // A heroine who lost her maximum after the exam leaves the finale with nothing to play;
    // the calendar has no days past 12월 31일, so the run ends by the exam result instead.
    rt::Debug("12월 31일이 지나 수능 결과로 엔딩을 고릅니다");
    name = ExamEnding();
  }
  if (name.empty()) name = HeroineDate(date);
  if (name.empty()) name = SchoolDate(date);
  if (name.empty()) name = FixedEvent(day);
  for (const WeekdayScenario& w : kWeekdayOpenings)
    if (name.empty() && weekday == w.weekday && day >= w.fromDay) name = w.name;
  return name;
}

// With 지능 170 or more, one heroine at 70 is enough for the first ending, otherwise the second is
// taken; 120 to 169 gives the third and anything lower the fourth. The upper bar is hidden as a
// side effect, so call this only when the run really ends.
std::string Eventcontroller::ExamEnding() {
  HideUpperUi();
  const PlayerData& s = DataManager::GetInstance().playerData;
  if (s.지능 >= 170) {
    const bool liked = s.지유호감도 >= 70 || s.루리호감도 >= 70 || s.한나호감도 >= 70;
    return liked ? kExamEndings[0] : kExamEndings[1];
  }
  return s.지능 >= 120 ? kExamEndings[2] : kExamEndings[3];
}

std::string Eventcontroller::RunEnding() {
  const PlayerData& s = DataManager::GetInstance().playerData;
  // 체력 is tested first and decides when both values have run out.
  if (s.체력 <= 0) return kRunEndings[0];
  if (s.정신력 <= 0) return kRunEndings[1];
  return "";
}

std::string Eventcontroller::Finale() {
  HideUpperUi();
  rt::Prefs& prefs = rt::PlayerPrefs();
  // Cleared before the routes are tried, because the preference outlives a run and an earlier
  // heroine would otherwise bring her epilogue after these credits.
  prefs.SetString("TrueEnding", "null");
  const PlayerData& s = DataManager::GetInstance().playerData;
  struct Route {
    int affection;
    const char* heroine;
    int trueAt, goodAt;
  };
  // Row i here must match row i of kFinales. The first heroine at the maximum decides alone: 지유 at
  // 100 with 지능 160 misses 192 but reaches 154, so kFinales[0][1] plays even if 루리 is at 100 too.
  const Route routes[] = {{s.지유호감도, "지유", 192, 154}, {s.루리호감도, "루리", 178, 154}, {s.한나호감도, "한나", 154, 120}};
  for (std::size_t i = 0; i < std::size(routes); ++i) {
    const Route& r = routes[i];
    if (r.affection < kMaxAffection) continue;
    if (s.지능 >= r.trueAt) {
      prefs.SetString("TrueEnding", r.heroine);
      return kFinales[i][0];
    }
    return kFinales[i][s.지능 >= r.goodAt ? 1 : 2];
  }
  return "";
}

std::string Eventcontroller::HeroineDate(const std::string& date) {
  const PlayerData& s = DataManager::GetInstance().playerData;
  const int affection[3] = {s.지유호감도, s.루리호감도, s.한나호감도};
  // On a matching date a heroine at her maximum comes first, in the order 지유, 루리, 한나. Without one,
  // the highest affection chooses: 40, 60 and 60 give otherwise[1], the scenario of 루리.
  for (const DatedEpisodes& d : kHeroineDates) {
    if (date != d.date) continue;
    for (int i = 0; i < 3; ++i)
      if (affection[i] >= kMaxAffection) return d.atMaximum[i];
    if (date == kExamDate) {
      // The exam with no heroine at her maximum ends the run by the exam result.
      return ExamEnding();
    }
    // A row without alternatives leaves the day to the later rules.
    if (!d.otherwise[0]) return "";
    // Ties go to 지유, then 루리.
    if (affection[0] >= affection[1] && affection[0] >= affection[2]) return d.otherwise[0];
    return affection[1] >= affection[2] ? d.otherwise[1] : d.otherwise[2];
  }
  return "";
}

std::string Eventcontroller::SchoolDate(const std::string& date) {
  for (const DatedScenario& d : kSchoolDates)
    if (date == d.date) return d.name;
  return "";
}

// Takes the first fixed event unlocked exactly on this day; its expiry and conditions are not
// looked at. Since the counter is set and not raised, repeating the call leaves the same state.
// "JY_ep3" sets 3, which is kFirstListed and so opens entry 0 of her list.
std::string Eventcontroller::FixedEvent(int day) {
  for (const EventInfo& e : essentialEvent) {
    if (e.해금일 != day) continue;
    // The first three episodes of a heroine are fixed events; they set her counter outright.
    for (const Heroine& h : Heroines())
      for (int n = 1; n <= kFirstListed; ++n)
        if (e.파일명 == std::string(h.code) + "_ep" + std::to_string(n)) *h.counter = n;
    return e.파일명;
  }
  return "";
}

std::string Eventcontroller::Cold() {
  if (!Owned("감기")) return "";
  // Draws 0 to 2 give the first cold event, 3 to 5 the second, and the rest leave the day to the
  // next rule.
  const int r = rt::Random::Instance().Range(0, 99);
  if (r <= 2) return kColdEvents[0];
  if (r <= 5) return kColdEvents[1];
  return "";
}

std::string Eventcontroller::Karma() {
  const int karma = DataManager::GetInstance().playerData.업보;
  rt::Prefs& prefs = rt::PlayerPrefs();
  // The marks live in the preferences and are set when an event is chosen, so each is given once.
  // Karma that jumps from 5 to 12 goes straight to the second event.
  if (karma >= 12) {
    // The first karma event is not offered once the second one is due.
    if (prefs.GetInt("Karma2", 0) != 0) return "";
    prefs.SetInt("Karma2", 1);
    return kKarmaEvents[1];
  }
  if (karma >= 6 && prefs.GetInt("Karma1", 0) == 0) {
    prefs.SetInt("Karma1", 1);
    return kKarmaEvents[0];
  }
  return "";
}

std::string Eventcontroller::HeroineEpisode(int day) {
  for (const Heroine& h : Heroines()) {
    if (*h.cooldown > 0 || *h.counter < kFirstListed) continue;
    // The test above keeps the counter at 3 or more, so the subtraction cannot go negative:
    // counter 5 reads entry 2.
    const std::size_t entry = static_cast<std::size_t>(*h.counter - kFirstListed);
    if (entry >= h.list->size()) {
      NoteOnce(std::string(h.name) + " 에피소드 목록이 끝났습니다 (카운터 " + std::to_string(*h.counter) + ", 목록 " +
               std::to_string(h.list->size()) + "개): 다음 규칙으로 넘어갑니다");
      continue;
    }
    const EventInfo& e = (*h.list)[entry];
    // Only the entry at the counter is considered; while its day or affection is not reached, her
    // later entries wait behind it and the next heroine is tried.
    if (e.해금일 > day || e.호감도 > h.affection) continue;
    *h.cooldown = kCooldown;
    ++*h.counter;
    return e.파일명;
  }
  return "";
}

// Tests trait, stat and date window, where an empty condition or a date of 0 sets no limit. The
// affection column is not examined here. The diagnose flag only adds log lines.
bool Eventcontroller::Eligible(const EventInfo& e, int day, bool diagnose) {
  if (!e.특성조건.empty()) {
    if (diagnose) rt::Debug("오잉 여기서 막히나1");
    if (!Owned(e.특성조건)) return false;
  }
  if (!e.스탯조건.empty()) {
    if (diagnose) rt::Debug("오잉 여기서 막히나2");
    const auto bar = e.스탯조건.find('_');
    if (bar == std::string::npos) {
      // Unreadable, so not met: the event waits for a fixed catalogue rather than coming early.
      NoteOnce("스탯조건에 '_'가 없어 이 이벤트는 고르지 않습니다: " + e.파일명 + " (" + e.스탯조건 + ")");
      return false;
    }
    PlayerData& s = DataManager::GetInstance().playerData;
    // The text before the first '_' names the stat and the rest is the minimum: "지능_120" fails at
    // 119 and passes at 120.
    if (const int* stat = PlayerDataController::FindStat(s, e.스탯조건.substr(0, bar)))
      if (*stat < Number(e.스탯조건.substr(bar + 1))) return false;
  }
  if (e.해금일 != 0 && e.해금일 > day) return false;
  // Both ends of the window count: an event with days 10 and 20 can still be chosen on day 20.
  if (e.만기일 != 0 && e.만기일 < day) return false;
  return true;
}

std::string Eventcontroller::OneTimeEvent(int day) {
  if (oneTimeEvent.empty()) {
    NoteOnce("일회성 이벤트 목록이 비어 있어 반복 이벤트로 넘어갑니다");
    return "";
  }
  rt::Random& random = rt::Random::Instance();
  // A draw above 90 skips the one-time events for the day, which leaves room for a repeatable one
  // even while unused events remain.
  if (random.Range(0, 100) > 90) return "";
  rt::Prefs& prefs = rt::PlayerPrefs();
  // Draws may hit the same entry again, and a spent or unfit one still costs a try. The limit ends
  // the search when nothing is left, though it can also miss an entry that would have passed.
  for (int draw = 0; draw < kOneTimeDraws; ++draw) {
    const EventInfo& e = oneTimeEvent[static_cast<std::size_t>(random.Range(0, static_cast<int>(oneTimeEvent.size()) - 1))];
    if (!Eligible(e, day, true)) continue;
    // The file name with "K" added is the preference key that marks the event as used, so renaming
    // a file makes its event available again.
    const std::string mark = e.파일명 + "K";
    if (prefs.GetInt(mark, 0) != 0) continue;
    prefs.SetInt(mark, 1);
    return e.파일명;
  }
  return "";
}

// Drawing until an entry passes picks uniformly among the entries that pass; picking among them
// directly gives the same choice and ends even when none does.
std::string Eventcontroller::RepeatEvent(int day) {
  if (repeatEvent.empty()) {
    NoteOnce("반복 이벤트 목록이 비어 있습니다");
    return "";
  }
  // The pointers refer to elements of repeatEvent, which must not change before the name is copied
  // out below.
  std::vector<const EventInfo*> open;
  for (const EventInfo& e : repeatEvent)
    if (Eligible(e, day, false)) open.push_back(&e);
  // An empty result makes GetScenario play its fallback, and the return also keeps the draw below
  // from getting an upper bound of -1.
  if (open.empty()) return "";
  return open[static_cast<std::size_t>(rt::Random::Instance().Range(0, static_cast<int>(open.size()) - 1))]->파일명;
}
