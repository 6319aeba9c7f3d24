#include "stage/sound_manager.h"

void SoundManager::PlayBgm(int) {}
void SoundManager::StopBgm() {}
