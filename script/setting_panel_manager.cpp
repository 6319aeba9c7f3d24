#include "script/setting_panel_manager.h"

void SettingPanelManager::TouchBtn() {}
