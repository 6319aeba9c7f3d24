/*
 * Dumps the edited conversation to text once, so the text that gets checked is the very one
 * WriteCheckedRecord writes to disk.
 */
#include "script/authoring/cellphone_dialogue_maker.h"

#include "script/authoring/content_lint.h"

authoring::Outcome CellphoneDialogueMaker::MakeDialogue() {
  const std::string& name = dialogue.fileName;
  const std::string text = rt::DumpRecord(dialogue, 4);
  return authoring::WriteCheckedRecord(
      dataDir, "CellphoneDialogue", name, "fileName", text,
      [&] { return authoring::CheckConversationRecord(name + ".json", name, text); }, "문자 대화가");
}
