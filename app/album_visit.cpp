/*
 * Walks through the album as a player would, with at most one press per call of Act. The stage
 * only moves forward, from the title through opening, viewing and closing to done. The shown slots
 * are collected once the panel has slid in; next_ then goes through them, with the page buttons
 * bringing each slot's page up first.
 */
#include "app/album_visit.h"

#include <functional>

#include "album/album_panel_manager.h"
#include "album/full_screen.h"
#include "album/show_picture.h"
#include "runtime/components.h"
#include "runtime/engine.h"

namespace app {

namespace {

// False when the button is missing or cannot be pressed yet; Act then keeps its stage and tries
// again on a later call.
bool Press(rt::Engine& engine, const char* name) {
  rt::Object* o = engine.Find(name);
  rt::Button* b = o ? o->Get<rt::Button>() : nullptr;
  if (!b || !b->Pressable()) return false;
  b->Press();
  return true;
}

void CollectShownSlots(rt::Object& o, std::vector<rt::ObjectRef>& out) {
  // Tests the slot's own active flag, so unlocked slots on pages that are hidden just now are
  // collected too.
  if (o.Get<ShowPicture>() && o.activeSelf()) out.push_back(o.ref());
  for (std::size_t i = 0; i < o.childCount(); ++i) CollectShownSlots(*o.child(i), out);
}

// The page a slot is laid out on: the one of the album's pages it is under.
int PageOf(const AlbumPanelManager& album, const rt::Object& slot) {
  for (const rt::Object* o = &slot; o; o = o->parent())
    for (std::size_t i = 0; i < album.windows.size(); ++i)
      if (album.windows[i].get() == o) return static_cast<int>(i);
  // A slot under none of the pages counts as being on the current one, so no page button is
  // pressed for it.
  return album.index;
}

}  // namespace

bool AlbumVisit::Act(rt::Engine& engine) {
  const rt::Scene* scene = engine.activeScene();
  if (stage_ == Stage::Done || !scene || scene->buildIndex() != rt::kSceneTitle) return false;
  AlbumPanelManager* album = AlbumPanelManager::Find();
  if (!album) return false;
  rt::Object* viewer = engine.Find("AlbumFullScreen");
  switch (stage_) {
    case Stage::WaitForTitle:
      if (!Press(engine, "AlbumButton")) return false;
      stage_ = Stage::Opening;
      return true;
    case Stage::Opening:
      if (album->b_busy) return false;
      slots_.clear();
      for (const rt::ObjectRef& page : album->windows)
        if (rt::Object* p = page.get()) CollectShownSlots(*p, slots_);
      next_ = 0;
      stage_ = Stage::Viewing;
      return false;
    case Stage::Viewing: {
      // An open viewer comes before everything else: each call taps it once until it closes itself
      // after the last picture.
      if (viewer && viewer->activeSelf()) {
        if (auto* tap = viewer->Get<rt::Button>()) tap->Press();
        return true;
      }
      if (album->b_clickAlbumButton) return false;
      if (next_ >= slots_.size()) {
        if (!Press(engine, "AlbumCloseButton")) return false;
        stage_ = Stage::Closing;
        return true;
      }
      rt::Object* slot = slots_[next_].get();
      if (!slot) {
        ++next_;
        return false;
      }
      const int page = PageOf(*album, *slot);
      // One page per call: from page 0 to a slot on page 2, two calls press Next and the third
      // presses the slot.
      if (album->index < page) return Press(engine, "AlbumNextButton");
      if (album->index > page) return Press(engine, "AlbumPrevButton");
      if (auto* b = slot->Get<rt::Button>(); b && b->Pressable()) {
        b->Press();
        ++next_;
        return true;
      }
      return false;
    }
    case Stage::Closing:
      if (album->b_busy) return false;
      stage_ = Stage::Done;
      return false;
    case Stage::Done:
      break;
  }
  return false;
}

}  // namespace app
