#include "app/scenes/game_layout.h"

#include "runtime/object.h"

namespace scenes {

void BuildStatusDisplay(rt::Object&) {}

}  // namespace scenes
