/*
 * Decides whether a choice button can be pressed and where a press leads. Prepare runs CheckActiv
 * once and shows the requirement lines; Click takes the panel's press, lets ChooseBranch pick the
 * next scenario, closes the panel and starts that scenario. Both checks read the player's stats
 * and traits through Stats and Traits at the moment they run, so the branch goes by the values at
 * the press.
 */
#include "choices/on_click_choice_button.h"

#include "choices/choice_manager.h"
#include "choices/choice_rules.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"

namespace {

using namespace choice_rules;

// The player's state as the requirements read it; a scene without its records reads a new run.
const PlayerData& Stats() {
  // Static, because the function returns a reference that must outlive the call.
  static const PlayerData kNewRun;
  const DataManager* data = DataManager::FindInstance();
  return data ? data->playerData : kNewRun;
}

const std::vector<std::string>& Traits() {
  static const std::vector<std::string> kNone;
  const DataManager* data = DataManager::FindInstance();
  return data ? data->playerAbility : kNone;
}

}  // namespace

void OnClickChoiceButton::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  rt::Object& o = object();
  if (rt::Object* c = o.child(0)) conditionText = c->Get<rt::Text>();
  if (rt::Object* c = o.child(1)) choiceText = c->Get<rt::Text>();
  // CheckActiv appends to this text, so it has to start empty.
  condition.clear();
  usable_ = CheckActiv();
  if (buttonInfo.다음시나리오.empty()) {
    rt::Debug("다음 시나리오가 없는 선택지라 누를 수 없습니다: " + fileName + " / " + buttonInfo.선택지);
    usable_ = false;
  }
  if (!usable_)
    if (auto* b = o.Get<rt::Button>()) b->interactable = false;
  if (rt::Text* t = conditionText.get()) t->text = condition;
  if (rt::Text* t = choiceText.get()) t->text = buttonInfo.선택지;
}

// A failed requirement does not end the check: the player should see a line for every one, met or
// not. Malformed items are skipped and block nothing.
bool OnClickChoiceButton::CheckActiv() {
  const PlayerData& stats = Stats();
  const std::vector<std::string>& traits = Traits();
  bool result = true;
  for (const std::string& item : SplitList(buttonInfo.활성화조건_스탯)) {
    const StatItem s = ParseStatItem(item);
    if (!s.wellFormed) {
      rt::Debug("선택지 조건에 '_'가 없어 건너뜁니다: " + fileName + " / " + item);
      continue;
    }
    if (!condition.empty()) condition += "\n";
    if (const int* value = RequirementStat(stats, s.name, true)) {
      // Reaching the number is enough: 3 against a required 3 is met.
      const bool met = *value >= s.number;
      condition += ConditionLine(s.name, met);
      if (!met) result = false;
    }
  }
  for (const std::string& item : SplitList(buttonInfo.활성화조건_특성)) {
    if (!condition.empty()) condition += "\n";
    const bool owned = Owns(traits, Trim(item));
    condition += ConditionLine(item, owned);
    if (!owned) result = false;
  }
  for (const std::string& item : SplitList(buttonInfo.비활성화조건_디버프)) {
    // A debuff gets a line only when the player has it, since only then does it block the button.
    if (!Owns(traits, Trim(item))) continue;
    if (!condition.empty()) condition += "\n";
    condition += ConditionLine(item, false);
    result = false;
  }
  return result;
}

void OnClickChoiceButton::NoteShortArray(const char* field, std::size_t i) {
  rt::Debug(std::string(field) + "이(가) 분기보다 짧아 " + std::to_string(i + 1) + "번째 분기는 조건 없이 봅니다: " + fileName);
}

// Every stat and trait listed for branch i must hold. A field that is empty or too short asks for
// nothing, so such a branch holds; drawn changes only the log text.
bool OnClickChoiceButton::BranchHolds(std::size_t i, bool drawn) {
  const PlayerData& stats = Stats();
  const std::vector<std::string>& traits = Traits();
  bool statsHold = true;
  const auto& statField = buttonInfo.분기_스탯;
  if (!statField.empty() && i >= statField.size()) NoteShortArray("분기_스탯", i);
  if (i < statField.size())
    for (const std::string& item : SplitList(statField[i])) {
      const StatItem s = ParseStatItem(item);
      if (!s.wellFormed) {
        rt::Debug("분기 조건에 '_'가 없어 건너뜁니다: " + fileName + " / " + item);
        continue;
      }
      if (const int* value = RequirementStat(stats, s.name, false); value && *value < s.number) statsHold = false;
      rt::Debug("조건" + s.name + ":" + std::to_string(s.number) + "__" + (statsHold ? "True" : "False"));
    }

  bool traitsHold = true;
  const auto& traitField = buttonInfo.분기_특성;
  if (!traitField.empty() && i >= traitField.size()) NoteShortArray("분기_특성", i);
  if (i < traitField.size())
    for (const std::string& item : SplitList(traitField[i])) {
      if (!Owns(traits, item)) {
        rt::Debug(item + "를 가지고 있지 않습니다.");
        traitsHold = false;
        break;
      }
      rt::Debug(item + (drawn ? "를 가지고 있음" : "를 가지고 있습니다"));
    }
  return statsHold && traitsHold;
}

// Without percentages the first branch whose requirements hold wins. With them, r picks a branch,
// which must then hold too. The last branch is the fallback in both cases and needs no requirement
// to be met.
OnClickChoiceButton::Branch OnClickChoiceButton::ChooseBranch(int r) {
  const auto& next = buttonInfo.다음시나리오;
  const std::size_t n = next.size();
  if (n == 0) return {};
  const auto& pct = buttonInfo.확률;
  if (pct.empty()) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (BranchHolds(i, false)) return {static_cast<int>(i), next[i]};
    return {static_cast<int>(n - 1), next[n - 1]};
  }

  rt::Debug("뽑힌 랜덤 숫자 : " + std::to_string(r));
  // One share fewer than there are branches is fine, because the last branch takes whatever is
  // left up to 100.
  if (pct.size() + 1 < n)
    rt::Debug("확률이 분기보다 적어 모자란 칸은 0으로 봅니다: " + fileName + " (확률 " + std::to_string(pct.size()) + "개, 분기 " +
              std::to_string(n) + "개)");
  // Sums in a wide type: a file may hold any int.
  auto share = [&](std::size_t i) -> long long { return i < pct.size() ? pct[i] : 0; };
  // Stays 0 when no range holds r, as with a single branch of share 50 and a draw of 70.
  std::size_t b = 0;
  long long below = 0;  // the sum of the shares before i
  for (std::size_t i = 0; i < n; ++i) {
    // Shares of 30 and 50 for three branches give 0 to 30, 30 to 80 and 80 to 100, upper ends
    // excluded, so a draw of 30 goes to the second branch.
    long long lo = below, hi = below + share(i);
    if (i == 0) {
      lo = 0;
      hi = share(0);
    } else if (i == n - 1) {
      hi = 100;
    }
    rt::Debug(std::to_string(i + 1) + "번째분기>> 최소값 : " + std::to_string(lo) + ", 최대값 : " + std::to_string(hi));
    if (lo <= r && r < hi) b = i;
    below += share(i);
  }
  rt::Debug(std::to_string(b + 1) + "번째 분기로 간다.");
  // A drawn branch that fails its requirements is not drawn again; the story goes to the last one.
  if (BranchHolds(b, true)) return {static_cast<int>(b), next[b]};
  return {static_cast<int>(n - 1), next[n - 1]};
}

void OnClickChoiceButton::Click() {
  ChoiceManager* panel = ChoiceManager::FindInstance();
  if (!panel || buttonInfo.다음시나리오.empty()) return;
  rt::FlagGuard press = panel->TakePress();
  if (!press.held()) return;
  const bool drawn = !buttonInfo.확률.empty();
  // 0 to 99 is a hundred values, so with the excluded upper ends a share of 30 covers exactly 30
  // of them.
  const int r = drawn ? rt::Random::Instance().Range(0, 99) : 0;
  const Branch branch = ChooseBranch(r);
  nextScenario = branch.next;
  rt::Debug("다음시나리오 : " + nextScenario);
  rt::Report("branch", rt::Json{{"file", fileName},
                                {"button", object().SiblingIndex()},
                                {"draw", drawn ? rt::Json(r) : rt::Json(nullptr)},
                                {"branch", branch.index},
                                {"next", nextScenario}});
  // The guard passes to the panel, which decides from here on when another press may count.
  panel->CloseChoicePanel(std::move(press));
  if (DialogueManager* story = DialogueManager::FindInstance()) story->GetDialogue(nextScenario);
}
