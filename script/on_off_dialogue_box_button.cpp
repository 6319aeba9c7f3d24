/*
 * Switches three interface groups between alpha 0 and 1 and moves the story's ready flag along
 * with them; b_on keeps a repeated press from changing either again.
 */
#include "script/on_off_dialogue_box_button.h"

#include "script/dialogue_manager.h"

void OnOffDialogueBoxButton::SetAlpha(float alpha) {
  for (rt::FadeGroup* g : {upperUI.get(), dialogueBox.get(), sideUI.get()})
    if (g) g->alpha = alpha;
}

void OnOffDialogueBoxButton::OnClick_X_Button() {
  if (b_on) {
    SetAlpha(0);
    b_on = false;
    DialogueManager::GetInstance().b_readyToClick = false;
  }
  if (rt::Object* b = returnButton.get()) b->SetActive(true);
}

void OnOffDialogueBoxButton::OnClick_ReOpen_Button() {
  DialogueManager& story = DialogueManager::GetInstance();
  if (!b_on) {
    SetAlpha(1);
    b_on = true;
    story.b_readyToClick = true;
  }
  if (rt::Object* b = returnButton.get()) b->SetActive(false);
  // Comes after the ready flag is set again above.
  story.DialogueAuto();
}
