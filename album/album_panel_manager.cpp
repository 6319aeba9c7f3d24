/*
 * Slides the album panel in and out and switches its pages. Opening refreshes the slots, picks the
 * page and activates the panel, then one fade drives its position and opacity together; closing
 * runs that fade backwards and deactivates the panel at its end. Both routines share b_busy, so a
 * call made while either runs is dropped, not queued.
 */
#include "album/album_panel_manager.h"

#include <functional>

#include "album/show_picture.h"
#include "runtime/guard.h"

namespace {
constexpr double kSlideSeconds = 0.75;
constexpr float kTravel = 1920;
constexpr float kBackdropAlpha = 0.5f;
}  // namespace

AlbumPanelManager* AlbumPanelManager::Find() {
  rt::Object* o = rt::E().Find(kObjectName);
  return o ? o->Get<AlbumPanelManager>() : nullptr;
}

void AlbumPanelManager::SetOpenAmount(float f) {
  if (rt::Image* box = rectBox.get()) box->color = rt::Color::White(kBackdropAlpha * f);
  if (rt::FadeGroup* panel = albumPanel.get()) {
    panel->alpha = f;
    // The fade amount also places the panel: 0 puts it at x = -1920, 0.5 at -960 and 1 at 0.
    panel->object().position.x = -kTravel + kTravel * f;
  }
}

void AlbumPanelManager::ShowPanel(bool on) {
  if (rt::Image* box = rectBox.get()) box->object().SetActive(on);
  if (rt::FadeGroup* panel = albumPanel.get()) panel->object().SetActive(on);
}

// Slots unlocked since the album was last shown appear when it opens again, on every page.
void AlbumPanelManager::RefreshSlots() {
  std::function<void(rt::Object&)> walk = [&](rt::Object& o) {
    if (auto* slot = o.Get<ShowPicture>()) slot->ApplyUnlock();
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
  };
  for (const rt::ObjectRef& page : windows)
    if (rt::Object* p = page.get()) walk(*p);
}

void AlbumPanelManager::OpenAlbumPanel() { rt::StartRoutine(*this, C_OpenAlbumPanel()); }
void AlbumPanelManager::CloseAlbumPanel() { rt::StartRoutine(*this, C_CloseAlbumPanel()); }

rt::Routine AlbumPanelManager::C_OpenAlbumPanel() {
  if (b_busy) co_return;
  rt::FlagGuard busy(*this, b_busy);
  RefreshSlots();
  // index is not reset here, so the album opens again on the page it was left on.
  SetWindowPage();
  ShowPanel(true);
  co_await rt::Fade(kSlideSeconds, [this](float f) { SetOpenAmount(f); });
}

rt::Routine AlbumPanelManager::C_CloseAlbumPanel() {
  if (b_busy) co_return;
  rt::FlagGuard busy(*this, b_busy);
  co_await rt::Fade(kSlideSeconds, [this](float f) { SetOpenAmount(1 - f); });
  // Lowered by hand before the panel goes inactive, so the flag does not depend on anything after
  // that.
  busy.Release();
  ShowPanel(false);
}

void AlbumPanelManager::NextBtn() {
  if (index >= lastIndex) return;
  ++index;
  SetWindowPage();
}

void AlbumPanelManager::PrevBtn() {
  if (index <= 0) return;
  --index;
  SetWindowPage();
}

void AlbumPanelManager::SetWindowPage() {
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (rt::Object* page = windows[i].get()) page->SetActive(static_cast<int>(i) == index);
}
