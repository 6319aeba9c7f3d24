// One run of the game: the services set up from the options, then the frame loop of the
// chosen backend.
#pragma once

#include "app/options.h"

namespace rt {
class Engine;
class Platform;
}

namespace app {

int RunSession(const Options& o);

// Everything a run needs before its first frame: content, data folder, log, preferences, random
// seed, ads, scenes. Tests use it to start the real game on a backend of their choice.
bool SetUpEngine(rt::Engine& engine, const Options& o);

// The content folder built with the game.
const char* DefaultContentDir();

}  // namespace app
