/*
 * Dumps the edited choice record once and gives the shared writer that text to check and then
 * store.
 */
#include "script/authoring/choice_maker.h"

#include "script/authoring/content_lint.h"

authoring::Outcome ChoiceMaker::MakeChoiceInfo() {
  const std::string text = rt::DumpRecord(choiceInfo, 4);
  return authoring::WriteCheckedRecord(
      dataDir, "ChoiceData", fileName, "이름", text,
      [&] { return authoring::CheckChoiceRecord(fileName + ".json", text); }, "선택지 파일이");
}
