// The layouts around the story: the logo, title and loading scenes, and the pieces the game
// scene shares with them (the pop-up windows, the album) or has alone (the credits, the top
// bar's title and album buttons).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/assets_types.h"

namespace rt {
class Object;
class Scene;
}  // namespace rt

namespace scenes {

void BuildLogo(rt::Scene& s);
void BuildTitle(rt::Scene& s);
void BuildLoading(rt::Scene& s);

// Reports the scene's start to the transcript; the first object of every scene.
void AnnounceScene(rt::Object& canvas, const std::string& name);
// Loads pictures once the scene is live and hands each to its user.
void LoadPictures(rt::Object& owner, std::vector<std::pair<std::string, std::function<void(rt::Picture)>>> uses);

// The exit and back-to-title windows on "PopUpWindows", with their controller.
void BuildPopUpWindows(rt::Object& canvas);
// The album panel, its four pages of slots and the full-screen viewer.
void BuildAlbum(rt::Object& canvas);
// The credits' curtain, video surface and skip button.
void BuildEndingCredits(rt::Object& canvas);
// The game screen's way back to the title and its album button, in the top bar.
void BuildGameShellButtons(rt::Object& canvas);

}  // namespace scenes
