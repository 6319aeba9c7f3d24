#include "app/scenes/game_layout.h"

#include "runtime/object.h"

namespace scenes {

void BuildDayUi(rt::Object&) {}

}  // namespace scenes
