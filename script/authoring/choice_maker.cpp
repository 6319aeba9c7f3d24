#include "script/authoring/choice_maker.h"

#include "runtime/log.h"
#include "script/authoring/content_lint.h"
#include "script/scenario_catalogue.h"

authoring::Outcome ChoiceMaker::MakeChoiceInfo() {
  authoring::Outcome outcome;
  const auto target = authoring::PathInside(dataDir, "ChoiceData/" + fileName + ".json");
  if (fileName.empty() || !scenario::IsPlainName(fileName) || !target) {
    rt::Debug("데이터 폴더 밖을 가리키거나 빈 이름은 쓸 수 없습니다: " + fileName);
    return outcome;
  }
  const std::string text = rt::DumpRecord(choiceInfo, 4);
  const authoring::LintReport check = authoring::CheckChoiceRecord(fileName + ".json", text);
  for (const auto& f : check.warnings) rt::Debug("경고: " + f.message);
  if (!check.clean()) {
    for (const auto& f : check.errors) rt::Debug("오류: " + f.message);
    rt::Debug("선택지 파일이 형식에 맞지 않아 쓰지 않습니다: " + fileName);
    return outcome;
  }
  outcome.path = *target;
  outcome.status = authoring::WriteOnce(*target, text, "해당 경로에 파일이 존재합니다. 경로 : " + target->string());
  return outcome;
}
