#include "app/scenes/game_layout.h"

#include "runtime/object.h"

namespace scenes {

void BuildDialogueUi(rt::Object&) {}
void BuildSettingsPanel(rt::Object&) {}

}  // namespace scenes
