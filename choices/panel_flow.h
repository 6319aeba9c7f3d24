// What the story's panels (the choices, the gacha, the part-time board) share when they hand the story back
// or move the resume point.
#pragma once

#include <string>

#include "runtime/assets.h"
#include "runtime/routine.h"

namespace panel_flow {

// The story goes on at the line after the one that opened the panel.
void GoOnAtNextLine();
// One saving moment: "Scenario" and "Index", then the resume snapshot (and the characters'
// snapshot when asked). Kept in one place so that the moment can be made atomic as a group.
void SaveResumePoint(const std::string& scenario, int index, bool withCharacters);
// Loads a panel's data file into the panel's handle, releasing the file it held before, and
// waits for it; `ok` tells whether its text arrived.
rt::Routine C_LoadPanelFile(rt::AssetHandle<rt::TextAsset>& handle, std::string address, bool& ok);

}  // namespace panel_flow
