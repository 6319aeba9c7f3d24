/*
 * Runs the job and ad buttons of the part-time board. Prepare fills in a job's caption and settles
 * whether it can be pressed. A click takes the board's shared press, picks a scenario from the
 * trait and first-visit mark, hands the press to the closing board and starts the story there. The
 * ad button just forwards to the board.
 */
#include "choices/on_click_part_time_choice_button.h"

#include <algorithm>
#include <utility>

#include "choices/part_time_job_choice_manager.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"

namespace {

bool Owns(const std::string& trait) {
  const DataManager* data = DataManager::FindInstance();
  return data && std::find(data->playerAbility.begin(), data->playerAbility.end(), trait) != data->playerAbility.end();
}

int RuliEpisode() {
  const DataManager* data = DataManager::FindInstance();
  return data ? data->myEvent.rlIndex : 0;
}

}  // namespace

void OnClickPartTimeChoiceButton::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  rt::Object& o = object();
  if (rt::Object* c = o.child(1)) choiceText = c->Get<rt::Text>();
  if (rt::Text* t = choiceText.get()) t->text = buttonInfo.선택지;
  bool usable = true;
  // The caption must match in full, trailing space included. Without a DataManager the episode
  // reads as 0, so the café stays locked; index 4 is the first that opens it.
  if (buttonInfo.선택지 == PartTimeJobChoiceManager::kCafeCaption && RuliEpisode() <= 3) usable = false;
  if (buttonInfo.다음시나리오.empty()) {
    rt::Debug("다음 시나리오가 없는 알바라 누를 수 없습니다: " + buttonInfo.선택지);
    usable = false;
  }
  if (!usable)
    if (auto* b = o.Get<rt::Button>()) b->interactable = false;
}

std::string OnClickPartTimeChoiceButton::SecondVisitOf(std::string scenario) {
  std::replace(scenario.begin(), scenario.end(), '1', '2');
  return scenario;
}

// Just the first branch trait is tested. With targets "A1" and "B1" and the trait missing, branch
// is 1 and the first press sets "B1P" and returns "B1"; the next returns "B2". Marks are kept per
// scenario name, so the two branches count their visits separately.
std::string OnClickPartTimeChoiceButton::ChooseScenario(int& branch) {
  const auto& next = buttonInfo.다음시나리오;
  branch = 0;
  if (next.empty()) return {};
  if (!buttonInfo.분기_특성.empty() && !Owns(buttonInfo.분기_특성[0])) {
    if (next.size() > 1) branch = 1;
    else rt::Debug("특성이 없을 때의 알바 시나리오가 없어 첫 시나리오로 갑니다: " + buttonInfo.선택지);
  }
  std::string name = next[static_cast<std::size_t>(branch)];
  auto& prefs = rt::PlayerPrefs();
  if (prefs.GetInt(MarkKey(name), 0) == 1) {
    name = SecondVisitOf(std::move(name));
  } else {
    prefs.SetInt(MarkKey(name), 1);
  }
  return name;
}

void OnClickPartTimeChoiceButton::Click() {
  PartTimeJobChoiceManager* board = PartTimeJobChoiceManager::FindInstance();
  if (!board || buttonInfo.다음시나리오.empty()) return;
  rt::FlagGuard press = board->TakePress();
  if (!press.held()) return;
  int branch = 0;
  nextScenario = ChooseScenario(branch);
  rt::Debug("다음시나리오 : " + nextScenario);
  rt::Report("branch", rt::Json{{"file", PartTimeJobChoiceManager::kFileName},
                                {"button", object().SiblingIndex()},
                                {"draw", nullptr},
                                {"branch", branch},
                                {"next", nextScenario}});
  // The press travels with the closing routine, which keeps the board's other buttons refused
  // while the story already starts underneath.
  board->ClosePartTimeJobPanel(std::move(press));
  if (DialogueManager* story = DialogueManager::FindInstance()) story->GetDialogue(nextScenario);
}

void OnClickPartTimeJobAds::OnClick() {
  if (PartTimeJobChoiceManager* board = PartTimeJobChoiceManager::FindInstance())
    board->OnClickGenerateSecondAnnouncementButton();
}
