#include "choices/panel_flow.h"

#include "runtime/engine.h"
#include "runtime/prefs.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"
#include "state/data_manager.h"

namespace panel_flow {

void GoOnAtNextLine() {
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) return;
  story->b_readyToClick = true;
  ++story->index;
  story->StartClick();
}

void SaveResumePoint(const std::string& scenario, int index, bool withCharacters) {
  // The keys and the snapshots become durable together, or a kill leaves the old point whole.
  rt::SaveGroup resumePoint;
  auto& prefs = rt::PlayerPrefs();
  prefs.SetString(scenario::kScenarioKey, scenario);
  prefs.SetInt(scenario::kIndexKey, index);
  DataManager& data = DataManager::GetInstance();
  data.SaveAutoData(false);
  if (withCharacters) data.SaveAutoCharInfo(false);
}

}  // namespace panel_flow
