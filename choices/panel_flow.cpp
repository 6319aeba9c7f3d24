/*
 * Hands the story back from a panel, writes the resume point and loads a panel's text file. The
 * story is found through its manager, while the load works on a handle and a result flag owned by
 * the caller, which must outlive the routine.
 */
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

rt::Routine C_LoadPanelFile(rt::AssetHandle<rt::TextAsset>& handle, std::string address, bool& ok) {
  ok = false;
  if (handle.valid()) handle.Release();
  handle = rt::E().assets().LoadText(address);
  // Waiting on a local copy ties the result to this load, even if the panel's handle is replaced
  // meanwhile.
  const auto loading = handle;
  co_await loading;
  ok = loading.Succeeded();
}

}  // namespace panel_flow
