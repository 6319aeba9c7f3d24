// The layouts of the four scenes, built in code: every object tree, template and layout
// constant of each scene (its layout data).
#pragma once

namespace rt {
class Engine;
}

namespace scenes {

void RegisterScenes(rt::Engine& engine);

}  // namespace scenes
