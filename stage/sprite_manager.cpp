#include "stage/sprite_manager.h"

rt::Routine SpriteManager::C_GameOverFade() { co_await rt::NextFrame(); }
