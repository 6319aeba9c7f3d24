#include "script/authoring/gatcha_maker.h"

#include "runtime/log.h"
#include "script/authoring/content_lint.h"
#include "script/scenario_catalogue.h"

authoring::Outcome GatchaMaker::MakeGatchaPool() {
  authoring::Outcome outcome;
  const std::string& name = gatchaPool.gatchaPoolName;
  const auto target = authoring::PathInside(dataDir, "GatchaData/" + name + ".json");
  if (name.empty() || !scenario::IsPlainName(name) || !target) {
    rt::Debug("데이터 폴더 밖을 가리키거나 빈 gatchaPoolName은 쓸 수 없습니다: " + name);
    return outcome;
  }
  const std::string text = rt::DumpRecord(gatchaPool);
  const authoring::LintReport check = authoring::CheckPoolRecord(name + ".json", name, text);
  for (const auto& f : check.warnings) rt::Debug("경고: " + f.message);
  if (!check.clean()) {
    for (const auto& f : check.errors) rt::Debug("오류: " + f.message);
    rt::Debug("가챠 풀이 형식에 맞지 않아 쓰지 않습니다: " + name);
    return outcome;
  }
  outcome.path = *target;
  outcome.status = authoring::WriteOnce(*target, text, "해당 경로에 파일이 존재합니다. 경로 : " + target->string());
  return outcome;
}
