/*
 * Watches one reel item's height and ticks when it falls to -100, then stays silent until the reel
 * has put the item back near 0.
 */
#include "choices/gatcha_sound.h"

#include "state/data_manager.h"

void GatchaSound::Start() {
  rt::AudioSource* source = object().Get<rt::AudioSource>();
  if (!source) source = &object().Add<rt::AudioSource>();
  audiosource = source;
  const DataManager* data = DataManager::FindInstance();
  source->SetVolume(data ? data->settingData.effectVolume : 1.0f);
}

void GatchaSound::Update() {
  const float y = object().position.y;
  if (y <= -100 && !pass) {
    pass = true;
    ++ticks;
    if (rt::AudioSource* s = audiosource.get(); s && s->clip()) s->Play();
  } else if (y > -2) {
    pass = false;
  }
}

// The source is not copied; Start finds or adds one on the new item.
std::unique_ptr<rt::Component> GatchaSound::Clone() const {
  auto copy = std::make_unique<GatchaSound>();
  copy->pass = false;
  return copy;
}
