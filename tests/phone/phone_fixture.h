// The base of the phone tests: the real game scene over a content folder of the test's own,
// into which it writes the scenarios and conversations it plays.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "phone/cellphone_script.h"
#include "phone/dialogue_cellphone_manager.h"
#include "tests/script/story_fixture.h"

namespace phone_testing {

using story_testing::Command;
using story_testing::Line;

class PhoneTest : public story_testing::StoryTest {
 protected:
  void WriteConversation(const std::string& name, const std::vector<std::pair<std::string, std::string>>& mail,
                         const std::string& choice = "") {
    핸드폰스크립트 c;
    c.fileName = name;
    c.choiceFileName = choice;
    for (const auto& [who, text] : mail) c.mail.push_back({who, text});
    WriteFile(DialogueCellphoneManager::AddressOf(name), rt::DumpRecord(c, 2));
  }
  // Starts `name` from the scene start with instant text and waits for its first line.
  void Play(const std::string& name) {
    PlayFromSceneStart(name);
    settings().textSpeed = 0.9f;
    ASSERT_TRUE(UntilWaiting());
  }

  DialogueCellphoneManager& messenger() { return *DialogueCellphoneManager::FindInstance(); }
  rt::Object& frame() { return *messenger().dialogueCellphone; }
  rt::Object& content() { return *messenger().screenTransform; }
  bool MessengerWaits(double maxSeconds = 5) {
    return StepUntil([&] { return messenger().b_readyToClick; }, maxSeconds);
  }
  // Taps through the conversation on screen until the phone has gone away.
  void TapThroughConversation() {
    for (int guard = 0; guard < 100 && frame().activeSelf(); ++guard) {
      if (MessengerWaits(3)) messenger().MessageTalk();
      Step();
    }
    ASSERT_FALSE(frame().activeSelf());
  }
  int Bubbles() {
    int n = 0;
    for (const auto& c : content().children())
      if (!c->pendingDestroy() && c->Get<MessageBoxInfo>()) ++n;
    return n;
  }
};

}  // namespace phone_testing
