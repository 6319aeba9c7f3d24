// The skip over the rest of a scenario read before. It does not play the lines: it reads their
// stage commands to work out what the stage would show before the last line, redraws that
// stage at once behind a sliding cover, applies the stat and trait changes not yet played, and
// plays the last line. Lives on the scene object "SkipController".
#pragma once

#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "stage/character_info.h"

class SkipController : public rt::Behaviour {
 public:
  // The scene's controller (on its object "SkipController"), or null when the scene has none.
  static SkipController* Find();

  // Set by the scene layout: the full-screen cover, inactive while no skip runs.
  rt::ObjectRef skipTransition;
  // A skip has been accepted; only the next scenario load clears it.
  bool b_pressed = false;
  // The characters the replay finds on stage, in drawing order. Kept between skips; the day
  // change empties it.
  std::vector<CharacterInfo> heroineList;

  // The skip button.
  void Skip();
  rt::Routine C_Skip();

 private:
  // What the stage shows, by picture name; "" for none.
  struct StageState {
    std::string background, music, sd, object, event, weather;
  };

  bool Refused() const;
  StageState CollectStartingState() const;
  void ReplayStage(StageState& state);
  void ReplayChanges();
  rt::Routine C_Rebuild(StageState state);
  rt::Routine C_SlideCover(float from, float to);
  void RemoveRecord(const std::string& charName);
};
