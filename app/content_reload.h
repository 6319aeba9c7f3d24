// The writers' live reload: content files changed while the game runs are taken in. The playing
// scenario is checked by the content linter and, when clean, replaces the script under the line
// on show; a picture on stage or a sound playing is decoded again and put in place of the old
// one under the same handle; the other files are read anew when they are next opened.
//
// It runs on the game thread, in the input phase of each frame, and holds nothing the game
// needs: play never depends on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/file_watch.h"

namespace rt {
class Engine;
}

class DialogueManager;

namespace app {

class ContentReloader {
 public:
  explicit ContentReloader(rt::Engine& engine) : engine_(engine) {}

  // `game --watch`: watches the content folder. False, with the reason logged, where the
  // platform has no way to (the game then plays on without it).
  bool Watch(std::string& why);
  bool watching() const { return static_cast<bool>(watch_); }
  // For a loop that sleeps: how long it may before the next frame must poll (a large number when
  // nothing is watched).
  double SecondsUntilDue() const;
  // Sleeps up to `seconds`, waking early when a watched file changes.
  void Wait(double seconds);

  // Once a frame: takes the changes that have settled and carries out the reloads that are due.
  // True when a reload was made or refused, a writer's act.
  bool Update();
  // F5 in the window: the playing scenario read again now, as a change of its file would be.
  void ReloadPlayingScenario();

 private:
  struct Redecode {
    std::string file;
    rt::Assets::Held held;
    rt::AssetHandle<rt::Picture> picture;
    rt::AssetHandle<rt::AudioClip> audio;
  };

  void Changed(const std::string& file);
  // True when the pending scenario was dealt with (taken, refused or no longer playing).
  bool ApplyScenario(DialogueManager& dialogue);
  void Replace(const Redecode& r);
  void ReplaceClip(const rt::AudioClip& held, const rt::AudioClip& fresh);
  void Report(const std::string& file, bool ok) const;

  rt::Engine& engine_;
  std::unique_ptr<rt::FileWatch> watch_;
  std::string pendingScenario_;
  std::vector<Redecode> redecodes_;
};

}  // namespace app
