// The messenger: a conversation played on 최범's phone as chat bubbles, one message per tap.
// The interpreter's 문자출력 slides the phone up; the Wednesday board puts it up at once. When
// the last message has been shown, the next tap slides the phone away and the story goes on at
// the line after the command, or in the conversation's choice file.
//
// A conversation that cannot be read never stops the story: the phone goes away again and the
// script goes on at the next line, with a log line naming the file.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "phone/cellphone_script.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "script/ui_sprite.h"

class DialogueCellphoneManager : public rt::Behaviour {
 public:
  static DialogueCellphoneManager& GetInstance() {
    return rt::GetInstance<DialogueCellphoneManager>("DialogueCellphoneManager");
  }
  static DialogueCellphoneManager* FindInstance() { return rt::FindInstance<DialogueCellphoneManager>(); }

  // Indices into profileSprite by sender.
  enum Profile { kProfileJiyoo = 0, kProfileHannah = 1, kProfileRuli = 2, kProfileMom = 3, kProfileOther = 4 };
  static constexpr const char* kOwnSender = "최범";
  static constexpr float kClosedHeight = -1920;
  static constexpr float kContentWidth = 656.5f;
  // Past this content height the newest bubble is scrolled into view.
  static constexpr float kScrollFrom = 800;
  static constexpr float kScrollOffset = 803.8f;

  핸드폰스크립트 dialogue;
  // Set by the scene layout: the sliding phone frame, the scrolling content that holds the
  // bubbles, the five profile pictures and the two bubble templates.
  rt::ObjectRef dialogueCellphone;
  rt::ObjectRef screenTransform;
  std::array<UiSprite, 5> profileSprite;
  std::unique_ptr<rt::Object> heroineBubbleTemplate;
  std::unique_ptr<rt::Object> ownBubbleTemplate;
  // A button no pointer reaches; the headless player presses it to tap through a conversation.
  rt::Ref<rt::Button> autoplayTap;

  bool b_readyToClick = false;
  bool b_drawing = false;
  int index = 0;

  void Update() override;

  // The profile picture of a sender; -1 for the player's own messages.
  static int ProfileOf(const std::string& charName);
  // The address a conversation is loaded from.
  static std::string AddressOf(const std::string& name);

  rt::Routine C_OpenDialogueCellphone(std::string _fileName, bool _moving);
  // Starts the sliding open; false (with a log line) when the phone is busy with another
  // conversation, so the caller can let the story go on instead of waiting for nothing.
  bool OpenDialogueCellphone(const std::string& _fileName);
  rt::Routine C_MessageTalk();
  void MessageTalk();
  rt::Routine C_CloseDialogueCellphone();
  // The day change empties the screen; until then a day's conversations stay one above another.
  void DeleteAllDialogueCellphoneScreen();

  // The last open could not read its conversation (the story was sent on to the next line).
  bool lastOpenFailed() const { return b_openFailed; }

 private:
  rt::Object* Frame() const { return dialogueCellphone.get(); }
  void SetFrameHeight(float y);
  // The story after a conversation: the next line, or the choice file's panel.
  rt::Routine C_GiveStoryBack(std::string choiceFile);
  void GoOnAtNextLine();
  // The hand-off to the choice panel; false when no panel took the story.
  bool OpenChoiceAfterConversation(const std::string& file);
  rt::Routine C_SizeBubble(rt::ObjectRef bubble, bool own);
  bool b_openFailed = false;
};
