// The headless player's visit of the album (--visit-album): once the title's buttons can be
// pressed it opens the album, views every unlocked slot to its last picture, page by page,
// closes the album and then lets the player press the title's button.
#pragma once

#include <vector>

#include "runtime/object.h"

namespace rt {
class Engine;
}

namespace app {

class AlbumVisit {
 public:
  // One step in the input phase; true when it pressed something.
  bool Act(rt::Engine& engine);
  bool done() const { return stage_ == Stage::Done; }

 private:
  enum class Stage { WaitForTitle, Opening, Viewing, Closing, Done };
  Stage stage_ = Stage::WaitForTitle;
  std::vector<rt::ObjectRef> slots_;
  std::size_t next_ = 0;
};

}  // namespace app
