#include "script/dialogue_manager.h"

void DialogueManager::GetDialogue(const std::string& fileName) { rt::Debug("GetDialogue: " + fileName); }
void DialogueManager::Click() {}
